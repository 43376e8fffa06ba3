/*
 * Turns the navigator's button clicks into moves, edits and bookmark jumps on the well grid's
 * view, model and table. The constructor routes the navigator's clicked signal to run. Each run
 * ends in updateEnabling, so the navigator's enabled buttons follow the grid after every click.
 * m_bookmark persists between a SaveBookmark and a later GotoBookmark, and updateEnabling also
 * checks it.
 */
#include "ui/NavigatorCommands.h"

#include "ui/GridHeaderView.h"
#include "ui/GridNavigator.h"
#include "ui/WellGrid.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <algorithm>

// The grid is the QObject parent, so these commands are deleted along with the grid.
TNavigatorCommands::TNavigatorCommands(TWellGrid& grid, TGridNavigator& navigator)
    : QObject(&grid)
    , m_grid(grid)
    , m_navigator(navigator)
{
    connect(&navigator, &TGridNavigator::clicked, this, [this](TGridNavigator::Button b) { run(b); });
}

void TNavigatorCommands::run(int button)
{
    using B = TGridNavigator;
    TWellGridView* v = m_grid.cxGrid1DBTableView1;
    TWellGridModel& model = *m_grid.model();
    TWellTable& table = model.table();
    const QModelIndex cur = v->currentIndex();
    // Without a current cell, moves go to the column shown first. logicalIndex gives -1 when the
    // header has no columns, so the result is raised to 0.
    const int column = cur.isValid() ? cur.column() : std::max(0, m_grid.header()->logicalIndex(0));
    const int rows = model.rowCount();
    // One page is the number of rows that fit, less one, so a page step keeps one row in view. For
    // example, 300 px / 20 px = 15, giving a page of 14. The result is never below 1.
    const int page = std::max(1, v->viewport()->height() / std::max(1, v->verticalHeader()->defaultSectionSize()) - 1);
    const auto go = [&](int row) {
        row = std::clamp(row, 0, rows - 1);
        if (rows > 0)
            v->setCurrentIndex(model.index(row, column));
    };
    // When the new-item row is visible it is row 0, so First lands on row 1, the first record.
    const int firstRow = model.newItemRowVisible() ? 1 : 0;
    switch (button) {
    case B::First: go(firstRow); break;
    case B::PriorPage: go(cur.row() - page); break;
    case B::Prior: go(cur.row() - 1); break;
    case B::Next: go(cur.row() + 1); break;
    case B::NextPage: go(cur.row() + page); break;
    case B::Last: go(rows - 1); break;
    case B::Insert: m_grid.insertRecord(); break;
    case B::Delete: v->deleteSelection(); break;
    case B::Edit:
        if (cur.isValid())
            model.beginEditAt(cur.row());
        break;
    case B::Post: v->postRow(); break;
    case B::Cancel: m_grid.cancelPending(); break;
    case B::Refresh: m_grid.refreshView(); break;
    case B::SaveBookmark: {
        // Only a row backed by a record can be bookmarked. It is stored as the record's id
        // together with its table row.
        const int tableRow = cur.isValid() ? model.tableRowOf(cur.row()) : -1;
        if (tableRow >= 0)
            m_bookmark = {table.idAt(tableRow), tableRow};
        break;
    }
    case B::GotoBookmark:
        if (const int r = table.findRow(m_bookmark); r >= 0) {
            // Stores the row just found as the bookmark's hint.
            m_bookmark.hint = r;
            const int row = model.rowOfTableRow(r);
            // A record with no grid row leaves the selection where it was.
            if (row >= 0) {
                v->setCurrentIndex(model.index(row, column));
                v->scrollTo(model.index(row, column));
            }
        }
        break;
    case B::Filter: m_grid.showFilterDialog(); break;
    default: break;
    }
    updateEnabling();
}

void TNavigatorCommands::updateEnabling()
{
    const TWellGridModel& model = *m_grid.model();
    const TWellTable& table = model.table();
    const QModelIndex cur = m_grid.cxGrid1DBTableView1->currentIndex();
    TNavigatorSituation s;
    s.rows = model.rowCount();
    s.firstRow = model.newItemRowVisible() ? 1 : 0;
    s.row = cur.isValid() ? cur.row() : -1;
    s.onRecord = s.row >= 0 && model.tableRowOf(s.row) >= 0;
    s.active = table.Active();
    s.pending = table.IsPending();
    s.inserting = table.State() == TableState::Insert;
    s.bookmarkFound = table.findRow(m_bookmark) >= 0;
    m_navigator.setEnabling(TGridNavigator::enabling(s));
}
