/*
 * Tests for pasting clipboard text into the well table. TClipboardTable::parse splits text into
 * rows of cells and keeps the line each row began on. captionFields recognises a first line of
 * column names, and readPastedNumber reads numbers as a user types them. pasteRecords stores rows
 * either as new records or over given table rows, lists the refused ones, and records one undo
 * step. The paste fixture opens three records; dump() prints seven of their fields, with '-' for
 * null, and the expectations compare that text.
 */
#include "editing/ClipboardTable.h"
#include "editing/PasteRecords.h"
#include "records/VantrelDataModule.h"

#include <gtest/gtest.h>

namespace {
// Rows as "cell|cell" lines, each with "@line" before it.
QByteArray describe(const TClipboardTable& t)
{
    QByteArray out;
    for (int r = 0; r < t.rowCount(); ++r) {
        out += '@' + QByteArray::number(t.lineOf(r)) + ' ';
        for (int c = 0; c < t.cellCount(r); ++c) {
            if (c > 0)
                out += '|';
            out += t.cell(r, c).toByteArray();
        }
        out += '\n';
    }
    return out;
}

struct ParseCase {
    const char* name;
    QByteArray text;
    QByteArray rows;
};

class ClipboardParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ClipboardParse, CellsAndLines)
{
    EXPECT_EQ(describe(TClipboardTable::parse(GetParam().text)), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardParse,
    ::testing::Values(
        ParseCase{"CrLf", "a\tb\r\nc\td\r\n", "@1 a|b\n@2 c|d\n"},
        ParseCase{"Lf", "a\tb\nc\td\n", "@1 a|b\n@2 c|d\n"},
        ParseCase{"Cr", "a\tb\rc\td\r", "@1 a|b\n@2 c|d\n"},
        ParseCase{"NoFinalLineEnd", "a\tb\r\nc\td", "@1 a|b\n@2 c|d\n"},
        ParseCase{"EmptyCellsKept", "a\t\t\r\n\tb\r\n", "@1 a||\n@2 |b\n"},
        ParseCase{"EmptyLinesSkipped", "a\r\n\r\n\r\nb\r\n\r\n", "@1 a\n@4 b\n"},
        ParseCase{"QuotedTabAndQuote", "\"x\ty\"\t\"say \"\"hi\"\"\"\r\n", "@1 x\ty|say \"hi\"\n"},
        ParseCase{"QuotedLineBreaksCountLines", "\"one\r\ntwo\"\tz\r\n\"3\n4\"\r\nlast", "@1 one\ntwo|z\n@3 3\n4\n@5 last\n"},
        ParseCase{"QuoteInsideAnUnquotedCellIsText", "6\" casing\tb\"c\r\n", "@1 6\" casing|b\"c\n"},
        ParseCase{"TextAfterTheClosingQuoteKept", "\"ab\"cd\te\r\n", "@1 abcd|e\n"},
        ParseCase{"QuotedEmptyCell", "\"\"\r\n", "@1 \n"},
        ParseCase{"Nothing", "", ""},
        ParseCase{"OnlyLineEnds", "\r\n\n\r", ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// Both field names and captions are listed, and several of them map to one field.
const TColumnNames kNames = {
    {"Global_ID", fiGlobal_ID},     {"Global ID", fiGlobal_ID}, {"Field_Pt_Name", fiField_Pt_Name},
    {"Well", fiField_Pt_Name},      {"Status", fiStatus},       {"GW_Meas_Date", fiGW_Meas_Date},
    {"Measured", fiGW_Meas_Date},   {"DTW", fiDTW},             {"Sheen", fiSheen},
    {"GW_Meas_Desc", fiGW_Meas_Desc}};

TEST(CaptionLine, FieldNamesAndCaptionsInAnyCaseAndOrder)
{
    // Matching ignores case and surrounding spaces. An empty or repeated column gets -1. If any
    // cell is not a name, as with "MW-1", or nothing is named at all, the result is empty and the
    // line is a record.
    const struct {
        QByteArray text;
        std::vector<int> fields;
    } cases[] = {
        {"global_id\tDTW\r\nA\t1\r\n", {fiGlobal_ID, fiDTW}},
        {"DTW\t GLOBAL ID \r\n1\tA\r\n", {fiDTW, fiGlobal_ID}},
        {"Well\t\tmeasured\r\n", {fiField_Pt_Name, -1, fiGW_Meas_Date}},
        {"DTW\tdtw\r\n", {fiDTW, -1}},
        {"MW-1\tDTW\r\n", {}},  // a value: the line is a record
        {"\t\r\nA\r\n", {}},    // nothing named
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captionFields(TClipboardTable::parse(c.text), kNames), c.fields) << c.text.constData();
}

TEST(PastedNumbers, AsAUserTypesThem)
{
    // With '.', ',' is read only as a thousands separator in groups of three: "1,234,567" reads,
    // but "1,23", "12,34.5" and ",5" do not. With ',', both "1,5" and "2.5" read, and "1,234.5" is
    // 1234.5. Empty text gives no value.
    const RegionalSettings dot("M/d/yyyy", '.', 2016);
    const RegionalSettings comma("d.M.yyyy", ',', 2016);
    const struct {
        const RegionalSettings& regional;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {dot, "12.5", 12.5},       {dot, "1,234.5", 1234.5},   {dot, "-1,000", -1000.0},
        {dot, "1,234,567", 1234567.0}, {dot, " 7 ", 7.0},      {dot, ".5", 0.5},
        {dot, "1,23", std::nullopt}, {dot, "12,34.5", std::nullopt}, {dot, ",5", std::nullopt},
        {dot, "1.2.3", std::nullopt}, {dot, "abc", std::nullopt}, {dot, "", std::nullopt},
        {comma, "1,5", 1.5},       {comma, "1,234.5", 1234.5}, {comma, "2.5", 2.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readPastedNumber(c.text, c.regional), c.value) << c.text;
}

// ReadBool ignores the key: when on, it returns true, and otherwise the caller's default.
class FillIn : public ISettingsReader {
public:
    bool ReadBool(const QString&, bool def) override { return on ? true : def; }
    bool on = false;
};

class PasteTest : public ::testing::Test {
protected:
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};
    TWellTable& t = dm.kbmVANTREL;
    FillIn settings;

    void SetUp() override
    {
        // The module keeps a pointer to the fixture's settings; TearDown clears it before the
        // fixture goes away.
        dm.setSettingsReader(&settings);
        dm.OpenDeliverableText(QStringLiteral("open.zip"),
                               "A\tMW-1\tDRY\t4/5/2016\r\nB\tMW-2\tDRY\t4/6/2016\t\t2.5\r\nC\tMW-3\tACT\t4/7/2016\r\n");
    }
    void TearDown() override { dm.setSettingsReader(nullptr); }

    // '-' marks a null field, so null can be told apart from empty text.
    QByteArray dump() const
    {
        QByteArray out;
        for (int row = 0; row < t.RecordCount(); ++row) {
            for (int f : {int(fiGlobal_ID), int(fiField_Pt_Name), int(fiStatus), int(fiGW_Meas_Date), int(fiDTW),
                          int(fiSheen), int(fiGW_Meas_Desc)}) {
                out += t.isNullAt(row, f) ? QByteArray("-") : t.displayTextAt(row, f);
                out += ' ';
            }
            out.chop(1);
            out += '\n';
        }
        return out;
    }
    // If a caption line is found, data starts at row 1 and the cells follow its columns; otherwise
    // fieldsWithoutCaption gives the columns. With no targetRows the records are appended.
    TPasteResult paste(const QByteArray& text, std::vector<int> targetRows = {},
                       std::vector<int> fieldsWithoutCaption = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date,
                                                                fiDTW, fiSheen, fiGW_Meas_Desc})
    {
        const TClipboardTable cells = TClipboardTable::parse(text);
        TPasteRequest request;
        request.cells = &cells;
        request.fields = captionFields(cells, kNames);
        request.firstRow = request.fields.empty() ? 0 : 1;
        if (request.fields.empty())
            request.fields = fieldsWithoutCaption;
        request.targetRows = std::move(targetRows);
        return pasteRecords(dm, request);
    }
};

const QByteArray kOpened = "A MW-1 DRY 4/5/2016 - - -\nB MW-2 DRY 4/6/2016 2.50 - -\nC MW-3 ACT 4/7/2016 - - -\n";

TEST_F(PasteTest, LinesWithoutCaptionAppendInTheGivenColumns)
{
    // D's date "2016-05-01" is accepted and shown "5/1/2016", and "1,234.5" becomes 1234.50. The
    // quoted cell keeps its tab, and E's missing cells stay null. firstRow 3 is the first pasted
    // record's table row, after the three opened ones.
    const TPasteResult r = paste("D\tMW-4\tDRY\t2016-05-01\t1,234.5\tN\t\"a\tb\"\r\nE\tMW-5\tINACT\t5/2/2016\r\n");
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.refusedCount, 0);
    EXPECT_EQ(r.firstRow, 3);
    EXPECT_EQ(dump(), kOpened + "D MW-4 DRY 5/1/2016 1234.50 N a\tb\nE MW-5 INACT 5/2/2016 - - -\n");
    EXPECT_EQ(dm.undoHistory.stepCount(), 1u);
    EXPECT_EQ(dm.undoHistory.undoName(), "Paste 2 records");
    dm.Undo();
    EXPECT_EQ(dump(), kOpened);
    EXPECT_FALSE(dm.IsDirty());
}

TEST_F(PasteTest, ACaptionLinePutsCellsInItsColumnsAndTheFillInKeepsWhatIsLeftEmpty)
{
    settings.on = true; // Global_ID of a new record: the last one stored
    // The second line's empty DTW cell stays null; only the empty Global_ID is filled, from the
    // last stored record, "C".
    const TPasteResult r = paste("dtw\tMEASURED\tWell\tstatus\r\n3\t6/1/2016\tMW-9\tDRY\r\n\t6/2/2016\tMW-8\tDRY\r\n");
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(dump(), kOpened + "C MW-9 DRY 6/1/2016 3.00 - -\nC MW-8 DRY 6/2/2016 - - -\n");
}

TEST_F(PasteTest, RefusedRecordsAreLeftOutAndListed)
{
    const TPasteResult r = paste("Global_ID\tField_Pt_Name\tStatus\tGW_Meas_Date\tDTW\tSheen\r\n"
                                 "D\tMW-4\tDRY\t13/45/2016\r\n"       // no such date
                                 "E\tMW-5\tDRY\t5/2/2016\t1,23\r\n"   // no number
                                 "F\tMW-6\tact\t5/3/2016\r\n"        // the Sheen rule
                                 "G\t\tDRY\t5/4/2016\r\n"            // required field empty
                                 "H\tMW-7\tDRY\t5/5/2016\t0.125\tN\r\n");
    EXPECT_EQ(r.stored, 1);
    ASSERT_EQ(r.refusedCount, 4);
    const std::vector<std::pair<int, QString>> want = {
        {2, QStringLiteral("'13/45/2016' is not a valid date")},
        {3, QStringLiteral("'1,23' is not a valid floating point value for field 'DTW'")},
        {4, QStringLiteral("Sheen cannot be blank if Status = 'ACT'.")},
        {5, QStringLiteral("Field 'Field_Pt_Name' must have a value")},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(r.refused[i].line, want[i].first);
        EXPECT_EQ(r.refused[i].record, int(i) + 1);
        EXPECT_EQ(r.refused[i].reason, want[i].second);
    }
    // Rounded by the rules as a typed value is.
    EXPECT_EQ(dump(), kOpened + "H MW-7 DRY 5/5/2016 .12 N -\n");
    // After the refusals, the table is left in Browse state.
    EXPECT_EQ(t.State(), TableState::Browse);
}

TEST_F(PasteTest, ABlockOverwritesTheGivenRecordsCellByCell)
{
    // Only Field_Pt_Name and DTW named; C's own Sheen rule refuses its edit.
    // A line's missing cells (X1 has no DTW cell) leave their fields alone.
    const TPasteResult r = paste("Field_Pt_Name\tDTW\r\nX1\r\nX2\t9\r\nX3\t1\r\nX4\t4\r\n", {1, 0, 2});
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(r.refusedCount, 1);
    EXPECT_EQ(r.refused[0].line, 4);
    EXPECT_EQ(dump(), "A X2 DRY 4/5/2016 9.00 - -\nB X1 DRY 4/6/2016 2.50 - -\nC MW-3 ACT 4/7/2016 - - -\n");
    EXPECT_EQ(dm.undoHistory.undoName(), "Paste 2 records");
    dm.Undo();
    EXPECT_EQ(dump(), kOpened);
}

TEST_F(PasteTest, StoppedByProgressKeepsWhatWasDone)
{
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += "N" + QByteArray::number(i) + "\tMW\tDRY\t1/1/2020\r\n";
    const TClipboardTable cells = TClipboardTable::parse(text);
    TPasteRequest request;
    request.cells = &cells;
    request.fields = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiGW_Meas_Date};
    int calls = 0;
    // Progress returns false once done reaches 500. The paste stops with 512 records stored, and
    // one Undo removes them all.
    request.progress = [&](int done, int total) {
        EXPECT_EQ(total, 1000);
        ++calls;
        return done < 500;
    };
    const TPasteResult r = pasteRecords(dm, request);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.stored, 512);
    EXPECT_EQ(t.RecordCount(), 3 + 512);
    dm.Undo();
    EXPECT_EQ(dump(), kOpened);
    EXPECT_GE(calls, 2);
}
} // namespace
