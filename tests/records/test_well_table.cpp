/*
 * Tests the well table inside the data module: posting rules, text conversion and two-decimal
 * display, dirty tracking, the last Global_ID fill-in, navigation with bookmarks, packed appends
 * and the notifications sent per row and per batch. Each TableTest case gets a fresh TVantrelDM
 * and works on its kbmVANTREL table through the module's field objects. fillRequired sets the four
 * fields a post demands on the pending record. postError turns a refused post into its message
 * text. Most cases follow Append or Insert, then field sets, then Post, and use Cancel to drop a
 * refused insert before the next one.
 */
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {
// Answers only the AddGlobal_IDWithLastValue key from addGlobalId and returns the caller's default
// for every other key, so a test can switch the fill-in on and off.
class FakeSettings : public ISettingsReader {
public:
    bool addGlobalId = false;
    // Counts every ReadBool call, whatever the key, so a test can prove the setting is read again
    // on each insert.
    int reads = 0;
    bool ReadBool(const QString& key, bool def) override
    {
        ++reads;
        return key == QLatin1String("AddGlobal_IDWithLastValue") ? addGlobalId : def;
    }
};

class TableTest : public ::testing::Test {
protected:
    // The date pattern M/d/yyyy is what the date strings in these tests are parsed and shown with,
    // and '.' is the decimal separator the display text uses.
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    // A reference into dm, valid only as long as the fixture.
    TWellTable& t = dm.kbmVANTREL;

    // Appends a record with the required fields set and the given overrides.
    void fillRequired(const char* id = "MW-01", const char* status = "INACT")
    {
        // Sets fields only on the current record. It neither appends nor posts, so Append, Insert
        // or Edit must come first, or the sets throw in browse state.
        dm.kbmVANTRELGlobal_ID.SetAsString(id);
        dm.kbmVANTRELField_Pt_Name.SetAsString("MW-1");
        dm.kbmVANTRELStatus.SetAsString(status);
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
    }
    void addRecord(const char* id)
    {
        // Throws EVantrelError if the post is refused, which fails the calling test.
        t.Append();
        fillRequired(id);
        t.Post();
    }
    QString postError()
    {
        // An empty result means the post succeeded, because every refusal seen here carries a
        // message. Exceptions of other types pass through.
        try {
            t.Post();
        } catch (const EVantrelError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(TableTest, CreatedOpenEmptyAndClean)
{
    EXPECT_EQ(t.State(), TableState::Browse);
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_FALSE(dm.IsDirty());
    EXPECT_TRUE(dm.FileName().isEmpty());
    EXPECT_FALSE(dm.FImporting);
}

TEST_F(TableTest, SheenRuleCases)
{
    // Read together, the cases show the rule. Lowercase 'act' with an empty sheen still fails,
    // while 'ACT ' and ' ACT' pass, so the status is matched without regard to case but with its
    // spaces kept. A sheen of one space counts as filled, and FImporting lifts the rule.
    const struct {
        const char* status;
        const char* sheen; // nullptr: null
        bool importing;
        bool fails;
    } cases[] = {
        {"act", "", false, true},      {"ACT", nullptr, false, true}, {"ACT ", nullptr, false, false},
        {"ACT", "N", false, false},    {"INACT", nullptr, false, false}, {"ACT", " ", false, false},
        {"ACT", nullptr, true, false}, {" ACT", "", false, false},
    };
    for (const auto& c : cases) {
        dm.FImporting = c.importing;
        t.Append();
        fillRequired("MW-01", c.status);
        // A null pointer leaves Sheen null, while "" stores empty text. The first case shows that
        // empty text fails the same way null does.
        if (c.sheen)
            dm.kbmVANTRELSheen.SetAsString(c.sheen);
        const QString err = postError();
        if (c.fails) {
            EXPECT_EQ(err, "Sheen cannot be blank if Status = 'ACT'.") << c.status;
            // A refused post leaves the record pending in insert state. Cancel drops it so the
            // next Append starts clean.
            EXPECT_EQ(t.State(), TableState::Insert);
            t.Cancel();
        } else {
            EXPECT_TRUE(err.isEmpty()) << c.status << " " << err.toStdString();
        }
    }
    // FImporting belongs to the module, not to a record, so it stays set until cleared here.
    dm.FImporting = false;
}

// Shows the order of checks inside Post: the sheen rule first, with the values untouched, then
// rounding, then the required-field check.
TEST_F(TableTest, SheenRuleReportsBeforeMissingRequiredAndBeforeRounding)
{
    t.Append();
    dm.kbmVANTRELStatus.SetAsString("ACT");
    dm.kbmVANTRELDTW.SetAsFloat(12.345);
    EXPECT_EQ(postError(), "Sheen cannot be blank if Status = 'ACT'.");
    EXPECT_EQ(dm.kbmVANTRELDTW.AsFloat(), 12.345); // values as typed
    dm.kbmVANTRELSheen.SetAsString("N");
    // All four required fields are null here, but only the first in field order is named.
    EXPECT_EQ(postError(), "Field 'Global_ID' must have a value");
    // The required check runs after rounding: the measurement already holds its rounded value.
    EXPECT_DOUBLE_EQ(dm.kbmVANTRELDTW.AsFloat(), 12.35);
}

TEST_F(TableTest, RequiredFieldsInFieldOrder)
{
    const struct {
        int missing;
        const char* message;
    } cases[] = {
        {fiGlobal_ID, "Field 'Global_ID' must have a value"},
        {fiField_Pt_Name, "Field 'Field_Pt_Name' must have a value"},
        {fiStatus, "Field 'Status' must have a value"},
        {fiGW_Meas_Date, "Field 'GW_Meas_Date' must have a value"},
    };
    // The signal's first argument is the index of the field that should take focus, the same fi...
    // constant used to clear it.
    QSignalSpy focus(&t, &TWellTable::focusFieldRequested);
    for (const auto& c : cases) {
        t.Append();
        fillRequired();
        // Clear makes the field null again. Unlike empty text, null fails the required check (see
        // the next test).
        t.Field(c.missing).Clear();
        EXPECT_EQ(postError(), c.message);
        ASSERT_FALSE(focus.isEmpty());
        EXPECT_EQ(focus.takeLast().at(0).toInt(), c.missing);
        t.Cancel();
    }
    // Only the first missing one is reported.
    t.Append();
    // Status is set and the other three are null. The message still names Global_ID, the first in
    // field order.
    dm.kbmVANTRELStatus.SetAsString("X");
    EXPECT_EQ(postError(), "Field 'Global_ID' must have a value");
}

TEST_F(TableTest, EmptyTextIsAValueButNullIsNot)
{
    t.Append();
    fillRequired();
    dm.kbmVANTRELGlobal_ID.SetAsString("");
    EXPECT_FALSE(dm.kbmVANTRELGlobal_ID.IsNull());
    EXPECT_TRUE(postError().isEmpty());
    EXPECT_FALSE(dm.kbmVANTRELGlobal_ID.IsNull());
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "");
    // A null text field also reads as "", so only IsNull tells null from empty.
    EXPECT_TRUE(dm.kbmVANTRELSheen.IsNull());
    EXPECT_EQ(dm.kbmVANTRELSheen.AsString(), "");
}

// The outputs are exact doubles. 0.125 is exactly representable and goes to 0.12, so a true tie is
// not rounded away from zero, while 2.675, stored just below its tie, goes down. 10.12 comes back
// as the neighbouring double 10.120000000000001, so the test pins the exact result of the rounding
// arithmetic.
TEST_F(TableTest, MeasurementsAreRoundedOnPost)
{
    const struct {
        double in;
        double out;
    } cases[] = {{12.345, 12.35}, {0.125, 0.12}, {-1.235, -1.24}, {2.675, 2.67}, {10.12, 10.120000000000001}};
    for (const auto& c : cases) {
        t.Append();
        fillRequired();
        dm.kbmVANTRELDTW.SetAsFloat(c.in);
        dm.kbmVANTRELTot_Depth.SetAsFloat(c.in);
        t.Post();
        EXPECT_EQ(dm.kbmVANTRELDTW.AsFloat(), c.out) << c.in;
        EXPECT_EQ(dm.kbmVANTRELTot_Depth.AsFloat(), c.out) << c.in;
        // Rounding leaves unset measurements null rather than turning them into zero.
        EXPECT_TRUE(dm.kbmVANTRELDTFProd.IsNull());
        EXPECT_TRUE(dm.kbmVANTRELRiser_Ht.IsNull());
    }
}

TEST_F(TableTest, UnroundableMeasurementFailsThePost)
{
    // 1e300 is refused along with NaN and infinity. The error names the field, and the record
    // stays pending, so after each Cancel the table holds nothing.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        t.Append();
        fillRequired();
        dm.kbmVANTRELRiser_Ht.SetAsFloat(v);
        const QString err = postError();
        EXPECT_TRUE(err.contains("Riser_Ht")) << err.toStdString();
        EXPECT_EQ(t.State(), TableState::Insert);
        t.Cancel();
    }
    EXPECT_EQ(t.RecordCount(), 0);
}

// The integer formatter that scans use must write exactly what the display
// text shows for every whole number of hundredths it takes.
TEST(HundredthsText, SameAsTheTwoDecimalPattern)
{
    // writeHundredths takes a whole count of hundredths and returns the length it wrote, or -1 if
    // it declines. It must never write more than kMaxHundredthsText bytes. Each result is compared
    // with formatTwoDecimals applied to k/100.
    const auto expectSame = [](std::int64_t k, char decimal) {
        char text[kMaxHundredthsText];
        const int n = writeHundredths(text, k, decimal);
        ASSERT_GE(n, 0) << k;
        ASSERT_LE(n, kMaxHundredthsText) << k;
        ASSERT_EQ(QByteArray(text, n), formatTwoDecimals(double(k) / 100.0, decimal)) << k;
    };
    // Every value from -3000.00 to 3000.00 is checked, then a smaller range with ',' as separator.
    for (std::int64_t k = -300000; k <= 300000; ++k)
        expectSame(k, '.');
    for (std::int64_t k = -1000; k <= 1000; ++k)
        expectSame(k, ',');
    // Around every power of ten up to the limit, and random values of every size.
    std::int64_t ten = 1;
    // ten runs through 10^0 to 10^15. Values a few steps either side of each power, and each
    // all-nines value ten-1, are kept only when strictly inside ±kMaxExactHundredths.
    for (int e = 0; e <= 15; ++e, ten *= 10) {
        for (std::int64_t d = -3; d <= 3; ++d) {
            for (std::int64_t v : {ten + d, -(ten + d), ten - 1, -(ten - 1)})
                if (v > -kMaxExactHundredths && v < kMaxExactHundredths)
                    expectSame(v, '.');
        }
    }
    // A fixed seed keeps the random values the same on every run.
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 200000; ++i) {
        // Draws a width of 1 to 15 digits, then a value below 10^digits of that width, so small
        // and large magnitudes are tried equally often. The sign comes from a separate draw.
        const int digits = 1 + int(random() % 15);
        std::int64_t limit = 1;
        for (int d = 0; d < digits; ++d)
            limit *= 10;
        const std::int64_t v = std::int64_t(random() % std::uint64_t(limit));
        expectSame(random() % 2 ? v : -v, '.');
    }
    // Beyond fifteen digits the pattern rounds to fifteen significant ones: left to it.
    char text[kMaxHundredthsText];
    // The limit itself, its negative and the smallest int64 are all declined with -1. The accepted
    // range is therefore strictly inside ±kMaxExactHundredths.
    EXPECT_EQ(writeHundredths(text, kMaxExactHundredths, '.'), -1);
    EXPECT_EQ(writeHundredths(text, -kMaxExactHundredths, '.'), -1);
    EXPECT_EQ(writeHundredths(text, std::numeric_limits<std::int64_t>::min(), '.'), -1);
}

TEST_F(TableTest, DisplayTextUsesTwoDecimalPattern)
{
    const struct {
        double v;
        const char* shown;
    } cases[] = {{0.5, ".50"}, {0, ".00"}, {3, "3.00"}, {-1.5, "-1.50"}, {10.120000000000001, "10.12"},
                 {1234.5, "1234.50"}, {-0.25, "-.25"}, {0.125, ".13"}, {99.999, "100.00"},
                 {0.005, ".01"}, {-0.004, ".00"}, {0.0049999999999999, ".00"}, {9.995, "10.00"},
                 {1e20, "100000000000000000000.00"}, {999999999999999.9, "1000000000000000.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatTwoDecimals(c.v, '.'), c.shown) << c.v;
    EXPECT_EQ(formatTwoDecimals(3, ','), "3,00");
    // The largest double: every digit of its integer part, then the decimals.
    EXPECT_EQ(formatTwoDecimals(-1.7976931348623157e308, '.').size(), 1 + 309 + 3);
    t.Append();
    fillRequired();
    dm.kbmVANTRELRiser_Ht.SetAsFloat(0.5);
    t.Post();
    EXPECT_EQ(dm.kbmVANTRELRiser_Ht.DisplayText(), ".50");
    // A null measurement shows as empty text.
    EXPECT_EQ(dm.kbmVANTRELDTW.DisplayText(), "");
    // displayTextAt reads a stored row by index, here row 0, which is also the current one.
    EXPECT_EQ(t.displayTextAt(0, fiRiser_Ht), ".50");
}

TEST_F(TableTest, TextConversionsAndTheirMessages)
{
    t.Append();
    // Returns the thrown message, or an empty string when the call does not throw.
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const EVantrelError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { dm.kbmVANTRELDTW.SetAsString("abc"); }),
              "'abc' is not a valid floating point value for field 'DTW'");
    // 13/45/2016 fails under the M/d/yyyy pattern, and the message quotes the text as typed.
    EXPECT_EQ(message([&] { dm.kbmVANTRELGW_Meas_Date.SetAsString("13/45/2016"); }),
              "'13/45/2016' is not a valid date");
    dm.kbmVANTRELDTW.SetAsString("1.5");
    EXPECT_EQ(dm.kbmVANTRELDTW.AsFloat(), 1.5);
    // For float and date fields, empty text makes the field null. For text fields, empty text is a
    // value.
    dm.kbmVANTRELDTW.SetAsString("");
    EXPECT_TRUE(dm.kbmVANTRELDTW.IsNull());
    dm.kbmVANTRELGW_Meas_Date.SetAsString("4/5/2016");
    EXPECT_EQ(dm.kbmVANTRELGW_Meas_Date.AsDate(), QDate(2016, 4, 5));
    EXPECT_EQ(dm.kbmVANTRELGW_Meas_Date.AsString(), "4/5/2016");
    dm.kbmVANTRELGW_Meas_Date.SetAsString("");
    EXPECT_TRUE(dm.kbmVANTRELGW_Meas_Date.IsNull());
}

TEST_F(TableTest, TextIsCutToFieldSize)
{
    t.Append();
    fillRequired();
    dm.kbmVANTRELField_Pt_Name.SetAsString("MW-1-SHALLOW-01");
    dm.kbmVANTRELGlobal_ID.SetAsString("T0600100123XYZ");
    dm.kbmVANTRELSheen.SetAsString("NNN");
    dm.kbmVANTRELGW_Meas_Desc.SetAsString(QByteArray(300, 'd'));
    t.Post();
    // The lengths read back after the post are 10 for Field_Pt_Name, 12 for Global_ID, 2 for Sheen
    // and 240 for GW_Meas_Desc. Longer text is cut, not refused.
    EXPECT_EQ(dm.kbmVANTRELField_Pt_Name.AsString(), "MW-1-SHALL");
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "T0600100123X");
    EXPECT_EQ(dm.kbmVANTRELSheen.AsString(), "NN");
    EXPECT_EQ(dm.kbmVANTRELGW_Meas_Desc.AsString(), QByteArray(240, 'd'));
}

