/*
 * Builds the grid's row list in stages. m_filtered holds the table rows that pass the filter, in
 * table order, and m_sorted holds those rows ordered by the sort columns. m_records holds the same
 * rows regrouped by the group columns, m_groups the group tree in depth-first order, and m_display
 * what the grid shows, with each group header stored as -(group index)-1 and each record as its
 * table row. Changing the filter, sort or grouping reruns the chain from that stage on:
 * applyFilter, applySort, applyGroups, buildGroups, buildDisplay. Single record edits, inserts and
 * removals patch m_filtered and m_sorted in place and then regroup, while expanded state is kept
 * by group key in m_toggled so it outlives rebuilds.
 */
#include "gridview/GridRowView.h"

#include "gridview/ColumnLayout.h"
#include "gridview/ColumnSort.h"
#include "gridview/MergeSort.h"
#include "gridview/SortKey.h"
#include "records/WellTable.h"

#include <algorithm>
#include <cstring>

namespace {
// Marks a table row that is not in the list being sorted.
constexpr std::uint32_t kAbsent = UINT32_MAX;

// A grouping by a column with few distinct values (Status, Sheen) needs no
// comparison sort: the values are numbered, ordered, and the rows dealt out
// in their present order. False when there are too many values.
bool groupFewValues(std::vector<std::uint32_t>& rows, const TWellTable& table, const TSortColumn& column,
                    std::vector<std::uint32_t>* valueIds)
{
    // With at most 64 values, an id fits in a byte and the linear search over values stays short.
    constexpr size_t kMaxValues = 64;
    const int field = column.field;
    if (field == fiGW_Meas_Desc) // keys hold only the beginning of a description
        return false;
    std::vector<TSortKey> values;
    // Indexed by table row rather than by position in rows.
    std::vector<std::uint8_t> idOfRow(static_cast<size_t>(table.RecordCount()), 0);
    bool fewValues = true;
    // Once a 65th distinct value turns up, the remaining rows are skipped and the caller falls
    // back to the full sort.
    table.forEachRow(rows, [&](std::uint32_t row) {
        if (!fewValues)
            return;
        const TSortKey key = makeSortKey(table, row, field);
        size_t id = 0;
        // Values are matched by their key bytes alone.
        while (id < values.size() && std::memcmp(values[id].bytes, key.bytes, sizeof key.bytes) != 0)
            ++id;
        if (id == values.size()) {
            if (values.size() == kMaxValues) {
                fewValues = false;
                return;
            }
            values.push_back(key);
        }
        idOfRow[row] = static_cast<std::uint8_t>(id);
    });
    if (!fewValues)
        return false;
    // Order of the values; their rank becomes each row's value number.
    std::vector<std::uint32_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    const int direction = column.order == Qt::DescendingOrder ? -1 : 1;
    // Only the few distinct values are compared, not the rows.
    stableMergeSort(order, [&](std::uint32_t a, std::uint32_t b) {
        return direction * compareSortKeysOrdinary(table, field, values[a], values[b]);
    });
    std::vector<std::uint32_t> rank(values.size());
    for (size_t r = 0; r < order.size(); ++r)
        rank[order[r]] = static_cast<std::uint32_t>(r);
    // Counting sort by rank: values B,A,B with A first give rank(A)=0 and rank(B)=1, counts
    // [0,1,2] and prefix sums [0,1,3], so A goes to slot 0 and the two Bs to slots 1 and 2.
    std::vector<size_t> start(values.size() + 1, 0);
    for (std::uint32_t row : rows)
        ++start[rank[idOfRow[row]] + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<std::uint32_t> out(rows.size());
    // Rows are dealt in their current order, which keeps the pass stable.
    for (std::uint32_t row : rows)
        out[start[rank[idOfRow[row]]]++] = row;
    rows = std::move(out);
    if (valueIds) {
        // The value number is the rank, so equal values share a number and a change of number
        // marks a group bound.
        valueIds->assign(static_cast<size_t>(table.RecordCount()), 0);
        for (std::uint32_t row : rows)
            (*valueIds)[row] = rank[idOfRow[row]];
    }
    return true;
}

// One stable pass by one column for grouping, by the ordinary comparison (a
// total order), so equal values end up side by side; it also numbers each
// row's value (equal values, equal numbers) for finding the group bounds.
// The keys are made walking the table in its own order (no jumps through
// memory), then put in the order the rows had.
void groupPass(std::vector<std::uint32_t>& rows, const TWellTable& table, const TSortColumn& column,
               std::vector<std::uint32_t>& valueIds)
{
    if (groupFewValues(rows, table, column, &valueIds))
        return;
    const int n = table.RecordCount();
    // pos maps each table row to its place in rows, so the keys can be built walking the table in
    // row order.
    std::vector<std::uint32_t> pos(static_cast<size_t>(n), kAbsent);
    for (size_t i = 0; i < rows.size(); ++i)
        pos[rows[i]] = static_cast<std::uint32_t>(i);
    std::vector<TSortKey> items(rows.size());
    const int field = column.field;
    for (int row = 0; row < n; ++row) {
        const std::uint32_t at = pos[static_cast<size_t>(row)];
        if (at != kAbsent)
            items[at] = makeSortKey(table, static_cast<std::uint32_t>(row), field);
    }
    // Frees the position map before the sort allocates.
    pos = {};
    // Each key carries its row, so the sorted rows are read back from the keys.
    sortKeysOrdinary(items, table, field, column.order == Qt::DescendingOrder ? -1 : 1);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = items[i].row;
    valueIds.assign(static_cast<size_t>(n), 0);
    std::uint32_t id = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Adjacent keys that compare unequal start a new value number; keys A,A,B get 0,0,1.
        if (i > 0 && compareSortKeysOrdinary(table, field, items[i - 1], items[i]) != 0)
            ++id;
        valueIds[items[i].row] = id;
    }
}

void appendKeyPart(QByteArray& key, const TGridValue& v)
{
    // A separator that no field holds, and a marker that keeps null apart.
    key += '\x1F';
    switch (v.kind) {
    case TGridValue::Null: key += 'N'; break;
    case TGridValue::Text: key += 'T'; key += v.text; break;
    // 17 significant digits reproduce every double, so two different numbers never share a key.
    case TGridValue::Number: key += 'F'; key += QByteArray::number(v.number, 'g', 17); break;
    case TGridValue::Date: key += 'D'; key += QByteArray::number(static_cast<qlonglong>(v.day)); break;
    }
}
} // namespace

