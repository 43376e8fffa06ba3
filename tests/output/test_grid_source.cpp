/*
 * Checks TGridViewSource, which exporters read a grid through: its columns come from a
 * TColumnLayout, its rows from a TGridRowView, and each cell is given both as display text and as
 * a typed value. TGridViewSource::startup builds one over a table with the start-up layout and
 * order. The constructor instead takes the caller's view, layout and styles, and expands every
 * group without changing the view. Without a screen, the startup columns share a given window
 * width. appendCellText must add to a buffer exactly what cellText returns.
 */
#include "output/GridViewSource.h"
#include "records/WellTable.h"
#include "tests/support/WellRows.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// Fixture whose rows are deliberately out of their startup order.
class GridSourceTest : public ::testing::Test {
protected:
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};

    GridSourceTest()
    {
        table.Open();
        appendWell(table, {"MW-02", "P10", "ACT", "4/5/2016", "0.5", "clear", "N"});
        // The description is left null and the Sheen an empty text, so the checks below can tell
        // null from empty.
        appendWell(table, {"MW-01", "P2", "DRY", "4/6/2016", "", nullptr, ""});
        appendWell(table, {"MW-02", "P9", "ACT", "4/4/2016", "12.345", "turbid", "Y"});
    }
};

TEST_F(GridSourceTest, StartupViewIsOneCallAway)
{
    const auto source = TGridViewSource::startup(table);
    ASSERT_EQ(source->columnCount(), 10);
    const char* headers[] = {"Global_ID", "Field_Pt_Name", "Status", "GW_Meas_Date", "DTFProd",
                             "DTW",       "Riser_Ht",      "Tot_Depth", "Sheen",     "GW_Meas_Desc"};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(source->headerText(c), headers[c]);
    EXPECT_EQ(source->columnField(8), fiSheen);
    // The startup layout's design width for the description column.
    EXPECT_EQ(source->columnWidth(9), 267);
    // Number columns align right, text columns left.
    EXPECT_EQ(source->columnAlignment(5), Qt::AlignRight);
    EXPECT_EQ(source->columnAlignment(0), Qt::AlignLeft);

    ASSERT_EQ(source->rowCount(), 3);
    // MW-01 first, then MW-02 with P9 before P10.
    const char* expected[3][4] = {{"MW-01", "P2", "4/6/2016", ""},
                                  {"MW-02", "P9", "4/4/2016", "12.35"},
                                  {"MW-02", "P10", "4/5/2016", ".50"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(source->isGroupRow(r));
        EXPECT_EQ(source->cellText(r, 0), expected[r][0]);
        EXPECT_EQ(source->cellText(r, 1), expected[r][1]);
        EXPECT_EQ(source->cellText(r, 3), expected[r][2]);
        EXPECT_EQ(source->cellText(r, 5), expected[r][3]);
    }
    // Typed values: dates, stored numbers, texts; null as an invalid value.
    EXPECT_EQ(source->cellValue(2, 3), QVariant(QDate(2016, 4, 5)));
    EXPECT_EQ(source->cellValue(2, 5), QVariant(0.5));
    EXPECT_EQ(source->cellValue(1, 5), QVariant(12.345)); // the stored value, not its display
    EXPECT_EQ(source->cellValue(1, 9), QVariant(QByteArray("turbid")));
    // An empty DTW string reads as no value, like the null description.
    EXPECT_FALSE(source->cellValue(0, 5).isValid());
    EXPECT_FALSE(source->cellValue(0, 9).isValid()); // never set: null
    EXPECT_EQ(source->cellValue(0, 8), QVariant(QByteArray(""))); // an empty text is a value
}

TEST_F(GridSourceTest, FollowsTheGridsViewAndLayoutWithEveryGroupExpanded)
{
    TGridRowView view(table);
    view.setSortColumns({{fiField_Pt_Name, Qt::DescendingOrder}});
    view.setGroupColumns({{fiStatus, Qt::AscendingOrder}});
    TGridFilter filter;
    // Removes MW-01, whose description is null, and leaves the two ACT wells.
    filter.conditions = {{fiGW_Meas_Desc, TFilterOperator::IsNotBlank, ""}};
    view.setFilter(filter);
    ASSERT_EQ(view.rowCount(), 1); // the grid shows one collapsed group

    TColumnLayout layout = TColumnLayout::startup();
    // With the date hidden and Field_Pt_Name moved to the front, the columns run Field_Pt_Name,
    // Global_ID, Status, DTFProd and so on, which puts DTFProd at index 3.
    layout.setVisible(fiGW_Meas_Date, false);
    layout.move(layout.indexOfField(fiField_Pt_Name), 0);
    layout.setWidth(fiField_Pt_Name, 150);
    TGridStyles styles;
    styles.rowHeight = 25;
    const TGridViewSource source(view, layout, styles);

    EXPECT_EQ(source.styles().rowHeight, 25);
    // The ten startup columns less the hidden date.
    ASSERT_EQ(source.columnCount(), 9);
    EXPECT_EQ(source.headerText(0), "Field_Pt_Name");
    EXPECT_EQ(source.columnWidth(0), 150);
    EXPECT_EQ(source.headerText(3), "DTFProd");

    // The group's caption row and both of its records, although the view shows the group
    // collapsed.
    ASSERT_EQ(source.rowCount(), 3);
    EXPECT_TRUE(source.isGroupRow(0));
    EXPECT_EQ(source.groupLevel(0), 0);
    EXPECT_EQ(source.groupText(0), "Status: ACT (2)");
    // A caption row has no cell text and no cell value; its text comes only from groupText.
    EXPECT_EQ(source.cellText(0, 0), "");
    EXPECT_FALSE(source.cellValue(0, 0).isValid());
    // Descending natural order puts P10 before P9.
    EXPECT_EQ(source.cellText(1, 0), "P10");
    EXPECT_EQ(source.cellText(2, 0), "P9");
    EXPECT_EQ(source.groupText(1), "");
    // The grid itself is left as it was.
    EXPECT_EQ(view.rowCount(), 1);
}
} // namespace

