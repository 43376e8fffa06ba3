/*
 * Tests the grid's view layer: the numeric-text check, the grid comparison and the sort keys that
 * must agree with it, the stable merge sort, and the row view's sorting, grouping, filtering,
 * incremental updates and column layout, plus the table's delete and change signals. Most tests
 * fill a fresh well table through the fixture, build a TGridRowView over it, configure it with
 * sort columns, group columns, a filter or expansion, and read one field back per display row.
 * Several tests check a fast path against a slow reference: keys against the comparison,
 * single-record updates against a freshly built view, the merge sort against std::stable_sort.
 */
#include "gridview/ColumnLayout.h"
#include "gridview/GridCompare.h"
#include "gridview/GridRowView.h"
#include "gridview/MergeSort.h"
#include "gridview/SortKey.h"
#include "records/Numeric.h"
#include "records/VantrelError.h"
#include "records/WellTable.h"
#include "tests/support/WellRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace {
// Each test gets its own table with the same regional settings the other grid tests use, so date
// texts such as "1/1/2016" are read month first.
class GridViewTest : public ::testing::Test {
protected:
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};

    // The table is opened here once, so every test can append rows straight away.
    GridViewTest() { table.Open(); }

    // As the tests below use it, a WellRow gives ID, point name, status and date text, then
    // optionally depth to water, description (nullptr for none) and sheen.
    void add(const WellRow& r) { appendWell(table, r); }
    // One field of every display row; group rows show as "[group text]".
    std::vector<QByteArray> column(const TGridRowView& view, int field) const
    {
        std::vector<QByteArray> out;
        // Display rows mix group headers and records: a group row is mapped through groupIndex to
        // its group's text, a record row through recordRow to its table row.
        for (int i = 0; i < view.rowCount(); ++i) {
            if (view.isGroupRow(i))
                out.push_back("[" + view.groupText(view.groupIndex(i)) + "]");
            else
                out.push_back(table.displayTextAt(view.recordRow(i), field));
        }
        return out;
    }
};

using Bytes = std::vector<QByteArray>;

// Accepted are an optional sign, digits with at most one point, and an optional exponent that has
// digits; blanks, commas, hex, inf and nan are rejected, and so is 1e999, which no double can
// hold.
TEST(IsNumeric, StandardNotationOnly)
{
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {
        {"0", true},    {"10", true},    {"-1", true},    {"+7", true},   {"1.5", true},   {"1.", true},
        {".5", true},   {"1e5", true},   {"1E-3", true},  {"-2.5e+2", true}, {"00", true},
        {"", false},    {"-", false},    {".", false},    {"e5", false},  {"1e", false},   {"1e+", false},
        {" 1", false},  {"1 ", false},   {"1,5", false},  {"0x10", false}, {"inf", false}, {"nan", false},
        {"A", false},   {"1-", false},   {"--1", false},  {"1.2.3", false}, {"1e999", false},
    };
    for (const auto& c : cases) {
        // The byte and the string overloads must give the same answer for every case.
        EXPECT_EQ(IsNumeric(QByteArrayView(c.text)), c.numeric) << c.text;
        EXPECT_EQ(IsNumeric(QString::fromLatin1(c.text)), c.numeric) << c.text;
    }
    // -2.5e+2 is -2.5 times 100, so -250 exactly.
    EXPECT_EQ(numericValue("-2.5e+2"), -250.0);
    EXPECT_FALSE(IsNumeric(QStringLiteral("\u0661"))); // a digit of another script
}

