#pragma once
// The grid's model: the rows of its TGridRowView (group rows and records) over
// the well record table, plus the new item row and a record being inserted.
// Reads the table directly, holds no record; edits go through the table's
// rules, and a refused value or post becomes the errorRaised signal here,
// at the model's boundary, never an exception through Qt: the grid decides
// how the user is told.

#include "gridview/GridRowView.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <array>
#include <QPersistentModelIndex>
#include <QWidget>
#include <vector>
#include <functional>

class TColumnLayout;
class TWellTable;

class TWellGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // The typed value for sorting and workbooks: QDate, double, QString, or invalid for null.
        SortRole = Qt::UserRole + 1,
        AlternateCaptionRole, // header: the column's alternate caption
        FieldRole,            // header: index into kWellFields
        RowKindRole,          // a RowKind
        ExpandedRole,         // group rows: whether the group is open
    };
    enum RowKind { RecordRow, GroupRow, NewItemRow, InsertingRow };

    static constexpr const char* kNewItemText = "Click here to add a new row";

    // The model keeps the row view of the table it shows for its life.
    explicit TWellGridModel(TWellTable& table, QObject* parent = nullptr);

    // Cells for which highlighted(tableRow, field) holds get a highlight
    // background (the find bar's matches); an empty function for none.
    void setHighlight(std::function<bool(int tableRow, int field)> highlighted);

    void setNewItemRowVisible(bool visible);
    bool newItemRowVisible() const { return m_newItemRow; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Columns are the ten grid columns in their start-up order.
    static int fieldOfColumn(int column);
    static int columnOfField(int field);

    RowKind rowKind(int row) const;
    // Table row shown in a model row, -1 for group, new item and inserting rows.
    int tableRowOf(int row) const;
    // Model row of a table row, -1 when it is not shown.
    int rowOfTableRow(int tableRow) const;
    // Model row of the record being inserted, -1 when none is.
    int insertingRow() const;
    // Group shown in a model row, -1 for other rows.
    int groupOf(int row) const;

    // Runs a change of the view (sort, grouping, filter, groups opened) as
    // one reset of the model.
    template <typename Change> void changeView(Change&& change)
    {
        beginResetModel();
        try {
            change();
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }

    TWellTable& table() const { return m_table; }
    TGridRowView& view() { return m_view; }
    const TGridRowView& view() const { return m_view; }

    // Posts or starts editing as a cell edit needs; false after an error box.
    bool beginEditAt(int row);

    // The layout whose alignments the cells take; the start-up one until set.
    void setColumnLayout(const TColumnLayout* layout) { m_layout = layout; }

    // Model row that shows the pending record, -1 when none is pending.
    int pendingRow() const;

    // A record row's display texts of the given columns, tab between them,
    // as Qt::DisplayRole gives them but in the table's Windows-1252 bytes:
    // a copy of a million rows converts its text once, not cell by cell.
    void appendRowText(QByteArray& out, int row, const std::vector<int>& columns) const;

signals:
    // A value the table refused; the grid offers it again in the cell.
    void valueRefused(const QModelIndex& index, const QVariant& value);
    // The message of an edit the table refused, before valueRefused.
    void errorRaised(const QString& message);

private:
    std::function<bool(int, int)> m_highlighted;
    struct Saved {
        QPersistentModelIndex index;
        RowKind kind;
        int tableRow;
        QByteArray groupKey;
        int column;
    };
    void tableReset();
    void pendingChanged();
    void beginRelayout();
    void endRelayout(int from, int shift);
    int offset() const { return m_newItemRow ? 1 : 0; }
    bool showsPending(int row) const;
    // Runs an edit of the table; a refusal is raised as errorRaised.
    template <typename Edit> bool guardedEdit(Edit&& edit);
    QVariant cellData(int row, int field, int role) const;

    TWellTable& m_table;
    TGridRowView m_view;
    bool m_newItemRow = false;
    bool m_extraRow = false; // a record inserted without the new item row, shown last
    const TColumnLayout* m_layout = nullptr;
    std::vector<Saved> m_saved;
    mutable std::array<QIcon, 2> m_groupArrows; // closed, open; drawn when first shown
};
