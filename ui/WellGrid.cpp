#include "ui/WellGrid.h"

#include "output/GridViewSource.h"
#include "records/BusyScope.h"
#include "records/CodeLists.h"
#include "records/ErrorReporter.h"
#include "records/WellTable.h"
#include "ui/ColumnChooser.h"
#include "ui/FilterBar.h"
#include "ui/FilterDialog.h"
#include "ui/GridDelegates.h"
#include "ui/GridHeaderView.h"
#include "ui/GridNavigator.h"
#include "ui/GroupByBox.h"
#include "ui/RowCellRange.h"
#include "ui/UserDialogs.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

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
    layout->addWidget(cxGrid1DBTableView1, 1);
    setFocusProxy(cxGrid1DBTableView1);

    m_filterBar = new TFilterBar(this);
    m_filterBar->hide();
    layout->addWidget(m_filterBar);
    m_navigator = new TGridNavigator(this);
    layout->addWidget(m_navigator);

    // Editors per column.
    const RegionalSettings& regional = table.regional();
    const auto setDelegate = [this](int field, QAbstractItemDelegate* d) {
        cxGrid1DBTableView1->setItemDelegateForColumn(TWellGridModel::columnOfField(field), d);
    };
    setDelegate(fiGlobal_ID, new TPickListDelegate(m_globalIds, kWellFields[fiGlobal_ID].size, this));
    setDelegate(fiField_Pt_Name, new TPickListDelegate(m_fieldPtNames, kWellFields[fiField_Pt_Name].size, this));
    setDelegate(fiStatus, new TLookupDelegate(statusCodes(), this));
    setDelegate(fiSheen, new TLookupDelegate(sheenCodes(), this));
    setDelegate(fiGW_Meas_Date, new TDateDelegate(regional, this));
    for (int f : {fiDTFProd, fiDTW, fiRiser_Ht, fiTot_Depth})
        setDelegate(f, new TTextDelegate(0, this));
    setDelegate(fiGW_Meas_Desc, new TTextDelegate(kWellFields[fiGW_Meas_Desc].size, this));

    for (int c = 0; c < kWellFieldCount; ++c)
        m_header->resizeSection(c, m_layout.columns()[static_cast<size_t>(c)].width);
    showSorting();

    // Header: click sorts, the menu's commands.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        const int field = TWellGridModel::fieldOfColumn(logical);
        const auto& sort = m_view.sortColumns();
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
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { syncLayoutFromHeader(); });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_applyingWidths)
            return;
        m_layout.setWidth(TWellGridModel::fieldOfColumn(logical), size);
        // The other columns give way, so the grid stays as wide as its window.
        QTimer::singleShot(0, this, &TWellGrid::applyProportionalWidths);
    });

    // Group-by box and filter bar.
    connect(m_groupByBox, &TGroupByBox::columnDropped, this, &TWellGrid::groupByColumn);
    connect(m_groupByBox, &TGroupByBox::ungroupRequested, this, &TWellGrid::ungroupColumn);
    connect(m_filterBar, &TFilterBar::enabledToggled, this, &TWellGrid::setFilterEnabled);
    connect(m_filterBar, &TFilterBar::clearRequested, this, [this] { setFilter(TGridFilter{}); });
    connect(m_filterBar, &TFilterBar::customizeRequested, this, &TWellGrid::showFilterDialog);

    // The three notifications of the table view.
    connect(cxGrid1DBTableView1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_model->rowKind(index.row()) == TWellGridModel::GroupRow)
            cxGrid1DBTableView1->toggleGroup(index.row());
        emit cellClicked();
    });
    connect(cxGrid1DBTableView1, &TWellGridView::editingStarted, this, &TWellGrid::editingStarted);
    connect(cxGrid1DBTableView1, &TWellGridView::insertRequested, this, [this] { navigate(TGridNavigator::Insert); });
    const auto dataChanged = [this] {
        updateNavigator();
        emit gridDataChanged();
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this, dataChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, dataChanged);
    // After a load or a delete a record stays current: the table's current
    // one when the grid shows it, else the first row.
    const auto keepCurrent = [this] { QTimer::singleShot(0, this, &TWellGrid::ensureCurrent); };
    connect(m_model, &QAbstractItemModel::modelReset, this, keepCurrent);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, keepCurrent);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, dataChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, dataChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, dataChanged);
    connect(&table, &TWellTable::stateChanged, this, [this](TableState state) {
        if (state == TableState::Insert)
            QTimer::singleShot(0, this, &TWellGrid::focusPendingRow);
    });
    // A value the table refused is offered again in its cell, as typed.
    connect(m_model, &TWellGridModel::valueRefused, this, [this](const QModelIndex& index, const QVariant& value) {
        const QPersistentModelIndex target = index;
        QTimer::singleShot(0, this, [this, target, value] {
            if (!target.isValid())
                return;
            cxGrid1DBTableView1->setCurrentIndex(target);
            if (value.typeId() == QMetaType::QDate || !cxGrid1DBTableView1->edit(target, QAbstractItemView::AllEditTriggers, nullptr))
                return;
            QWidget* editor = cxGrid1DBTableView1->indexWidget(target);
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->setText(value.toString());
            else if (auto* combo = qobject_cast<QComboBox*>(editor))
                combo->setEditText(value.toString());
        });
    });
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateNavigator(); });
    connect(m_navigator, &TGridNavigator::clicked, this, [this](TGridNavigator::Button b) { navigate(b); });
    updateNavigator();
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
    m_dialogs = &dialogs;
    cxGrid1DBTableView1->setUserDialogs(m_dialogs);
}

