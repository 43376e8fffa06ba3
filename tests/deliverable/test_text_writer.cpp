/*
 * Tests for the tab-delimited export of the well table. Records are appended through the data
 * module's field objects, and WriteToText's output is checked byte for byte, read back through the
 * reader, and checked for its effects on the table's current row and edit state. Dates follow the
 * RegionalSettings pattern, while numbers are written with '.' whatever the regional separator is.
 * Value quoting is checked directly through appendFileText. The large-table test compares the
 * output against text the test builds on its own, row by row.
 */
#include "deliverable/TextWriter.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <gtest/gtest.h>

namespace {
class WriterTest : public ::testing::Test {
protected:
    // The fixture's regional decimal separator is ','. Any number written with ',' would show that
    // the writer had followed the user's settings instead of the file format.
    TVantrelDM dm{RegionalSettings("M/d/yyyy", ',', 2016)};
    TWellTable& t = dm.kbmVANTREL;

    // Appends and posts one record with a fixed name "MW-1" and status "ACT". numbers pairs field
    // indices with float values. desc is optional. sheen defaults to "N", so ACT records pass the
    // rule that Sheen cannot be blank.
    void add(const char* id, QDate date, std::initializer_list<std::pair<int, double>> numbers = {},
             const char* desc = nullptr, const char* sheen = "N")
    {
        t.Append();
        dm.kbmVANTRELGlobal_ID.SetAsString(id);
        dm.kbmVANTRELField_Pt_Name.SetAsString("MW-1");
        dm.kbmVANTRELStatus.SetAsString("ACT");
        dm.kbmVANTRELGW_Meas_Date.SetAsDate(date);
        // Numbers go through t.Field(index), not the named field objects, so a caller can set any
        // field by its index.
        for (auto [field, value] : numbers)
            t.Field(field).SetAsFloat(value);
        if (desc)
            dm.kbmVANTRELGW_Meas_Desc.SetAsString(desc);
        if (sheen)
            dm.kbmVANTRELSheen.SetAsString(sheen);
        // Without Post the record stays pending; the pending-record test shows that WriteToText
        // posts such a record itself.
        t.Post();
    }
};

TEST_F(WriterTest, ExactBytes)
{
    // Column order in the expected text: ID, name, status, date, DTFProd, DTW, Riser_Ht,
    // Tot_Depth, description, Sheen. A zero is written as "0", not as a blank. Unset fields become
    // empty cells. 12.3 is written in its shortest form, and M/d/yyyy gives "4/5/2016" without
    // padding.
    add("T0600100001", QDate(2016, 4, 5), {{fiDTW, 0}, {fiRiser_Ht, 12.3}, {fiTot_Depth, 100}}, "clear");
    add("T0600100002", QDate(1999, 12, 31), {{fiDTFProd, 0.5}, {fiDTW, 10.12}, {fiTot_Depth, -1.75}});
    // The user's decimal separator is ',', yet numbers carry '.'.
    EXPECT_EQ(dm.smeDelimitedVantrel.WriteToText(),
              "T0600100001\tMW-1\tACT\t4/5/2016\t\t0\t12.3\t100\tclear\tN\r\n"
              "T0600100002\tMW-1\tACT\t12/31/1999\t0.5\t10.12\t\t-1.75\t\tN\r\n");
}

TEST_F(WriterTest, EmptyTableWritesNothing)
{
    // An empty table gives zero bytes: no header line and no line break.
    EXPECT_EQ(dm.smeDelimitedVantrel.WriteToText().size(), 0);
}

TEST_F(WriterTest, DatesFollowTheRegionalPattern)
{
    // With "dd/MM/yyyy", April 5 is written as "05/04/2016". Six empty cells follow it (the four
    // depths, the description and the Sheen), and then CRLF.
    TVantrelDM gb{RegionalSettings("dd/MM/yyyy", '.', 2016)};
    gb.kbmVANTREL.Append();
    gb.kbmVANTRELGlobal_ID.SetAsString("A");
    gb.kbmVANTRELField_Pt_Name.SetAsString("B");
    gb.kbmVANTRELStatus.SetAsString("DRY");
    gb.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
    gb.kbmVANTREL.Post();
    EXPECT_EQ(gb.smeDelimitedVantrel.WriteToText(), "A\tB\tDRY\t05/04/2016\t\t\t\t\t\t\r\n");
}

TEST_F(WriterTest, CurrentRecordIsRestored)
{
    for (const char* id : {"A", "B", "C"})
        add(id, QDate(2016, 1, 1));
    // Row 1 is the middle record of three. After the write, the table must still be on that row
    // and back in Browse state.
    t.MoveTo(1);
    dm.smeDelimitedVantrel.WriteToText();
    EXPECT_EQ(t.CurrentRow(), 1);
    EXPECT_EQ(t.State(), TableState::Browse);
}

TEST_F(WriterTest, PendingRecordIsPostedOrItsErrorEndsTheWrite)
{
    add("A", QDate(2016, 1, 1));
    // An edit that was never posted is posted by the write, so the new ID "A2" begins the text.
    t.Edit();
    dm.kbmVANTRELGlobal_ID.SetAsString("A2");
    EXPECT_TRUE(dm.smeDelimitedVantrel.WriteToText().startsWith("A2\t"));
    t.Edit();
    // Clearing Sheen on an ACT record breaks the rule. The write throws EVantrelError instead of
    // producing text, and leaves the record in Edit with controls enabled so it can still be
    // corrected.
    dm.kbmVANTRELSheen.Clear();
    try {
        dm.smeDelimitedVantrel.WriteToText();
        FAIL() << "write went on";
    } catch (const EVantrelError& e) {
        EXPECT_EQ(e.message(), "Sheen cannot be blank if Status = 'ACT'.");
    }
    EXPECT_EQ(t.State(), TableState::Edit);
    EXPECT_FALSE(t.ControlsDisabled());
}

TEST_F(WriterTest, ValuesThatWouldNotSurviveAreQuoted)
{
    // The cases show when quoting applies. A tab, CR or LF anywhere, or a quote at the start or
    // end, wraps the value in quotes and doubles its inner quotes. So 6" becomes "6""", while 6"
    // casing is left as it is.
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"plain", "plain"},
        {"6\" casing", "6\" casing"},
        {"a\tb", "\"a\tb\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"\"quoted\"", "\"\"\"quoted\"\"\""},
        {"6\"", "\"6\"\"\""},
        {"", ""},
    };
    for (const auto& c : cases) {
        QByteArray out;
        // appendFileText appends to out, so starting from an empty array the result is exactly the
        // encoded value.
        appendFileText(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
    }
}