// For point names a number inside the text can decide over the letters, so MW-2 sorts before MW-10
// although '2' is above '1' as a byte.
TEST(DataControllerCompare, WorkedResults)
{
    const auto text = [](const char* t) { return TGridValue::ofText(t); };
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"MW-2", "MW-10", -1},  // 2 against 10
        {"7", "10", -1},        // 7 against 10
        {"P5", "Q10", -1},      // 5 against 10
        {"Q10", "P5", 1},
        {"MW-10", "MW-100", 0}, // 0 against 00
        {"MW-19", "MW-100", 1}, // 9 against 00
        {"A", "B1", -1},        // A is no number: text
        {"B1", "A", 1},
        {"MW-1", "MW-2", -1},   // same length: text
        {"MW-2", "MW-1", 1},
        {"mw-1", "MW-1", 1},    // same letters: the bytes break the tie
        {"", "MW-1", -1},       // an empty text compares as text
    };
    // Only the sign is checked, reduced to -1, 0 or 1 by (r > 0) - (r < 0), since the comparison
    // may return any magnitude: a result of 7 counts as 1.
    for (const auto& c : cases) {
        const int r = cxGrid1DBTableView1DataControllerCompare(fiField_Pt_Name, text(c.a), text(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // Other columns compare as text, and no value comes first.
    EXPECT_GT(cxGrid1DBTableView1DataControllerCompare(fiGlobal_ID, text("MW-2"), text("MW-10")), 0);
    // A null sorts before every text, even the empty one.
    EXPECT_LT(cxGrid1DBTableView1DataControllerCompare(fiField_Pt_Name, TGridValue::null(), text("")), 0);
    EXPECT_EQ(cxGrid1DBTableView1DataControllerCompare(fiField_Pt_Name, TGridValue::null(), TGridValue::null()), 0);
    // Number columns compare by value: 2 before 10, where as texts "10" would come first.
    EXPECT_LT(cxGrid1DBTableView1DataControllerCompare(fiDTW, TGridValue::ofNumber(2), TGridValue::ofNumber(10)), 0);
    EXPECT_GT(cxGrid1DBTableView1DataControllerCompare(fiGW_Meas_Date, TGridValue::ofDate(5), TGridValue::ofDate(4)), 0);
}

// The keys the view sorts by must order exactly as the comparison does.
TEST_F(GridViewTest, SortKeysAgreeWithTheComparison)
{
    // Fixed seeds keep every random test reproducible.
    std::mt19937 rng(5);
    // The length is drawn from 0 to maxLength inclusive, so empty texts occur too.
    const auto randomText = [&](const char* alphabet, int maxLength) {
        QByteArray t;
        const int n = static_cast<int>(rng() % static_cast<unsigned>(maxLength + 1));
        const int k = static_cast<int>(std::strlen(alphabet));
        for (int i = 0; i < n; ++i)
            t += alphabet[rng() % static_cast<unsigned>(k)];
        return t;
    };
    const char* const numbers[] = {"", "0", "-0", "1.5", "-1.5", "10", "2", "-300.25", "1e10", "0.001"};
    for (int i = 0; i < 160; ++i) {
        table.Append();
        // Bytes above 0x7F are in the alphabets so the keys are tested on them as well as on ASCII
        // letters and digits.
        table.Field(fiGlobal_ID).SetAsString(randomText("aAbB1-\xe9\xc9\x9a\x8a\xff\x9f\xf7\xd7", 12));
        table.Field(fiField_Pt_Name).SetAsString(randomText("MWmw-0159.eE+\xff\x9f", 10));
        table.Field(fiStatus).SetAsString(randomText("ACTact", 5));
        if (rng() % 3)
            table.Field(fiSheen).SetAsString(randomText("YN", 2));
        table.Field(fiGW_Meas_Date).SetAsDate(QDate(1900 + static_cast<int>(rng() % 200), 1, 1).addDays(rng() % 365));
        table.Field(fiDTW).SetAsString(numbers[rng() % 10]);
        if (rng() % 6)
            table.Field(fiGW_Meas_Desc).SetAsString(randomText("ab\tAB \x01", 40));
        table.Post();
    }
    // Descriptions that only their ends or their letter case tell apart.
    const QByteArray common(30, 'w');
    for (const QByteArray& desc : {QByteArray("ab"), QByteArray("AB"), common, common + "x", common + "X",
                                   common + "\t", common.toUpper() + "x"}) {
        table.Append();
        table.Field(fiGlobal_ID).SetAsString("G");
        table.Field(fiField_Pt_Name).SetAsString("P");
        table.Field(fiStatus).SetAsString("ACT");
        table.Field(fiGW_Meas_Date).SetAsDate(QDate(2016, 1, 1));
        table.Field(fiGW_Meas_Desc).SetAsString(desc);
        table.Post();
    }
    // 160 random rows plus the 7 fixed descriptions give 167 rows, so each field is checked on 167
    // times 167, that is 27889, ordered pairs.
    const int n = table.RecordCount();
    for (int field = 0; field < kWellFieldCount; ++field) {
        std::vector<TSortKey> keys;
        // Keys are built once per field and then compared pair by pair, as a sort would use them.
        for (int r = 0; r < n; ++r)
            keys.push_back(makeSortKey(table, static_cast<std::uint32_t>(r), field));
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                const TGridValue va = gridValueAt(table, a, field), vb = gridValueAt(table, b, field);
                const int expected = cxGrid1DBTableView1DataControllerCompare(field, va, vb);
                const int got = compareSortKeys(table, field, keys[size_t(a)], keys[size_t(b)]);
                ASSERT_EQ((got > 0) - (got < 0), (expected > 0) - (expected < 0))
                    << kWellFields[size_t(field)].name << " " << table.asStringAt(a, field).constData() << " vs "
                    << table.asStringAt(b, field).constData();
                // The keys also back a second, ordinary comparison, whose signs must agree with
                // OrdinaryCompare in the same way.
                const int ordinary = OrdinaryCompare(va, vb);
                const int gotOrdinary = compareSortKeysOrdinary(table, field, keys[size_t(a)], keys[size_t(b)]);
                ASSERT_EQ((gotOrdinary > 0) - (gotOrdinary < 0), (ordinary > 0) - (ordinary < 0));
            }
        }
    }
}

