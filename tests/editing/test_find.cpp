#include "editing/FindText.h"
#include "gridview/GridRowView.h"
#include "records/VantrelDataModule.h"

#include <gtest/gtest.h>

namespace {
const std::vector<int> kAllFields = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date, fiDTFProd,
                                     fiDTW,       fiRiser_Ht,      fiTot_Depth, fiSheen,      fiGW_Meas_Desc};

class FindTest : public ::testing::Test {
protected:
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    TWellTable& t = dm.kbmVANTREL;
    TGridRowView view{t};
    TTextFinder finder{t, view};

    void SetUp() override
    {
        // In table order C, A, B; the view sorts them A, B, C.
        dm.OpenDeliverableText(QStringLiteral("find.zip"),
                               "C\tMW-3\tDRY\t4/7/2016\t\t12.5\t\t\tmw well, Dry\tN\r\n"
                               "A\tMW-1\tDRY\t4/5/2016\t\t0.5\t\t\tcheck mw-1\t\r\n"
                               "B\tmw-12\tACT\t12/5/2016\t\t2.5\t\t\t\tY\r\n");
        view.refresh();
    }
    void find(const char* text, bool matchCase = false, bool wholeCell = false, std::vector<int> fields = kAllFields)
    {
        finder.setQuery({text, matchCase, wholeCell, std::move(fields)});
    }
    // Every match from the start, forward, as "ID.field" in the view's order.
    QByteArray walk(bool backwards = false)
    {
        QByteArray out;
        std::optional<TFindMatch> m = finder.next({}, backwards);
        const std::optional<TFindMatch> first = m;
        while (m) {
            out += t.displayTextAt(int(view.records()[std::size_t(m->position)]), fiGlobal_ID) + '.' +
                   kWellFields[std::size_t(m->field)].name + ' ';
            m = finder.next(*m, backwards);
            if (m == first)
                break;
        }
        return out.trimmed();
    }
};

TEST_F(FindTest, CaseWholeCellAndColumnScope)
{
    const struct {
        const char* text;
        bool matchCase;
        bool wholeCell;
        std::vector<int> fields;
        QByteArray matches;
    } cases[] = {
        {"mw-1", false, false, kAllFields, "A.Field_Pt_Name A.GW_Meas_Desc B.Field_Pt_Name"},
        {"mw-1", true, false, kAllFields, "A.GW_Meas_Desc B.Field_Pt_Name"},
        {"mw-1", false, true, kAllFields, "A.Field_Pt_Name"},
        {"MW-1", true, true, kAllFields, "A.Field_Pt_Name"},
        {"mw", false, false, {fiGW_Meas_Desc}, "A.GW_Meas_Desc C.GW_Meas_Desc"},
        {"dry", false, false, kAllFields, "A.Status C.Status C.GW_Meas_Desc"},
        {"DRY", true, true, {fiStatus}, "A.Status C.Status"},
        // Dates and depths by the text they show.
        {"12/5", false, false, kAllFields, "B.GW_Meas_Date"},
        {".50", false, false, kAllFields, "A.DTW B.DTW C.DTW"},
        {".50", false, true, kAllFields, "A.DTW"},
        {"2.5", false, false, {fiDTW}, "B.DTW C.DTW"},
        {"zzz", false, false, kAllFields, ""},
        {"", false, false, kAllFields, ""},
    };
    for (const auto& c : cases) {
        find(c.text, c.matchCase, c.wholeCell, c.fields);
        EXPECT_EQ(walk(), c.matches) << c.text;
        EXPECT_EQ(finder.count(), c.matches.isEmpty() ? 0 : int(c.matches.count(' ') + 1)) << c.text;
    }
}

TEST_F(FindTest, BackwardsWrapsAndOrdinalsCount)
{
    find("mw-1");
    EXPECT_EQ(walk(true), "B.Field_Pt_Name A.GW_Meas_Desc A.Field_Pt_Name");
    const auto first = finder.next({}, false);
    ASSERT_TRUE(first);
    const auto second = finder.next(*first, false);
    const auto third = finder.next(*second, false);
    EXPECT_EQ(finder.ordinal(*first), 1);
    EXPECT_EQ(finder.ordinal(*second), 2);
    EXPECT_EQ(finder.ordinal(*third), 3);
    EXPECT_EQ(finder.next(*third, false), first); // round the end
    // The view's order follows its sort.
    view.setSortColumns({{fiGlobal_ID, Qt::DescendingOrder}});
    EXPECT_EQ(walk(), "B.Field_Pt_Name A.Field_Pt_Name A.GW_Meas_Desc");
}