TEST_F(WriterTest, TextNeverBeginsWithAByteOrderMark)
{
    // Each ID begins with a byte order mark sequence. The writer quotes it, so the text starts
    // with '"'. Reading that text back must give one record whose ID keeps its leading bytes.
    for (const char* id : {"\xEF\xBB\xBFID", "\xFF\xFEID", "\xFE\xFFID"}) {
        TVantrelDM one{RegionalSettings("M/d/yyyy", '.', 2016)};
        one.kbmVANTREL.Append();
        one.kbmVANTRELGlobal_ID.SetAsString(id);
        one.kbmVANTRELField_Pt_Name.SetAsString("MW");
        one.kbmVANTRELStatus.SetAsString("DRY");
        one.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5));
        one.kbmVANTREL.Post();
        const QByteArray text = one.smeDelimitedVantrel.WriteToText();
        EXPECT_EQ(text, "\"" + QByteArray(id) + "\"\tMW\tDRY\t4/5/2016\t\t\t\t\t\t\r\n");
        TVantrelDM back{RegionalSettings("M/d/yyyy", '.', 2016)};
        back.smiDelimintedVantrel.ReadFromText(text);
        ASSERT_EQ(back.kbmVANTREL.RecordCount(), 1);
        EXPECT_EQ(back.kbmVANTREL.asStringAt(0, fiGlobal_ID), QByteArray(id));
    }
}