TEST_F(GridViewTest, FieldPointNamesSortByTheirNumbers)
{
    // Added out of order; as plain text MW-1, MW-10, MW-11, MW-2 would result, but the view's
    // start-up order puts them by their numbers.
    for (const char* name : {"MW-11", "MW-2", "MW-10", "MW-1"})
        add({"G1", name, "INACT", "1/1/2016"});
    TGridRowView view(table);
    EXPECT_EQ(column(view, fiField_Pt_Name), (Bytes{"MW-1", "MW-2", "MW-10", "MW-11"}));
    // Setting sort columns replaces the start-up order; descending reverses the numeric order.
    view.setSortColumns({{fiField_Pt_Name, Qt::DescendingOrder}});
    EXPECT_EQ(column(view, fiField_Pt_Name), (Bytes{"MW-11", "MW-10", "MW-2", "MW-1"}));
}

TEST_F(GridViewTest, EqualNumbersLeaveTheOrderToTheNextColumn)
{
    add({"G1", "MW-100", "INACT", "3/1/2016"});
    add({"G1", "MW-10", "INACT", "2/1/2016"});
    add({"G1", "MW-100", "INACT", "1/1/2016"});
    TGridRowView view(table);
    // MW-10 and MW-100 are equal (0 against 00): the dates decide.
    EXPECT_EQ(column(view, fiGW_Meas_Date), (Bytes{"1/1/2016", "2/1/2016", "3/1/2016"}));
    // The names look unsorted because the comparison calls them equal and the dates decided.
    EXPECT_EQ(column(view, fiField_Pt_Name), (Bytes{"MW-100", "MW-10", "MW-100"}));
}

TEST_F(GridViewTest, StartupOrderIsIdThenNameThenDate)
{
    add({"B", "MW-1", "ACT", "1/2/2016"});
    add({"A", "MW-2", "ACT", "1/1/2016"});
    add({"B", "MW-1", "ACT", "1/1/2016"});
    add({"A", "MW-10", "ACT", "1/1/2016"});
    add({"B", "MW-0", "ACT", "5/5/2015"});
    TGridRowView view(table);
    // Trace: the A rows hold MW-2 and MW-10 and 2 comes before 10; the B rows hold MW-0 and two
    // MW-1, and of those 1/1/2016 comes before 1/2/2016.
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"A", "A", "B", "B", "B"}));
    EXPECT_EQ(column(view, fiField_Pt_Name), (Bytes{"MW-2", "MW-10", "MW-0", "MW-1", "MW-1"}));
    EXPECT_EQ(column(view, fiGW_Meas_Date), (Bytes{"1/1/2016", "1/1/2016", "5/5/2015", "1/1/2016", "1/2/2016"}));
    // A clicked header replaces the start-up order; ties keep the table's order.
    view.setSortColumns({{fiGW_Meas_Date, Qt::DescendingOrder}});
    // Trace: 1/2/2016 (B, row 0) first, then the three 1/1/2016 rows in table order (A, B, A),
    // then 5/5/2015 (B).
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"B", "A", "B", "A", "B"}));
}

TEST_F(GridViewTest, NullsSortFirstAndNumbersByValue)
{
    add({"A", "P1", "INACT", "1/1/2016", "10"});
    add({"B", "P1", "INACT", "1/1/2016", ""});
    add({"C", "P1", "INACT", "1/1/2016", "9.5"});
    TGridRowView view(table);
    view.setSortColumns({{fiDTW, Qt::AscendingOrder}});
    // B's empty depth is a null and sorts first; 9.5 comes before 10 as numbers, where as texts
    // "10" would.
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"B", "C", "A"}));
}

