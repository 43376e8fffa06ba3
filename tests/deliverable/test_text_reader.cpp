/*
 * Checks how the Vantrel data module's text readers turn delimited (tab or comma) and fixed-width
 * text into rows of the kbmVANTREL table. The checks cover which records are stored, refused or
 * skipped, the details and counts kept for records left out and for values cut, and the line and
 * record numbers these carry. The ReaderTest fixture's read helper reopens the table, sets
 * FImporting around the read and picks the reader. Its rows and column helpers turn the table back
 * into text through asStringAt, so expectations can be written as plain strings. Free tests drive
 * SplitFields and SplitRecords directly, and the final test checks that a two-thread read matches
 * a one-thread read.
 */
#include "deliverable/TextReader.h"
#include "records/VantrelDataModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace {
// A record as the tests write it: the stored values' plain texts.
using Row = QByteArrayList;

// Joins without any line end, so callers append "\r\n" or "\n" themselves when a record must be
// terminated.
QByteArray line(const QByteArrayList& values, char sep = '\t')
{
    return values.join(sep);
}

// Builds one fixed-width record from columns of 12, 15, 5, 10, 15, 15, 15, 15, 240 and 2
// characters, 344 in all. The fifth, seventh and eighth columns are always left blank, and dtw
// goes in the sixth column.
QByteArray fixedLine(const char* id, const char* name, const char* status, const char* date, const char* dtw,
                     const char* desc, const char* sheen)
{
    // leftJustified with truncate set pads with spaces or cuts, so each column is exactly its
    // width whatever the value's length.
    auto col = [](const char* v, int width) { return QByteArray(v).leftJustified(width, ' ', true); };
    return col(id, 12) + col(name, 15) + col(status, 5) + col(date, 10) + col("", 15) + col(dtw, 15) + col("", 15) +
           col("", 15) + col(desc, 240) + col(sheen, 2);
}

class ReaderTest : public ::testing::Test {
protected:
    // Every read in this fixture uses short dates of the form M/d/yyyy and '.' as the decimal
    // point.
    TVantrelDM dm{RegionalSettings("M/d/yyyy", '.', 2016)};

    // Reads as an open does: empty table, importing on, the chosen reader.
    void read(const QByteArray& text, char layout = '\t')
    {
        // Close then Open empties the table, so each read starts from nothing; several tests call
        // read more than once and count rows afresh.
        dm.kbmVANTREL.Close();
        dm.kbmVANTREL.Open();
        // The flag is on only for the read; the Sheen case in RecordsTheTableRefusesOrSkips shows
        // a rule that is relaxed while it is set.
        dm.FImporting = true;
        // 'F' selects the fixed-width reader; ',' selects the delimited reader with comma fields,
        // and any other value selects it with tab fields.
        if (layout == 'F') {
            dm.smiVantrel.ReadFromText(text);
        } else {
            dm.smiDelimintedVantrel.setFieldDelimiter(layout == ',' ? TSMImportFromText::fdComma
                                                                    : TSMImportFromText::fdTab);
            dm.smiDelimintedVantrel.ReadFromText(text);
        }
        dm.FImporting = false;
    }
    // Returns the reader that read would use for the same layout, so tests can inspect its lists
    // and counts afterwards.
    TSMImportFromText& reader(char layout) { return layout == 'F' ? dm.smiVantrel : dm.smiDelimintedVantrel; }
    // Renders each stored field as text; a null field renders as empty text, which is why tests
    // use isNullAt to tell null from an empty value.
    std::vector<Row> rows()
    {
        std::vector<Row> out;
        const TWellTable& t = dm.kbmVANTREL;
        for (int r = 0; r < t.RecordCount(); ++r) {
            Row row;
            for (int f = 0; f < kWellFieldCount; ++f)
                row << t.asStringAt(r, f);
            out.push_back(row);
        }
        return out;
    }
    QByteArrayList column(int field)
    {
        QByteArrayList out;
        for (const Row& r : rows())
            out << r[field];
        return out;
    }
};

// Ten tab-separated fields in table order: Global_ID, Field_Pt_Name, Status, GW_Meas_Date,
// DTFProd, DTW, Riser_Ht, Tot_Depth, GW_Meas_Desc, Sheen.
const QByteArray kRec1 = "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.5\t2.25\t40\tclear water\tN";
const QByteArray kRec2 = "T0600100002\tMW-2\tINACT\t4/6/2016\t\t\t\t\t\t";
const QByteArray kRec3 = "T0600100003\tMW-3\tDRY\t4/7/2016\t1.5\t\t\t\tdry\t";