// The steps show three things. Entering edit or insert marks the document dirty even if cancelled.
// Closing clears it, and so does closing and reopening. Moving between records never marks it.
TEST_F(TableTest, DirtyTracking)
{
    // Each step starts from a loaded document of two records, clean.
    const struct {
        const char* step;
        std::function<void()> act;
        bool dirty;
    } steps[] = {
        {"loaded", [] {}, false},
        {"append", [&] { t.Append(); }, true},
        {"append, cancel", [&] { t.Append(); t.Cancel(); }, true},
        {"insert, post", [&] { t.Insert(); fillRequired("N"); t.Post(); }, true},
        {"edit", [&] { t.Edit(); }, true},
        {"edit, cancel", [&] { t.Edit(); t.Cancel(); }, true},
        {"delete", [&] { t.Delete(); }, true},
        {"close", [&] { t.Append(); t.Close(); }, false},
        {"close, open", [&] { t.Edit(); t.Close(); t.Open(); }, false},
        {"browse only", [&] { t.Last(); t.First(); t.Next(); }, false},
    };
    for (const auto& s : steps) {
        // Reloading before each step resets dirty and gives two records of four tab-separated
        // columns, each line ended by CRLF. The file name is only recorded; the text is parsed as
        // given.
        dm.OpenDeliverableText(QStringLiteral("loaded.zip"),
                               "A\tMW\tDRY\t4/5/2016\r\nB\tMW\tDRY\t4/6/2016\r\n");
        ASSERT_FALSE(dm.IsDirty());
        ASSERT_EQ(t.RecordCount(), 2);
        s.act();
        EXPECT_EQ(dm.IsDirty(), s.dirty) << s.step;
        // Leaves any pending record before the next reload.
        t.Cancel();
    }
}