TGridRowView::TGridRowView(const TWellTable& table) : m_table(table), m_sort(startupSort())
{
    // refresh runs the whole chain, so the view is complete once constructed.
    refresh();
}

std::vector<TSortColumn> TGridRowView::startupSort()
{
    return {{fiGlobal_ID, Qt::AscendingOrder}, {fiField_Pt_Name, Qt::AscendingOrder}, {fiGW_Meas_Date, Qt::AscendingOrder}};
}

void TGridRowView::setSortColumns(std::vector<TSortColumn> columns)
{
    m_sort = std::move(columns);
    // The filtered rows are kept; sorting and grouping are rebuilt.
    applySort();
}

void TGridRowView::setGroupColumns(std::vector<TSortColumn> columns)
{
    m_groupBy = std::move(columns);
    // m_sorted is reused; only grouping and display are rebuilt.
    applyGroups();
}

void TGridRowView::setFilter(const TGridFilter& filter)
{
    // Converted first, so a bad value leaves the view as it was.
    const TFilterMatcher check(filter, m_table.regional());
    m_filter = filter;
    applyFilter();
}

void TGridRowView::setFilterEnabled(bool enabled)
{
    // An unchanged state skips the rebuild.
    if (m_filter.enabled == enabled)
        return;
    m_filter.enabled = enabled;
    applyFilter();
}

void TGridRowView::refresh()
{
    applyFilter();
}

int TGridRowView::compareRecords(std::uint32_t a, std::uint32_t b) const
{
    for (const TSortColumn& c : m_sort) {
        // Out-of-range fields are ignored, as in applySort.
        if (c.field < 0 || c.field >= kWellFieldCount)
            continue;
        // Uses the numeric-aware comparison for Field_Pt_Name, so a placed row follows the same
        // name order as a full sort.
        const int r = cxGrid1DBTableView1DataControllerCompare(c.field, gridValueAt(m_table, static_cast<int>(a), c.field),
                                                               gridValueAt(m_table, static_cast<int>(b), c.field));
        if (r != 0)
            return c.order == Qt::DescendingOrder ? -r : r;
    }
    // Ties on every column fall back to table row order, which is the order the stable sort leaves
    // equal rows in, since m_filtered is in table order.
    return (a > b) - (a < b);
}