// Names for which the comparison is not transitive: Q8 < A10 < B05 < Q8.
TEST(StableMergeSort, TerminatesWithAPermutationOnAdversarialNames)
{
    std::vector<QByteArray> pool = {"Q8", "A10", "B05", "Z9", "C100", "1e5", "X1.5", "-5", "B", "A1", "MW-10",
                                    "MW-100", "MW-19", "7", "10", "P5", "Q10", "", "e1", "9e9999"};
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Each round sorts 1 to 300 names drawn from the pool, so short and long inputs and many
        // repeats occur.
        std::vector<QByteArray> names(1 + rng() % 300);
        for (auto& n : names)
            n = pool[rng() % pool.size()];
        std::vector<int> idx(names.size());
        std::iota(idx.begin(), idx.end(), 0);
        // The sort takes a three-way comparison returning negative, zero or positive; only the
        // result being a permutation of the indexes is checked, since no order exists to check
        // against.
        stableMergeSort(idx, [&](int a, int b) {
            return cxGrid1DBTableView1DataControllerCompare(fiField_Pt_Name, TGridValue::ofText(names[size_t(a)]),
                                                            TGridValue::ofText(names[size_t(b)]));
        });
        std::vector<int> sorted = idx;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected(names.size());
        std::iota(expected.begin(), expected.end(), 0);
        ASSERT_EQ(sorted, expected) << "round " << round;
    }
}

TEST(StableMergeSort, SurvivesAComparisonThatAnswersAtRandom)
{
    std::mt19937 rng(11);
    std::vector<int> items(5000);
    std::iota(items.begin(), items.end(), 0);
    // Each call answers -1, 0 or 1 at random, breaking every ordering rule; the sort must still
    // end with each item exactly once.
    stableMergeSort(items, [&](int, int) { return static_cast<int>(rng() % 3) - 1; });
    std::sort(items.begin(), items.end());
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(items[size_t(i)], i);
}

TEST(StableMergeSort, SortsAndKeepsTiesInOrder)
{
    std::mt19937 rng(3);
    std::vector<std::pair<int, int>> items(3000);
    for (int i = 0; i < 3000; ++i)
        items[size_t(i)] = {static_cast<int>(rng() % 50), i};
    std::vector<std::pair<int, int>> expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.first < b.first; });
    // (a > b) - (a < b) turns the key comparison into -1, 0 or 1; std::stable_sort with the same
    // keys is the reference.
    stableMergeSort(items, [](auto a, auto b) { return (a.first > b.first) - (a.first < b.first); });
    EXPECT_EQ(items, expected);
}

TEST_F(GridViewTest, GroupsByStatusWithCountsAndTheirState)
{
    add({"A", "P1", "DRY", "1/1/2016"});
    add({"B", "P1", "ACT", "1/1/2016"});
    add({"C", "P1", "DRY", "1/1/2016"});
    add({"D", "P1", "ACT", "1/1/2016"});
    add({"E", "P1", "ACT", "1/1/2016"});
    TGridRowView view(table);
    // Trace: ACT holds B, D and E, DRY holds A and C, and ACT sorts before DRY.
    view.setGroupColumns({{fiStatus, Qt::AscendingOrder}});
    // Groups open collapsed.
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"[Status: ACT (3)]", "[Status: DRY (2)]"}));
    view.setExpanded(1, true);
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"[Status: ACT (3)]", "[Status: DRY (2)]", "A", "C"}));
    // Display rows are ACT header, DRY header, A, C: record 2 (C) is at display row 3.
    EXPECT_EQ(view.displayRowOfRecord(2), 3); // C, the table's third row
    EXPECT_EQ(view.displayRowOfRecord(1), -1); // B sits in the collapsed group
    // Records under one level of grouping are at level 1.
    EXPECT_EQ(view.rowLevel(2), 1);

    // A changed record moves to its group; the open group stays open.
    table.MoveTo(3);
    table.Edit();
    table.Field(fiStatus).SetAsString("DRY");
    table.Post();
    view.refresh();
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"[Status: ACT (2)]", "[Status: DRY (3)]", "A", "C", "D"}));

    // Exports see every group expanded without changing the grid.
    const std::vector<std::int32_t> all = view.expandedRows();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[1], 1); // B
    // ACT is still collapsed in the grid itself, so not all groups are expanded until expandAll.
    EXPECT_FALSE(view.allExpanded());
    view.expandAll();
    EXPECT_EQ(view.rowCount(), 7);
    // Removing the group columns leaves the records in the start-up order again.
    view.setGroupColumns({});
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"A", "B", "C", "D", "E"}));
}