TEST_F(TableTest, LastGlobalIdAndFillIn)
{
    FakeSettings settings;
    // The module keeps the raw pointer, so it is cleared at the end, before settings goes out of
    // scope.
    dm.setSettingsReader(&settings);
    settings.addGlobalId = true;
    // Nothing stored yet: an empty text, which passes the required check.
    t.Append();
    // With the setting on and nothing stored yet, Append fills Global_ID with empty text rather
    // than leaving it null.
    EXPECT_FALSE(dm.kbmVANTRELGlobal_ID.IsNull());
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "");
    dm.kbmVANTRELField_Pt_Name.SetAsString("X");
    dm.kbmVANTRELStatus.SetAsString("DRY");
    dm.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 1, 1));
    EXPECT_TRUE(postError().isEmpty());
    addRecord("MW-01");
    // A successful post stores the posted Global_ID, which the next Append copies in.
    EXPECT_EQ(dm.FLastGlobalID, "MW-01");
    t.Append();
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "MW-01");
    t.Cancel();
    // Read afresh on every insert.
    const int reads = settings.reads;
    settings.addGlobalId = false;
    t.Insert();
    // With the setting off, Insert leaves Global_ID null, and the setting was read exactly once
    // for that insert.
    EXPECT_TRUE(dm.kbmVANTRELGlobal_ID.IsNull());
    EXPECT_EQ(settings.reads, reads + 1);
    t.Cancel();
    // Emptying the table keeps the last ID.
    t.Close();
    t.Open();
    EXPECT_EQ(dm.FLastGlobalID, "MW-01");
    dm.setSettingsReader(nullptr);
}