TEST_F(WriterTest, WrittenTextReadsBackToTheSameRecords)
{
    // Every storable character class: Windows-1252 letters, tabs, line
    // breaks, single quotes; values trimmed and without quote runs, since
    // reading trims and reduces those.
    const char* descs[] = {"caf\xE9 \x80 5 \xFF",     "tab\tinside",          "line\r\nbreak",
                           "lf\nbreak",              "cr\ronly",             "6\" casing",
                           "\"starts with quote",    "ends with quote\"",    "\"both\"",
                           "comma, and; semicolon",  "a\"b\tc",              "x"};
    // n runs from 1 to 12. The date is year 1970+n, month n%12+1 and day n%28+1; for n=12 that is
    // 1/13/1982, so every date is valid. Sheen is "Y" on odd n.
    int n = 0;
    for (const char* d : descs) {
        ++n;
        add(QByteArray("ID").append(QByteArray::number(n)).constData(), QDate(1970 + n, n % 12 + 1, n % 28 + 1),
            {{fiDTFProd, n * 1.25}, {fiTot_Depth, 12345678901234.56}}, d, n % 2 ? "Y" : "N");
    }
    // The quote is neither first nor last, so the writer leaves the ID unquoted, and the reader
    // must keep it as it is.
    add("Q\"1", QDate(2016, 4, 5), {}, "quote in the ID only", "N");
    const QByteArray text = dm.smeDelimitedVantrel.WriteToText();

    TVantrelDM back{RegionalSettings("M/d/yyyy", ',', 2016)};
    back.FImporting = true;
    back.smiDelimintedVantrel.ReadFromText(text);
    // On a count mismatch the whole written text is printed, to show where the rows went wrong.
    ASSERT_EQ(back.kbmVANTREL.RecordCount(), t.RecordCount()) << text.constData();
    // Every field of every row is compared as a string. A second write from the records read back
    // must then give the same bytes.
    for (int r = 0; r < t.RecordCount(); ++r)
        for (int f = 0; f < kWellFieldCount; ++f)
            EXPECT_EQ(back.kbmVANTREL.asStringAt(r, f), t.asStringAt(r, f)) << "row " << r << " field " << f;
    EXPECT_EQ(back.smeDelimitedVantrel.WriteToText(), text);
}
// Texts that once read into records which, saved and opened again, were not
// the same records.
TEST_F(WriterTest, ReadWriteReadKeepsTheRecords)
{
    // Each text is opened, written, opened again and written again. Both the records and the
    // second text must equal the first, so whatever the reader makes of these early-year dates
    // must be written in a form it reads back alike.
    const QByteArray texts[] = {
        "GW-1\tx\tACT\t0062-12-29\r\n",
        "GW-1\tx\tACT\t0100-12-29\r\nGW-2\tx\tACT\t12/29/0062\r\n",
    };
    for (const QByteArray& raw : texts) {
        TVantrelDM first{RegionalSettings("M/d/yyyy", '.', 2016)};
        first.OpenDeliverableText(QStringLiteral("in"), raw);
        const QByteArray written = first.smeDelimitedVantrel.WriteToText();
        TVantrelDM second{RegionalSettings("M/d/yyyy", '.', 2016)};
        second.OpenDeliverableText(QStringLiteral("in"), written);
        ASSERT_EQ(second.kbmVANTREL.RecordCount(), first.kbmVANTREL.RecordCount()) << raw.constData();
        for (int r = 0; r < first.kbmVANTREL.RecordCount(); ++r)
            for (int f = 0; f < kWellFieldCount; ++f)
                EXPECT_EQ(second.kbmVANTREL.asStringAt(r, f), first.kbmVANTREL.asStringAt(r, f))
                    << raw.constData() << " row " << r << " field " << f;
        EXPECT_EQ(second.smeDelimitedVantrel.WriteToText(), written) << raw.constData();
    }
}
} // namespace

// A large table is formatted in two parts at once; the text is the rows in
// table order all the same, each exactly once, both at the seam and at the
// ends. Rows of different lengths, so a part's text cannot be mistaken for
// another's.
TEST_F(WriterTest, LargeTablesWriteEveryRowOnceInOrder)
{
    // Each expected line is rebuilt independently. For i=0 that is
    // "T0\tMW-1\tDRY\t4/5/2016\t\t0\t\t\t\t\r\n". DTW is set only when i%3==0, as i/100 with up to
    // 10 significant digits (i=150 gives "1.5"). The dates cycle over 400 days.
    for (const int count : {20001, 45000}) {
        TVantrelDM big{RegionalSettings("M/d/yyyy", '.', 2016)};
        QByteArray expected;
        for (int i = 0; i < count; ++i) {
            big.kbmVANTREL.Append();
            const QByteArray id = "T" + QByteArray::number(i);
            big.kbmVANTRELGlobal_ID.SetAsString(id);
            big.kbmVANTRELField_Pt_Name.SetAsString("MW-1");
            big.kbmVANTRELStatus.SetAsString("DRY");
            big.kbmVANTRELGW_Meas_Date.SetAsDate(QDate(2016, 4, 5).addDays(i % 400));
            if (i % 3 == 0)
                big.kbmVANTRELDTW.SetAsFloat(i / 100.0);
            big.kbmVANTREL.Post();
            expected += id + "\tMW-1\tDRY\t" + QDate(2016, 4, 5).addDays(i % 400).toString(QStringLiteral("M/d/yyyy")).toLatin1()
                        + "\t\t" + (i % 3 == 0 ? QByteArray::number(i / 100.0, 'g', 10) : QByteArray()) + "\t\t\t\t\r\n";
        }
        EXPECT_EQ(big.smeDelimitedVantrel.WriteToText(), expected) << count << " rows";
    }
}