TEST_F(ReaderTest, TabRecordsWithoutFinalLineEnd)
{
    // The third record has no line end and must still be stored.
    read(kRec1 + "\r\n" + kRec2 + "\r\n" + kRec3);
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], (Row{"T0600100001", "MW-1", "ACT", "4/5/2016", "", "12.5", "2.25", "40", "clear water", "N"}));
    EXPECT_EQ(r[2][fiDTFProd], "1.5");
    EXPECT_TRUE(dm.kbmVANTREL.isNullAt(1, fiGW_Meas_Desc));
    EXPECT_TRUE(reader('\t').leftOut().empty());
    EXPECT_EQ(dm.kbmVANTREL.CurrentRow(), 0); // ends on the first record
}

TEST_F(ReaderTest, BadRecordsLeftOutInFileOrderWithReasons)
{
    QByteArrayList lines;
    // Only the third record gets a date with month 13 and day 45; the other four must be stored in
    // file order.
    for (int i = 1; i <= 5; ++i)
        lines << line({"ID" + QByteArray::number(i), "MW", "DRY", i == 3 ? "13/45/2016" : "4/5/2016"});
    read(lines.join("\r\n"));
    EXPECT_EQ(column(fiGlobal_ID), (QByteArrayList{"ID1", "ID2", "ID4", "ID5"}));
    ASSERT_EQ(reader('\t').leftOut().size(), 1u);
    const LeftOutRecord& lo = reader('\t').leftOut()[0];
    // One line per record here, so the record number and the line number are both 3.
    EXPECT_EQ(lo.recordNo, 3);
    EXPECT_EQ(lo.line, 3);
    EXPECT_EQ(lo.message, "'13/45/2016' is not a valid date");
}

TEST_F(ReaderTest, RecordsTheTableRefusesOrSkips)
{
    const struct {
        QByteArray record;
        bool stored;
        const char* reason; // for a left-out record
    } cases[] = {
        {line({"A", "MW", "", "4/5/2016"}), false, "Field 'Status' must have a value"},
        {line({"A", "MW", "ACT", "4/5/2016"}), true, nullptr}, // Sheen rule is off while reading
        {line({"A", "MW", "DRY", "4/5/2016", "abc"}), false,
         "'abc' is not a valid floating point value for field 'DTFProd'"},
        {line({"A", "MW", "DRY", "4/5/2016", ""}), true, nullptr},
        {line({"", "MW", "DRY", "4/5/2016"}), false, "Field 'Global_ID' must have a value"},
        {line({"Global_ID", "Field_Pt_Name", "Status", "GW_Meas_Date", "DTFProd", "DTW", "Riser_Ht", "Tot_Depth",
               "GW_Meas_Desc", "Sheen"}),
         false, "Field 'GW_Meas_Date' must have a value"},
        {line({"A", "MW", "DRY", "4/5/2016", "", "", "", "", "", "", "extra", "more"}), true, nullptr},
        // Nothing is left of these numbers once ',' and '$' are removed.
        {line({"A", "MW", "DRY", "4/5/2016", "$"}), false, "'$' is not a valid floating point value for field 'DTFProd'"},
        {line({"A", "MW", "DRY", "4/5/2016", "", "$,"}), false, "'$,' is not a valid floating point value for field 'DTW'"},
        {line({"A", "MW", "DRY", "4/5/2016", "", "", "", ","}), false,
         "',' is not a valid floating point value for field 'Tot_Depth'"},
        // The general conversion takes the whole short form only.
        {line({"A", "MW", "DRY", "6/1"}), false, "'6/1' is not a valid date"},
        {line({"A", "MW", "DRY", "4 / 5 / 2016"}), false, "'4 / 5 / 2016' is not a valid date"},
        {line({"A", "MW", "DRY", "12/12/     083"}), false, "'12/12/     083' is not a valid date"},
        // Date parts that form no date, whatever valid time follows.
        {line({"A", "MW", "DRY", "13/5/2016 00:00"}), false, "'13/5/2016 00:00' is not a valid date"},
        {line({"A", "MW", "DRY", "1957-817 00:0:0"}), false, "'1957-817 00:0:0' is not a valid date"},
        {line({"A", "MW", "DRY", "21/1/ 0:0:1"}), false, "'21/1/ 0:0:1' is not a valid date"},
        // The hundredfold is exactly -2^63, which a 64-bit integer holds.
        {line({"A", "MW", "DRY", "4/5/2016", "", "-92233720368547758"}), true, nullptr},
    };
    // Each case is read alone and the table is reopened each time, so RecordCount is 0 or 1 per
    // case.
    for (const auto& c : cases) {
        read(c.record + "\r\n");
        EXPECT_EQ(dm.kbmVANTREL.RecordCount(), c.stored ? 1 : 0) << c.record.constData();
        if (!c.stored) {
            ASSERT_EQ(reader('\t').leftOut().size(), 1u) << c.record.constData();
            EXPECT_EQ(reader('\t').leftOut()[0].message, c.reason);
        }
    }
}

