/*
 * Works out which table rows a grid shows and in what order. The table's row numbers are filtered,
 * sorted by the sort columns, regrouped by the group columns, then cut into a tree of groups whose
 * open part is flattened into display rows. Each stage rebuilds every stage after it (applyFilter,
 * then applySort, then applyGroups, then buildGroups and buildDisplay), so each setter reruns from
 * its own stage only. A display row holds a table row as a value of zero or more, and group i as
 * -i-1. Expansion is kept as a set of group keys that differ from a default, so it outlasts
 * regrouping and resorting while the key's values still occur.
 */
#include "records/GridRowView.h"

#include "records/ColumnLayout.h"
#include "records/MergeSort.h"
#include "records/WellTable.h"

#include <algorithm>
#include <cstring>

namespace {
// A record's key for one sort pass, kept beside its row so the merge reads
// neighbouring memory instead of the table.
struct SortItem {
    // Table row this key belongs to; after the sort it is written back into the row list in its
    // new place.
    std::uint32_t row;
    TGridValue::Kind kind;
    std::uint8_t length; // inline text length
    // Only one member is meaningful, chosen by kind: the copied short text, a pointer to the
    // description, the number, or the day (also set to 0 for null).
    union {
        char inlineText[16];
        const char* longText;
        double number;
        std::int64_t day;
    };
};

// The description is kept by pointer into the record, since its length can reach two bytes' worth.
// Every other text is copied, so the comparison reads only the item.
SortItem makeItem(const WellRecord& rec, std::uint32_t row, int field)
{
    SortItem item;
    item.row = row;
    item.length = 0;
    const TGridValue v = gridValueOf(rec, field);
    item.kind = v.kind;
    switch (v.kind) {
    case TGridValue::Null: item.day = 0; break;
    case TGridValue::Text:
        if (field == fiGW_Meas_Desc) {
            item.longText = v.text.data();
        } else {
            item.length = static_cast<std::uint8_t>(v.text.size());
            std::memcpy(item.inlineText, v.text.data(), static_cast<size_t>(v.text.size()));
        }
        break;
    case TGridValue::Number: item.number = v.number; break;
    case TGridValue::Date: item.day = v.day; break;
    }
    return item;
}

// The description's length lives in the record; a pass over it looks it up.
TGridValue valueOf(const SortItem& item, const TWellTable& table, int field)
{
    switch (item.kind) {
    case TGridValue::Null: return TGridValue::null();
    case TGridValue::Text:
        if (field == fiGW_Meas_Desc)
            return TGridValue::ofText(QByteArrayView(item.longText, table.recordAt(static_cast<int>(item.row)).descLen));
        return TGridValue::ofText(QByteArrayView(item.inlineText, item.length));
    case TGridValue::Number: return TGridValue::ofNumber(item.number);
    case TGridValue::Date: return TGridValue::ofDate(item.day);
    }
    // Reached only when kind holds a value outside the four cases.
    return TGridValue::null();
}

// One stable pass by one column. Grouping passes use the ordinary comparison,
// a total order, so that equal values end up side by side.
void sortPass(std::vector<std::uint32_t>& rows, const TWellTable& table, const TSortColumn& column, bool forGrouping)
{
    std::vector<SortItem> items;
    items.reserve(rows.size());
    for (std::uint32_t row : rows)
        items.push_back(makeItem(table.recordAt(static_cast<int>(row)), row, column.field));
    const int field = column.field;
    // Multiplying the comparison by -1 reverses the order but keeps ties at 0, so a descending
    // pass stays stable.
    const int direction = column.order == Qt::DescendingOrder ? -1 : 1;
    if (forGrouping) {
        // Grouping uses OrdinaryCompare, the same comparison buildGroups uses to find group edges,
        // so each group ends up as one unbroken run of records.
        stableMergeSort(items, [&](const SortItem& a, const SortItem& b) {
            return direction * OrdinaryCompare(valueOf(a, table, field), valueOf(b, table, field));
        });
    } else {
        // The display sort compares through cxGrid1DBTableView1DataControllerCompare, which is
        // also given the field.
        stableMergeSort(items, [&](const SortItem& a, const SortItem& b) {
            return direction *
                   cxGrid1DBTableView1DataControllerCompare(field, valueOf(a, table, field), valueOf(b, table, field));
        });
    }
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = items[i].row;
}

// Adds one value to a group key. A nested group's key begins with its parent's key, so equal
// values under different parents get different keys. Numbers are written with 17 significant
// digits so that distinct doubles give distinct text.
void appendKeyPart(QByteArray& key, const TGridValue& v)
{
    // A separator that no field holds, and a marker that keeps null apart.
    key += '\x1F';
    switch (v.kind) {
    case TGridValue::Null: key += 'N'; break;
    case TGridValue::Text: key += 'T'; key += v.text; break;
    case TGridValue::Number: key += 'F'; key += QByteArray::number(v.number, 'g', 17); break;
    case TGridValue::Date: key += 'D'; key += QByteArray::number(static_cast<qlonglong>(v.day)); break;
    }
}
} // namespace