template <typename Change>
bool TWellGrid::guarded(Change&& change)
{
    return runGuarded(ErrorReporter([this](const QString& message) { m_dialogs->showError(this, message); }),
                      std::forward<Change>(change));
}

void TWellGrid::setNewItemRowVisible(bool visible)
{
    if (visible == m_model->newItemRowVisible())
        return;
    const int tableRow = m_model->tableRowOf(cxGrid1DBTableView1->currentIndex().row());
    const int column = std::max(0, cxGrid1DBTableView1->currentIndex().column());
    m_model->setNewItemRowVisible(visible);
    if (tableRow >= 0) {
        const int row = m_model->rowOfTableRow(tableRow);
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
    m_globalIds->refill(globalIds);
    m_fieldPtNames->refill(fieldPtNames);
}

void TWellGrid::confirmPickValues(const QStringList& globalIds, const QStringList& fieldPtNames)
{
    m_globalIds->confirmAll(globalIds);
    m_fieldPtNames->confirmAll(fieldPtNames);
}

void TWellGrid::refillPickLists(TColumnTexts globalIds, TColumnTexts fieldPtNames)
{
    m_globalIds->refillFrom(std::move(globalIds));
    m_fieldPtNames->refillFrom(std::move(fieldPtNames));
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
    cxGrid1DBTableView1->discardOpenEditor();
    guarded([this] { m_table.Cancel(); });
}

std::unique_ptr<IGridSource> TWellGrid::gridSource(const TGridStyles& styles)
{
    if (!m_view.groups().empty() && !m_view.allExpanded())
        changeView([this] { m_view.expandAll(); });
    syncLayoutFromHeader();
    // Exports take the columns as wide as they are on the screen now; the
    // layout keeps its own widths, which set the proportions on a resize.
    TColumnLayout shown = m_layout;
    for (const TGridColumn& c : m_layout.columns()) {
        const int onScreen = m_header->sectionSize(TWellGridModel::columnOfField(c.field));
        if (c.visible && onScreen > 0)
            shown.setWidth(c.field, onScreen);
    }
    return std::make_unique<TGridViewSource>(m_view, std::move(shown), styles);
}

template <typename Change> void TWellGrid::changeView(Change&& change)
{
    const QModelIndex cur = cxGrid1DBTableView1->currentIndex();
    const int tableRow = cur.isValid() ? m_model->tableRowOf(cur.row()) : -1;
    const int column = cur.isValid() ? cur.column() : 0;
    m_model->changeView(std::forward<Change>(change));
    if (tableRow >= 0) {
        const int row = m_model->rowOfTableRow(tableRow);
        if (row >= 0) {
            cxGrid1DBTableView1->setCurrentIndex(m_model->index(row, column));
            cxGrid1DBTableView1->scrollTo(m_model->index(row, column));
        }
    }
}

void TWellGrid::sortByColumn(int logical, Qt::SortOrder order)
{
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
    while (dialog.exec() == QDialog::Accepted) {
        if (setFilter(dialog.filter()))
            return;
    }
}

void TWellGrid::syncLayoutFromHeader()
{
    // The layout lists the columns in the header's visual order.
    TColumnLayout synced = m_layout;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int field = TWellGridModel::fieldOfColumn(m_header->logicalIndex(visual));
        const int from = synced.indexOfField(field);
        synced.move(from, visual);
        synced.setVisible(field, !m_header->isSectionHidden(m_header->logicalIndex(visual)));
    }
    m_layout = synced;
}