TEST_F(ReaderTest, SkipRuleAndBlankLines)
{
    // The leading blank line, the spaces line, the tab-only lines and the trailing blank line
    // vanish without counting. Nine tabs make ten empty fields. The all-zero line is the one
    // record counted as skipped.
    const QByteArray text = "\r\n" + kRec1 + "\r\n   \r\n\t\t\r\n" + QByteArray(9, '\t') + "\r\n0\t0\t0\t\t0.00\t0\r\n" +
                            kRec2 + "\r\n\r\n";
    read(text);
    EXPECT_EQ(column(fiGlobal_ID), (QByteArrayList{"T0600100001", "T0600100002"}));
    EXPECT_EQ(reader('\t').recordsSkipped(), 1); // blank lines are no records at all
    EXPECT_TRUE(reader('\t').leftOut().empty());
}

TEST_F(ReaderTest, FieldCountsAndMeasurementForms)
{
    // Zero in any form (0, 0.00, .0) is stored and reads back as "0". Missing trailing fields stay
    // null.
    read(line({"A", "MW", "DRY", "4/5/2016", "0", "0.00", ".0"}) + "\r\n" +
         line({"B", "MW", "DRY", "4/5/2016", "NULL", "null", "1,234.5", "$12.25"}));
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][fiDTFProd], "0");
    EXPECT_EQ(r[0][fiDTW], "0");
    EXPECT_EQ(r[0][fiRiser_Ht], "0");
    EXPECT_TRUE(dm.kbmVANTREL.isNullAt(0, fiTot_Depth));
    EXPECT_TRUE(dm.kbmVANTREL.isNullAt(0, fiSheen));
    EXPECT_TRUE(dm.kbmVANTREL.isNullAt(1, fiDTFProd));
    EXPECT_TRUE(dm.kbmVANTREL.isNullAt(1, fiDTW));
    EXPECT_EQ(r[1][fiRiser_Ht], "1234.5");
    EXPECT_EQ(r[1][fiTot_Depth], "12.25");
}

TEST_F(ReaderTest, ValuesAreRoundedAndTextsCutWithANote)
{
    // Global_ID is cut to 12 characters and Field_Pt_Name to 10; measurements are rounded to two
    // decimals, 12.345 to 12.35 and 0.125 to 0.12.
    read(line({"T0600100001XYZ", "MW-1-SHALLOW-01", "INACT", "4/5/2016", "12.345", "0.125"}) + "\r\n");
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][fiField_Pt_Name], "MW-1-SHALL");
    EXPECT_EQ(r[0][fiGlobal_ID], "T0600100001X");
    EXPECT_EQ(r[0][fiDTFProd], "12.35");
    EXPECT_EQ(r[0][fiDTW], "0.12");
    // Cuts are noted in field order within a record, and each keeps the original uncut value with
    // its record and line numbers.
    const auto& cuts = reader('\t').cutValues();
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].field, "Global_ID");
    EXPECT_EQ(cuts[1].field, "Field_Pt_Name");
    EXPECT_EQ(cuts[1].value, "MW-1-SHALLOW-01");
    EXPECT_EQ(cuts[1].recordNo, 1);
    EXPECT_EQ(cuts[1].line, 1);
}