TEST_F(GridViewTest, NestedGroupsAndDescendingGroups)
{
    add({"A", "P1", "ACT", "1/1/2016", "", nullptr, "Y"});
    add({"B", "P1", "ACT", "1/1/2016", "", nullptr, "N"});
    add({"C", "P1", "DRY", "1/1/2016", "", nullptr, ""});
    add({"D", "P1", "ACT", "1/1/2016", "", nullptr, "N"});
    TGridRowView view(table);
    view.setGroupColumns({{fiStatus, Qt::DescendingOrder}, {fiSheen, Qt::AscendingOrder}});
    view.expandAll();
    // Status descending puts DRY first; within ACT, sheen ascending puts N (B and D, in table
    // order) before Y; C's empty sheen forms a group with empty text.
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"[Status: DRY (1)]", "[Sheen: (1)]", "C", "[Status: ACT (3)]",
                                                "[Sheen: N (2)]", "B", "D", "[Sheen: Y (1)]", "A"}));
    // Header rows take the level of their grouping depth, 0 for the outer, 1 for the inner, and
    // records sit one below their innermost group.
    EXPECT_EQ(view.rowLevel(1), 1);
    EXPECT_EQ(view.rowLevel(2), 2);
    // Collapsing an outer group hides its inner groups.
    view.setExpanded(0, false);
    // Collapsing the first row, the DRY group, hides its sheen group and C: 9 rows less 2 is 7.
    EXPECT_EQ(view.rowCount(), 7);
}

TEST_F(GridViewTest, FiltersCombineWithAndOr)
{
    add({"A", "MW-1", "ACT", "1/1/2016", "10", "Water CLEAR after purge"});
    add({"B", "MW-2", "DRY", "2/1/2016", "", "turbid"});
    add({"C", "MW-3", "ACT", "3/1/2016", "2.5", nullptr});
    add({"D", "MW-4", "INACT", "4/1/2016", "12.25", "clear"});
    TGridRowView view(table);
    const auto ids = [&] { return column(view, fiGlobal_ID); };
    const auto filter = [](TGridFilter::Combine combine, std::vector<TFilterCondition> conditions) {
        TGridFilter f;
        f.combine = combine;
        f.conditions = std::move(conditions);
        return f;
    };
    using Op = TFilterOperator;
    const auto And = TGridFilter::Combine::And;
    const auto Or = TGridFilter::Combine::Or;
    const struct {
        TGridFilter filter;
        Bytes expected;
    } cases[] = {
        {filter(And, {{fiGW_Meas_Desc, Op::Contains, "clear"}}), {"A", "D"}},
        {filter(And, {{fiGW_Meas_Desc, Op::BeginsWith, "WATER"}}), {"A"}},
        {filter(And, {{fiGW_Meas_Desc, Op::IsBlank, ""}}), {"C"}},
        {filter(And, {{fiDTW, Op::IsNotBlank, ""}}), {"A", "C", "D"}},
        {filter(And, {{fiStatus, Op::Equals, "act"}}), {"A", "C"}},
        {filter(And, {{fiStatus, Op::NotEquals, "ACT"}}), {"B", "D"}},
        {filter(And, {{fiDTW, Op::Greater, "9.99"}}), {"A", "D"}},  // as numbers, not texts
        {filter(And, {{fiDTW, Op::Less, "10"}}), {"C"}},           // no value never passes
        {filter(And, {{fiDTW, Op::NotEquals, "10"}}), {"B", "C", "D"}},
        {filter(And, {{fiDTW, Op::Contains, ".5"}}), {"C"}},       // as displayed: 2.50
        {filter(And, {{fiGW_Meas_Date, Op::Greater, "2/1/2016"}}), {"C", "D"}},
        {filter(And, {{fiStatus, Op::Equals, "ACT"}, {fiDTW, Op::Greater, "5"}}), {"A"}},
        {filter(Or, {{fiStatus, Op::Equals, "DRY"}, {fiDTW, Op::Greater, "11"}}), {"B", "D"}},
        {filter(And, {}), {"A", "B", "C", "D"}},
    };
    for (const auto& c : cases) {
        view.setFilter(c.filter);
        // The filter's description labels a failing case.
        EXPECT_EQ(ids(), c.expected) << c.filter.description().constData();
    }

    // Switched off, the filter is kept and lets everything through.
    view.setFilter(filter(And, {{fiStatus, Op::Equals, "ACT"}}));
    // A disabled filter stays set and comes back unchanged when enabled again.
    view.setFilterEnabled(false);
    EXPECT_EQ(ids(), (Bytes{"A", "B", "C", "D"}));
    view.setFilterEnabled(true);
    EXPECT_EQ(ids(), (Bytes{"A", "C"}));

    // Filter, sort and grouping work together.
    view.setSortColumns({{fiGlobal_ID, Qt::DescendingOrder}});
    view.setGroupColumns({{fiStatus, Qt::AscendingOrder}});
    view.expandAll();
    // The filter keeps A and C, the group holds both, and the ID column sorted descending puts C
    // before A inside it.
    EXPECT_EQ(ids(), (Bytes{"[Status: ACT (2)]", "C", "A"}));
}