TEST_F(TableTest, FailedPostLeavesLastIdAndDirtyAlone)
{
    addRecord("KEEP");
    // Close and Open empty the table; FLastGlobalID survives them.
    t.Close();
    t.Open();
    t.Append();
    dm.kbmVANTRELGlobal_ID.SetAsString("NEW");
    // Refused because the other required fields are null, so FLastGlobalID keeps the last posted
    // value.
    EXPECT_FALSE(postError().isEmpty());
    EXPECT_EQ(dm.FLastGlobalID, "KEEP");
}

TEST_F(TableTest, InsertGoesBeforeCurrentAndAppendAtEnd)
{
    addRecord("A");
    addRecord("C");
    t.First();
    t.Next(); // on C
    // Insert puts the new record before the current one. After the post it stays current at row 1,
    // between A and C.
    t.Insert();
    fillRequired("B");
    t.Post();
    EXPECT_EQ(t.CurrentRow(), 1);
    t.Append();
    fillRequired("D");
    t.Post();
    QByteArrayList ids;
    // Eof turns true only after Next moves past the last record.
    for (t.First(); !t.Eof(); t.Next())
        ids << dm.kbmVANTRELGlobal_ID.AsString();
    EXPECT_EQ(ids, (QByteArrayList{"A", "B", "C", "D"}));
}