TEST_F(ReaderTest, DetailsOfTheFirstThousandAndExactCounts)
{
    // 1,500 records left out and 300 records with four cut values each,
    // interleaved; a record left out keeps none of its cuts.
    const QByteArray cutRecord = line({"ID-1234567890", "NAME-123456", "INACTIVE", "4/5/2016", "", "", "", "", "", "NNN"});
    const QByteArray badRecord = line({"ID-1234567890", "MW", "DRY", "13/45/2016"});
    QByteArray text;
    int lineNo = 0, lastKeptBadLine = 0, lastKeptCutLine = 0, bad = 0, cut = 0;
    for (int i = 0; i < 1800; ++i) {
        ++lineNo;
        if (i % 6 == 0) {
            text += cutRecord + "\r\n";
            if (++cut == 250)
                lastKeptCutLine = lineNo; // its four cuts are the 997th to 1000th
        } else {
            text += badRecord + "\r\n";
            if (++bad == 1000)
                lastKeptBadLine = lineNo;
        }
    }
    read(text);
    const TSMImportFromText& r = reader('\t');
    // Only the 300 cut records are stored. Their 300 × 4 = 1200 cuts are all counted, though only
    // the first kKeptDetails details are kept.
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 300);
    EXPECT_EQ(r.leftOutCount(), 1500);
    ASSERT_EQ(r.leftOut().size(), TSMImportFromText::kKeptDetails);
    EXPECT_EQ(r.leftOut().front().line, 2);
    EXPECT_EQ(r.leftOut().back().line, lastKeptBadLine);
    EXPECT_EQ(r.leftOut().back().message, "'13/45/2016' is not a valid date");
    EXPECT_EQ(r.cutValueCount(), 1200);
    ASSERT_EQ(r.cutValues().size(), TSMImportFromText::kKeptDetails);
    EXPECT_EQ(r.cutValues().back().line, lastKeptCutLine);
    EXPECT_EQ(r.cutValues().back().field, "Sheen");
    EXPECT_EQ(r.cutValues().back().value, "NNN");

    // A second read starts the lists and counts afresh.
    read(kRec1 + "\r\n" + badRecord + "\r\n");
    EXPECT_EQ(r.leftOutCount(), 1);
    EXPECT_EQ(r.leftOut().size(), 1u);
    EXPECT_EQ(r.cutValueCount(), 0);
    EXPECT_TRUE(r.cutValues().empty());
}

TEST_F(ReaderTest, CommaLayoutQuoting)
{
    // Quotes group commas, and a doubled quote gives one quote. "1,234.5" is read as 1234.5 once
    // its comma is dropped. The comma just before the closing quote of the third record's
    // description does not survive.
    read("A,MW,DRY,4/5/2016,\"1,234.5\",,,,\"a, b, c\",N\r\n"
         "B,MW,DRY,4/5/2016,,,,,\"a\"\"b\",\r\n"
         "C,MW,DRY,4/5/2016,,,,,\"ends in comma,\",\r\n",
         ',');
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0][fiDTFProd], "1234.5");
    EXPECT_EQ(r[0][fiGW_Meas_Desc], "a, b, c");
    EXPECT_EQ(r[0][fiSheen], "N");
    EXPECT_EQ(r[1][fiGW_Meas_Desc], "a\"b");
    EXPECT_EQ(r[2][fiGW_Meas_Desc], "ends in comma");
}

TEST_F(ReaderTest, QuotedLineBreakStaysInTheValue)
{
    // The quoted CRLF is part of the description, not a record end, so B is still the second
    // record.
    read("A\tMW\tDRY\t4/5/2016\t\t\t\t\t\"two\r\nlines\"\tN\r\nB\tMW\tDRY\t4/5/2016\r\n");
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][fiGW_Meas_Desc], "two\r\nlines");
    EXPECT_EQ(r[1][fiGlobal_ID], "B");
    // A record after a quoted line break starts one line further down.
    read("A\tMW\tDRY\t4/5/2016\t\t\t\t\t\"two\r\nlines\"\r\nB\tMW\tDRY\tbad\r\n");
    ASSERT_EQ(reader('\t').leftOut().size(), 1u);
    EXPECT_EQ(reader('\t').leftOut()[0].line, 3);
    EXPECT_EQ(reader('\t').leftOut()[0].recordNo, 2);
}

TEST_F(ReaderTest, WrongDelimiterAndWrongReader)
{
    // A tab record read as comma-delimited is one field.
    read(kRec1 + "\r\n", ',');
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 0);
    ASSERT_EQ(reader(',').leftOut().size(), 1u);
    EXPECT_EQ(reader(',').leftOut()[0].message, "Field 'Field_Pt_Name' must have a value");
    // A comma record read by the fixed-width reader is taken by columns.
    read("T0600100001,MW-1,ACT,4/5/2016,,,,,,N\r\n", 'F');
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 0);
    ASSERT_EQ(reader('F').leftOut().size(), 1u);
}

