/*
 * Stands in for a grid behind IGridSource with QLists of byte-array cells, for report tests that
 * need only texts. A row counts as a group row exactly when its cell list is empty, a missing
 * trailing cell reads as an empty text, and cellValue hands back the cell text rather than a typed
 * value. A column whose field is left at -1 reports its own position as its field.
 * wellGrid(records) builds six well columns and that many numbered, repeating rows.
 */
#pragma once
// A grid as a plain table, for report tests: columns with header texts and
// widths, data rows and group rows.

#include "output/GridSource.h"
#include "records/WellRecord.h"

#include <QByteArray>
#include <QList>

class FakeGridSource : public IGridSource {
public:
    struct Column {
        QByteArray header;
        int width = 80;
        Qt::Alignment alignment = Qt::AlignLeft;
        int field = -1; // the column's position when not set
    };
    struct Row {
        // Records and groups share this one struct; which one it is follows only from whether
        // cells is empty.
        QList<QByteArray> cells; // empty for a group row
        QByteArray group;
        int level = 0;
    };

    QList<Column> columns;
    QList<Row> rows;
    TGridStyles gridStyles;

    // An empty cells list here would make the row read as a group row.
    void addRow(QList<QByteArray> cells) { rows.append(Row{std::move(cells), {}, 0}); }
    void addGroup(QByteArray text, int level) { rows.append(Row{{}, std::move(text), level}); }

    int columnCount() const override { return static_cast<int>(columns.size()); }
    QByteArray headerText(int column) const override { return columns.at(column).header; }
    int columnWidth(int column) const override { return columns.at(column).width; }
    int columnField(int column) const override
    {
        const int field = columns.at(column).field;
        // Column 3 with field -1 reports field 3; a set field is passed through unchanged.
        return field >= 0 ? field : column;
    }
    Qt::Alignment columnAlignment(int column) const override { return columns.at(column).alignment; }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    bool isGroupRow(int row) const override { return rows.at(row).cells.isEmpty(); }
    int groupLevel(int row) const override { return rows.at(row).level; }
    QByteArray groupText(int row) const override { return rows.at(row).group; }
    QByteArray cellText(int row, int column) const override
    {
        const Row& r = rows.at(row);
        // Rows may have fewer cells than there are columns: a column past the end, or any column
        // of a group row, reads as an empty text.
        return column < r.cells.size() ? r.cells.at(column) : QByteArray();
    }
    // The QVariant holds the same QByteArray as cellText, so an export never sees a number or date
    // from this source.
    QVariant cellValue(int row, int column) const override { return cellText(row, column); }
    const TGridStyles& styles() const override { return gridStyles; }
};

// The well grid's columns with screen widths like the editor's.
inline FakeGridSource wellGrid(int records)
{
    FakeGridSource grid;
    // Braced entries fill Column in declaration order: header, width, alignment, field.
    grid.columns = {{"Global_ID", 90, Qt::AlignLeft, fiGlobal_ID},
                    {"Field_Pt_Name", 100, Qt::AlignLeft, fiField_Pt_Name},
                    {"Status", 50, Qt::AlignLeft, fiStatus},
                    {"GW_Meas_Date", 90, Qt::AlignLeft, fiGW_Meas_Date},
                    {"DTW", 60, Qt::AlignRight, fiDTW},
                    {"GW_Meas_Desc", 160, Qt::AlignLeft, fiGW_Meas_Desc}};
    for (int i = 0; i < records; ++i) {
        // Zero-padded 1-based number, e.g. i = 0 gives "00001", so the row reads GID00001 and
        // MW-00001.
        const QByteArray n = QByteArray::number(i + 1).rightJustified(5, '0');
        // DTW cycles through 10.25 to 16.25 with i % 7, e.g. i = 8 gives 11.25.
        grid.addRow({"GID" + n, "MW-" + n, "ACT", "4/5/2016", QByteArray::number(10 + i % 7) + ".25",
                     "Reading " + n});
    }
    return grid;
}