TEST_F(GridSourceTest, AppendedCellTextsAreTheCellTexts)
{
    // Null, empty and filled cells of every field type.
    const auto source = TGridViewSource::startup(table);
    QByteArray out("prefix|");
    for (int r = 0; r < source->rowCount(); ++r) {
        for (int c = 0; c < source->columnCount(); ++c) {
            // Cutting the buffer back to "prefix|" (seven bytes) before each cell proves that
            // appendCellText adds after the existing bytes rather than replacing them.
            out.resize(7);
            source->appendCellText(out, r, c);
            EXPECT_EQ(out, "prefix|" + source->cellText(r, c)) << "row " << r << ", column " << c;
        }
    }
}

TEST_F(GridSourceTest, WithoutAScreenTheStartupColumnsShareADefaultWindowWidth)
{
    const TColumnLayout design = TColumnLayout::startup();
    // 951 is the sum of the startup design widths.
    for (const int width : {TGridViewSource::kHeadlessGridWidth, 951, 1000}) {
        const auto source = TGridViewSource::startup(table, {}, width);
        const std::vector<int> expected = design.proportionalWidths(width);
        ASSERT_EQ(source->columnCount(), int(expected.size()));
        int sum = 0;
        for (int c = 0; c < source->columnCount(); ++c) {
            EXPECT_EQ(source->columnWidth(c), expected[size_t(c)]) << width << " column " << c;
            sum += source->columnWidth(c);
        }
        // The rounded widths still add up exactly to the width asked for.
        EXPECT_EQ(sum, width);
    }
    // 1920 pixels for the 951 of the design: every column about twice as wide.
    const auto wide = TGridViewSource::startup(table, {}, TGridViewSource::kHeadlessGridWidth);
    // 120 × 1920 / 951 ≈ 242.3, and for the description 267 × 1920 / 951 ≈ 539.1.
    EXPECT_EQ(wide->columnWidth(0), 242);
    EXPECT_EQ(wide->columnWidth(9), 539);
}
