/*
 * Shows the well table as a Qt table model, through a TGridRowView that sorts, filters and groups
 * the records. Display rows come in three parts: the new item row at 0 when it is shown, then the
 * view's group and record rows starting at offset(), then an extra last row for a record being
 * inserted while the new item row is hidden. Table resets become model resets. Inserted, removed
 * and changed records become layout changes that move persistent indexes. State and pending-field
 * changes become dataChanged. setData first makes the record pending through beginEditAt, then
 * writes the field; errors go out as errorRaised.
 */
#include "ui/WellGridModel.h"

#include "gridview/ColumnLayout.h"
#include "gridview/GridRowView.h"
#include "records/Cp1252.h"
#include "records/ErrorReporter.h"
#include "records/WellTable.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {
// Built once; it fixes which field each column index shows for fieldOfColumn, columnOfField and
// headerData. m_layout, when set, is read here only for alignment.
const TColumnLayout& startupLayout()
{
    static const TColumnLayout layout = TColumnLayout::startup();
    return layout;
}

// Required text cells left empty become null, so the table names the missing
// field; the empty Sheen code is a value of its own.
bool emptyClears(int field)
{
    return field != fiSheen;
}

// The arrow before a group row's text: down when open, right when closed.
QIcon groupArrow(bool expanded)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    QPainterPath path;
    if (expanded) {
        path.moveTo(2, 3.5);
        path.lineTo(10, 3.5);
        path.lineTo(6, 8.5);
    } else {
        path.moveTo(3.5, 2);
        path.lineTo(8.5, 6);
        path.lineTo(3.5, 10);
    }
    path.closeSubpath();
    p.drawPath(path);
    return QIcon(pm);
}
} // namespace

