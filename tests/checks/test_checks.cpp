/*
 * Exercises the record checker over a well-measurement table: each field rule on a single record,
 * the wording of problem messages, duplicate keys, and how the checker follows edits, inserts and
 * deletes once a first full check has run. A fixture builds the data module, binds a checker to
 * its well table and pins today to 15 June 2024 so date rules do not drift. Records are typed in
 * as text through the same Append, Insert, Edit and Post calls an edit goes through. Every
 * followed state is compared with a fresh checker run on the same table, and problems are compared
 * by slot name, each a rule and a field.
 */
#include "checks/RecordChecker.h"
#include "records/VantrelDataModule.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {
// A record as a user would type it; every value is a text, "" clears.
struct Rec {
    // The defaults make a record no rule objects to: inactive, dated before the fixed today, DTW 5
    // above Tot_Depth 10, and Sheen N. Each case overrides only the fields it varies.
    const char* id = "MW-01";
    const char* name = "A1";
    const char* status = "INACT";
    const char* date = "6/1/2024";
    const char* dtfprod = "";
    const char* dtw = "5";
    const char* tot = "10";
    // sheen is the only field that may be nullptr. That clears the value instead of setting an
    // empty text, so the cases "empty Sheen" and "no Sheen" differ.
    const char* sheen = "N";
    const char* riser = "";
};

// Every date rule compares against this day, given through setToday, never against the clock.
const QDate kToday(2024, 6, 15);

void setValues(TWellTable& t, const Rec& r)
{
    // Values go in as text, so parsing under the table's regional settings (M/d/yyyy, '.') is part
    // of every case.
    t.Field(fiGlobal_ID).SetAsString(r.id);
    t.Field(fiField_Pt_Name).SetAsString(r.name);
    t.Field(fiStatus).SetAsString(r.status);
    t.Field(fiGW_Meas_Date).SetAsString(r.date);
    t.Field(fiDTFProd).SetAsString(r.dtfprod);
    t.Field(fiDTW).SetAsString(r.dtw);
    t.Field(fiRiser_Ht).SetAsString(r.riser);
    t.Field(fiTot_Depth).SetAsString(r.tot);
    if (r.sheen)
        t.Field(fiSheen).SetAsString(r.sheen);
    else
        t.Field(fiSheen).Clear();
}

std::set<std::string> slotNames(TProblemMask mask)
{
    // Bit s of the mask stands for slot s. A mask with bits 0 and 2 set gives the names of slots 0
    // and 2, so a failure prints readable names instead of a number.
    std::set<std::string> out;
    for (int s = 0; s < kCheckSlotCount; ++s)
        if (mask & (1u << s))
            out.insert(slotName(s).toStdString());
    return out;
}

class CheckTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the data module, then t as a reference into it, then
    // the checker on t. Reordering them would bind to an object not yet built.
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2024)};
    TWellTable& t = dm.kbmVANTREL;
    TRecordChecker checker{t};

    // Today is set before any checkAll, so even the first check uses the fixed date.
    CheckTest() { checker.setToday(kToday); }
    void append(const Rec& r)
    {
        // Each change ends with Post, the point at which a following checker sees it.
        t.Append();
        setValues(t, r);
        t.Post();
    }
    void insertAt(int row, const Rec& r)
    {
        // The new record takes row, and the record that was there moves down one.
        t.MoveTo(row);
        t.Insert();
        setValues(t, r);
        t.Post();
    }
    void edit(int row, int field, const char* value)
    {
        t.MoveTo(row);
        t.Edit();
        t.Field(field).SetAsString(value);
        t.Post();
    }
    std::vector<int> duplicates() const
    {
        std::vector<int> out;
        // -1 marks a row that repeats no earlier key. Otherwise the value is the row of the first
        // record with the same key.
        for (int r = 0; r < checker.rowCount(); ++r)
            out.push_back(checker.duplicateOf(r));
        return out;
    }
    // The followed state must equal a fresh check of the same table.
    void expectSameAsFreshCheck()
    {
        TRecordChecker fresh(t);
        fresh.setToday(kToday);
        fresh.checkAll();
        // A fatal assertion here keeps the loop from indexing rows that one checker lacks.
        ASSERT_EQ(fresh.rowCount(), checker.rowCount());
        for (int r = 0; r < t.RecordCount(); ++r) {
            EXPECT_EQ(slotNames(checker.problemsAt(r)), slotNames(fresh.problemsAt(r))) << "row " << r;
            EXPECT_EQ(checker.duplicateOf(r), fresh.duplicateOf(r)) << "row " << r;
        }
        EXPECT_EQ(checker.errorCount(), fresh.errorCount());
        EXPECT_EQ(checker.warningCount(), fresh.warningCount());
    }
};