TEST_F(ReaderTest, FixedWidthLayout)
{
    const QByteArray a = fixedLine("T0600100001", "MW-1-SHALLOW-01", "ACT", "4/5/2016", "12.5", "clear", "N");
    // Leading spaces are trimmed from the name, and a zero-padded date is accepted.
    const QByteArray b = fixedLine("T0600100002", "  MW-2", "DRY", "04/06/2016", "", "", "Y");
    // 344 is the sum of all column widths in fixedLine.
    ASSERT_EQ(a.size(), 344);
    read(a + "\r\n" + b + "\r\n", 'F');
    auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (Row{"T0600100001", "MW-1-SHALL", "ACT", "4/5/2016", "", "12.5", "", "", "clear", "N"}));
    EXPECT_EQ(r[1][fiField_Pt_Name], "MW-2");
    EXPECT_EQ(r[1][fiSheen], "Y");
    // Back to back without line ends: one record from the first 344 characters.
    read(a + b, 'F');
    r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][fiGlobal_ID], "T0600100001");
    // A line of 342 characters has no Sheen.
    read(a.left(342), 'F');
    r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(dm.kbmVANTREL.isNullAt(0, fiSheen));
}

TEST_F(ReaderTest, EmptyTextGivesEmptyTable)
{
    // Empty text, a bare line end and a spaces-only line all give no rows and no left-out records.
    for (const char* text : {"", "\r\n", " \r\n\r\n"}) {
        read(text);
        EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 0);
        EXPECT_TRUE(reader('\t').leftOut().empty());
    }
}

TEST_F(ReaderTest, PrefilledGlobalIdIsReplacedByTheValueRead)
{
    // Every boolean setting reads as true, so whatever option turns on prefilling a Global_ID is
    // on for this read.
    struct AlwaysTrue : ISettingsReader {
        bool ReadBool(const QString&, bool) override { return true; }
    } settings;
    dm.setSettingsReader(&settings);
    dm.FLastGlobalID = "PREFILL";
    // The prefilled ID must not replace a value read from the text, nor rescue the second record,
    // whose ID is empty.
    read(line({"A", "MW", "DRY", "4/5/2016"}) + "\r\n" + line({"", "MW", "DRY", "4/5/2016"}));
    EXPECT_EQ(column(fiGlobal_ID), (QByteArrayList{"A"}));
    EXPECT_EQ(reader('\t').leftOut().size(), 1u);
    // settings lives only in this test, so the module must not keep a pointer to it afterwards.
    dm.setSettingsReader(nullptr);
}

TEST_F(ReaderTest, Utf16AndUtf8Texts)
{
    const QString text = QString::fromLatin1(kRec1 + "\r\n") + QStringLiteral("B\tMW\tDRY\t4/5/2016\t\t\t\t\tcaf\u00e9 \u20ac5\tN\r\n");
    // Byte-order marks: FF FE for UTF-16 little-endian, FE FF for big-endian.
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        le.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        be.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    }
    // UTF-8 with its byte-order mark EF BB BF.
    const QByteArray utf8 = "\xEF\xBB\xBF" + text.toUtf8();
    for (const QByteArray& raw : {le, be, utf8}) {
        read(raw);
        const auto r = rows();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0][fiGlobal_ID], "T0600100001");
        // The description is stored as single bytes: é as 0xE9 and € as 0x80, as in Windows-1252.
        // The literal is split so the hex escape does not swallow the '5'.
        EXPECT_EQ(r[1][fiGW_Meas_Desc], "caf\xE9 \x80" "5");
    }
}

// ---- line ends, stray quotes, dates of other programs, long records

TEST_F(ReaderTest, LoneLineFeedEndsARecordButLoneCarriageReturnDoesNot)
{
    // A lone LF ends records just as CRLF does.
    read(kRec1 + "\n" + kRec2 + "\n" + kRec3 + "\n");
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 3);
    // The "\r" and "\n" appended together make one CRLF end, while the lone CR inside the
    // description stays in the value.
    read(line({"A", "MW", "DRY", "4/5/2016", "", "", "", "", "one\rtwo"}) + "\r" + "\n");
    ASSERT_EQ(dm.kbmVANTREL.RecordCount(), 1);
    EXPECT_EQ(rows()[0][fiGW_Meas_Desc], "one\rtwo");
    // Line numbers count LF line ends.
    read(kRec1 + "\n\n" + line({"X", "MW", "DRY", "bad"}) + "\r\n");
    ASSERT_EQ(reader('\t').leftOut().size(), 1u);
    EXPECT_EQ(reader('\t').leftOut()[0].line, 3);
    EXPECT_EQ(reader('\t').leftOut()[0].recordNo, 2);
}

