/*
 * Assembles the well grid widget and routes the user's commands on it to the row view, the table
 * and the helper objects. The constructor stacks the group-by box, the table view, the filter bar
 * and the navigator from top to bottom. It then connects header, box, filter bar, view and model
 * signals to the grid's operations. View operations first post any pending record and stop if that
 * is refused, then run through changeView so the current record stays current. Table changes run
 * through guarded, so errors reach the error box of m_dialogs, which is the grid's own
 * TQtUserDialogs until setUserDialogs replaces it.
 */
#include "ui/WellGrid.h"

#include "output/GridViewSource.h"
#include "records/ErrorReporter.h"
#include "records/WellTable.h"
#include "ui/FilterBar.h"
#include "ui/FilterDialog.h"
#include "ui/GridColumnSizer.h"
#include "ui/GridCurrentRow.h"
#include "ui/GridEditors.h"
#include "ui/GridHeaderView.h"
#include "ui/GridNavigator.h"
#include "ui/GroupByBox.h"
#include "ui/NavigatorCommands.h"
#include "ui/RowCellRange.h"
#include "ui/UserDialogs.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QVBoxLayout>

// m_view and m_layout are references into the model, so they can only be bound after m_model is
// created; their declaration order in the class keeps it so.
TWellGrid::TWellGrid(TWellTable& table, QWidget* parent)
    : QWidget(parent)
    // The view first: children go in the order they came, so the view goes
    // before the model whose rows it shows.
    , cxGrid1DBTableView1(new TWellGridView(this))
    , m_table(table)
    , m_ownDialogs(std::make_unique<TQtUserDialogs>())
    , m_dialogs(m_ownDialogs.get())
    , m_model(new TWellGridModel(table, this))
    , m_view(m_model->view())
    , m_layout(m_model->columnLayout())
{
    setObjectName(QStringLiteral("cxGrid1"));
    // The lambda reads m_dialogs at each error, so dialogs handed in later through setUserDialogs
    // are used as well.
    connect(m_model, &TWellGridModel::errorRaised, this,
            [this](const QString& message) { m_dialogs->showError(this, message); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_groupByBox = new TGroupByBox(this);
    m_groupByBox->hide();
    layout->addWidget(m_groupByBox);

    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_header = new TGridHeaderView(cxGrid1DBTableView1);
    cxGrid1DBTableView1->setHorizontalHeader(m_header);
    cxGrid1DBTableView1->setGridModel(m_model);
    new TRowCellRange(*cxGrid1DBTableView1); // Shift+arrows and Shift+click within a row
    cxGrid1DBTableView1->setUserDialogs(m_dialogs);
    // The view takes all extra height (stretch 1); the group-by box and the filter bar start
    // hidden and show on request.
    layout->addWidget(cxGrid1DBTableView1, 1);
    setFocusProxy(cxGrid1DBTableView1);

    m_filterBar = new TFilterBar(this);
    m_filterBar->hide();
    layout->addWidget(m_filterBar);
    m_navigator = new TGridNavigator(this);
    layout->addWidget(m_navigator);

    // These helpers keep references to the view, header and model, so they are built only after
    // all three exist.
    m_editors = new TGridEditors(*cxGrid1DBTableView1, *m_model, table.regional(), *this);
    m_columns = new TGridColumnSizer(*cxGrid1DBTableView1, *m_header, *m_model, this);
    m_navigation = new TNavigatorCommands(*this, *m_navigator);
    // Makes the header's sort marks match whatever sort the view starts with.
    showSorting();

    // Header: click sorts, the menu's commands.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        const int field = TWellGridModel::fieldOfColumn(logical);
        const auto& sort = m_view.sortColumns();
        // A click sorts descending only when this column alone is the ascending sort; otherwise it
        // sorts ascending by this column alone. With A ascending, clicking A gives descending and
        // clicking again gives ascending; with a sort on A and B, clicking A gives A ascending
        // alone.
        const bool ascendingNow = sort.size() == 1 && sort.front().field == field && sort.front().order == Qt::AscendingOrder;
        sortByColumn(logical, ascendingNow ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(m_header, &TGridHeaderView::sortRequested, this, &TWellGrid::sortByColumn);
    connect(m_header, &TGridHeaderView::clearSortRequested, this, &TWellGrid::clearSorting);
    connect(m_header, &TGridHeaderView::groupByRequested, this, &TWellGrid::groupByColumn);
    connect(m_header, &TGridHeaderView::groupByBoxToggled, this, &TWellGrid::setGroupByBoxVisible);
    connect(m_header, &TGridHeaderView::alignmentRequested, this, &TWellGrid::setColumnAlignment);
    connect(m_header, &TGridHeaderView::removeColumnRequested, this, &TWellGrid::removeColumn);
    connect(m_header, &TGridHeaderView::columnChooserRequested, this, &TWellGrid::showColumnChooser);
    connect(m_header, &TGridHeaderView::bestFitRequested, this, &TWellGrid::bestFit);
    connect(m_header, &TGridHeaderView::bestFitAllRequested, this, &TWellGrid::bestFitAll);

    // Group-by box and filter bar.
    connect(m_groupByBox, &TGroupByBox::columnDropped, this, &TWellGrid::groupByColumn);
    connect(m_groupByBox, &TGroupByBox::ungroupRequested, this, &TWellGrid::ungroupColumn);
    connect(m_filterBar, &TFilterBar::enabledToggled, this, &TWellGrid::setFilterEnabled);
    // Clearing goes through setFilter with an empty filter, so a pending record is posted first,
    // as for any other filter change.
    connect(m_filterBar, &TFilterBar::clearRequested, this, [this] { setFilter(TGridFilter{}); });
    connect(m_filterBar, &TFilterBar::customizeRequested, this, &TWellGrid::showFilterDialog);

    // The three notifications of the table view.
    connect(cxGrid1DBTableView1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click on a group row opens or closes it; cellClicked is emitted for group and record
        // rows alike.
        if (m_model->rowKind(index.row()) == TWellGridModel::GroupRow)
            cxGrid1DBTableView1->toggleGroup(index.row());
        emit cellClicked();
    });
    connect(cxGrid1DBTableView1, &TWellGridView::editingStarted, this, &TWellGrid::editingStarted);
    connect(cxGrid1DBTableView1, &TWellGridView::insertRequested, this,
            [this] { m_navigation->run(TGridNavigator::Insert); });
    // One handler for every model change: the navigator buttons are re-enabled to match, then
    // gridDataChanged goes out.
    const auto dataChanged = [this] {
        m_navigation->updateEnabling();
        emit gridDataChanged();
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, dataChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, dataChanged);
    m_current = new TGridCurrentRow(*cxGrid1DBTableView1, *m_header, *m_model, table, this);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, dataChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, dataChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, dataChanged);
    // Moving the current cell can change which navigator buttons apply.
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentChanged, m_navigation,
            &TNavigatorCommands::updateEnabling);
    m_navigation->updateEnabling();
}