TWellGridModel::TWellGridModel(TWellTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_view(table)
{
    // Recomputed from the table only by a later reset, relayout, state change or change of the new
    // item row.
    m_extraRow = false;
    connect(&table, &TWellTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(&table, &TWellTable::resetDone, this, [this] { tableReset(); });
    // Inserted and removed records are reported as layout changes rather than row inserts, because
    // under sorting, filtering and grouping the table rows do not map to one contiguous display
    // range.
    connect(&table, &TWellTable::rowsAboutToBeInserted, this, [this](int, int) { beginRelayout(); });
    connect(&table, &TWellTable::rowsInserted, this, [this](int first, int last) {
        for (int r = first; r <= last; ++r)
            m_view.recordInserted(r);
        endRelayout(first, last - first + 1);
    });
    connect(&table, &TWellTable::rowsAboutToBeRemoved, this, [this](int, int) { beginRelayout(); });
    connect(&table, &TWellTable::rowsRemoved, this, [this](int first, int last) {
        // Going from last to first leaves the lower record numbers still to be reported unshifted.
        for (int r = last; r >= first; --r)
            m_view.recordRemoved(r);
        endRelayout(first, -(last - first + 1));
    });
    connect(&table, &TWellTable::rowChanged, this, [this](int row) {
        beginRelayout();
        m_view.recordChanged(row);
        // No record changes its number, but the changed one may move in sort or group, and the
        // relayout follows it.
        endRelayout(0, 0);
    });
    connect(&table, &TWellTable::stateChanged, this, [this](TableState) { pendingChanged(); });
    // Only the one cell of the pending row is repainted; nothing happens when the pending record
    // has no display row.
    connect(&table, &TWellTable::pendingFieldChanged, this, [this](int field) {
        const int row = pendingRow();
        if (row >= 0)
            emit dataChanged(index(row, columnOfField(field)), index(row, columnOfField(field)));
    });
}

int TWellGridModel::fieldOfColumn(int column)
{
    // No bounds check: column must lie in 0..kWellFieldCount-1.
    return startupLayout().columns()[static_cast<size_t>(column)].field;
}

int TWellGridModel::columnOfField(int field)
{
    return startupLayout().indexOfField(field);
}

void TWellGridModel::setNewItemRowVisible(bool visible)
{
    if (visible == m_newItemRow)
        return;
    beginResetModel();
    m_newItemRow = visible;
    // The extra row exists only while inserting with the new item row hidden; when the new item
    // row is shown, row 0 itself becomes the inserting row.
    m_extraRow = m_table.State() == TableState::Insert && !m_newItemRow;
    endResetModel();
}

int TWellGridModel::rowCount(const QModelIndex& parent) const
{
    // Rows before the view's rows, then the view's rows, then the extra row: with offset() 1 and
    // ten view rows the count is 11.
    return parent.isValid() ? 0 : offset() + m_view.rowCount() + (m_extraRow ? 1 : 0);
}

int TWellGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kWellFieldCount;
}

TWellGridModel::RowKind TWellGridModel::rowKind(int row) const
{
    // While the table is inserting, row 0 stands for the record being inserted instead of the
    // prompt.
    if (m_newItemRow && row == 0)
        return m_table.State() == TableState::Insert ? InsertingRow : NewItemRow;
    if (m_extraRow && row == rowCount() - 1)
        return InsertingRow;
    return m_view.isGroupRow(row - offset()) ? GroupRow : RecordRow;
}

int TWellGridModel::tableRowOf(int row) const
{
    if (row < offset() || row - offset() >= m_view.rowCount())
        return -1;
    const int tableRow = m_view.recordRow(row - offset());
    // Rows outside the view's rows give -1, as does a view record number at or past the table's
    // RecordCount.
    return tableRow < m_table.RecordCount() ? tableRow : -1;
}

int TWellGridModel::rowOfTableRow(int tableRow) const
{
    const int r = m_view.displayRowOfRecord(tableRow);
    return r < 0 ? -1 : r + offset();
}

int TWellGridModel::insertingRow() const
{
    if (m_table.State() != TableState::Insert)
        return -1;
    if (m_newItemRow)
        return 0;
    return m_extraRow ? rowCount() - 1 : -1;
}

int TWellGridModel::groupOf(int row) const
{
    if (row < offset() || row - offset() >= m_view.rowCount())
        return -1;
    return m_view.groupIndex(row - offset());
}

int TWellGridModel::pendingRow() const
{
    if (m_table.State() == TableState::Insert)
        return insertingRow();
    if (m_table.State() == TableState::Edit)
        return rowOfTableRow(m_table.CurrentRow());
    return -1;
}

QVariant TWellGridModel::cellData(int row, int field, int role) const
{
    const RowKind kind = rowKind(row);
    // The pending record is read from the table's live field buffers, so unposted values show;
    // every other record is read from its stored values at tableRow. Rows that are neither, such
    // as the new item row, give nothing.
    const bool pending = kind == InsertingRow || (m_table.State() == TableState::Edit && kind == RecordRow &&
                                                  tableRowOf(row) == m_table.CurrentRow());
    const int tableRow = pending ? -1 : tableRowOf(row);
    if (!pending && tableRow < 0)
        return {};
    TWellField& f = m_table.Field(field);
    const bool isNull = pending ? f.IsNull() : m_table.isNullAt(tableRow, field);
    switch (role) {
    case Qt::DisplayRole:
        return cp1252::toUnicode(pending ? f.DisplayText() : m_table.displayTextAt(tableRow, field));
    case Qt::EditRole:
        // Date fields hand the editor a QDate, a null QDate when empty; all other fields are
        // edited as text.
        if (kWellFields[static_cast<size_t>(field)].type == FieldType::Date) {
            if (isNull)
                return QDate();
            return pending ? f.AsDate() : QDate::fromJulianDay(m_table.fieldAt(tableRow, field).julianDay);
        }
        return cp1252::toUnicode(pending ? f.DisplayText() : m_table.displayTextAt(tableRow, field));
    case SortRole: {
        // Typed values, so dates and numbers sort by value rather than by text; null fields give
        // an invalid QVariant.
        if (isNull)
            return {};
        const FieldDef& d = kWellFields[static_cast<size_t>(field)];
        if (d.type == FieldType::Date)
            return pending ? f.AsDate() : QDate::fromJulianDay(m_table.fieldAt(tableRow, field).julianDay);
        if (d.type == FieldType::Float)
            return pending ? f.AsFloat() : m_table.fieldAt(tableRow, field).number;
        return cp1252::toUnicode(pending ? f.AsString() : m_table.asStringAt(tableRow, field));
    }
    default: return {};
    }
}

// Writes the display texts of the given columns tab-separated, as the table's bytes without
// conversion. A row with neither a pending nor a table record gets only the tabs.
void TWellGridModel::appendRowText(QByteArray& out, int row, const std::vector<int>& columns) const
{
    const RowKind kind = rowKind(row);
    const bool pending = kind == InsertingRow || (m_table.State() == TableState::Edit && kind == RecordRow &&
                                                  tableRowOf(row) == m_table.CurrentRow());
    const int tableRow = pending ? -1 : tableRowOf(row);
    bool first = true;
    for (int column : columns) {
        if (!first)
            out += '\t';
        first = false;
        const int field = fieldOfColumn(column);
        if (pending)
            out += m_table.Field(field).DisplayText();
        else if (tableRow >= 0)
            m_table.appendDisplayTextAt(out, tableRow, field);
    }
}

QVariant TWellGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int field = fieldOfColumn(index.column());
    const RowKind kind = rowKind(row);
    // RowKindRole is answered for every kind of row before any other role.
    if (role == RowKindRole)
        return kind;
    if (kind == GroupRow) {
        const int group = groupOf(row);
        if (role == Qt::DisplayRole && index.column() == 0)
            return cp1252::toUnicode(m_view.groupText(group));
        if (role == Qt::DecorationRole && index.column() == 0) {
            // The two arrows are drawn on first use and cached: index 0 is closed, 1 is open.
            if (m_groupArrows[0].isNull())
                m_groupArrows = {groupArrow(false), groupArrow(true)};
            return m_groupArrows[m_view.groups()[static_cast<size_t>(group)].expanded ? 1 : 0];
        }
        if (role == ExpandedRole)
            return m_view.groups()[static_cast<size_t>(group)].expanded;
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    if (kind == NewItemRow) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return QString::fromLatin1(kNewItemText);
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(0x80, 0x80, 0x80));
        return {};
    }
    // The highlight callback is asked with table row and field; true gives a yellow background,
    // otherwise the request falls through to the other roles.
    if (role == Qt::BackgroundRole && m_highlighted) {
        const int tableRow = tableRowOf(row);
        if (tableRow >= 0 && m_highlighted(tableRow, field))
            return QBrush(QColor(0xFF, 0xE0, 0x70));
    }
    if (role == Qt::TextAlignmentRole) {
        // Taken from m_layout when one is set, else from the startup layout. A field missing from
        // it aligns left, and every cell is vertically centred.
        const TGridColumn* c = m_layout ? m_layout->findField(field) : startupLayout().findField(field);
        return QVariant::fromValue(Qt::Alignment(c ? c->alignment : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return cellData(row, field, role);
}

QVariant TWellGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kWellFieldCount)
        return {};
    const TGridColumn& c = startupLayout().columns()[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole: return QString::fromLatin1(c.headerText);
    case AlternateCaptionRole: return QString::fromLatin1(c.alternateCaption);
    case FieldRole: return c.field;
    default: return {};
    }
}