TEST_F(ReaderTest, UnbalancedQuoteIsAnOrdinaryCharacter)
{
    // The tab layout has a single quote in the description; it must neither join lines nor swallow
    // the next field.
    const QByteArray inch = line({"A", "MW", "DRY", "4/5/2016", "", "", "", "", "6\" casing, cracked", "N"});
    const QByteArray other = line({"B", "MW", "DRY", "4/5/2016", "", "", "", "", "2\" cap", "Y"});
    read(inch + "\r\n" + other + "\r\n");
    auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][fiGW_Meas_Desc], "6\" casing, cracked");
    EXPECT_EQ(r[0][fiSheen], "N");
    EXPECT_EQ(r[1][fiGW_Meas_Desc], "2\" cap");
    // The same in the comma layout, and a quote opening a field with no partner.
    read("A,MW,DRY,4/5/2016,,,,,6\" casing,N\r\nB,MW,DRY,4/5/2016,,,,,\"open,Y\r\n", ',');
    r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][fiGW_Meas_Desc], "6\" casing");
    EXPECT_EQ(r[1][fiGW_Meas_Desc], "open"); // a leading quote is still removed
    EXPECT_EQ(r[1][fiSheen], "Y");
    // Balanced quotes within one line still group.
    read("A,MW,DRY,4/5/2016,,,,,say \"a,b\" ok,N\r\n", ',');
    r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][fiGW_Meas_Desc], "say \"a,b\" ok");
}

TEST_F(ReaderTest, DatesOtherProgramsWrite)
{
    const struct {
        const char* value;
        QDate stored; // invalid: left out
    } cases[] = {
        {"2016-04-05", QDate(2016, 4, 5)},          {"2016-4-5", QDate(2016, 4, 5)},
        {"20160405", QDate(2016, 4, 5)},            {"2016-01-01 08:05:09", QDate(2016, 1, 1)},
        {"2016-01-01T08:05", QDate(2016, 1, 1)},    {"2016-02-30", QDate()},
        {"2016-01-01 25:00", QDate()},              {"4/5/2016", QDate(2016, 4, 5)},
        {"13/5/2016", QDate()},                     {"GW_Meas_Date", QDate()},
        {"4/5/2016 10:30:00", QDate(2016, 4, 5)},
        {"4/5/2016 0:0:1", QDate(2016, 4, 5)},      {"10:30:00", QDate(2000, 10, 30)},
        {"10:30", QDate()},                         {"13/45/2016 10:30", QDate()},
        {"12/12/0083", QDate(1983, 12, 12)}, // the parts' integers: 83 is in the two-digit window
        // Saved as 12/29/0062 this would read back as 2062.
        {"0062-12-29", QDate()},                    {"0100-12-29", QDate(100, 12, 29)},
    };
    for (const auto& c : cases) {
        // No line end is added, so each case is a final record without a line end.
        read(line({"A", "MW", "DRY", c.value}));
        if (c.stored.isValid()) {
            ASSERT_EQ(dm.kbmVANTREL.RecordCount(), 1) << c.value;
            // Stored dates are compared through the record's Julian day number.
            EXPECT_EQ(QDate::fromJulianDay(dm.kbmVANTREL.recordAt(0).julianDay), c.stored) << c.value;
        } else {
            EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 0) << c.value;
        }
    }
}

TEST_F(ReaderTest, RegionalShortFormFallsThroughToTheGeneralConversion)
{
    // A second module with a dd.MM.yyyy short date and ',' as decimal point, read without the
    // fixture helper.
    TVantrelDM de{RegionalSettings("dd.MM.yyyy", ',', 2016)};
    // The new module's table is used as created; only the importing flag is set before reading.
    de.FImporting = true;
    de.smiDelimintedVantrel.ReadFromText(line({"A", "MW", "DRY", "05.04.2016", "1.5"}));
    ASSERT_EQ(de.kbmVANTREL.RecordCount(), 1);
    EXPECT_EQ(QDate::fromJulianDay(de.kbmVANTREL.recordAt(0).julianDay), QDate(2016, 4, 5));
    // The measurement comes from "1.5" even though this module's decimal point is ','.
    EXPECT_EQ(de.kbmVANTREL.recordAt(0).meas[0], 1.5); // '.' whatever the locale
}

