/*
 * Creates the chart pane as a hidden dock and wires it to the grid's view both ways, translating
 * between view rows and table rows through the grid's model. showChartPane creates the pane on
 * first use and ties its visibility to a checkable command.
 */
#include "ui/ChartDock.h"

#include "ui/ChartPane.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMainWindow>

TChartPane* addChartPane(QMainWindow& window, TWellGrid& grid, const TWellTable& table, IUserDialogs& dialogs)
{
    auto* pane = new TChartPane(table, dialogs, &window);
    pane->hide();
    window.addDockWidget(Qt::BottomDockWidgetArea, pane);

    TWellGridView* view = grid.cxGrid1DBTableView1;
    TWellGridModel* model = grid.model();
    // Group, new item and inserting rows have no record: the chart stays.
    const auto follow = [pane, model](const QModelIndex& current) {
        // tableRowOf gives -1 for rows without a record, and those are skipped; having no current
        // index at all clears the pane with -1.
        const int row = current.isValid() ? model->tableRowOf(current.row()) : -1;
        if (row >= 0 || !current.isValid())
            pane->setCurrentRecord(row);
    };
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, pane,
                     [follow](const QModelIndex& current) { follow(current); });
    // Brings the pane up to the row the view already has as current.
    follow(view->currentIndex());

    QObject::connect(pane, &TChartPane::recordActivated, view, [view, model](int tableRow) {
        const int row = model->rowOfTableRow(tableRow);
        if (row < 0)
            return; // hidden by the filter or in a collapsed group
        // Keeps the current column, or uses the first column when there is no current cell.
        const int column = view->currentIndex().isValid() ? view->currentIndex().column() : 0;
        const QModelIndex target = model->index(row, column);
        view->setCurrentIndex(target);
        view->scrollTo(target);
    });
    return pane;
}

void showChartPane(TChartPane*& pane, QAction& command, QMainWindow& window, TWellGrid& grid, const TWellTable& table,
                   IUserDialogs& dialogs)
{
    const bool first = !pane;
    if (first) {
        pane = addChartPane(window, grid, table, dialogs);
        QObject::connect(pane->toggleViewAction(), &QAction::toggled, &command, &QAction::setChecked);
    }
    pane->setVisible(command.isChecked());
    if (first && pane->isVisible())
        window.resizeDocks({pane}, {window.height() * 2 / 5}, Qt::Vertical);
}
