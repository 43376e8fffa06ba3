/*
 * Checks TWellIndex, which groups a well table's rows into wells keyed by Global_ID and field
 * point, compared without letter case or end blanks. An index is built from a table, then follows
 * its posts, inserts and deletes, emitting wellChanged for each well touched; a batch or a close
 * and reopen reaches it as wellsReset, after which it is stale and rebuilds on the next query.
 * Wells are numbered by the index, so tests compare row groups rather than numbers, and a record
 * store assigned directly lets undated records be counted.
 */
#include "records/WellIndex.h"
#include "records/WellTable.h"
#include "tests/support/WellRows.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {
// The year 2016 anchors two-digit years in any date text the tests use.
const RegionalSettings kRegional("M/d/yyyy", '.', 2016);

// The wells an index holds, as the set of rows of each (in table order), so
// two indexes compare whatever numbers they gave their wells.
std::set<std::vector<std::uint32_t>> groups(const TWellIndex& index)
{
    // Wells with no rows are skipped, since a kept index can keep numbers for wells that emptied.
    std::set<std::vector<std::uint32_t>> out;
    for (int w = 0; w < index.wellCount(); ++w)
        if (!index.rowsOf(w).empty())
            out.insert(index.rowsOf(w));
    return out;
}

// An index kept current through edits must equal one built afresh.
void expectSameAsRebuilt(const TWellTable& table, const TWellIndex& kept)
{
    // Built from the table as it is now, this is the reference the kept index must match.
    const TWellIndex fresh(table);
    EXPECT_EQ(groups(kept), groups(fresh));
    for (int row = 0; row < table.RecordCount(); ++row) {
        const int well = kept.wellOfRow(row);
        ASSERT_GE(well, 0) << "row " << row;
        const auto& rows = kept.rowsOf(well);
        // binary_search needs each well's row list in ascending order, so the check also demands
        // that order.
        EXPECT_TRUE(std::binary_search(rows.begin(), rows.end(), std::uint32_t(row))) << "row " << row;
    }
}

struct GroupingCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> records; // Global_ID, Field_Pt_Name
    std::vector<std::vector<std::uint32_t>> wells;            // rows of each well
};

class WellIndexGrouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(WellIndexGrouping, GroupsByIdAndFieldPointWithoutCaseOrEndBlanks)
{
    const GroupingCase& c = GetParam();
    TWellTable table(kRegional);
    table.Open();
    // Only ID and name vary; the other fields are fixed so that each post is accepted.
    for (const auto& [id, name] : c.records)
        appendWell(table, {id, name, "INACT", "4/5/2016", "1.5"});
    const TWellIndex index(table);
    // As a set, the order of the wells does not matter, only which rows share one.
    const std::set<std::vector<std::uint32_t>> expected(c.wells.begin(), c.wells.end());
    EXPECT_EQ(groups(index), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WellIndexGrouping,
    ::testing::Values(
        GroupingCase{"same", {{"T06", "MW-3"}, {"T06", "MW-3"}}, {{0, 1}}},
        GroupingCase{"case", {{"t06abc", "mw-3"}, {"T06ABC", "MW-3"}, {"T06aBc", "Mw-3"}}, {{0, 1, 2}}},
        GroupingCase{"blanks at the ends", {{" T06", "MW-3 "}, {"T06  ", "  MW-3"}, {"T06", "MW-3"}}, {{0, 1, 2}}},
        GroupingCase{"inner blanks count", {{"T06", "MW 3"}, {"T06", "MW  3"}, {"T06", "MW3"}}, {{0}, {1}, {2}}},
        GroupingCase{"other field point", {{"T06", "MW-3"}, {"T06", "MW-4"}, {"T06", "mw-3"}}, {{0, 2}, {1}}},
        GroupingCase{"other id", {{"T06", "MW-3"}, {"T07", "MW-3"}}, {{0}, {1}}},
        // The two parts are kept apart: moving a letter between them is another well.
        GroupingCase{"parts kept apart", {{"AB", "C"}, {"A", "BC"}}, {{0}, {1}}},
        GroupingCase{"Windows-1252 letters", {{"\xC9T\x8A", "\xD6ST"}, {"\xE9t\x9A", "\xF6st"}, {"ET", "OST"}},
                     {{0, 1}, {2}}},
        // The multiplication sign is no capital of the division sign.
        GroupingCase{"signs", {{"A\xD7", "X"}, {"A\xF7", "X"}}, {{0}, {1}}},
        GroupingCase{"empty texts", {{"", ""}, {" ", " "}, {"", "A"}}, {{0, 1}, {2}}},
        GroupingCase{"interleaved", {{"A", "1"}, {"B", "1"}, {"a", "1"}, {"B", "2"}, {"b", "1 "}},
                     {{0, 2}, {1, 4}, {3}}}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes an underscore.
        std::string n = info.param.name;
        std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return n;
    });

// A well keeps the trimmed text of its first record, in that record's case, as its name.
TEST(WellIndex, FindsWellsAndNamesThemAsTheirFirstRecord)
{
    TWellTable table(kRegional);
    table.Open();
    appendWell(table, {" T0600000001 ", "MW-3 ", "INACT", "4/5/2016", "1"});
    appendWell(table, {"t0600000001", "mw-3", "INACT", "4/6/2016", "2"});
    appendWell(table, {"T0600000001", "MW-10", "INACT", "4/6/2016", "2"});
    appendWell(table, {"T0600000001", "MW-2", "INACT", "4/6/2016", "2"});
    appendWell(table, {"T0700000001", "MW-3", "INACT", "4/6/2016", "2"});
    const TWellIndex index(table);
    const int well = index.findWell("T0600000001", "mw-3");
    ASSERT_GE(well, 0);
    EXPECT_EQ(index.findWell("  t0600000001", "MW-3   "), well);
    EXPECT_EQ(index.findWell("T0600000001", "MW-4"), -1);
    EXPECT_EQ(index.globalIdOf(well), "T0600000001");
    EXPECT_EQ(index.fieldPointOf(well), "MW-3");
    // Rows 0 and 1 match after trimming and case folding; MW-10 and MW-2 are other field points.
    EXPECT_EQ(index.rowsOf(well), (std::vector<std::uint32_t>{0, 1}));
    // Field points of one Global_ID, by their comparison form.
    std::vector<QByteArray> names;
    for (const int w : index.wellsOfGlobalId(" t0600000001"))
        names.push_back(index.fieldPointOf(w));
    // The order is bytewise on the comparison form, so MW-10 sorts before MW-2.
    EXPECT_EQ(names, (std::vector<QByteArray>{"MW-10", "MW-2", "MW-3"}));
    EXPECT_TRUE(index.wellsOfGlobalId("T08").empty());
    // Rows outside the table, below zero or past the last of five, belong to no well.
    EXPECT_EQ(index.wellOfRow(-1), -1);
    EXPECT_EQ(index.wellOfRow(5), -1);
}

// One document walked through edits; after each the kept index must equal a
// fresh one, and the wells it reports changed must be the ones touched.
struct Step {
    const char* what;
    std::function<void(TWellTable&)> act;
    std::vector<std::pair<const char*, const char*>> changedWells;
};

TEST(WellIndex, StaysCurrentThroughPostInsertAndDelete)
{
    TWellTable table(kRegional);
    table.Open();
    for (const char* name : {"MW-1", "MW-2", "MW-1", "MW-3", "MW-2", "MW-1"})
        appendWell(table, {"T06", name, "INACT", "4/5/2016", "1"});
    // MW-1 holds rows 0, 2 and 5, MW-2 rows 1 and 4, and MW-3 row 3.
    TWellIndex index(table);
    ASSERT_EQ(index.wellCount(), 3);

    auto editRow = [](int row, int field, const char* text) {
        return [=](TWellTable& t) {
            t.MoveTo(row);
            t.Edit();
            t.Field(field).SetAsString(text);
            t.Post();
        };
    };
    auto insertAt = [](int row, const char* name) {
        return [=](TWellTable& t) {
            t.MoveTo(row);
            t.Insert();
            t.Field(fiGlobal_ID).SetAsString("t06 ");
            t.Field(fiField_Pt_Name).SetAsString(name);
            t.Field(fiStatus).SetAsString("INACT");
            t.Field(fiGW_Meas_Date).SetAsString("5/1/2016");
            t.Post();
        };
    };
    auto deleteAt = [](int row) {
        return [=](TWellTable& t) {
            t.MoveTo(row);
            t.Delete();
        };
    };
    // Each step lists the wells whose records changed, not those whose rows only shifted:
    // inserting at the top moves every row but reports only the new record's well. After the new
    // Global_ID, T06 MW-3 has no record yet must still be found.
    const std::vector<Step> steps = {
        {"a depth edited stays in its well", editRow(1, fiDTW, "7.25"), {{"T06", "MW-2"}}},
        {"a field point renamed moves the record", editRow(0, fiField_Pt_Name, "MW-2"), {{"T06", "MW-1"}, {"T06", "MW-2"}}},
        {"renamed to another case only stays", editRow(0, fiField_Pt_Name, " mw-2"), {{"T06", "MW-2"}}},
        {"a new Global_ID makes a new well", editRow(3, fiGlobal_ID, "T07"), {{"T06", "MW-3"}, {"T07", "MW-3"}}},
        {"insert at the top moves every row down", insertAt(0, "MW-3"), {{"T06", "MW-3"}}},
        {"insert in the middle", insertAt(4, "mw-1"), {{"T06", "MW-1"}}},
        {"append at the end", [](TWellTable& t) { appendWell(t, {"T06", "MW-9", "INACT", "6/1/2016"}); },
         {{"T06", "MW-9"}}},
        {"delete the first row", deleteAt(0), {{"T06", "MW-3"}}},
        {"delete in the middle", deleteAt(2), {{"T06", "MW-1"}}},
        {"delete the last row", deleteAt(6), {{"T06", "MW-9"}}},
        {"a cancelled insert changes nothing",
         [](TWellTable& t) {
             // Insert then Cancel posts nothing, so no well may report a change.
             t.MoveTo(1);
             t.Insert();
             t.Field(fiGlobal_ID).SetAsString("T99");
             t.Cancel();
         },
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A fresh spy per step collects only that step's signals.
        QSignalSpy changed(&index, &TWellIndex::wellChanged);
        step.act(table);
        expectSameAsRebuilt(table, index);
        std::set<int> expected;
        for (const auto& [id, name] : step.changedWells) {
            const int w = index.findWell(id, name);
            ASSERT_GE(w, 0) << id << " " << name;
            expected.insert(w);
        }
        std::set<int> got;
        for (const auto& args : changed)
            got.insert(args.at(0).toInt());
        EXPECT_EQ(got, expected);
        // Edits handled one at a time never leave the index stale.
        EXPECT_FALSE(index.isStale());
    }
    // The renamed record left MW-1 with the rows of its remaining records.
    const int mw1 = index.findWell("T06", "MW-1");
    // After all steps MW-1 keeps rows 2 and 5, both of which fold to mw-1.
    for (const std::uint32_t r : index.rowsOf(mw1))
        EXPECT_EQ(TWellIndex::normalized(table.fieldAt(int(r), fiField_Pt_Name).text), "mw-1");
}

TEST(WellIndex, AResetVoidsTheWellsAndTheNextUseRebuilds)
{
    TWellTable table(kRegional);
    table.Open();
    appendWell(table, {"T06", "MW-1", "INACT", "4/5/2016"});
    TWellIndex index(table);
    ASSERT_EQ(index.wellCount(), 1);
    QSignalSpy reset(&index, &TWellIndex::wellsReset);

    // A batch reaches the index as one reset, and later edits are not lost.
    {
        // While the scope lives, the table's changes reach the index only as one reset when it
        // ends.
        TDisabledControls batch(table);
        appendWell(table, {"T06", "MW-2", "INACT", "4/5/2016"});
        appendWell(table, {"T06", "mw-1", "INACT", "4/5/2016"});
    }
    EXPECT_EQ(reset.count(), 1);
    // The reset leaves the index stale; the next query rebuilds it, giving two wells with MW-1 in
    // rows 0 and 2.
    EXPECT_TRUE(index.isStale());
    EXPECT_EQ(index.wellCount(), 2);
    EXPECT_EQ(index.rowsOf(index.findWell("T06", "MW-1")), (std::vector<std::uint32_t>{0, 2}));
    // An append after the rebuild is followed one record at a time again.
    appendWell(table, {"T06", "MW-2", "INACT", "4/5/2016"});
    expectSameAsRebuilt(table, index);

    table.Close();
    table.Open();
    // Close and Open each send one more reset, three in all, and the reopened empty table has no
    // wells.
    EXPECT_EQ(reset.count(), 3);
    EXPECT_EQ(index.wellCount(), 0);
    EXPECT_EQ(index.findWell("T06", "MW-1"), -1);
}

// Records as a table holds them, built directly, so a record without a date
// (which a post refuses) can be counted too.
WellRecord record(const char* name, int julianDay, const double* dtw, const double* dtfprod)
{
    // len holds the text lengths: index 0 for Global_ID, 1 for the field point, 2 for status.
    WellRecord r;
    std::memcpy(r.globalId, "T06", 3);
    r.len[0] = 3;
    const auto n = std::strlen(name);
    std::memcpy(r.fieldPtName, name, n);
    r.len[1] = static_cast<std::uint8_t>(n);
    std::memcpy(r.status, "INACT", 5);
    r.len[2] = 5;
    r.julianDay = julianDay;
    if (dtfprod) {
        r.meas[0] = *dtfprod;
        // Clearing bit 0 of measNull goes with setting meas[0], DTFPROD; bit 1 goes with DTW in
        // meas[1].
        r.measNull &= ~1u;
    }
    if (dtw) {
        r.meas[1] = *dtw;
        r.measNull &= ~2u;
    }
    return r;
}

// The four counts, in order as the cases show: all records of the well, those without a date,
// dated ones without DTW, and dated ones with DTFPROD. In the second case two dated records lack
// DTW and one of them has DTFPROD, giving 3, 0, 2, 1.
TEST(WellIndex, CountsRecordsThatCannotBeDrawn)
{
    const double d = 12.5;
    const int day = static_cast<int>(QDate(2016, 4, 5).toJulianDay());
    const int none = WellRecord::kNullDate;
    struct Case {
        std::vector<WellRecord> records;
        TWellCounts counts;
    };
    const std::vector<Case> cases = {
        {{record("A", day, &d, nullptr)}, {1, 0, 0, 0}},
        {{record("A", day, &d, nullptr), record("A", day, nullptr, nullptr), record("a", day, nullptr, &d)},
         {3, 0, 2, 1}},
        // Without a date a record is counted once, whatever it holds.
        {{record("A", none, &d, &d), record("A", none, nullptr, nullptr), record("A", day, &d, &d)}, {3, 2, 0, 1}},
        // Another field point's records are not counted.
        {{record("A", day, nullptr, nullptr), record("B", day, nullptr, nullptr)}, {1, 0, 1, 0}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        TWellTable table(kRegional);
        table.Open();
        TRecordStore store;
        // Inserting at size() appends, and assignRecords hands the whole store to the table
        // without a post.
        for (const WellRecord& r : cases[i].records)
            store.insert(store.size(), r);
        table.assignRecords(std::move(store));
        const TWellIndex index(table);
        EXPECT_EQ(index.countsOf(index.findWell("T06", "A")), cases[i].counts);
    }
}
} // namespace