// ------------------------------------------------------------ one record

struct RuleCase {
    const char* what;
    Rec rec;
    std::set<std::string> expected;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.what;
}

class RecordRules : public CheckTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RecordRules, FindsExactlyTheseProblems)
{
    // The table holds only this record, at row 0.
    append(GetParam().rec);
    checker.checkAll();
    EXPECT_EQ(slotNames(checker.problemsAt(0)), GetParam().expected);
    int errors = 0, warnings = 0;
    // Severities are derived from slot names: names starting with product, negative, active,
    // padded or old are warnings, and all others are errors. For "many at once" that gives two
    // errors (future-date, unknown-sheen) and two warnings (padded-text, active-without-dtw).
    for (const std::string& s : GetParam().expected)
        (s.rfind("product", 0) == 0 || s.rfind("negative", 0) == 0 || s.rfind("active", 0) == 0 ||
                 s.rfind("padded", 0) == 0 || s.rfind("old", 0) == 0
             ? warnings
             : errors)++;
    EXPECT_EQ(checker.errorCount(), errors);
    EXPECT_EQ(checker.warningCount(), warnings);
}

// Exactly 100 years before today is still allowed, while a day earlier is old. DTW 10.004 counts
// as equal to Tot_Depth 10 but 10.01 does not, so depths are compared at hundredths. An empty
// depth turns off the rules that need it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordRules,
    ::testing::Values(
        RuleCase{"clean", {}, {}},
        RuleCase{"today", {.date = "6/15/2024"}, {}},
        RuleCase{"tomorrow", {.date = "6/16/2024"}, {"future-date/GW_Meas_Date"}},
        RuleCase{"next year", {.date = "1/1/2025"}, {"future-date/GW_Meas_Date"}},
        RuleCase{"exactly 100 years ago", {.date = "6/15/1924"}, {}},
        RuleCase{"100 years and a day ago", {.date = "6/14/1924"}, {"old-date/GW_Meas_Date"}},
        RuleCase{"equal DTW and Tot_Depth", {.dtw = "10", .tot = "10"}, {}},
        RuleCase{"equal once rounded", {.dtw = "10.004", .tot = "10"}, {}},
        RuleCase{"DTW a hundredth below the bottom", {.dtw = "10.01", .tot = "10"}, {"dtw-below-bottom/DTW"}},
        RuleCase{"no Tot_Depth", {.dtw = "50", .tot = ""}, {}},
        RuleCase{"no DTW", {.dtw = "", .tot = "10"}, {}},
        RuleCase{"equal DTFProd and DTW", {.dtfprod = "5", .dtw = "5"}, {}},
        RuleCase{"product below water", {.dtfprod = "5.01", .dtw = "5"}, {"product-below-water/DTFProd"}},
        RuleCase{"product without DTW", {.dtfprod = "7", .dtw = ""}, {}},
        RuleCase{"zero depths", {.dtfprod = "0", .dtw = "0", .tot = "0"}, {}},
        RuleCase{"negative DTW", {.dtw = "-0.01"}, {"negative-depth/DTW"}},
        RuleCase{"negative riser is fine", {.riser = "-1.5"}, {}},
        RuleCase{"three negative depths",
                 {.dtfprod = "-1", .dtw = "-1", .tot = "-1"},
                 {"negative-depth/DTFProd", "negative-depth/DTW", "negative-depth/Tot_Depth"}},
        RuleCase{"every code of the Status list", {.status = "NOACC"}, {}},
        RuleCase{"Status in lower case", {.status = "act"}, {"unknown-status/Status"}},
        RuleCase{"Status not in the list", {.status = "XYZ"}, {"unknown-status/Status"}},
        RuleCase{"Status with a blank after it", {.status = "ACT "}, {"unknown-status/Status"}},
        RuleCase{"empty Status", {.status = ""}, {"unknown-status/Status"}},
        RuleCase{"Sheen Y", {.sheen = "Y"}, {}},
        RuleCase{"empty Sheen", {.sheen = ""}, {}},
        RuleCase{"no Sheen", {.sheen = nullptr}, {}},
        RuleCase{"Sheen in lower case", {.sheen = "y"}, {"unknown-sheen/Sheen"}},
        RuleCase{"Sheen not in the list", {.sheen = "Q"}, {"unknown-sheen/Sheen"}},
        RuleCase{"Sheen a blank", {.sheen = " "}, {"unknown-sheen/Sheen"}},
        RuleCase{"active with DTW", {.status = "ACT"}, {}},
        RuleCase{"active without DTW", {.status = "ACT", .dtw = ""}, {"active-without-dtw/DTW"}},
        RuleCase{"active in lower case without DTW",
                 {.status = "act", .dtw = ""},
                 {"unknown-status/Status", "active-without-dtw/DTW"}},
        RuleCase{"inactive without DTW", {.dtw = ""}, {}},
        RuleCase{"blank before Global_ID", {.id = " MW-01"}, {"padded-text/Global_ID"}},
        RuleCase{"tab after Global_ID", {.id = "MW-01\t"}, {"padded-text/Global_ID"}},
        RuleCase{"blank after Field_Pt_Name", {.name = "A1 "}, {"padded-text/Field_Pt_Name"}},
        RuleCase{"blank inside a name", {.id = "MW 01", .name = "A 1"}, {}},
        RuleCase{"many at once",
                 {.id = " X", .status = "ACT", .date = "7/1/2024", .dtw = "", .sheen = "n"},
                 {"padded-text/Global_ID", "future-date/GW_Meas_Date", "active-without-dtw/DTW",
                  "unknown-sheen/Sheen"}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
        // Parameter names may hold only letters, digits and underscores, so every other character
        // becomes '_'. The cast to unsigned char keeps isalnum defined for bytes above 0x7F.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// ------------------------------------------------------------ messages

struct MessageCase {
    Rec rec;
    const char* slot;
    const char* message;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.slot;
}

class Messages : public CheckTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(Messages, NameTheValues)
{
    append(GetParam().rec);
    checker.checkAll();
    // problemsOf lists the row's problems with their messages. The one whose slot name matches is
    // picked, and ASSERT_NE stops the case if that rule did not fire.
    const auto problems = checker.problemsOf(0);
    auto it = std::find_if(problems.begin(), problems.end(),
                           [&](const TCheckProblem& p) { return slotName(p.slot) == GetParam().slot; });
    ASSERT_NE(it, problems.end());
    EXPECT_EQ(it->message.toStdString(), GetParam().message);
}

// Depths are shown with two decimals, and a value below one drops its leading zero, as in -.50. A
// code in the wrong letter case names the list's matching code, while a code with no match names
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, Messages,
    ::testing::Values(
        MessageCase{{.date = "6/16/2024"}, "future-date/GW_Meas_Date", "GW_Meas_Date 6/16/2024 is after today (6/15/2024)"},
        MessageCase{{.date = "1/2/1901"},
                    "old-date/GW_Meas_Date",
                    "GW_Meas_Date 1/2/1901 is more than 100 years before today (6/15/2024)"},
        MessageCase{{.dtw = "10.5", .tot = "10"}, "dtw-below-bottom/DTW", "DTW 10.50 is greater than Tot_Depth 10.00"},
        MessageCase{{.dtfprod = "6", .dtw = "5"}, "product-below-water/DTFProd", "DTFProd 6.00 is greater than DTW 5.00"},
        MessageCase{{.tot = "-0.5"}, "negative-depth/Tot_Depth", "Tot_Depth -.50 is below zero"},
        MessageCase{{.status = "act"},
                    "unknown-status/Status",
                    "Status 'act' is not a code of the Status list (the list has 'ACT')"},
        MessageCase{{.status = "GONE"}, "unknown-status/Status", "Status 'GONE' is not a code of the Status list"},
        MessageCase{{.sheen = "n"}, "unknown-sheen/Sheen", "Sheen 'n' is not a code of the Sheen list (the list has 'N')"},
        MessageCase{{.status = "ACT", .dtw = ""}, "active-without-dtw/DTW", "Status ACT with no DTW"},
        MessageCase{{.name = " A1"}, "padded-text/Field_Pt_Name", "Field_Pt_Name ' A1' has a blank at an end"}));

// ------------------------------------------------------------ duplicates

struct DupCase {
    const char* what;
    std::vector<Rec> recs;
    std::vector<int> firsts; // duplicateOf per row
};

void PrintTo(const DupCase& c, std::ostream* os)
{
    *os << c.what;
}

class Duplicates : public CheckTest, public ::testing::WithParamInterface<DupCase> {};

TEST_P(Duplicates, NameTheFirstRecordOfTheKey)
{
    // Records are appended in order, so row numbers match positions in recs.
    for (const Rec& r : GetParam().recs)
        append(r);
    checker.checkAll();
    EXPECT_EQ(duplicates(), GetParam().firsts);
    // Each row with a first (a value of 0 or more) adds one duplicate error. For "triple" with
    // {-1, 0, 0} that is 2.
    int dupErrors = 0;
    for (int r : GetParam().firsts)
        dupErrors += r >= 0;
    // The records are otherwise clean (padded names are warnings only).
    EXPECT_EQ(checker.errorCount(), dupErrors);
}

// The key is Global_ID, Field_Pt_Name and GW_Meas_Date, compared without letter case and without
// blanks or tabs at the ends. Values outside the key never count. In "interleaved keys" row 2
// (mw-01) points to row 0 and row 3 ("MW-02 ") points to row 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Duplicates,
    ::testing::Values(
        DupCase{"one", {{}}, {-1}},
        DupCase{"two alike", {{}, {}}, {-1, 0}},
        DupCase{"triple", {{}, {}, {}}, {-1, 0, 0}},
        DupCase{"other date", {{}, {.date = "6/2/2024"}}, {-1, -1}},
        DupCase{"other name", {{}, {.name = "A2"}}, {-1, -1}},
        DupCase{"names swapped", {{.id = "A1", .name = "MW-01"}, {}}, {-1, -1}},
        DupCase{"other values do not matter", {{}, {.status = "DRY", .dtw = "7", .sheen = "Y"}}, {-1, 0}},
        DupCase{"letter case", {{.id = "mw-01", .name = "a1"}, {.id = "MW-01", .name = "A1"}}, {-1, 0}},
        DupCase{"accented letters in other case", {{.id = "\xC9TANG"}, {.id = "\xE9tang"}}, {-1, 0}},
        DupCase{"blank-padded ids", {{.id = " MW-01"}, {.id = "MW-01 ", .name = "A1\t"}, {}}, {-1, 0, 0}},
        DupCase{"interleaved keys",
                {{}, {.id = "MW-02"}, {.id = "mw-01"}, {.id = "MW-02 "}, {.id = "MW-03"}},
                {-1, -1, 0, 1, -1}}),
    [](const ::testing::TestParamInfo<DupCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(CheckTest, DuplicateMessageNamesTheFirstPlace)
{
    append({});
    append({.id = "MW-02"});
    // Row 2 repeats row 0's key despite the lower case and the trailing blank.
    append({.id = "mw-01 "});
    checker.checkAll();
    const auto problems = checker.problemsOf(2);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(slotName(problems[0].slot), "duplicate/Global_ID");
    EXPECT_EQ(problems[0].severity, TCheckSeverity::Error);
    // Records are counted from 1, so row 0 is record 1. The values quoted are the duplicate's own,
    // trailing blank included.
    EXPECT_EQ(problems[0].message.toStdString(),
              "Same Global_ID, Field_Pt_Name and GW_Meas_Date as record 1 (mw-01 , A1, 6/1/2024)");
    checker.setPlaceName([](int row) { return QStringLiteral("line %1").arg(row * 10 + 2); });
    EXPECT_TRUE(checker.message(2, 0).startsWith(QStringLiteral("Same Global_ID, Field_Pt_Name and GW_Meas_Date as line 2 ")));
}

// ------------------------------------------------------------ following edits

enum class Act { Edit, Insert, Append, Delete, DeleteRows };
// One action on the table and what must hold after it. Edit uses row, field and value; Insert and
// Append use rec; DeleteRows removes row and row + 1. firsts lists duplicateOf for every row after
// the step.
struct Step {
    Act act;
    int row;
    int field = fiGlobal_ID;
    const char* value = "";
    Rec rec = {};
    std::vector<int> firsts = {};
    int errors = -1; // -1: not looked at
};

struct FollowCase {
    const char* what;
    std::vector<Rec> start;
    std::vector<Step> steps;
};

void PrintTo(const FollowCase& c, std::ostream* os)
{
    *os << c.what;
}

class Follows : public CheckTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Follows, EachChangeAsAFreshCheck)
{
    for (const Rec& r : GetParam().start)
        append(r);
    // Following starts with this full check. The spy is attached afterwards, so it counts only
    // changes made by the steps.
    checker.checkAll();
    QSignalSpy changed(&checker, &TRecordChecker::problemsChanged);
    int stepNo = 0;
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE(stepNo++);
        // The count is reset per step, so each step must emit on its own.
        changed.clear();
        switch (s.act) {
        case Act::Edit: edit(s.row, s.field, s.value); break;
        case Act::Insert: insertAt(s.row, s.rec); break;
        case Act::Append: append(s.rec); break;
        case Act::Delete:
            t.MoveTo(s.row);
            t.Delete();
            break;
        case Act::DeleteRows: t.DeleteRows({s.row, s.row + 1}); break;
        }
        // Every change, a value edit included, must announce problems at least once.
        EXPECT_GE(changed.count(), 1);
        EXPECT_EQ(checker.rowCount(), t.RecordCount());
        EXPECT_EQ(duplicates(), s.firsts);
        if (s.errors >= 0) {
            EXPECT_EQ(checker.errorCount(), s.errors);
        }
        expectSameAsFreshCheck();
    }
}