TEST_F(ReaderTest, NoLimitOnRecordLength)
{
    const QByteArray longDesc(50000, 'x');
    // A 50,000-character field must be read whole, then cut to 240, with the Sheen after it still
    // in place.
    read(line({"A", "MW", "DRY", "4/5/2016", "", "", "", "", longDesc, "N"}) + "\r\n" + kRec2);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][fiGW_Meas_Desc], QByteArray(240, 'x'));
    EXPECT_EQ(r[0][fiSheen], "N");
}


// The table's share of an open's memory: the shortest records cost little
// more than their text, whatever the line count (fixed rows of 88 bytes
// took 5.5 times the text).
TEST_F(ReaderTest, TableHoldsShortRecordsInLittleMoreThanTheirText)
{
    // Each record is 16 bytes, so the text is 3,200,000 bytes and the storage limit is 5/4 of
    // that, 4,000,000 bytes.
    constexpr int kRecords = 200000;
    const QByteArray text = QByteArray("A\tB\tC\t4/5/2016\r\n").repeated(kRecords);
    read(text);
    const TWellTable& t = dm.kbmVANTREL;
    ASSERT_EQ(t.RecordCount(), kRecords);
    EXPECT_LE(t.storageBytes(), std::size_t(text.size()) * 5 / 4);
    EXPECT_EQ(t.asStringAt(kRecords - 1, fiStatus), "C");
    EXPECT_EQ(t.asStringAt(kRecords - 1, fiGW_Meas_Date), "4/5/2016");
    // Fields past the fourth are absent in every record here, so they are null.
    EXPECT_TRUE(t.isNullAt(kRecords - 1, fiDTW));
}

// ---- the splitters on their own

TEST(SplitFields, QuirksOfTheFieldSplitter)
{
    const struct {
        const char* record;
        QByteArrayList fields;
    } cases[] = {
        {"a\tb\tc", {"a", "b", "c"}},
        {"a\t\tb", {"a", "", "b"}},
        {"\ta", {"", "a"}},
        {"a\t", {"a", ""}},
        {"\"a\tb\"\tc", {"a\tb", "c"}},
        {"x\"", {"x"}},           // a trailing quote is removed
        {"\"\"\tb", {"", "b"}},   // empty quoted field
        {"6\" pipe\tN", {"6\" pipe", "N"}},
        {"\"6\"\"\"\tN", {"6\"\"", "N"}}, // runs are reduced later, by the value pipeline
        {"a\t\"b\"", {"a", "b"}},
    };
    // The same vector is reused for every case; the expectations require each call to leave only
    // that record's fields in it.
    std::vector<FieldSpan> spans;
    for (const auto& c : cases) {
        const QByteArrayView r(c.record);
        SplitFields(r, '\t', spans);
        QByteArrayList got;
        for (const FieldSpan& f : spans)
            got << (f.start <= f.end && f.end < r.size() ? r.sliced(f.start, f.end - f.start + 1).toByteArray()
                                                         : QByteArray());
        EXPECT_EQ(got, c.fields) << c.record;
    }
}

TEST(SplitRecords, LinesAndQuotes)
{
    const struct {
        const char* text;
        QByteArrayList records;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a\rb"}},
        {"\"a\r\nb\"\r\nc", {"\"a\r\nb\"", "c"}},
        {"6\" x\r\ny\r\n", {"6\" x", "y"}},
        {"a\t\"b\r\nc\"\"d\"\r\ne", {"a\t\"b\r\nc\"\"d\"", "e"}},
        {" \r\n\t\r\nz", {"z"}},
        {"\"never closed\r\nnext", {"\"never closed", "next"}},
    };
    for (const auto& c : cases) {
        const QByteArrayView t(c.text);
        QByteArrayList got;
        // Each span gives a start and a length within the text. CRLF or a lone LF ends a record,
        // and a lone CR does not. A quoted line end stays inside the record, lines of only spaces
        // or tabs are dropped, and a quote never closed does not swallow the next line.
        for (const RecordSpan& s : SplitRecords(t, '\t'))
            got << t.sliced(s.start, s.length).toByteArray();
        EXPECT_EQ(got, c.records) << c.text;
    }
}
} // namespace