// Puts one record that passes the filter where a full sort would put it.
void TGridRowView::placeRecord(std::uint32_t tableRow)
{
    // m_filtered stays ascending by table row.
    m_filtered.insert(std::lower_bound(m_filtered.begin(), m_filtered.end(), tableRow), tableRow);
    // Binary search; with a comparison that is not transitive it still ends.
    size_t lo = 0, hi = m_sorted.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        // lo ends at the first row that does not sort before the new one; because ties break by
        // table row, no two rows compare equal.
        if (compareRecords(m_sorted[mid], tableRow) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    m_sorted.insert(m_sorted.begin() + static_cast<std::ptrdiff_t>(lo), tableRow);
}

void TGridRowView::regroup()
{
    // Without grouping, the sorted list is shown as it is; with grouping, every group pass reruns
    // over all rows, since one changed value can move group bounds.
    if (m_groupBy.empty()) {
        m_records = m_sorted;
        buildDisplay();
    } else {
        applyGroups();
    }
}

void TGridRowView::recordChanged(int tableRow)
{
    const auto row = static_cast<std::uint32_t>(tableRow);
    // Binary search is valid on m_filtered, which is ordered by table row; m_sorted is not, so it
    // is searched linearly.
    if (auto it = std::lower_bound(m_filtered.begin(), m_filtered.end(), row); it != m_filtered.end() && *it == row)
        m_filtered.erase(it);
    if (auto it = std::find(m_sorted.begin(), m_sorted.end(), row); it != m_sorted.end())
        m_sorted.erase(it);
    // A row out of range is only removed; the matcher is rebuilt from m_filter, whose values
    // setFilter already converted once.
    if (tableRow >= 0 && tableRow < m_table.RecordCount()) {
        const TFilterMatcher matcher(m_filter, m_table.regional());
        if (matcher.matches(m_table, tableRow))
            placeRecord(row);
    }
    regroup();
}

void TGridRowView::recordInserted(int tableRow)
{
    const auto row = static_cast<std::uint32_t>(tableRow);
    // Rows at or after the insertion point move up by one, freeing the new row's index before
    // recordChanged places it.
    for (std::vector<std::uint32_t>* list : {&m_filtered, &m_sorted})
        for (std::uint32_t& r : *list)
            if (r >= row)
                ++r;
    recordChanged(tableRow);
}

void TGridRowView::recordRemoved(int tableRow)
{
    const auto row = static_cast<std::uint32_t>(tableRow);
    // The removed row is dropped and later rows close the gap; no filter test is needed.
    for (std::vector<std::uint32_t>* list : {&m_filtered, &m_sorted}) {
        list->erase(std::remove(list->begin(), list->end(), row), list->end());
        for (std::uint32_t& r : *list)
            if (r > row)
                --r;
    }
    regroup();
}

void TGridRowView::applyFilter()
{
    m_filtered.clear();
    // An inactive table leaves the lists empty.
    if (m_table.Active()) {
        const int n = m_table.RecordCount();
        m_filtered.reserve(static_cast<size_t>(n));
        const TFilterMatcher matcher(m_filter, m_table.regional());
        // No usable conditions: all rows are taken without testing each.
        if (matcher.passesAll()) {
            for (int row = 0; row < n; ++row)
                m_filtered.push_back(static_cast<std::uint32_t>(row));
        } else {
            for (int row = 0; row < n; ++row)
                if (matcher.matches(m_table, row))
                    m_filtered.push_back(static_cast<std::uint32_t>(row));
        }
    }
    applySort();
}

void TGridRowView::applySort()
{
    // Starts from m_filtered in table order, so the stable sort leaves rows equal by every column
    // in table order.
    m_sorted = m_filtered;
    std::vector<TSortColumn> columns;
    for (const TSortColumn& c : m_sort)
        if (c.field >= 0 && c.field < kWellFieldCount)
            columns.push_back(c);
    sortRowsByColumns(m_sorted, m_table, columns);
    applyGroups();
}

void TGridRowView::applyGroups()
{
    m_records = m_sorted;
    // Invalid group columns are removed from m_groupBy itself, because buildGroups and displayRows
    // index it by level.
    m_groupBy.erase(std::remove_if(m_groupBy.begin(), m_groupBy.end(),
                                   [](const TSortColumn& c) { return c.field < 0 || c.field >= kWellFieldCount; }),
                    m_groupBy.end());
    m_valueIds.resize(m_groupBy.size());
    // Innermost level first: each pass is stable, so after the outermost pass the rows are ordered
    // by level 0, then by level 1 within it, and so on, with the sort columns still ordering rows
    // inside the innermost groups.
    for (size_t level = m_groupBy.size(); level-- > 0;)
        groupPass(m_records, m_table, m_groupBy[level], m_valueIds[level]);
    // buildGroups reads m_valueIds, so it must run before they are cleared.
    buildGroups();
    m_valueIds.clear();
    buildDisplay();
}

void TGridRowView::buildGroups()
{
    m_groups.clear();
    if (m_groupBy.empty())
        return;
    // Cuts records [first, first+count) into runs of equal value number at this level. Each key is
    // the parent's key plus this value, so the same value under two parents gives two keys.
    const auto splitInto = [&](int first, int count, int level, int parent, const QByteArray& parentKey) {
        const int field = m_groupBy[static_cast<size_t>(level)].field;
        const std::vector<std::uint32_t>& ids = m_valueIds[static_cast<size_t>(level)];
        std::vector<TViewGroup> found;
        int start = first;
        const int end = first + count;
        while (start < end) {
            const std::uint32_t id = ids[m_records[static_cast<size_t>(start)]];
            int stop = start + 1;
            while (stop < end && ids[m_records[static_cast<size_t>(stop)]] == id)
                ++stop;
            TViewGroup g;
            g.level = level;
            g.field = field;
            g.firstRecord = start;
            g.recordCount = stop - start;
            g.parent = parent;
            g.key = parentKey;
            // The value is read from the run's first record; every record in the run shares its
            // value number.
            appendKeyPart(g.key, gridValueAt(m_table, static_cast<int>(m_records[static_cast<size_t>(start)]), field));
            found.push_back(std::move(g));
            start = stop;
        }
        return found;
    };
    // Depth first, without recursion: a group, then the groups inside it.
    std::vector<TViewGroup> todo = splitInto(0, static_cast<int>(m_records.size()), 0, -1, QByteArray());
    // Reversed so that the first group is the first popped from the back.
    std::reverse(todo.begin(), todo.end());
    const int levels = static_cast<int>(m_groupBy.size());
    while (!todo.empty()) {
        TViewGroup g = std::move(todo.back());
        todo.pop_back();
        // A group's state comes from its key, so it survives the rebuild.
        g.expanded = isExpandedKey(g.key);
        const int index = static_cast<int>(m_groups.size());
        // A group is pushed before its inner groups, so each parent's index is below its
        // children's, which displayRows relies on.
        m_groups.push_back(g);
        if (g.level + 1 < levels) {
            std::vector<TViewGroup> inner = splitInto(g.firstRecord, g.recordCount, g.level + 1, index, g.key);
            // Pushed in reverse so the inner groups come out in order, all before the parent's
            // next sibling.
            for (auto it = inner.rbegin(); it != inner.rend(); ++it)
                todo.push_back(std::move(*it));
        }
    }
}

bool TGridRowView::isExpandedKey(const QByteArray& key) const
{
    // m_toggled holds the keys whose state differs from the default: with the default expanded, a
    // toggled key gives false.
    return m_expandedByDefault != m_toggled.contains(key);
}

std::vector<std::int32_t> TGridRowView::displayRows(bool allOpen) const
{
    std::vector<std::int32_t> rows;
    if (m_groups.empty()) {
        rows.assign(m_records.begin(), m_records.end());
        return rows;
    }
    const int levels = static_cast<int>(m_groupBy.size());
    // Headers always fit; records are counted only when every group is open.
    rows.reserve(m_groups.size() + (allOpen ? m_records.size() : 0));
    // A group shows when every enclosing group is expanded.
    std::vector<bool> open(m_groups.size());
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const TViewGroup& g = m_groups[i];
        // The parent's open flag is already set, since parents precede their children.
        const bool visible = g.parent < 0 || open[static_cast<size_t>(g.parent)];
        open[i] = visible && (allOpen || g.expanded);
        if (!visible)
            continue;
        // Group i is stored as -i-1, so group 0 is -1 and group 3 is -4, leaving 0 and up for
        // table rows.
        rows.push_back(-static_cast<std::int32_t>(i) - 1);
        // Records are listed only under open innermost groups.
        if (open[i] && g.level + 1 >= levels) {
            for (int r = g.firstRecord; r < g.firstRecord + g.recordCount; ++r)
                rows.push_back(static_cast<std::int32_t>(m_records[static_cast<size_t>(r)]));
        }
    }
    return rows;
}