// In "insert before the first", a default record inserted at row 0 precedes the old MW-01 and
// becomes its first, giving {-1, -1, 0}. Inserting MW-02 at row 1 then makes it first of the old
// MW-02, now at row 2, giving {-1, -1, 1, 0} and 2 errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, Follows,
    ::testing::Values(
        FollowCase{"edit makes and ends a duplicate",
                   {{}, {.id = "MW-02"}},
                   {{Act::Edit, 1, fiGlobal_ID, "mw-01", {}, {-1, 0}, 1},
                    {Act::Edit, 1, fiGW_Meas_Date, "6/2/2024", {}, {-1, -1}, 0}}},
        FollowCase{"editing the first hands the key on",
                   {{}, {}, {}},
                   {{Act::Edit, 0, fiGlobal_ID, "MW-09", {}, {-1, -1, 1}, 1},
                    {Act::Edit, 0, fiGlobal_ID, "MW-01", {}, {-1, 0, 0}, 2}}},
        FollowCase{"a value edit keeps the duplicate",
                   {{}, {}},
                   {{Act::Edit, 1, fiDTW, "20", {}, {-1, 0}, 2}, {Act::Edit, 1, fiDTW, "5", {}, {-1, 0}, 1}}},
        FollowCase{"insert before the first",
                   {{.id = "MW-02"}, {}},
                   {{Act::Insert, 0, fiGlobal_ID, "", {}, {-1, -1, 0}, 1},
                    {Act::Insert, 1, fiGlobal_ID, "", {.id = "MW-02"}, {-1, -1, 1, 0}, 2}}},
        FollowCase{"appended duplicate", {{}}, {{Act::Append, 0, fiGlobal_ID, "", {.name = "a1"}, {-1, 0}, 1}}},
        FollowCase{"deleting the first of three",
                   {{}, {.id = "X"}, {}, {}},
                   {{Act::Delete, 0, fiGlobal_ID, "", {}, {-1, -1, 1}, 1},
                    {Act::Delete, 1, fiGlobal_ID, "", {}, {-1, -1}, 0}}},
        FollowCase{"deleting a later one", {{}, {}, {}}, {{Act::Delete, 2, fiGlobal_ID, "", {}, {-1, 0}, 1}}},
        FollowCase{"deleting rows at once",
                   {{}, {}, {.id = "X"}, {}},
                   {{Act::DeleteRows, 0, fiGlobal_ID, "", {}, {-1, -1}, 0}}},
        FollowCase{"field rules follow too",
                   {{}},
                   {{Act::Edit, 0, fiGW_Meas_Date, "6/16/2024", {}, {-1}, 1},
                    {Act::Edit, 0, fiStatus, "bad", {}, {-1}, 2},
                    {Act::Edit, 0, fiGW_Meas_Date, "6/15/2024", {}, {-1}, 1}}}),
    [](const ::testing::TestParamInfo<FollowCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(CheckTest, RandomEditsMatchAFreshCheck)
{
    // A fixed seed repeats the same 300 steps on every run. The ids differ only by case or end
    // blanks, so keys collide often, and 6/16/2024 falls after today, which mixes field errors in
    // with duplicates.
    std::mt19937 random(7);
    const char* ids[] = {"A", "a", " A", "B", "b ", "C"};
    const char* dates[] = {"6/1/2024", "6/2/2024", "6/16/2024"};
    for (int i = 0; i < 30; ++i)
        append({.id = ids[random() % 6], .date = dates[random() % 3]});
    checker.checkAll();
    for (int step = 0; step < 300; ++step) {
        // Deletes happen only above five records, so the count never drops below five and the
        // modulo never divides by zero.
        const int row = static_cast<int>(random() % static_cast<unsigned>(t.RecordCount()));
        switch (random() % 5) {
        case 0:
        case 1: edit(row, fiGlobal_ID, ids[random() % 6]); break;
        case 2: edit(row, fiGW_Meas_Date, dates[random() % 3]); break;
        case 3: insertAt(row, {.id = ids[random() % 6], .date = dates[random() % 3]}); break;
        case 4:
            if (t.RecordCount() > 5) {
                t.MoveTo(row);
                t.Delete();
            }
            break;
        }
        // ASSERT_NO_FATAL_FAILURE turns an assertion failure inside the helper into one here. The
        // loop then stops at the first diverging step, so the log shows a single step.
        ASSERT_NO_FATAL_FAILURE(expectSameAsFreshCheck()) << "step " << step;
        if (HasFailure())
            break;
    }
}

TEST_F(CheckTest, NotFollowingBeforeTheFirstCheck)
{
    append({});
    QSignalSpy changed(&checker, &TRecordChecker::problemsChanged);
    append({});
    // Before the first checkAll, posting records neither emits problemsChanged nor grows the
    // checker's rows.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(checker.isFollowing());
    EXPECT_EQ(checker.rowCount(), 0);
    // The first full check catches up on both records posted before it.
    checker.checkAll();
    EXPECT_EQ(duplicates(), (std::vector<int>{-1, 0}));
}

TEST_F(CheckTest, AReadIsCheckedWhole)
{
    checker.checkAll();
    // The text holds two tab-separated records with CR LF endings whose Global_IDs differ only in
    // case. Reading it replaces the table, and the following checker checks it whole: one
    // duplicate, one error.
    dm.OpenDeliverableText(QStringLiteral("x.zip"),
                           "MW-01\tA1\tINACT\t6/1/2024\t\t5\t\t10\t\tN\r\n"
                           "mw-01\tA1\tINACT\t6/1/2024\t\t5\t\t10\t\tN\r\n");
    EXPECT_EQ(duplicates(), (std::vector<int>{-1, 0}));
    EXPECT_EQ(checker.errorCount(), 1);
}

TEST_F(CheckTest, RuleTableHasEveryRule)
{
    std::set<std::string> ids;
    // The rule ids must be exactly these ten, so a new rule fails here until it is listed.
    for (const TCheckRuleInfo& r : checkRules())
        ids.insert(r.id);
    EXPECT_EQ(ids, (std::set<std::string>{"duplicate", "future-date", "dtw-below-bottom", "product-below-water",
                                          "negative-depth", "unknown-status", "unknown-sheen", "active-without-dtw",
                                          "padded-text", "old-date"}));
    // slotOf must invert checkSlots: the rule and field listed at position s map back to s.
    for (int s = 0; s < kCheckSlotCount; ++s)
        EXPECT_EQ(slotOf(checkSlots()[s].rule, checkSlots()[s].field), s);
    EXPECT_EQ(ruleInfo(TCheckRule::ProductBelowWater).severity, TCheckSeverity::Warning);
    EXPECT_EQ(ruleInfo(TCheckRule::UnknownSheen).severity, TCheckSeverity::Error);
}
} // namespace
