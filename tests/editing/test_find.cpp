/*
 * Tests for finding text in the well table and replacing it. TTextFinder matches the displayed
 * text of the chosen fields over the records in a TGridRowView's order, and reports each match as
 * a view position and a field. next() wraps round either end, and count() and ordinal() are
 * checked along with it. replaceInRecords applies replacements through the record rules as one
 * undo step. The later tests rebuild next and count from matches() alone, as referenceNext and
 * referenceCount, and compare the finder with them over random deliverables and a very large view.
 */
#include "editing/FindText.h"
#include "gridview/GridRowView.h"
#include "records/VantrelDataModule.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Within one view position, matches come in the order of the query's field list. This default list
// puts them in column order.
const std::vector<int> kAllFields = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date, fiDTFProd,
                                     fiDTW,       fiRiser_Ht,      fiTot_Depth, fiSheen,      fiGW_Meas_Desc};

class FindTest : public ::testing::Test {
protected:
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    TWellTable& t = dm.kbmVANTREL;
    TGridRowView view{t};
    // Declared after t and view, which it is built from, so both exist before it does.
    TTextFinder finder{t, view};

    // DTW shows as ".50" for 0.5, "2.50" for 2.5 and "12.50" for 12.5. A has no Sheen; B is ACT
    // with Sheen Y.
    void SetUp() override
    {
        // In table order C, A, B; the view sorts them A, B, C.
        dm.OpenDeliverableText(QStringLiteral("find.zip"),
                               "C\tMW-3\tDRY\t4/7/2016\t\t12.5\t\t\tmw well, Dry\tN\r\n"
                               "A\tMW-1\tDRY\t4/5/2016\t\t0.5\t\t\tcheck mw-1\t\r\n"
                               "B\tmw-12\tACT\t12/5/2016\t\t2.5\t\t\t\tY\r\n");
        view.refresh();
    }
    // Replaces the finder's query. By default all ten fields are searched.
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
            // next() wraps round, so without this check any query with a match would loop forever.
            if (m == first)
                break;
        }
        return out.trimmed();
    }
};

TEST_F(FindTest, CaseWholeCellAndColumnScope)
{
    // Expected matches are listed in view order A, B, C. For example, "mw-1" ignoring case hits
    // A's name "MW-1", A's description "check mw-1" and B's name "mw-12". With case matched only
    // the lower-case two remain, and whole-cell keeps only A's name. An empty query finds nothing.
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
        // The expected count is the number of space-separated entries, or zero when there are
        // none.
        EXPECT_EQ(finder.count(), c.matches.isEmpty() ? 0 : int(c.matches.count(' ') + 1)) << c.text;
    }
}

TEST_F(FindTest, BackwardsWrapsAndOrdinalsCount)
{
    find("mw-1");
    // Going backwards from the start begins at the last match. Within A, the fields still run in
    // list order, so the walk goes B, then A's description, then A's name.
    EXPECT_EQ(walk(true), "B.Field_Pt_Name A.GW_Meas_Desc A.Field_Pt_Name");
    const auto first = finder.next({}, false);
    ASSERT_TRUE(first);
    const auto second = finder.next(*first, false);
    const auto third = finder.next(*second, false);
    // ordinal is 1-based and counts the matches up to and including the given one in view order.
    EXPECT_EQ(finder.ordinal(*first), 1);
    EXPECT_EQ(finder.ordinal(*second), 2);
    EXPECT_EQ(finder.ordinal(*third), 3);
    EXPECT_EQ(finder.next(*third, false), first); // round the end
    // The view's order follows its sort.
    view.setSortColumns({{fiGlobal_ID, Qt::DescendingOrder}});
    EXPECT_EQ(walk(), "B.Field_Pt_Name A.Field_Pt_Name A.GW_Meas_Desc");
}