void TGridRowView::buildDisplay()
{
    m_display = displayRows(false);
    // The record-to-display map is now stale; displayRowOfRecord rebuilds it when next asked.
    m_displayOfRowValid = false;
}

std::vector<std::int32_t> TGridRowView::expandedRows() const
{
    // Every group is treated as open, ignoring the expanded flags; m_display is left as it is.
    return displayRows(true);
}

int TGridRowView::recordRow(int row) const
{
    const std::int32_t v = m_display[static_cast<size_t>(row)];
    // -1 for a group header.
    return v < 0 ? -1 : v;
}

int TGridRowView::groupIndex(int row) const
{
    const std::int32_t v = m_display[static_cast<size_t>(row)];
    // Reverses the encoding, so -4 gives group 3; a record gives -1.
    return v < 0 ? -v - 1 : -1;
}

int TGridRowView::rowLevel(int row) const
{
    const int g = groupIndex(row);
    // Records sit one level below the innermost group; without grouping they are at level 0.
    return g >= 0 ? m_groups[static_cast<size_t>(g)].level : static_cast<int>(m_groups.empty() ? 0 : m_groupBy.size());
}

int TGridRowView::displayRowOfRecord(int tableRow) const
{
    // Built lazily once per display change; rows not shown, because they are filtered out or
    // inside a closed group, map to -1.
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

QByteArray TGridRowView::groupText(int group) const
{
    const TViewGroup& g = m_groups[static_cast<size_t>(group)];
    // Every record in a group shares the value, so the first one stands for all.
    const int row = static_cast<int>(m_records[static_cast<size_t>(g.firstRecord)]);
    QByteArray text = TColumnLayout::alternateCaptionOf(g.field);
    text += ": ";
    const QByteArray value = m_table.displayTextAt(row, g.field);
    // For an empty value, the text is just the caption, ": " and the count in parentheses.
    if (!value.isEmpty()) {
        text += value;
        text += ' ';
    }
    text += '(';
    text += QByteArray::number(g.recordCount);
    text += ')';
    return text;
}

void TGridRowView::setExpanded(int group, bool expanded)
{
    TViewGroup& g = m_groups[static_cast<size_t>(group)];
    if (g.expanded == expanded)
        return;
    g.expanded = expanded;
    // Only departures from the default are stored, so a group set back to the default drops its
    // key.
    if (expanded == m_expandedByDefault)
        m_toggled.remove(g.key);
    else
        m_toggled.insert(g.key);
    // The groups are unchanged; only the display list is rebuilt.
    buildDisplay();
}

void TGridRowView::setAllExpanded(bool expanded)
{
    m_expandedByDefault = expanded;
    // With no exceptions left, every group follows the new default, including groups built later.
    m_toggled.clear();
    for (TViewGroup& g : m_groups)
        g.expanded = expanded;
    buildDisplay();
}

void TGridRowView::expandAll()
{
    setAllExpanded(true);
}

void TGridRowView::collapseAll()
{
    setAllExpanded(false);
}

bool TGridRowView::allExpanded() const
{
    // True when there are no groups.
    for (const TViewGroup& g : m_groups)
        if (!g.expanded)
            return false;
    return true;
}

std::vector<std::uint32_t> rowsWithLongestText(const TWellTable& table, const std::vector<std::uint32_t>& rows,
                                               int field, std::size_t count)
{
    // A heap of the longest so far, the shortest of them on top.
    using Entry = std::pair<qsizetype, std::uint32_t>;
    // The comparator makes the heap's front the shortest of the entries kept.
    const auto longer = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::vector<Entry> heap;
    QByteArray text;
    table.forEachRow(rows, [&](std::uint32_t row) {
        text.clear();
        table.appendDisplayTextAt(text, static_cast<int>(row), field);
        // Fills up to count entries; a count of 0 keeps none.
        if (heap.size() < count) {
            heap.emplace_back(text.size(), row);
            std::push_heap(heap.begin(), heap.end(), longer);
        } else if (count > 0 && text.size() > heap.front().first) {
            std::pop_heap(heap.begin(), heap.end(), longer);
            heap.back() = {text.size(), row};
            std::push_heap(heap.begin(), heap.end(), longer);
        }
    });
    // sort_heap with this comparator orders the entries longest first.
    std::sort_heap(heap.begin(), heap.end(), longer);
    std::vector<std::uint32_t> out;
    out.reserve(heap.size());
    for (const Entry& e : heap)
        out.push_back(e.second);
    return out;
}