TEST_F(TableTest, MovingPostsChangedPendingAndDropsUnchanged)
{
    addRecord("A");
    t.Append();
    // Moving with an untouched pending insert drops it instead of posting an empty record.
    t.First(); // unchanged insert dropped
    EXPECT_EQ(t.RecordCount(), 1);
    t.Edit();
    dm.kbmVANTRELGlobal_ID.SetAsString("A2");
    // Moving with a changed edit posts it first, then moves.
    t.First();
    EXPECT_EQ(t.State(), TableState::Browse);
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "A2");
    t.Edit();
    dm.kbmVANTRELStatus.SetAsString("ACT");
    // ACT with a null sheen breaks the sheen rule. The move throws and the edit stays pending with
    // its values.
    EXPECT_THROW(t.First(), EVantrelError); // refused post stays pending
    EXPECT_EQ(t.State(), TableState::Edit);
    t.Cancel();
    // Cancel restores the value from before the edit, the default status of fillRequired.
    EXPECT_EQ(dm.kbmVANTRELStatus.AsString(), "INACT");
}

TEST_F(TableTest, BookmarksSurviveInsertsAndDeletes)
{
    addRecord("A");
    addRecord("B");
    addRecord("C");
    // Row 1 is B, counting from zero.
    t.MoveTo(1);
    const TBookmark b = t.GetBookmark();
    t.First();
    t.Insert();
    fillRequired("Z");
    t.Post();
    t.First();
    t.Delete();
    t.Last();
    // The bookmark follows the record, not its row. After an insert at the front and a delete it
    // still finds B, and once B is deleted it throws.
    t.GotoBookmark(b);
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "B");
    t.Delete();
    EXPECT_THROW(t.GotoBookmark(b), EVantrelError);
}