// Table rows are C, A, B. "dry" in Status hits C (row 0) and A (row 1). C has Sheen N, so "act" is
// stored for it as typed, lower case included. A has no Sheen and is refused with the rule's
// message. A single Undo restores C and leaves the module clean.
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
    // "mw" ignoring case hits five cells in three records: C's name and description, A's name and
    // description, and B's name. Only the matched part changes, so "check mw-1" becomes "check
    // OW-1".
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
    // Only table row 1 (A) is passed, with fiDTW as the field, and A's DTW shows ".50".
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
    // The values include zero and negative zero, fractions with no exact binary form (1/3, 2.675),
    // negatives, and 1e15. Each row's displayed DTW becomes a case-sensitive whole-cell query.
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
    // No sort columns, so view positions follow table order.
    view.setSortColumns({});
    TTextFinder finder(t, view);
    for (int row = 0; row < t.RecordCount(); ++row) {
        const QByteArray shown = t.displayTextAt(row, fiDTW);
        finder.setQuery({shown, true, true, {fiDTW}});
        EXPECT_TRUE(finder.matches(row, fiDTW)) << shown.constData();
        EXPECT_GE(finder.count(), 1) << shown.constData();
        const auto m = finder.next({}, false);
        ASSERT_TRUE(m) << shown.constData();
        // The landing cell is checked by its text, not its row, since several rows can show the
        // same text.
        EXPECT_EQ(t.displayTextAt(int(view.records()[std::size_t(m->position)]), fiDTW), shown);
    }
}
} // namespace

