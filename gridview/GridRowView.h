#pragma once
// The rows the grid shows, without widgets: the records that pass the
// filter, in the sort order, split into groups that expand and collapse.
// Holds row indices of the table and group rows only, never a record.
// The grid, the exports, printing and vantrel-cli all read this one class,
// so what is shown and what is written cannot differ.

#include "gridview/GridFilter.h"

#include <QByteArray>
#include <QSet>
#include <Qt>
#include <cstddef>
#include <cstdint>
#include <vector>

class TWellTable;

struct TSortColumn {
    int field = 0;
    Qt::SortOrder order = Qt::AscendingOrder;

    friend bool operator==(const TSortColumn&, const TSortColumn&) = default;
};

struct TViewGroup {
    int level = 0;       // 0 for the outermost grouping
    int field = 0;       // the grouped column
    int firstRecord = 0; // into records()
    int recordCount = 0;
    int parent = -1;     // index of the enclosing group, -1 at level 0
    bool expanded = false;
    QByteArray key;      // the values from the outermost level down
};

class TGridRowView {
public:
    // Shows every record of the table in the start-up order.
    explicit TGridRowView(const TWellTable& table);

    // Global_ID, Field_Pt_Name, GW_Meas_Date, all ascending.
    static std::vector<TSortColumn> startupSort();

    // Each setter applies at once.
    void setSortColumns(std::vector<TSortColumn> columns);
    const std::vector<TSortColumn>& sortColumns() const { return m_sort; }
    // Grouped columns, outermost first; each with its own order.
    void setGroupColumns(std::vector<TSortColumn> columns);
    const std::vector<TSortColumn>& groupColumns() const { return m_groupBy; }
    // Raises EVantrelError (and keeps the old filter) when a value does not convert.
    void setFilter(const TGridFilter& filter);
    const TGridFilter& filter() const { return m_filter; }
    void setFilterEnabled(bool enabled);

    // Reads the table again after its records changed.
    void refresh();
    // One record of the table changed, was inserted before the given row
    // or removed: the view moves it into place without sorting again.
    void recordChanged(int tableRow);
    void recordInserted(int tableRow);
    void recordRemoved(int tableRow);

    // Display rows: group rows and the records of expanded groups.
    int rowCount() const { return static_cast<int>(m_display.size()); }
    bool isGroupRow(int row) const { return m_display[static_cast<size_t>(row)] < 0; }
    // Table row of a record row, -1 for a group row.
    int recordRow(int row) const;
    // Group of a group row, -1 for a record row.
    int groupIndex(int row) const;
    // Nesting of a row: a group's level, or the number of groupings for a record.
    int rowLevel(int row) const;
    // Display row of a table row, -1 when filtered out or inside a collapsed group.
    int displayRowOfRecord(int tableRow) const;

    // Every record that passes the filter, in view order, collapsed groups included.
    const std::vector<std::uint32_t>& records() const { return m_records; }
    int recordCount() const { return static_cast<int>(m_records.size()); }

    const std::vector<TViewGroup>& groups() const { return m_groups; }
    // "Status: ACT (3)": alternate caption, display text, record count.
    QByteArray groupText(int group) const;
    void setExpanded(int group, bool expanded);
    void expandAll();
    void collapseAll();
    bool allExpanded() const;

    // Display rows as they are with every group expanded (for exports).
    std::vector<std::int32_t> expandedRows() const;

    const TWellTable& table() const { return m_table; }

private:
    void applyFilter();
    void applySort();
    void setAllExpanded(bool expanded);
    void applyGroups();
    void buildGroups();
    void buildDisplay();
    std::vector<std::int32_t> displayRows(bool allOpen) const;
    bool isExpandedKey(const QByteArray& key) const;
    // Order of two records by the sort columns, then by their table rows:
    // the order a full sort gives.
    int compareRecords(std::uint32_t a, std::uint32_t b) const;
    void placeRecord(std::uint32_t tableRow);
    void regroup();

    const TWellTable& m_table;
    std::vector<TSortColumn> m_sort;
    std::vector<TSortColumn> m_groupBy;
    TGridFilter m_filter;

    std::vector<std::uint32_t> m_filtered; // table order
    std::vector<std::uint32_t> m_sorted;   // by the sort columns
    std::vector<std::uint32_t> m_records;  // by the groupings, then the sort columns
    std::vector<TViewGroup> m_groups;      // outer group before its inner ones
    // While grouping: per level, a number per table row, equal for equal values.
    std::vector<std::vector<std::uint32_t>> m_valueIds;
    // Records are table rows, group rows are -(group index + 1).
    std::vector<std::int32_t> m_display;
    mutable std::vector<std::int32_t> m_displayOfRow; // lazily, per table row
    mutable bool m_displayOfRowValid = false;

    // Group state survives a refresh: a default and the groups that differ.
    bool m_expandedByDefault = false;
    QSet<QByteArray> m_toggled;
};

// Up to `count` of the given table rows whose display text of the field is
// longest (most characters first): the candidates a best fit measures, so
// it sees every row without measuring a million texts.
std::vector<std::uint32_t> rowsWithLongestText(const TWellTable& table, const std::vector<std::uint32_t>& rows,
                                               int field, std::size_t count);