TEST_F(FindTest, ReplaceAllGoesThroughTheRulesAsOneStep)
{
    find("dry", false, false, {fiStatus});
    std::vector<int> rows(view.records().begin(), view.records().end());
    // C would become ACT without a Sheen... it has N; A has no Sheen: refused.
    const TReplaceResult r = replaceInRecords(dm, finder, rows, "act");
    EXPECT_EQ(r.records, 1);
    ASSERT_EQ(r.refusedCount, 1);
    EXPECT_EQ(r.refused[0].reason, QStringLiteral("Sheen cannot be blank if Status = 'ACT'."));
    EXPECT_EQ(t.displayTextAt(r.refused[0].tableRow, fiGlobal_ID), "A");
    EXPECT_EQ(t.displayTextAt(0, fiStatus), "act");
    EXPECT_EQ(t.displayTextAt(1, fiStatus), "DRY");
    EXPECT_EQ(dm.undoHistory.undoName(), "Replace all (1 record)");
    dm.Undo();
    EXPECT_EQ(t.displayTextAt(0, fiStatus), "DRY");
    EXPECT_FALSE(dm.IsDirty());
}

TEST_F(FindTest, ReplacingPartsOfCellsAndNumbers)
{
    find("mw", false, false, {fiField_Pt_Name, fiGW_Meas_Desc});
    std::vector<int> rows(view.records().begin(), view.records().end());
    const TReplaceResult r = replaceInRecords(dm, finder, rows, "OW");
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(r.cells, 5);
    EXPECT_EQ(t.displayTextAt(0, fiGW_Meas_Desc), "OW well, Dry");
    EXPECT_EQ(t.displayTextAt(1, fiGW_Meas_Desc), "check OW-1");
    EXPECT_EQ(t.displayTextAt(2, fiField_Pt_Name), "OW-12");
    // A depth found by its text and replaced as typed.
    find(".5", false, false, {fiDTW});
    const TReplaceResult one = replaceInRecords(dm, finder, {1}, ".75", fiDTW);
    EXPECT_EQ(one.records, 1);
    // ".50" with ".5" replaced reads ".750", stored as the number it is.
    EXPECT_EQ(t.displayTextAt(1, fiDTW), ".75");
}
} // namespace

namespace {
// Depths as the grid shows them, whatever the finder formats them with.
TEST(FindDepths, FoundByTheTextTheGridShows)
{
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    TWellTable& t = dm.kbmVANTREL;
    const double values[] = {0, 0.5, -0.5, 3, -1.5, 12.34, 0.07, -0.07, 100, 99999.99, -12345678.9, 1.0 / 3, 1e15, 10.12, 2.675, -0.0};
    for (double v : values) {
        t.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString("A");
        dm.kbmVANTRELField_Pt_Name.SetAsString("B");
        dm.kbmVANTRELStatus.SetAsString("DRY");
        dm.kbmVANTRELGW_Meas_Date.SetAsString("1/1/2020");
        dm.kbmVANTRELDTW.SetAsFloat(v);
        t.Post();
    }
    TGridRowView view(t);
    view.setSortColumns({});
    TTextFinder finder(t, view);
    for (int row = 0; row < t.RecordCount(); ++row) {
        const QByteArray shown = t.displayTextAt(row, fiDTW);
        finder.setQuery({shown, true, true, {fiDTW}});
        EXPECT_TRUE(finder.matches(row, fiDTW)) << shown.constData();
        EXPECT_GE(finder.count(), 1) << shown.constData();
        const auto m = finder.next({}, false);
        ASSERT_TRUE(m) << shown.constData();
        EXPECT_EQ(t.displayTextAt(int(view.records()[std::size_t(m->position)]), fiDTW), shown);
    }
}
} // namespace