// m_sort is set before refresh, which runs every stage once.
TGridRowView::TGridRowView(const TWellTable& table) : m_table(table), m_sort(startupSort())
{
    refresh();
}

// Order used until setSortColumns is called: Global_ID, then point name, then measurement date,
// all ascending.
std::vector<TSortColumn> TGridRowView::startupSort()
{
    return {{fiGlobal_ID, Qt::AscendingOrder}, {fiField_Pt_Name, Qt::AscendingOrder}, {fiGW_Meas_Date, Qt::AscendingOrder}};
}

// Reruns from the sort stage; the filtered rows are reused.
void TGridRowView::setSortColumns(std::vector<TSortColumn> columns)
{
    m_sort = std::move(columns);
    applySort();
}

// Reruns from the grouping stage; the sorted rows are reused.
void TGridRowView::setGroupColumns(std::vector<TSortColumn> columns)
{
    m_groupBy = std::move(columns);
    applyGroups();
}

void TGridRowView::setFilter(const TGridFilter& filter)
{
    // Converted first, so a bad value leaves the view as it was.
    const TFilterMatcher check(filter, m_table.regional());
    m_filter = filter;
    applyFilter();
}

// An unchanged setting returns at once and skips the rebuild.
void TGridRowView::setFilterEnabled(bool enabled)
{
    if (m_filter.enabled == enabled)
        return;
    m_filter.enabled = enabled;
    applyFilter();
}

void TGridRowView::refresh()
{
    applyFilter();
}

// An inactive table leaves the list empty. The later stages still run, so groups and display
// become empty too. When the matcher passes everything, rows are taken without calling matches on
// each one.
void TGridRowView::applyFilter()
{
    m_filtered.clear();
    if (m_table.Active()) {
        const int n = m_table.RecordCount();
        m_filtered.reserve(static_cast<size_t>(n));
        const TFilterMatcher matcher(m_filter, m_table.regional());
        if (matcher.passesAll()) {
            for (int row = 0; row < n; ++row)
                m_filtered.push_back(static_cast<std::uint32_t>(row));
        } else {
            for (int row = 0; row < n; ++row)
                if (matcher.matches(m_table.recordAt(row)))
                    m_filtered.push_back(static_cast<std::uint32_t>(row));
        }
    }
    applySort();
}

// Works from a copy of the filtered rows, so a new sort does not filter again. Columns whose field
// lies outside 0..kWellFieldCount-1 are skipped. For columns [A, B], B is sorted first, then A, so
// rows equal in A stay in B order.
void TGridRowView::applySort()
{
    m_sorted = m_filtered;
    // Least significant column first; each stable pass keeps the order of
    // the columns after it among its own ties.
    for (auto it = m_sort.rbegin(); it != m_sort.rend(); ++it)
        if (it->field >= 0 && it->field < kWellFieldCount)
            sortPass(m_sorted, m_table, *it, false);
    applyGroups();
}

// The group passes run on top of the sorted order. This makes the group columns the most
// significant keys while the sort order still holds inside each group.
void TGridRowView::applyGroups()
{
    m_records = m_sorted;
    for (auto it = m_groupBy.rbegin(); it != m_groupBy.rend(); ++it)
        if (it->field >= 0 && it->field < kWellFieldCount)
            sortPass(m_records, m_table, *it, true);
    buildGroups();
    buildDisplay();
}