void TWellGrid::removeColumn(int logical)
{
    m_header->hideSection(logical);
    syncLayoutFromHeader();
    applyProportionalWidths();
}

void TWellGrid::showColumnChooser()
{
    std::vector<TColumnChooserDialog::Column> columns;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        columns.push_back({m_model->headerData(logical, Qt::Horizontal, TWellGridModel::AlternateCaptionRole).toString(),
                           logical, !m_header->isSectionHidden(logical)});
    }
    TColumnChooserDialog dialog(columns, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const TColumnChooserDialog::Column& c : dialog.columns())
        m_header->setSectionHidden(c.logicalIndex, !c.visible);
    syncLayoutFromHeader();
    applyProportionalWidths();
}

void TWellGrid::setColumnAlignment(int logical, Qt::Alignment alignment)
{
    m_layout.setAlignment(TWellGridModel::fieldOfColumn(logical), alignment);
    if (m_model->rowCount() > 0)
        emit m_model->dataChanged(m_model->index(0, logical), m_model->index(m_model->rowCount() - 1, logical),
                                  {Qt::TextAlignmentRole});
}

void TWellGrid::bestFit(int logical)
{
    // The widest text among the header, the rows on screen and the rows
    // with the longest texts of all the grid's records.
    const BusyScope busy;
    const QFontMetrics fm = cxGrid1DBTableView1->fontMetrics();
    const int first = std::max(0, cxGrid1DBTableView1->rowAt(0));
    int last = cxGrid1DBTableView1->rowAt(cxGrid1DBTableView1->viewport()->height() - 1);
    if (last < 0)
        last = m_model->rowCount() - 1;
    std::vector<QString> shown;
    for (int r = first; r <= last; ++r) {
        if (m_model->rowKind(r) == TWellGridModel::RecordRow || m_model->rowKind(r) == TWellGridModel::InsertingRow)
            shown.push_back(m_model->index(r, logical).data().toString());
    }
    const int field = TWellGridModel::fieldOfColumn(logical);
    m_layout.setWidth(field, TColumnLayout::bestFitWidth(m_table, m_view.records(), field,
                                                         m_model->headerData(logical, Qt::Horizontal).toString(), shown,
                                                         [&fm](const QString& text) { return fm.horizontalAdvance(text); }));
    applyProportionalWidths();
}

void TWellGrid::bestFitAll()
{
    for (int c = 0; c < kWellFieldCount; ++c)
        if (!m_header->isSectionHidden(c))
            bestFit(c);
}

void TWellGrid::applyProportionalWidths()
{
    syncLayoutFromHeader();
    const int total = cxGrid1DBTableView1->viewport()->width();
    if (total <= 0)
        return;
    const std::vector<int> widths = m_layout.proportionalWidths(total);
    m_applyingWidths = true;
    int i = 0;
    for (const TGridColumn& c : m_layout.columns()) {
        if (!c.visible)
            continue;
        m_header->resizeSection(TWellGridModel::columnOfField(c.field), widths[static_cast<size_t>(i++)]);
    }
    m_applyingWidths = false;
}

void TWellGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QTimer::singleShot(0, this, &TWellGrid::applyProportionalWidths);
}

void TWellGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &TWellGrid::applyProportionalWidths);
}

int TWellGrid::firstFocusableRow() const
{
    // Past the new item row and a record being inserted above the rows.
    for (int r = 0; r < std::min(m_model->rowCount(), 3); ++r) {
        const auto kind = m_model->rowKind(r);
        if (kind == TWellGridModel::RecordRow || kind == TWellGridModel::GroupRow)
            return r;
    }
    return -1;
}

void TWellGrid::focusRow(int row)
{
    if (row >= 0)
        cxGrid1DBTableView1->setCurrentIndex(m_model->index(row, std::max(0, m_header->logicalIndex(0))));
}

void TWellGrid::showFirstRow()
{
    cxGrid1DBTableView1->scrollToTop();
    focusRow(firstFocusableRow());
}

void TWellGrid::showRecord(int tableRow, int field)
{
    if (tableRow < 0)
        return;
    int row = m_model->rowOfTableRow(tableRow);
    if (row < 0 && !m_view.groups().empty() && !m_view.allExpanded()) {
        changeView([this] { m_view.expandAll(); });
        row = m_model->rowOfTableRow(tableRow);
    }
    if (row < 0)
        return;
    const QModelIndex current = cxGrid1DBTableView1->currentIndex();
    const int column = field >= 0 ? TWellGridModel::columnOfField(field)
                       : current.isValid() ? current.column()
                                           : std::max(0, m_header->logicalIndex(0));
    const QModelIndex index = m_model->index(row, column);
    cxGrid1DBTableView1->setCurrentIndex(index);
    cxGrid1DBTableView1->scrollTo(index);
}