TEST_F(GridViewTest, AFilterValueThatDoesNotConvertKeepsTheOldFilter)
{
    add({"A", "MW-1", "ACT", "1/1/2016", "10"});
    add({"B", "MW-2", "DRY", "2/1/2016", "3"});
    TGridRowView view(table);
    TGridFilter good;
    good.conditions = {{fiStatus, TFilterOperator::Equals, "DRY"}};
    view.setFilter(good);
    const struct {
        TFilterCondition condition;
        const char* message;
    } cases[] = {
        {{fiDTW, TFilterOperator::Less, "ten"}, "'ten' is not a valid floating point value for field 'DTW'"},
        {{fiGW_Meas_Date, TFilterOperator::Equals, "31/31/2016"}, "'31/31/2016' is not a valid date"},
    };
    for (const auto& c : cases) {
        TGridFilter bad;
        bad.conditions = {c.condition};
        try {
            // A value that cannot be read as the column's type makes setFilter throw EVantrelError
            // with the message shown, and the good filter stays in force and still shows only B.
            view.setFilter(bad);
            ADD_FAILURE() << c.message;
        } catch (const EVantrelError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
        EXPECT_EQ(view.filter(), good);
        EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"B"}));
    }
}

TEST(GridFilter, DescriptionNamesColumnsByTheirCaptions)
{
    TGridFilter f;
    f.combine = TGridFilter::Combine::Or;
    f.conditions = {{fiStatus, TFilterOperator::Equals, "ACT"}, {fiGW_Meas_Desc, TFilterOperator::IsBlank, ""},
                    {fiDTW, TFilterOperator::Greater, "10"}};
    // Conditions are each bracketed and joined by the combine word, columns are named by their
    // full captions, values are quoted, and IsBlank takes no value.
    EXPECT_EQ(f.description(),
              "(Status = 'ACT') or (Groundwater Measurement Description is blank) or (Depth to Water > '10')");
}

TEST(ColumnLayout, StartupColumnsAndProportionalWidths)
{
    const TColumnLayout layout = TColumnLayout::startup();
    ASSERT_EQ(layout.visibleCount(), 10);
    const int fields[] = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date, fiDTFProd,
                          fiDTW,       fiRiser_Ht,      fiTot_Depth, fiSheen,    fiGW_Meas_Desc};
    // These widths sum to 951: 120+88+47+101+70+68+68+68+54+267.
    const int widths[] = {120, 88, 47, 101, 70, 68, 68, 68, 54, 267};
    for (int i = 0; i < 10; ++i) {
        const TGridColumn& c = layout.visibleColumn(i);
        EXPECT_EQ(c.field, fields[i]);
        EXPECT_EQ(c.width, widths[i]);
        EXPECT_EQ(c.headerText, kWellFields[size_t(fields[i])].name);
    }
    EXPECT_EQ(layout.visibleColumn(3).alternateCaption, "Groundwater Measurement Date");
    EXPECT_EQ(layout.visibleColumn(9).alternateCaption, "Groundwater Measurement Description");

    // The widths sum to 951: doubled, every column doubles exactly.
    std::vector<int> doubled = layout.proportionalWidths(1902);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(doubled[size_t(i)], 2 * widths[i]);
    // For any total the widths sum exactly to it and none falls below 1; 11 leaves just 1 over the
    // 10 columns' minimum.
    for (int total : {11, 500, 951, 1000, 1999}) {
        const std::vector<int> w = layout.proportionalWidths(total);
        EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), total);
        EXPECT_GE(*std::min_element(w.begin(), w.end()), 1);
    }

    TColumnLayout changed = layout;
    changed.setVisible(fiStatus, false);
    // move takes an index among all columns, from indexOfField, not a visible index.
    changed.move(changed.indexOfField(fiGW_Meas_Desc), 0);
    EXPECT_EQ(changed.visibleCount(), 9);
    EXPECT_EQ(changed.visibleColumn(0).field, fiGW_Meas_Desc);
    EXPECT_EQ(changed.visibleIndexOfField(fiStatus), -1);
    // With Status hidden and the description first, the visible order is description, ID, name,
    // date, so the date is at 3.
    EXPECT_EQ(changed.visibleIndexOfField(fiGW_Meas_Date), 3);
    EXPECT_NE(changed, layout);
}
} // namespace