TWellGrid::~TWellGrid()
{
    // An editor still open when the grid goes is dropped, not committed:
    // the view state it would write to goes first.
    for (QAbstractItemDelegate* d : findChildren<QAbstractItemDelegate*>(Qt::FindDirectChildrenOnly))
        d->disconnect(cxGrid1DBTableView1);
}

void TWellGrid::setUserDialogs(IUserDialogs& dialogs)
{
    // The view gets the same pointer; m_ownDialogs stays alive but is no longer used.
    m_dialogs = &dialogs;
    cxGrid1DBTableView1->setUserDialogs(m_dialogs);
}

template <typename Change>
bool TWellGrid::guarded(Change&& change)
{
    // Returns what runGuarded returns for the change; setFilter hands that on as its own result.
    return runGuarded(ErrorReporter([this](const QString& message) { m_dialogs->showError(this, message); }),
                      std::forward<Change>(change));
}

void TWellGrid::setNewItemRowVisible(bool visible)
{
    if (visible == m_model->newItemRowVisible())
        return;
    // Kept as a table row because the reset drops the current index and the new item row moves
    // every display row by one. An invalid current index gives column 0 instead of -1.
    const int tableRow = m_model->tableRowOf(cxGrid1DBTableView1->currentIndex().row());
    const int column = std::max(0, cxGrid1DBTableView1->currentIndex().column());
    m_model->setNewItemRowVisible(visible);
    if (tableRow >= 0) {
        const int row = m_model->rowOfTableRow(tableRow);
        // -1 when the record is filtered out or lies in a closed group; the current cell is then
        // left unset.
        if (row >= 0)
            cxGrid1DBTableView1->setCurrentIndex(m_model->index(row, column));
    }
}

