// The exports over the grid's own view: what the user filtered, sorted and
// grouped is what the files hold.

#include "ReaderRun.h"
#include "output/GridExport.h"
#include "output/GridViewSource.h"
#include "records/WellTable.h"
#include "tests/support/WellRows.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture with four wells in a table opened with M/d/yyyy dates and '.' as the decimal separator;
// the exports below reach it only through a view.
class ExportViewTest : public ::testing::Test {
protected:
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
    // Holds the exported files; QTemporaryDir removes them together with the fixture.
    QTemporaryDir dir;

    ExportViewTest()
    {
        table.Open();
        // Wells given no Sheen value come out as N in every export below; MW-01 is the only DRY
        // well.
        appendWell(table, {"MW-01", "P2", "DRY", "4/6/2016", "", "dry well"});
        appendWell(table, {"MW-02", "P10", "ACT", "4/5/2016", "0.5", "clear, calm"});
        appendWell(table, {"MW-02", "P9", "ACT", "4/4/2016", "12.345"});
        appendWell(table, {"MW-03", "P1", "INACT", "1/2/1900", "7", "old"});
    }
    // Exports the grid as CSV and reads back the file whose name exportGrid reports. An unreadable
    // file yields an empty array, so the comparison fails rather than the test crashing. Every
    // call reuses the path view.csv.
    QByteArray csvOf(const IGridSource& grid)
    {
        QFile f(exportGrid(TExportKind::Csv, dir.filePath("view.csv"), grid).fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The startup layout's ten headers; every line, records included, ends in CR LF.
const QByteArray kHeader = "Global_ID,Field_Pt_Name,Status,GW_Meas_Date,DTFProd,DTW,Riser_Ht,Tot_Depth,Sheen,GW_Meas_Desc\r\n";

TEST_F(ExportViewTest, FilteredSortedAndGroupedAsShownWithCollapsedGroupsWrittenWhole)
{
    TGridRowView view(table);
    // Descending order gives P10, P9, P1, so names compare by their numbers, not character by
    // character.
    view.setSortColumns({{fiField_Pt_Name, Qt::DescendingOrder}});
    TGridFilter filter;
    // Drops MW-01, the one DRY well.
    filter.conditions = {{fiStatus, TFilterOperator::NotEquals, "DRY"}};
    view.setFilter(filter);
    const TGridViewSource sorted(view, TColumnLayout::startup());
    // DTW prints with two decimals and no leading zero: 0.5 as .50, 12.345 as 12.35, 7 as 7.00. A
    // description holding a comma is quoted.
    EXPECT_EQ(csvOf(sorted).toStdString(), (kHeader + "MW-02,P10,ACT,4/5/2016,,.50,,,N,\"clear, calm\"\r\n"
                                       "MW-02,P9,ACT,4/4/2016,,12.35,,,N,\r\n"
                                       "MW-03,P1,INACT,1/2/1900,,7.00,,,N,old\r\n").toStdString());

    view.setGroupColumns({{fiStatus, Qt::AscendingOrder}});
    ASSERT_EQ(view.rowCount(), 2); // two collapsed groups on the screen
    // The source expands every group: each caption row, with its count, is padded to ten cells and
    // followed by its records in the view's sort order.
    const TGridViewSource grouped(view, TColumnLayout::startup());
    EXPECT_EQ(csvOf(grouped).toStdString(), (kHeader + "Status: ACT (2),,,,,,,,,\r\n"
                                        "MW-02,P10,ACT,4/5/2016,,.50,,,N,\"clear, calm\"\r\n"
                                        "MW-02,P9,ACT,4/4/2016,,12.35,,,N,\r\n"
                                        "Status: INACT (1),,,,,,,,,\r\n"
                                        "MW-03,P1,INACT,1/2/1900,,7.00,,,N,old\r\n").toStdString());

    // The same grouped source as an Excel file, read back by read_xls.py into JSON that holds each
    // sheet's rows and merged ranges.
    const QString xls = exportGrid(TExportKind::Excel, dir.filePath("view.xls"), grouped).fileName;
    const QJsonObject sheet = runReader("read_xls.py", {xls}).object().value("sheets").toArray().first().toObject();
    const QJsonArray rows = sheet.value("rows").toArray();
    // Header, two captions and three records.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[1].toArray()[0], (QJsonArray{"text", "Status: ACT (2)"}));
    // A date cell carries its serial number and its year, month and day.
    EXPECT_EQ(rows[2].toArray()[3], (QJsonArray{"date", 42465.0, QJsonArray{2016, 4, 5}}));
    // Unlike the CSV's .50, the cell holds the number itself.
    EXPECT_EQ(rows[2].toArray()[5], (QJsonArray{"number", 0.5}));
    EXPECT_EQ(rows[2].toArray()[9], (QJsonArray{"text", "clear, calm"}));
    // The stored value of 12.345 after its rounding, not the text 12.35.
    EXPECT_EQ(rows[3].toArray()[5], (QJsonArray{"number", grouped.cellValue(2, 5).toDouble()}));
    // An unset description is a blank cell, not an empty text.
    EXPECT_EQ(rows[3].toArray()[9], (QJsonArray{"blank", ""}));
    EXPECT_EQ(rows[5].toArray()[3], (QJsonArray{"date", 2.0, QJsonValue()})); // 2 January 1900
    // One merged range per caption row (rows 1 and 4), running from column 0 to 10, the width of
    // the ten columns.
    EXPECT_EQ(sheet.value("merged").toArray(), (QJsonArray{QJsonArray{1, 2, 0, 10}, QJsonArray{4, 5, 0, 10}}));
}

} // namespace