// Builds m_groups from the valid group columns. splitInto scans a stretch of m_records and cuts it
// wherever the level's value changes. For level-0 values [W1, W1, W2], it gives groups (first 0,
// count 2) and (first 2, count 1).
void TGridRowView::buildGroups()
{
    m_groups.clear();
    std::vector<TSortColumn> levels;
    for (const TSortColumn& c : m_groupBy)
        if (c.field >= 0 && c.field < kWellFieldCount)
            levels.push_back(c);
    if (levels.empty())
        return;
    const auto splitInto = [&](int first, int count, int level, int parent, const QByteArray& parentKey) {
        const int field = levels[static_cast<size_t>(level)].field;
        std::vector<TViewGroup> found;
        int start = first;
        const int end = first + count;
        while (start < end) {
            const TGridValue v = gridValueAt(m_table, static_cast<int>(m_records[static_cast<size_t>(start)]), field);
            int stop = start + 1;
            while (stop < end &&
                   OrdinaryCompare(v, gridValueAt(m_table, static_cast<int>(m_records[static_cast<size_t>(stop)]), field)) == 0)
                ++stop;
            TViewGroup g;
            g.level = level;
            g.field = field;
            g.firstRecord = start;
            g.recordCount = stop - start;
            g.parent = parent;
            g.key = parentKey;
            appendKeyPart(g.key, v);
            found.push_back(std::move(g));
            start = stop;
        }
        return found;
    };
    // Depth first, without recursion: a group, then the groups inside it.
    std::vector<TViewGroup> todo = splitInto(0, static_cast<int>(m_records.size()), 0, -1, QByteArray());
    // Reversed so that back() yields the first group.
    std::reverse(todo.begin(), todo.end());
    while (!todo.empty()) {
        TViewGroup g = std::move(todo.back());
        todo.pop_back();
        g.expanded = isExpandedKey(g.key);
        // This index is taken before the push and becomes the parent of the inner groups.
        const int index = static_cast<int>(m_groups.size());
        m_groups.push_back(g);
        if (g.level + 1 < static_cast<int>(levels.size())) {
            std::vector<TViewGroup> inner = splitInto(g.firstRecord, g.recordCount, g.level + 1, index, g.key);
            // Inner groups are pushed in reverse, so they pop in order right after their parent.
            // m_groups thus lists each parent before its children, and displayRows relies on that.
            for (auto it = inner.rbegin(); it != inner.rend(); ++it)
                todo.push_back(std::move(*it));
        }
    }
}

// A key in m_toggled flips the default. With the default collapsed, a toggled key is expanded.
bool TGridRowView::isExpandedKey(const QByteArray& key) const
{
    return m_expandedByDefault != m_toggled.contains(key);
}

// Without groups, the rows are the table rows in record order. Otherwise the groups are walked in
// m_groups order, where a parent comes before its children, so open[parent] is already known.
// Records appear only under open groups at the innermost level.
std::vector<std::int32_t> TGridRowView::displayRows(bool allOpen) const
{
    std::vector<std::int32_t> rows;
    if (m_groups.empty()) {
        rows.assign(m_records.begin(), m_records.end());
        return rows;
    }
    const int levels = static_cast<int>(m_groupBy.size());
    rows.reserve(m_groups.size() + (allOpen ? m_records.size() : 0));
    // A group shows when every enclosing group is expanded.
    std::vector<bool> open(m_groups.size());
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const TViewGroup& g = m_groups[i];
        const bool visible = g.parent < 0 || open[static_cast<size_t>(g.parent)];
        open[i] = visible && (allOpen || g.expanded);
        if (!visible)
            continue;
        // Group i is stored as -i-1, so group 0 becomes -1 and never collides with table row 0.
        rows.push_back(-static_cast<std::int32_t>(i) - 1);
        if (open[i] && g.level + 1 >= levels) {
            for (int r = g.firstRecord; r < g.firstRecord + g.recordCount; ++r)
                rows.push_back(static_cast<std::int32_t>(m_records[static_cast<size_t>(r)]));
        }
    }
    return rows;
}