bool TWellGrid::newItemRowVisible() const
{
    return m_model->newItemRowVisible();
}

void TWellGrid::setPickLists(const QStringList& globalIds, const QStringList& fieldPtNames)
{
    m_editors->globalIds().refill(globalIds);
    m_editors->fieldPtNames().refill(fieldPtNames);
}

void TWellGrid::confirmPickValues(const QStringList& globalIds, const QStringList& fieldPtNames)
{
    m_editors->globalIds().confirmAll(globalIds);
    m_editors->fieldPtNames().confirmAll(fieldPtNames);
}

void TWellGrid::refillPickLists(TColumnTexts globalIds, TColumnTexts fieldPtNames)
{
    m_editors->globalIds().refillFrom(std::move(globalIds));
    m_editors->fieldPtNames().refillFrom(std::move(fieldPtNames));
}

const TPickList& TWellGrid::globalIdPickList() const
{
    return m_editors->globalIds();
}

const TPickList& TWellGrid::fieldPtNamePickList() const
{
    return m_editors->fieldPtNames();
}

bool TWellGrid::postPending()
{
    return cxGrid1DBTableView1->postPending();
}

void TWellGrid::commitEditor()
{
    cxGrid1DBTableView1->commitOpenEditor();
}

void TWellGrid::discardEditor()
{
    cxGrid1DBTableView1->discardOpenEditor();
}

void TWellGrid::cancelPending()
{
    // The editor is closed first, so its value cannot reach the table after the pending record is
    // cancelled.
    cxGrid1DBTableView1->discardOpenEditor();
    guarded([this] { m_table.Cancel(); });
}

std::unique_ptr<IGridSource> TWellGrid::gridSource(const TGridStyles& styles)
{
    // Expanded through changeView so the current record stays current; the source then reads the
    // view and only the columns now shown.
    if (!m_view.groups().empty() && !m_view.allExpanded())
        changeView([this] { m_view.expandAll(); });
    return std::make_unique<TGridViewSource>(m_view, m_columns->shownLayout(), styles);
}

template <typename Change> void TWellGrid::changeView(Change&& change)
{
    // The place is taken before the change and restored after it, since the change may move every
    // row number.
    const TGridCurrentRow::Place kept = m_current->place();
    m_model->changeView(std::forward<Change>(change));
    m_current->restore(kept);
}

void TWellGrid::sortByColumn(int logical, Qt::SortOrder order)
{
    // A refused post leaves the sort unchanged; otherwise the sort is replaced by this one column.
    if (!postPending())
        return;
    const int field = TWellGridModel::fieldOfColumn(logical);
    changeView([&] { m_view.setSortColumns({{field, order}}); });
    showSorting();
}

void TWellGrid::clearSorting()
{
    if (!postPending())
        return;
    changeView([&] { m_view.setSortColumns({}); });
    showSorting();
}

void TWellGrid::groupByColumn(int logical)
{
    // Out-of-range columns and fields already grouped are ignored. A new field is added last and
    // ascending, so grouping by A and then B nests B inside A.
    if (logical < 0 || logical >= kWellFieldCount || !postPending())
        return;
    const int field = TWellGridModel::fieldOfColumn(logical);
    std::vector<TSortColumn> groups = m_view.groupColumns();
    for (const TSortColumn& g : groups)
        if (g.field == field)
            return;
    groups.push_back({field, Qt::AscendingOrder});
    changeView([&] { m_view.setGroupColumns(groups); });
    showGrouping();
}

void TWellGrid::ungroupColumn(int logical)
{
    if (!postPending())
        return;
    const int field = TWellGridModel::fieldOfColumn(logical);
    std::vector<TSortColumn> groups = m_view.groupColumns();
    // Removes every group entry of the field; for a field not grouped the list is unchanged, but
    // it is still set again.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [field](const TSortColumn& g) { return g.field == field; }),
                 groups.end());
    changeView([&] { m_view.setGroupColumns(groups); });
    showGrouping();
}

void TWellGrid::showSorting()
{
    std::vector<std::pair<int, Qt::SortOrder>> columns;
    for (const TSortColumn& c : m_view.sortColumns())
        columns.emplace_back(TWellGridModel::columnOfField(c.field), c.order);
    m_header->setSortColumns(std::move(columns));
}