void TWellGrid::ensureCurrent()
{
    if (cxGrid1DBTableView1->currentIndex().isValid() || m_model->rowCount() == 0)
        return;
    const int row = m_table.Active() ? m_model->rowOfTableRow(m_table.CurrentRow()) : -1;
    focusRow(row >= 0 ? row : firstFocusableRow());
}

void TWellGrid::focusPendingRow()
{
    const int row = m_model->pendingRow();
    // A record started by typing into the new item row keeps the cell typed in.
    if (row < 0 || (cxGrid1DBTableView1->isEditing() && cxGrid1DBTableView1->currentIndex().row() == row))
        return;
    const int firstColumn = m_header->logicalIndex(0);
    cxGrid1DBTableView1->setCurrentIndex(m_model->index(row, std::max(0, firstColumn)));
    cxGrid1DBTableView1->scrollTo(m_model->index(row, std::max(0, firstColumn)));
    cxGrid1DBTableView1->setFocus();
}

void TWellGrid::navigate(int button)
{
    using B = TGridNavigator;
    TWellGridView* v = cxGrid1DBTableView1;
    const QModelIndex cur = v->currentIndex();
    const int column = cur.isValid() ? cur.column() : std::max(0, m_header->logicalIndex(0));
    const int rows = m_model->rowCount();
    const int page = std::max(1, v->viewport()->height() / std::max(1, v->verticalHeader()->defaultSectionSize()) - 1);
    const auto go = [&](int row) {
        row = std::clamp(row, 0, rows - 1);
        if (rows > 0)
            v->setCurrentIndex(m_model->index(row, column));
    };
    const int firstRow = m_model->newItemRowVisible() ? 1 : 0;
    switch (button) {
    case B::First: go(firstRow); break;
    case B::PriorPage: go(cur.row() - page); break;
    case B::Prior: go(cur.row() - 1); break;
    case B::Next: go(cur.row() + 1); break;
    case B::NextPage: go(cur.row() + page); break;
    case B::Last: go(rows - 1); break;
    case B::Insert:
        if (postPending())
            guarded([&] {
                const int tableRow = cur.isValid() ? m_model->tableRowOf(cur.row()) : -1;
                if (tableRow >= 0)
                    m_table.MoveTo(tableRow);
                m_table.Insert();
            });
        break;
    case B::Delete: v->deleteSelection(); break;
    case B::Edit:
        if (cur.isValid())
            m_model->beginEditAt(cur.row());
        break;
    case B::Post: cxGrid1DBTableView1->postRow(); break;
    case B::Cancel: cancelPending(); break;
    case B::Refresh:
        if (postPending())
            changeView([this] { m_view.refresh(); });
        break;
    case B::SaveBookmark: {
        const int tableRow = cur.isValid() ? m_model->tableRowOf(cur.row()) : -1;
        if (tableRow >= 0)
            m_bookmark = {m_table.idAt(tableRow), tableRow};
        break;
    }
    case B::GotoBookmark:
        if (const int r = m_table.findRow(m_bookmark); r >= 0) {
            m_bookmark.hint = r;
            const int row = m_model->rowOfTableRow(r);
            if (row >= 0) {
                v->setCurrentIndex(m_model->index(row, column));
                v->scrollTo(m_model->index(row, column));
            }
        }
        break;
    case B::Filter: showFilterDialog(); break;
    default: break;
    }
    updateNavigator();
}

void TWellGrid::updateNavigator()
{
    const QModelIndex cur = cxGrid1DBTableView1->currentIndex();
    TNavigatorSituation s;
    s.rows = m_model->rowCount();
    s.firstRow = m_model->newItemRowVisible() ? 1 : 0;
    s.row = cur.isValid() ? cur.row() : -1;
    s.onRecord = s.row >= 0 && m_model->tableRowOf(s.row) >= 0;
    s.active = m_table.Active();
    s.pending = m_table.IsPending();
    s.inserting = m_table.State() == TableState::Insert;
    s.bookmarkFound = m_table.findRow(m_bookmark) >= 0;
    m_navigator->setEnabling(TGridNavigator::enabling(s));
}