Qt::ItemFlags TWellGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows can be selected but not edited.
    if (rowKind(index.row()) == GroupRow)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

template <typename Edit>
bool TWellGridModel::guardedEdit(Edit&& edit)
{
    // Errors go out as errorRaised instead of a box, so the model itself shows nothing.
    return runGuarded(ErrorReporter([this](const QString& message) { emit errorRaised(message); }),
                      std::forward<Edit>(edit));
}

// Makes the record at row the table's pending one. The inserting row already is; the new item row
// appends; a record already in Edit is left alone; any other record is edited after the previous
// pending one is posted. The result is runGuarded's, so a refusal by the table gives false.
bool TWellGridModel::beginEditAt(int row)
{
    return guardedEdit([&] {
        const RowKind kind = rowKind(row);
        if (kind == InsertingRow)
            return;
        if (kind == NewItemRow) {
            m_table.Append();
            return;
        }
        const int tableRow = tableRowOf(row);
        if (tableRow < 0)
            return;
        if (m_table.State() == TableState::Edit && m_table.CurrentRow() == tableRow)
            return;
        // Another pending record is posted first; it may move rows about.
        const TBookmark record{m_table.idAt(tableRow), tableRow};
        m_table.CheckBrowseMode();
        const int target = m_table.findRow(record);
        // The bookmark finds the record again after the post; -1 means it is gone, and nothing is
        // edited.
        if (target < 0)
            return;
        m_table.MoveTo(target);
        m_table.Edit();
    });
}