void TWellGrid::showGrouping()
{
    std::vector<int> columns;
    QStringList captions;
    for (const TSortColumn& g : m_view.groupColumns()) {
        columns.push_back(TWellGridModel::columnOfField(g.field));
        captions << QString::fromLatin1(TColumnLayout::alternateCaptionOf(g.field));
    }
    m_groupByBox->setGrouping(columns, captions);
}

void TWellGrid::setGroupByBoxVisible(bool visible)
{
    m_groupByBox->setVisible(visible);
    m_header->setGroupByBoxShown(visible);
}

bool TWellGrid::setFilter(const TGridFilter& filter)
{
    if (!postPending())
        return false;
    // When the change is refused, the view keeps its old filter and the bar shows that one. False
    // means either the post or the filter was refused.
    const bool ok = guarded([&] { changeView([&] { m_view.setFilter(filter); }); });
    m_filterBar->showFilter(m_view.filter());
    return ok;
}

void TWellGrid::setFilterEnabled(bool enabled)
{
    if (!postPending())
        return;
    changeView([&] { m_view.setFilterEnabled(enabled); });
    m_filterBar->showFilter(m_view.filter());
}

void TWellGrid::showFilterDialog()
{
    TFilterDialog dialog(this);
    dialog.setFilter(m_view.filter());
    // After a refused filter the dialog opens again with the user's entries still in it. The loop
    // ends when a filter applies or the user cancels.
    while (dialog.exec() == QDialog::Accepted) {
        if (setFilter(dialog.filter()))
            return;
    }
}

void TWellGrid::removeColumn(int logical)
{
    m_columns->removeColumn(logical);
}

void TWellGrid::showColumnChooser()
{
    m_columns->showColumnChooser(this);
}

void TWellGrid::setColumnAlignment(int logical, Qt::Alignment alignment)
{
    m_layout.setAlignment(TWellGridModel::fieldOfColumn(logical), alignment);
    // Alignment is kept per field in the layout. Only TextAlignmentRole of this column is
    // signalled, so only that column is repainted.
    if (m_model->rowCount() > 0)
        emit m_model->dataChanged(m_model->index(0, logical), m_model->index(m_model->rowCount() - 1, logical),
                                  {Qt::TextAlignmentRole});
}

void TWellGrid::bestFit(int logical)
{
    m_columns->bestFit(logical);
}

void TWellGrid::bestFitAll()
{
    m_columns->bestFitAll();
}

void TWellGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Deferred, so the proportional widths are worked out once the new size is in place.
    m_columns->applyProportionalWidthsSoon();
}

void TWellGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_columns->applyProportionalWidthsSoon();
}

void TWellGrid::showFirstRow()
{
    m_current->showFirstRow();
}

void TWellGrid::showRecord(int tableRow, int field)
{
    if (tableRow < 0)
        return;
    int row = m_model->rowOfTableRow(tableRow);
    // A record in a closed group has no display row, so every group is opened and the row looked
    // up again; a row still missing means the filter hides the record.
    if (row < 0 && !m_view.groups().empty() && !m_view.allExpanded()) {
        changeView([this] { m_view.expandAll(); });
        row = m_model->rowOfTableRow(tableRow);
    }
    if (row < 0)
        return;
    const QModelIndex current = cxGrid1DBTableView1->currentIndex();
    // The field's column if one is given, else the current column, else the first column
    // TGridCurrentRow reports.
    const int column = field >= 0 ? TWellGridModel::columnOfField(field)
                       : current.isValid() ? current.column()
                                           : m_current->firstColumn();
    const QModelIndex index = m_model->index(row, column);
    // Not the view's setCurrentIndex: it reads the modifiers still held from
    // a shortcut (Ctrl+Z, Ctrl+Shift+Z) and would add or extend rows, which a
    // following delete would take.
    cxGrid1DBTableView1->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    cxGrid1DBTableView1->scrollTo(index);
}

void TWellGrid::insertRecord()
{
    if (!postPending())
        return;
    const QModelIndex cur = cxGrid1DBTableView1->currentIndex();
    // The table is moved to the current record first, so Insert places the new one before it.
    // Without a current record row, Insert works from the table's own position.
    guarded([&] {
        const int tableRow = cur.isValid() ? m_model->tableRowOf(cur.row()) : -1;
        if (tableRow >= 0)
            m_table.MoveTo(tableRow);
        m_table.Insert();
    });
}

void TWellGrid::refreshView()
{
    // Rows are read again only when nothing is left pending.
    if (postPending())
        changeView([this] { m_view.refresh(); });
}