TEST_F(TableTest, IterationAndEndOfData)
{
    t.First();
    EXPECT_TRUE(t.Eof());
    addRecord("A");
    addRecord("B");
    int n = 0;
    for (t.First(); !t.Eof(); t.Next())
        ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_THROW(t.FieldByName("Nope"), EVantrelError);
    // The name lookup ignores case and returns the very field object the module exposes. An
    // unknown name throws.
    EXPECT_EQ(&t.FieldByName("dtw"), &dm.kbmVANTRELDTW);
}

TEST_F(TableTest, OperationsOnClosedOrEmptyTableFail)
{
    // On an empty table in browse state, Delete, Post and field sets all throw. Append throws only
    // once the table is closed.
    EXPECT_THROW(t.Delete(), EVantrelError);
    EXPECT_THROW(t.Post(), EVantrelError);
    EXPECT_THROW(dm.kbmVANTRELDTW.SetAsFloat(1), EVantrelError); // browse state
    t.Close();
    EXPECT_EQ(t.State(), TableState::Inactive);
    EXPECT_THROW(t.Append(), EVantrelError);
    // Reopens so the fixture's table is left usable.
    t.Open();
}

// Records a read packed itself join the table's end as Append and Post
// would put them there: after a changed pending record, which is posted
// first, as one reset, the last one current.
TEST_F(TableTest, PackedRecordsAppendedAtTheEnd)
{
    addRecord("A");
    t.Edit();
    // A changed pending edit. appendPacked must post it before adding the packed rows.
    dm.kbmVANTRELSheen.SetAsString("N");
    std::vector<unsigned char> packed;
    std::vector<std::uint32_t> sizes;
    for (const char* id : {"P1", "P2"}) {
        WellRecord r;
        // len[0] holds the Global_ID length and globalId its bytes, with no terminator copied.
        r.len[0] = static_cast<std::uint8_t>(std::strlen(id));
        std::memcpy(r.globalId, id, r.len[0]);
        r.julianDay = static_cast<std::int32_t>(QDate(2016, 4, 5).toJulianDay());
        r.meas[1] = 2.25;
        // 0x0F & ~2 is 0x0D: bits 0, 2 and 3 set and bit 1 clear. So only meas[1] is non-null, and
        // it reads back below as DTW.
        r.measNull = 0x0F & ~2u;
        const QByteArray description = QByteArray("desc of ") + id;
        // r.desc points into description, which lives only until the end of this loop pass.
        // packRecord must copy the bytes before then.
        r.desc = description.constData();
        r.descLen = static_cast<std::uint16_t>(description.size());
        const std::size_t at = packed.size();
        // Reserves room for the largest record, then trims to the size packRecord returned.
        // Records end up end to end, with sizes holding each one's length.
        packed.resize(at + kMaxPackedSize);
        sizes.push_back(static_cast<std::uint32_t>(packRecord(r, 0, packed.data() + at)));
        packed.resize(at + sizes.back());
    }
    QSignalSpy aboutReset(&t, &TWellTable::aboutToReset);
    QSignalSpy reset(&t, &TWellTable::resetDone);
    QSignalSpy changed(&t, &TWellTable::rowChanged);
    t.appendPacked(packed.data(), sizes.data(), 2);
    // One rowChanged for the pending edit posted first, then a single reset pair covering both
    // packed rows.
    EXPECT_EQ(changed.count(), 1); // the pending edit, posted first
    EXPECT_EQ(aboutReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.CurrentRow(), 2);
    EXPECT_EQ(t.State(), TableState::Browse);
    // P2, the last appended and now current, had no sheen set, so it reads empty.
    EXPECT_EQ(dm.kbmVANTRELSheen.AsString(), QByteArray()); // of P2
    t.First();
    EXPECT_EQ(dm.kbmVANTRELSheen.AsString(), "N");
    t.Next();
    EXPECT_EQ(dm.kbmVANTRELGlobal_ID.AsString(), "P1");
    EXPECT_EQ(dm.kbmVANTRELGW_Meas_Desc.AsString(), "desc of P1");
    EXPECT_EQ(dm.kbmVANTRELDTW.AsFloat(), 2.25);
    EXPECT_TRUE(dm.kbmVANTRELDTFProd.IsNull());
    EXPECT_EQ(dm.kbmVANTRELGW_Meas_Date.AsDate(), QDate(2016, 4, 5));
    // Each appended record gets its own id.
    EXPECT_NE(t.idAt(1), t.idAt(2));
}