namespace {
// The finder reads stored records in place, several fields at a time, on two
// threads for large views; the plain way asks matches() cell by cell. Both
// must find the same cells in the same order.
std::optional<TFindMatch> referenceNext(const TTextFinder& finder, const TGridRowView& view, TFindMatch from,
                                        bool backwards)
{
    // Cells are numbered position * count + field index. at is the cell the search steps away
    // from. With no start, at is -1 going forward and cells going backward, so the first step
    // reaches cell 0 or the last cell.
    const auto& fields = finder.query().fields;
    const long long positions = static_cast<long long>(view.records().size());
    const long long count = static_cast<long long>(fields.size());
    const long long cells = positions * count;
    if (!finder.active() || cells == 0)
        return std::nullopt;
    long long at;
    if (from.position < 0) {
        at = backwards ? cells : -1;
    } else {
        const auto it = std::find(fields.begin(), fields.end(), from.field);
        // A field missing from the list gives index -1 or count, so that position's own first or
        // last field is searched first.
        const long long index = it == fields.end() ? (backwards ? count : -1) : it - fields.begin();
        at = std::min<long long>(from.position, positions - 1) * count + index;
    }
    // Stepping exactly cells times lets a sole match be found again from itself on the last step.
    for (long long step = 1; step <= cells; ++step) {
        // In C++ % keeps the sign of a negative left operand, so cells is added before a second %.
        // For cells=30, at=0 backwards, step 1 gives -1 % 30 = -1, then 29 % 30 = 29.
        const long long cell = (((backwards ? at - step : at + step) % cells) + cells) % cells;
        const int position = int(cell / count);
        const int field = fields[std::size_t(cell % count)];
        if (finder.matches(int(view.records()[std::size_t(position)]), field))
            return TFindMatch{position, field};
    }
    return std::nullopt;
}

// Counts matching cells at positions before upTo. A field listed twice in the query is counted
// twice.
int referenceCount(const TTextFinder& finder, const TGridRowView& view, int upTo)
{
    int n = 0;
    for (int p = 0; p < upTo; ++p)
        for (int field : finder.query().fields)
            n += finder.matches(int(view.records()[std::size_t(p)]), field) ? 1 : 0;
    return n;
}

QByteArray pick(std::mt19937& random, std::initializer_list<const char*> from)
{
    // One draw per call, so the sequence of picks, and with it the whole data set, follows from
    // the seed.
    return QByteArray(from.begin()[random() % from.size()]);
}

// Records with Windows-1252 letters in both cases, dates from 1850 to 2150,
// depths small and large, negative, blank, and descriptions that hold
// names, dates and numbers.
QByteArray randomDeliverable(int records, std::mt19937& random)
{
    // The two literals are written apart so that the hex escape \x9F cannot take in the digits
    // that follow. sizeof minus one leaves out the terminating NUL.
    static const char kLetters[] = "aAbBmMwW\xE9\xC9\x9A\x8A\xFF\x9F" "0123456789-.";
    const auto word = [&](int length) {
        QByteArray out;
        for (int i = 0; i < length; ++i)
            out += kLetters[random() % (sizeof kLetters - 1)];
        return out;
    };
    const auto depth = [&]() -> QByteArray {
        // Case 0 is blank; 1 is a signed value with one decimal; 2 has up to nine integer digits;
        // 3 is a large value ending ".5"; 4 and 5 are under 40000 with two decimals from 10 to 99.
        switch (random() % 6) {
        case 0: return QByteArray();
        case 1: return QByteArray::number(int(random() % 200000) - 100000) + '.' + QByteArray::number(int(random() % 10));
        case 2: return QByteArray::number(qlonglong(random() % 1000000000)) + '.' + QByteArray::number(int(random() % 100));
        case 3: return QByteArray::number(qlonglong(random()) * 1000 + qlonglong(random() % 1000)) + ".5";
        default: return QByteArray::number(int(random() % 40000)) + "." + QByteArray::number(10 + int(random() % 90));
        }
    };
    QByteArray out;
    for (int i = 0; i < records; ++i) {
        const QByteArray status = pick(random, {"DRY", "INACT", "NOACC", "AB", "DEST", "ACT"});
        // ACT always gets Y or N, so no ACT line breaks the Sheen rule; other statuses may get a
        // blank Sheen.
        const QByteArray sheen = status == "ACT" ? pick(random, {"Y", "N"}) : pick(random, {"", "N", "Y"});
        QByteArray desc;
        const int words = int(random() % 6);
        for (int w = 0; w < words; ++w)
            desc += pick(random, {"mw-1", "MW-12", "Well", "\xE9t\xE9", "\xC9T\xC9", "1/5/2016", ".5", "-1.25", "dry", "y"}) +
                    (random() % 2 ? " " : "");
        // One line per record: "T" plus 1 to 11 random characters, a name prefix with 0 to 29,
        // status, and M/D/Y with a day of at most 28 and a year from 1850 to 2149. Then four
        // depths, the trimmed description and the Sheen.
        out += "T" + word(1 + int(random() % 11)) + '\t' + pick(random, {"MW-", "mw-", "Ow-\xE9", "MW-1"}) +
               QByteArray::number(int(random() % 30)) + '\t' + status + '\t' +
               QByteArray::number(1 + int(random() % 12)) + '/' + QByteArray::number(1 + int(random() % 28)) + '/' +
               QByteArray::number(1850 + int(random() % 300)) + '\t' + depth() + '\t' + depth() + '\t' + depth() +
               '\t' + depth() + '\t' + desc.trimmed() + '\t' + sheen + "\r\n";
    }
    return out;
}

TEST(FindScan, SameCellsAsTheCellByCellWay)
{
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    TWellTable& t = dm.kbmVANTREL;
    // The fixed seed makes the records and the random queries the same on every run.
    std::mt19937 random(1213);
    dm.OpenDeliverableText(QStringLiteral("random.zip"), randomDeliverable(1500, random));
    // Only more than 1000 records are required of the 1500 lines.
    ASSERT_GT(t.RecordCount(), 1000);
    TGridRowView view(t);
    // Sorting by description and then DTW descending makes view positions differ from table rows,
    // so every comparison goes through view.records().
    view.setSortColumns({{fiGW_Meas_Desc, Qt::AscendingOrder}, {fiDTW, Qt::DescendingOrder}});
    TTextFinder finder(t, view);
    struct Query {
        QByteArray text;
        bool matchCase;
        bool wholeCell;
        std::vector<int> fields;
    };
    std::vector<Query> queries = {
        {"mw-1", false, false, kAllFields},
        {"MW-1", true, false, kAllFields},
        {"\xE9", false, false, kAllFields}, // folds to and from \xC9
        {"\xC9T\xC9", true, true, kAllFields},
        {"\xFF", false, false, {fiGlobal_ID}}, // y with diaeresis, capital \x9F
        {".5", false, false, kAllFields},
        {".50", false, true, {fiDTW, fiTot_Depth}},
        {"-1", false, false, kAllFields},
        {"-", false, false, {fiDTFProd, fiDTW, fiRiser_Ht, fiTot_Depth}},
        {"00", false, false, kAllFields},
        {"1/1", false, false, kAllFields},
        {"/19", false, false, {fiGW_Meas_Date, fiGW_Meas_Desc}},
        {"18", false, false, {fiGW_Meas_Date}},
        {"y", false, true, {fiSheen, fiGW_Meas_Desc, fiSheen}}, // a column twice counts twice
        {"DRY", true, true, {fiStatus}},
        {"zzz", false, false, kAllFields},
    };
    // And texts cut from cells of every kind, in another case half the time.
    for (int i = 0; i < 16; ++i) {
        // Takes a substring of a random cell's shown text: from is in [0, size) and the length is
        // 1 to size-from. For "MW-12", from=3 gives "1" or "12". Text is upper-cased only when
        // case is ignored, so it still matches. Empty cells are skipped, so fewer than 16 queries
        // may be added.
        const int row = int(random() % std::uint32_t(t.RecordCount()));
        const int field = int(random() % kWellFieldCount);
        QByteArray shown = t.displayTextAt(row, field);
        if (shown.isEmpty())
            continue;
        const int from = int(random() % std::uint32_t(shown.size()));
        shown = shown.mid(from, 1 + int(random() % std::uint32_t(shown.size() - from)));
        const bool matchCase = random() % 2;
        if (!matchCase && random() % 2)
            shown = shown.toUpper();
        // Whole-cell one time in four; all fields two times in three, otherwise only the field the
        // text came from.
        queries.push_back({shown, matchCase, random() % 4 == 0, random() % 3 ? kAllFields : std::vector<int>{field}});
    }
    for (const Query& q : queries) {
        finder.setQuery({q.text, q.matchCase, q.wholeCell, q.fields});
        const std::string name = q.text.toStdString() + (q.matchCase ? " case" : "") + (q.wholeCell ? " whole" : "");
        const int positions = view.recordCount();
        EXPECT_EQ(finder.count(), referenceCount(finder, view, positions)) << name;
        // Find next and previous from the start and from cells anywhere.
        std::vector<TFindMatch> starts = {{-1, -1}, {0, q.fields.front()}, {positions - 1, q.fields.back()}};
        for (int i = 0; i < 12; ++i)
            starts.push_back({int(random() % std::uint32_t(positions)), q.fields[random() % q.fields.size()]});
        starts.push_back({positions / 2, -1}); // no field searched
        for (const TFindMatch& from : starts)
            for (bool backwards : {false, true})
                EXPECT_EQ(finder.next(from, backwards), referenceNext(finder, view, from, backwards))
                    << name << " from " << from.position << "/" << from.field << (backwards ? " backwards" : "");
        // The walk through every match, and each match's place.
        std::optional<TFindMatch> m = finder.next({}, false);
        // Walks at most 40 matches. Each ordinal must equal the matches at earlier positions plus
        // those at this position's fields up to the first entry equal to the match's field.
        for (int i = 1; m && i <= 40; ++i) {
            EXPECT_EQ(finder.ordinal(*m), referenceCount(finder, view, m->position) + [&] {
                int n = 0;
                for (int field : q.fields) {
                    n += finder.matches(int(view.records()[std::size_t(m->position)]), field) ? 1 : 0;
                    if (field == m->field)
                        break;
                }
                return n;
            }()) << name;
            // Each step of the walk is checked against the reference as well.
            const auto after = finder.next(*m, false);
            EXPECT_EQ(after, referenceNext(finder, view, *m, false)) << name;
            m = after;
        }
    }
}

// A view large enough that the search and the count share the records out
// between two threads: matches planted near, in the middle and far away.
TEST(FindScan, LargeViewsFindTheNearestMatchOnBothThreads)
{
    constexpr int kRecords = 120000;
    QByteArray text;
    text.reserve(kRecords * 40);
    // These rows get "a Needle here" in the description; the query ignores case, so every hit is
    // GW_Meas_Desc.
    const std::vector<int> planted = {5, 40000, 40001, 98000, 110000, 119999};
    for (int i = 0; i < kRecords; ++i) {
        text += "G" + QByteArray::number(i) + "\tMW-1\tDRY\t1/1/2000\t\t\t\t\t";
        if (std::find(planted.begin(), planted.end(), i) != planted.end())
            text += "a Needle here";
        text += "\t\r\n";
    }
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    dm.OpenDeliverableText(QStringLiteral("large.zip"), text);
    ASSERT_EQ(dm.kbmVANTREL.RecordCount(), kRecords);
    TGridRowView view(dm.kbmVANTREL);
    view.setSortColumns({}); // table order: the planted rows are the positions
    ASSERT_EQ(view.recordCount(), kRecords);
    TTextFinder finder(dm.kbmVANTREL, view);
    // Global_ID is searched too, but holds no needle, so the search must move past it at every
    // position.
    finder.setQuery({"needle", false, false, {fiGlobal_ID, fiGW_Meas_Desc}});
    EXPECT_EQ(finder.count(), int(planted.size()));
    // From 5's own description the search moves on to 40000, and from 6's ID as well. 40000 and
    // 40001 check neighbouring matches. From the middle, 60000, forward gives 98000 and backward
    // gives 40001.
    const struct {
        TFindMatch from;
        bool backwards;
        int expected;
    } cases[] = {
        {{-1, -1}, false, 5},
        {{5, fiGW_Meas_Desc}, false, 40000},
        {{6, fiGlobal_ID}, false, 40000},
        {{40001, fiGW_Meas_Desc}, false, 98000},
        {{98000, fiGW_Meas_Desc}, false, 110000},
        {{119999, fiGW_Meas_Desc}, false, 5}, // round the end
        {{-1, -1}, true, 119999},
        {{110000, fiGlobal_ID}, true, 98000},
        {{98000, fiGlobal_ID}, true, 40001},
        {{5, fiGW_Meas_Desc}, true, 119999}, // round the start
        {{60000, fiGlobal_ID}, false, 98000},
        {{60000, fiGlobal_ID}, true, 40001},
    };
    for (const auto& c : cases) {
        const auto got = finder.next(c.from, c.backwards);
        ASSERT_TRUE(got) << c.from.position;
        EXPECT_EQ(got->position, c.expected) << c.from.position << (c.backwards ? " backwards" : "");
        EXPECT_EQ(got->field, fiGW_Meas_Desc);
        EXPECT_EQ(got, referenceNext(finder, view, c.from, c.backwards)) << c.from.position;
    }
    // One match alone is found from itself, round the whole view.
    finder.setQuery({"G77777", true, true, {fiGlobal_ID, fiGW_Meas_Desc}});
    for (bool backwards : {false, true}) {
        const auto self = finder.next({77777, fiGlobal_ID}, backwards);
        ASSERT_TRUE(self);
        EXPECT_EQ(self->position, 77777);
        EXPECT_EQ(self->field, fiGlobal_ID);
    }
}
} // namespace