namespace {
TEST_F(GridViewTest, DeletingASelectionIsOnePassAndOneReset)
{
    for (const char* id : {"A", "B", "C", "D", "E", "F"})
        add({id, "P1", "DRY", "1/1/2016"});
    int resets = 0, removals = 0, afterDelete = 0;
    QObject::connect(&table, &TWellTable::resetDone, [&] { ++resets; });
    QObject::connect(&table, &TWellTable::rowsRemoved, [&] { ++removals; });
    table.AfterDelete = [&] { ++afterDelete; };
    // Row 1 appears twice and row 99 does not exist; only B, E and F (rows 1, 4 and 5) go, with
    // one reset, no single-row removals and one AfterDelete.
    table.DeleteRows({4, 1, 1, 5, 99});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(afterDelete, 1);
    TGridRowView view(table);
    EXPECT_EQ(column(view, fiGlobal_ID), (Bytes{"A", "C", "D"}));
    // B was at row 1; after the deletion C is at row 1 and becomes current.
    EXPECT_EQ(table.CurrentRow(), 1); // the row after the first one deleted
    // An empty list deletes nothing and sends no reset.
    table.DeleteRows({});
    EXPECT_EQ(resets, 1);
}

TEST_F(GridViewTest, EveryChangeOfThePendingRecordIsSignalled)
{
    std::vector<int> fields;
    // Every SetAs call and Clear on the pending record signals its field, in call order, so the
    // depth field is reported twice.
    QObject::connect(&table, &TWellTable::pendingFieldChanged, [&](int f) { fields.push_back(f); });
    table.Append();
    table.Field(fiStatus).SetAsString("DRY");
    table.Field(fiDTW).SetAsFloat(1.5);
    table.Field(fiGW_Meas_Date).SetAsDate(QDate(2016, 1, 1));
    table.Field(fiDTW).Clear();
    EXPECT_EQ(fields, (std::vector<int>{fiStatus, fiDTW, fiGW_Meas_Date, fiDTW}));
    // A batch with the bound controls disabled stays quiet.
    table.Cancel();
    fields.clear();
    {
        // The quiet object's scope bounds the silence: only changes made inside the braces go
        // unsignalled.
        TDisabledControls quiet(table);
        table.Append();
        table.Field(fiStatus).SetAsString("DRY");
        table.Cancel();
    }
    EXPECT_TRUE(fields.empty());
}
} // namespace

namespace {
// Moving single records into place gives what a full sort gives.
TEST_F(GridViewTest, SingleChangesMatchAFullRefresh)
{
    std::mt19937 rng(9);
    const char* const statuses[] = {"ACT", "DRY", "INACT"};
    const auto randomName = [&] { return QByteArray("MW-") + QByteArray::number(1 + static_cast<int>(rng() % 60)); };
    for (int i = 0; i < 120; ++i) {
        table.Append();
        table.Field(fiGlobal_ID).SetAsString(QByteArray("G") + QByteArray::number(static_cast<int>(rng() % 7)));
        table.Field(fiField_Pt_Name).SetAsString(randomName());
        table.Field(fiStatus).SetAsString(statuses[rng() % 3]);
        table.Field(fiGW_Meas_Date).SetAsDate(QDate(2016, 1, 1).addDays(rng() % 40));
        table.Post();
    }
    TGridFilter filter;
    filter.conditions = {{fiStatus, TFilterOperator::NotEquals, "INACT"}};
    const auto configure = [&](TGridRowView& v, bool grouped) {
        v.setFilter(filter);
        v.setGroupColumns(grouped ? std::vector<TSortColumn>{{fiStatus, Qt::DescendingOrder}} : std::vector<TSortColumn>{});
        v.expandAll();
    };
    for (bool grouped : {false, true}) {
        TGridRowView view(table);
        configure(view, grouped);
        // Each step edits, inserts or deletes one record, tells the view about just that record,
        // and compares the view with one built from scratch.
        for (int step = 0; step < 60; ++step) {
            const int kind = static_cast<int>(rng() % 3);
            // The table starts with 120 rows and each step deletes at most one, so after 60 steps
            // at least 60 remain and the modulo never divides by zero.
            const int row = static_cast<int>(rng() % static_cast<unsigned>(table.RecordCount()));
            table.MoveTo(row);
            if (kind == 0) {
                table.Edit();
                table.Field(fiField_Pt_Name).SetAsString(randomName());
                table.Field(fiStatus).SetAsString(statuses[rng() % 3]);
                table.Post();
                view.recordChanged(row);
            } else if (kind == 1) {
                table.Insert();
                table.Field(fiGlobal_ID).SetAsString("G3");
                table.Field(fiField_Pt_Name).SetAsString(randomName());
                table.Field(fiStatus).SetAsString(statuses[rng() % 3]);
                table.Field(fiGW_Meas_Date).SetAsDate(QDate(2016, 2, 1));
                table.Post();
                // The new record's row is read back from the table's current row after Post.
                view.recordInserted(table.CurrentRow());
            } else {
                table.Delete();
                view.recordRemoved(row);
            }
            TGridRowView fresh(table);
            configure(fresh, grouped);
            // Both the record list and the rendered ID column must match, so group headers and
            // their counts are checked too.
            ASSERT_EQ(view.records(), fresh.records()) << "step " << step;
            ASSERT_EQ(column(view, fiGlobal_ID), column(fresh, fiGlobal_ID)) << "step " << step;
        }
    }
}
} // namespace