// Marks the table-row-to-display-row map stale; displayRowOfRecord rebuilds it when next asked.
void TGridRowView::buildDisplay()
{
    m_display = displayRows(false);
    m_displayOfRowValid = false;
}

// Shows every group as open without changing the stored expansion state.
std::vector<std::int32_t> TGridRowView::expandedRows() const
{
    return displayRows(true);
}

// Returns -1 for a group row.
int TGridRowView::recordRow(int row) const
{
    const std::int32_t v = m_display[static_cast<size_t>(row)];
    return v < 0 ? -1 : v;
}

// Reverses the -i-1 encoding; for example, -3 gives group 2.
int TGridRowView::groupIndex(int row) const
{
    const std::int32_t v = m_display[static_cast<size_t>(row)];
    return v < 0 ? -v - 1 : -1;
}

// A record row gets the number of group columns as its level, one deeper than the innermost group.
// Without groups it gets 0.
int TGridRowView::rowLevel(int row) const
{
    const int g = groupIndex(row);
    return g >= 0 ? m_groups[static_cast<size_t>(g)].level : static_cast<int>(m_groups.empty() ? 0 : m_groupBy.size());
}

// Builds the reverse map lazily, once per display. Table rows that are filtered out or lie under a
// closed group map to -1, as do row numbers out of range.
int TGridRowView::displayRowOfRecord(int tableRow) const
{
    if (!m_displayOfRowValid) {
        m_displayOfRow.assign(static_cast<size_t>(m_table.Active() ? m_table.RecordCount() : 0), -1);
        for (size_t i = 0; i < m_display.size(); ++i) {
            const std::int32_t v = m_display[i];
            if (v >= 0 && static_cast<size_t>(v) < m_displayOfRow.size())
                m_displayOfRow[static_cast<size_t>(v)] = static_cast<std::int32_t>(i);
        }
        m_displayOfRowValid = true;
    }
    if (tableRow < 0 || static_cast<size_t>(tableRow) >= m_displayOfRow.size())
        return -1;
    return m_displayOfRow[static_cast<size_t>(tableRow)];
}

// Forms the caption, a colon, the value and the count in parentheses. The value is read from the
// group's first record, because all of the group's records compare equal there. An empty display
// text drops the value and its blank, giving the caption followed by ": (3)".
QByteArray TGridRowView::groupText(int group) const
{
    const TViewGroup& g = m_groups[static_cast<size_t>(group)];
    const int row = static_cast<int>(m_records[static_cast<size_t>(g.firstRecord)]);
    QByteArray text = TColumnLayout::alternateCaptionOf(g.field);
    text += ": ";
    const QByteArray value = m_table.displayTextAt(row, g.field);
    if (!value.isEmpty()) {
        text += value;
        text += ' ';
    }
    text += '(';
    text += QByteArray::number(g.recordCount);
    text += ')';
    return text;
}

// m_toggled keeps only keys that differ from the default, so expanding a group back to the default
// removes its key. Only the display is rebuilt; the groups stay as they are.
void TGridRowView::setExpanded(int group, bool expanded)
{
    TViewGroup& g = m_groups[static_cast<size_t>(group)];
    if (g.expanded == expanded)
        return;
    g.expanded = expanded;
    if (expanded == m_expandedByDefault)
        m_toggled.remove(g.key);
    else
        m_toggled.insert(g.key);
    buildDisplay();
}

// Setting the default and clearing the toggles also opens groups that a later regrouping creates.
void TGridRowView::expandAll()
{
    m_expandedByDefault = true;
    m_toggled.clear();
    for (TViewGroup& g : m_groups)
        g.expanded = true;
    buildDisplay();
}

// Setting the default and clearing the toggles also closes groups that a later regrouping creates.
void TGridRowView::collapseAll()
{
    m_expandedByDefault = false;
    m_toggled.clear();
    for (TViewGroup& g : m_groups)
        g.expanded = false;
    buildDisplay();
}

// True when there are no groups.
bool TGridRowView::allExpanded() const
{
    for (const TViewGroup& g : m_groups)
        if (!g.expanded)
            return false;
    return true;
}