void TWellGridModel::setHighlight(std::function<bool(int, int)> highlighted)
{
    m_highlighted = std::move(highlighted);
    // Only the background role is signalled, over every cell.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

bool TWellGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || rowKind(index.row()) == GroupRow)
        return false;
    const int field = fieldOfColumn(index.column());
    // A refused start of the edit reports the value at the index that was edited.
    if (!beginEditAt(index.row())) {
        emit valueRefused(index, value);
        return false;
    }
    // beginEditAt can succeed without leaving anything pending, for example when the record
    // vanished; the value is then dropped without valueRefused.
    if (!m_table.IsPending())
        return false;
    const bool ok = guardedEdit([&] {
        TWellField& f = m_table.Field(field);
        if (value.typeId() == QMetaType::QDate) {
            f.SetAsDate(value.toDate());
            return;
        }
        const QString text = value.toString();
        // An empty entry clears the field, except for Sheen, where an empty code is written as
        // text.
        if (text.isEmpty() && emptyClears(field))
            f.Clear();
        else
            f.SetAsString(cp1252::fromUnicode(text));
    });
    if (!ok)
        emit valueRefused(this->index(pendingRow() >= 0 ? pendingRow() : index.row(), index.column()), value);
    return ok;
}

void TWellGridModel::tableReset()
{
    // The view is rebuilt before endResetModel, so attached views read the new rows.
    m_view.refresh();
    m_extraRow = m_table.State() == TableState::Insert && !m_newItemRow;
    endResetModel();
}

void TWellGridModel::pendingChanged()
{
    // Entering or leaving Insert with the new item row hidden adds or removes the extra last row
    // with proper row signals. Every cell is then repainted, because the pending row reads
    // different values.
    const bool extra = m_table.State() == TableState::Insert && !m_newItemRow;
    if (extra != m_extraRow) {
        const int last = offset() + m_view.rowCount();
        if (extra) {
            beginInsertRows({}, last, last);
            m_extraRow = true;
            endInsertRows();
        } else {
            beginRemoveRows({}, last, last);
            m_extraRow = false;
            endRemoveRows();
        }
    }
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kWellFieldCount - 1));
}

// Persistent indexes (the current cell, the selection, open editors) follow
// their records through a change of the table.
void TWellGridModel::beginRelayout()
{
    emit layoutAboutToBeChanged();
    m_saved.clear();
    const QModelIndexList list = persistentIndexList();
    m_saved.reserve(list.size());
    for (const QModelIndex& i : list) {
        // Each persistent index keeps its kind, the table row for a record, the group key for a
        // group, and the column; the display row itself is not kept.
        Saved s{i, rowKind(i.row()), -1, {}, i.column()};
        if (s.kind == RecordRow)
            s.tableRow = tableRowOf(i.row());
        else if (s.kind == GroupRow)
            s.groupKey = m_view.groups()[static_cast<size_t>(groupOf(i.row()))].key;
        m_saved.push_back(s);
    }
}

void TWellGridModel::endRelayout(int from, int shift)
{
    // Worked out first, because mapping an inserting row below depends on it.
    m_extraRow = m_table.State() == TableState::Insert && !m_newItemRow;
    QModelIndexList oldList, newList;
    for (const Saved& s : m_saved) {
        int row = -1;
        switch (s.kind) {
        case RecordRow: {
            int tableRow = s.tableRow;
            // from and shift describe the table change. Records 2 to 3 inserted give (2, 2), so a
            // saved record 5 becomes 7. Removing them gives (2, -2), so records 2 and 3 are
            // dropped and 5 becomes 3. Records before from keep their numbers.
            if (tableRow >= from && shift != 0) {
                if (shift < 0 && tableRow < from - shift)
                    tableRow = -1; // removed
                else
                    tableRow += shift;
            }
            row = tableRow < 0 ? -1 : rowOfTableRow(tableRow);
            break;
        }
        case GroupRow:
            // A group is found again by its key; a group that no longer exists maps to an invalid
            // index.
            for (int r = offset(); r < offset() + m_view.rowCount() && row < 0; ++r)
                if (m_view.isGroupRow(r - offset()) &&
                    m_view.groups()[static_cast<size_t>(groupOf(r))].key == s.groupKey)
                    row = r;
            break;
        case NewItemRow: row = m_newItemRow ? 0 : -1; break;
        case InsertingRow: row = insertingRow(); break;
        }
        oldList.push_back(s.index);
        newList.push_back(row < 0 ? QModelIndex() : index(row, s.column));
    }
    // Indexes mapped to an invalid QModelIndex no longer point at any cell.
    changePersistentIndexList(oldList, newList);
    m_saved.clear();
    emit layoutChanged();
}