namespace {
// Columns with many values group through the comparison sort, few values
// without it; both give groups in value order with the records in view order.
TEST_F(GridViewTest, GroupsOfManyAndOfFewValues)
{
    std::vector<int> ids(100);
    std::iota(ids.begin(), ids.end(), 0);
    // A shuffled insertion order makes the groups' value order come from sorting, not from table
    // order.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(4));
    for (int i : ids) {
        char id[8];
        std::snprintf(id, sizeof id, "G%03d", i);
        add({id, i % 2 ? "P2" : "P1", "DRY", "1/1/2016"});
        add({id, "P3", "ACT", "1/1/2016", "", nullptr, "Y"});
    }
    TGridRowView view(table);
    view.setGroupColumns({{fiGlobal_ID, Qt::DescendingOrder}, {fiField_Pt_Name, Qt::AscendingOrder}});
    view.expandAll();
    // 100 ID groups plus 200 name groups, each ID having two records with different names.
    ASSERT_EQ(view.groups().size(), 300u);
    EXPECT_EQ(view.groupText(0), "Global ID: G099 (2)");
    // G099 is odd, so its DRY record has P2, which sorts before its P3; G098 is even and has P1.
    EXPECT_EQ(view.groupText(1), "Field Point Name: P2 (1)");
    EXPECT_EQ(view.groupText(2), "Field Point Name: P3 (1)");
    EXPECT_EQ(view.groupText(3), "Global ID: G098 (2)");
    EXPECT_EQ(view.groupText(4), "Field Point Name: P1 (1)");
    // 300 group rows plus 200 records.
    EXPECT_EQ(view.rowCount(), 500);
    // Each record sits under the groups of its own values.
    for (int r = 0; r < view.rowCount(); ++r) {
        if (view.isGroupRow(r))
            continue;
        // Every name group here holds one record, so a record's inner header is always the row
        // just above it.
        const TViewGroup& inner = view.groups()[size_t(view.groupIndex(r - 1))];
        ASSERT_TRUE(view.isGroupRow(r - 1));
        const TViewGroup& outer = view.groups()[size_t(inner.parent)];
        // "Field Point Name: " is 18 characters, so the name starts at 18; "Global ID: " is 11, so
        // the 4-character ID starts at 11.
        EXPECT_EQ(table.displayTextAt(view.recordRow(r), fiField_Pt_Name),
                  view.groupText(view.groupIndex(r - 1)).mid(18, 2));
        EXPECT_EQ(table.displayTextAt(view.recordRow(r), fiGlobal_ID),
                  view.groupText(int(&outer - view.groups().data())).mid(11, 4));
    }
}
TEST_F(GridViewTest, RowsWithTheLongestTextsForABestFit)
{
    add({"A", "P1", "INACT", "1/1/2016", "1", "short"});
    add({"B", "P1", "INACT", "1/1/2016", "100.5", "the longest text of all"});
    add({"C", "P1", "INACT", "1/1/2016", "", nullptr});
    add({"D", "P1", "INACT", "1/1/2016", "22", "a longer text"});
    const std::vector<std::uint32_t> all = {0, 1, 2, 3};
    const struct {
        std::vector<std::uint32_t> rows;
        int field;
        std::size_t count;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {all, fiGW_Meas_Desc, 2, {1, 3}},
        {all, fiGW_Meas_Desc, 10, {1, 3, 0, 2}},
        {{0, 2, 3}, fiGW_Meas_Desc, 1, {3}}, // only the rows given
        {all, fiDTW, 1, {1}},               // display texts: "100.50"
        {all, fiGW_Meas_Desc, 0, {}},
        {{}, fiGW_Meas_Desc, 3, {}},
    };
    // Rows come longest display text first; a row with no text comes last, only the rows given are
    // considered, a count of 0 or no rows gives nothing, and the depth column uses display texts
    // such as "100.50".
    for (const auto& c : cases)
        EXPECT_EQ(rowsWithLongestText(table, c.rows, c.field, c.count), c.expected);
}
} // namespace