// A large text is read on two threads, records converted on one and
// appended on the other in batches: the table, the records left out, the
// values cut and every count come out as the read on one thread gives them.
// Each text mixes records the table takes, refuses (a bad date, a missing
// key), skips (only zeros), values too long,
// quoted sections over line ends and doubled quotes, blank lines and line
// ends of each kind, over many batches and with a byte-order mark.
TEST_F(ReaderTest, ReadOnTwoThreadsAsOnOne)
{
    // Fourteen kinds of line; with three line ends cycling and 14 and 3 sharing no factor, each
    // kind meets each line end.
    const QByteArray parts[] = {
        kRec1,
        kRec2,
        "T06\tMW-9\tACT\t13/45/2016\t\t1\t\t\t\t",                                // not a date
        "\tMW-9\tACT\t4/5/2016\t\t1\t\t\t\t",                                     // no key
        "\t\t\t\t\t\t\t\t\t",                                                      // blank: dropped
        "0\t0\t\t\t0\t\t\t\t\t",                                                   // only zeros: skipped
        "T0600100004\tMW-4\tACT\t4/8/2016\t\t\t\t\t\"one\r\ntwo \"\"quoted\"\" three\"\tN", // line ends inside
        "T0600100005\tMW-NAME-FAR-TOO-LONG-FOR-ITS-FIELD\tACT\t4/9/2016\t\t3.5\t\t\t" + QByteArray(300, 'd') + "\t",
        "T0600100006\tMW-6\tDRY\t2016-04-10\t\t\t\t\t6\" casing\tY",
        "",
        "   ",
        "T0600100007\tMW-7\tACT\t4/11/16\t1.234\t-2\t\t\tGW_Meas_Desc\tN",
        "T0600100008\tMW-8\tDRY\t4/12/2016\t\t1e300\t\t\t\t",                 // cannot be rounded
        "T0600100009\tMW-9\tACT\t4/13/2016\t\t1\t\t\t\t",                      // no Sheen: taken while reading
    };
    const char* const ends[] = {"\r\n", "\n", "\r\n\r\n"};
    for (const bool mark : {false, true}) {
        QByteArray text = mark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (int i = 0; i < 15000; ++i) {
            QByteArray record = parts[i % std::size(parts)];
            // Keys kept apart, so the table takes what it would take once.
            if (record.startsWith("T06"))
                record.replace(0, 3, "T" + QByteArray::number(100000 + i));
            text += record + ends[i % 3];
        }
        struct Result {
            std::vector<Row> rows;
            std::vector<std::tuple<int, int, QString>> leftOut;
            std::vector<std::tuple<int, int, QByteArray, QByteArray>> cut;
            qsizetype leftOutCount, cutCount;
            int stored, skipped, current;
        };
        // Reads the same text with the given setting and gathers everything compared below: the
        // rows, the kept details, the counts and the current row.
        const auto readWith = [&](qsizetype threadedFrom) {
            reader('\t').setThreadedFrom(threadedFrom);
            read(text);
            Result r{rows(), {}, {}, reader('\t').leftOutCount(), reader('\t').cutValueCount(),
                     reader('\t').recordsStored(), reader('\t').recordsSkipped(), dm.kbmVANTREL.CurrentRow()};
            for (const LeftOutRecord& l : reader('\t').leftOut())
                r.leftOut.emplace_back(l.recordNo, l.line, l.message);
            for (const CutValue& c : reader('\t').cutValues())
                r.cut.emplace_back(c.recordNo, c.line, c.field, c.value);
            return r;
        };
        // The largest qsizetype keeps the read on one thread; 0 sends it to the two-thread path.
        const Result one = readWith(std::numeric_limits<qsizetype>::max());
        const Result two = readWith(0);
        // Puts the reader back on its default setting before the checks.
        reader('\t').setThreadedFrom(TSMImportFromText::kThreadedFrom);
        // These guards make sure the text really produces many stored, left-out, cut and skipped
        // records, more than the details kept, before the two reads are compared.
        ASSERT_GT(one.stored, 4000) << mark;
        ASSERT_GT(one.leftOutCount, 1000) << mark; // more than the details kept
        ASSERT_GT(one.cutCount, 1000) << mark;
        ASSERT_GE(one.skipped, 1000) << mark;
        EXPECT_EQ(two.rows, one.rows) << mark;
        EXPECT_EQ(two.leftOut, one.leftOut) << mark;
        EXPECT_EQ(two.cut, one.cut) << mark;
        EXPECT_EQ(two.leftOutCount, one.leftOutCount) << mark;
        EXPECT_EQ(two.cutCount, one.cutCount) << mark;
        EXPECT_EQ(two.stored, one.stored) << mark;
        EXPECT_EQ(two.skipped, one.skipped) << mark;
        EXPECT_EQ(two.current, one.current) << mark;
    }
}