TEST_F(TableTest, NotificationsPerRowAndOneResetPerBatch)
{
    QSignalSpy inserted(&t, &TWellTable::rowsInserted);
    QSignalSpy removed(&t, &TWellTable::rowsRemoved);
    QSignalSpy changed(&t, &TWellTable::rowChanged);
    QSignalSpy aboutReset(&t, &TWellTable::aboutToReset);
    QSignalSpy reset(&t, &TWellTable::resetDone);
    QSignalSpy states(&t, &TWellTable::stateChanged);
    addRecord("A");
    EXPECT_EQ(inserted.count(), 1);
    // One stateChanged on entering insert and one on returning to browse after the post.
    EXPECT_EQ(states.count(), 2); // insert, then browse
    t.Edit();
    dm.kbmVANTRELSheen.SetAsString("N");
    t.Post();
    EXPECT_EQ(changed.count(), 1);
    t.Delete();
    EXPECT_EQ(removed.count(), 1);

    const auto statesBefore = states.count();
    // DisableControls nests: two calls need two EnableControls before the batch ends.
    t.DisableControls();
    t.DisableControls();
    t.Close();
    t.Open();
    for (const char* id : {"A", "B", "C"})
        addRecord(id);
    // The bound grid does not follow each record into the insert state.
    t.Append();
    EXPECT_EQ(states.count(), statesBefore);
    t.Cancel();
    t.EnableControls();
    // The first EnableControls only unwinds one level, so nothing is sent yet.
    EXPECT_EQ(reset.count(), 0);
    t.EnableControls();
    EXPECT_EQ(aboutReset.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    // The three inserts made inside the batch are reported by the one reset, not per row, so the
    // count stays at the earlier 1.
    EXPECT_EQ(inserted.count(), 1);

    // A batch without changes sends nothing.
    t.DisableControls();
    // The moves and the cancelled insert change no rows and end in browse, so the batch sends
    // neither a reset nor a state.
    t.First();
    t.Append();
    t.Cancel();
    t.EnableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(states.count(), statesBefore);

    // A batch that only changed the state sends the state it ended in.
    t.DisableControls();
    // The batch ends in insert state with no rows changed, so only that final state is sent.
    t.Append();
    t.EnableControls();
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(states.count(), statesBefore + 1);
    EXPECT_EQ(states.last().at(0).value<TableState>(), TableState::Insert);
    t.DisableControls();
    t.Cancel();
    t.EnableControls();
    ASSERT_EQ(states.count(), statesBefore + 2);
    EXPECT_EQ(states.last().at(0).value<TableState>(), TableState::Browse);
}
} // namespace
