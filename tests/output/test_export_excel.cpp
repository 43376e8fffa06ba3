// Excel 97-2003 workbooks, read back by xlrd: typed cells, the worksheet's
// limits, long shared-string tables, and the note about rows left out.

#include "FakeGrid.h"
#include "ReaderRun.h"
#include "output/GridExport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QJsonObject firstSheet(const QString& path)
{
    const QJsonObject book = runReader("read_xls.py", {path}).object();
    const QJsonArray sheets = book.value("sheets").toArray();
    EXPECT_EQ(sheets.size(), 1);
    return sheets.first().toObject();
}

QJsonArray cell(const QJsonObject& sheet, int row, int column)
{
    return sheet.value("rows").toArray().at(row).toArray().at(column).toArray();
}

FakeGrid recordsGrid(int records, int columns)
{
    FakeGrid g;
    for (int c = 0; c < columns; ++c)
        g.columns.push_back({"C" + QByteArray::number(c), 64, fiGlobal_ID, Qt::AlignLeft});
    for (int r = 0; r < records; ++r) {
        std::vector<FakeCell> cells;
        for (int c = 0; c < columns; ++c)
            cells.push_back({QByteArray::number(r), double(r)});
        g.addRecord(std::move(cells));
    }
    return g;
}

} // namespace

TEST(ExcelDates, DaySerialsFollowTheSpreadsheetsNumbering)
{
    const struct {
        QDate date;
        double serial;
    } cases[] = {
        {QDate(1899, 12, 30), 0}, {QDate(1899, 12, 31), 0}, {QDate(1900, 1, 1), 1},  {QDate(1900, 2, 28), 59},
        {QDate(1900, 3, 1), 61},  {QDate(2000, 1, 1), 36526}, {QDate(2024, 1, 15), 45306},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excelDateSerial(c.date), c.serial) << c.date.toString(Qt::ISODate).toStdString();
}

// The name is chosen with the extension "Xls". The file is written as "wells.xls", and the sheet
// takes the file's name without its extension.
TEST(ExcelExport, XlrdReadsTypedCellsUnderTheFilesName)
{
    QTemporaryDir dir;
    FakeGrid grid = wellGrid();
    grid.addGroup("Status: ACT (2)");
    // The first record holds a comma inside text, an empty depth, a depth stored as the double
    // 1012 * 0.01 while its display text is "10.12", and a CRLF inside text. The second holds a
    // date early in 1900, a zero depth, an empty text, and the cp1252 bytes 0xE9 and 0x80.
    grid.addRecord({text("MW-01"), text("P,1"), text("ACT"), date("1/15/2024", QDate(2024, 1, 15)), noValue(),
                    depth(".50", 0.5), depth("3.00", 3), depth("10.12", 1012 * 0.01), text("N"), text("line one\r\nline two")});
    grid.addRecord({text("MW-02"), text("P2"), text("ACT"), date("2/28/1900", QDate(1900, 2, 28)), depth(".00", 0),
                    noValue(), noValue(), noValue(), text(""), text("caf\xe9 \x80")});
    const TExportResult result = exportGrid(TExportKind::Excel, dir.filePath("wells.Xls"), grid);
    EXPECT_EQ(QFileInfo(result.fileName).fileName(), QStringLiteral("wells.xls"));
    // Nothing is cut, so cut() is false and the note about rows left out is an empty string.
    EXPECT_FALSE(result.excel.cut());
    EXPECT_TRUE(excelCutMessage(result).isEmpty());

    const QJsonObject sheet = firstSheet(result.fileName);
    EXPECT_EQ(sheet.value("name").toString(), QStringLiteral("wells"));
    // There are four rows: the header, the group row and the two records. There are ten columns,
    // one for each well field.
    EXPECT_EQ(sheet.value("nrows").toInt(), 4);
    EXPECT_EQ(sheet.value("ncols").toInt(), 10);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(cell(sheet, 0, c), (QJsonArray{"text", kWellFields[size_t(grid.columnField(c))].name})) << c;

    // The group row: its text, one merged range over the row.
    EXPECT_EQ(cell(sheet, 1, 0), (QJsonArray{"text", "Status: ACT (2)"}));
    // xlrd gives a merged range as (first row, row after the last, first column, column after the
    // last). So {1, 2, 0, 10} is row 1, columns 0 to 9: one cell that spans the whole group row.
    EXPECT_EQ(sheet.value("merged").toArray(), (QJsonArray{QJsonArray{1, 2, 0, 10}}));

    // The depth in column 7 must equal the stored double 1012 * 0.01 exactly, not the text
    // "10.12". A cell with no value and an empty text both come back blank, not as empty text. The
    // cp1252 bytes 0xE9 and 0x80 come back as é and the euro sign.
    const struct {
        int row, column;
        QJsonArray value;
    } cells[] = {
        {2, 0, {"text", "MW-01"}},
        {2, 1, {"text", "P,1"}},
        {2, 3, {"date", 45306.0, QJsonArray{2024, 1, 15}}},
        {2, 4, {"blank", ""}},
        {2, 5, {"number", 0.5}},
        {2, 6, {"number", 3.0}},
        {2, 7, {"number", 1012 * 0.01}},
        {2, 8, {"text", "N"}},
        {2, 9, {"text", "line one\r\nline two"}},
        // A day of 1900's first two months, one lower than its count from
        // 30 December 1899; xlrd will not name such a day, the number is what counts.
        {3, 3, {"date", 59.0, QJsonValue()}},
        {3, 4, {"number", 0.0}},
        {3, 5, {"blank", ""}},
        {3, 8, {"blank", ""}},
        {3, 9, {"text", QString::fromUtf8("caf\u00e9 \u20ac")}},
    };
    for (const auto& c : cells)
        EXPECT_EQ(cell(sheet, c.row, c.column), c.value) << c.row << "," << c.column;
}

TEST(ExcelExport, LongSharedStringTablesContinueAcrossRecords)
{
    // 400 distinct 240-character texts (about 96 KB of strings), every
    // fifth one needing two bytes per character, cut across many records.
    QTemporaryDir dir;
    FakeGrid grid;
    grid.columns = {{"GW_Meas_Desc", 200, fiGW_Meas_Desc, Qt::AlignLeft}};
    std::vector<QString> expected;
    for (int r = 0; r < 400; ++r) {
        // Each text starts with its record number padded to four digits and a space, for example
        // "0007 ". This makes all 400 texts distinct, so none of them can be shared.
        QByteArray t = QByteArray::number(r).rightJustified(4, '0') + ' ';
        // The filler is "abcdefg ", which gives 5 + 30 × 8 = 245 bytes, cut to 240. For every
        // fifth record the filler is single 0x80 bytes, added up to exactly 240.
        while (t.size() < 240)
            t += (r % 5 == 0) ? "\x80" : "abcdefg ";
        t.truncate(240);
        grid.addRecord({{t, t}});
        // cp1252Text gives the characters xlrd should return: each 0x80 byte becomes the euro
        // sign.
        expected.push_back(cp1252Text(t));
    }
    const QString path = exportGrid(TExportKind::Excel, dir.filePath("long.xls"), grid).fileName;
    const QJsonObject sheet = firstSheet(path);
    // The header plus 400 records makes 401 rows. The assertion stops the test before it compares
    // rows the sheet does not have.
    ASSERT_EQ(sheet.value("nrows").toInt(), 401);
    for (int r = 0; r < 400; ++r)
        EXPECT_EQ(cell(sheet, r + 1, 0), (QJsonArray{"text", expected[size_t(r)]})) << r;
}

TEST(ExcelExport, AWorkbookHoldsTheHeaderAnd65535RecordsAndSaysHowManyWereLeftOut)
{
    QTemporaryDir dir;
    // After the header, 65,535 records fill the sheet. The further 1,234 records do not fit.
    const FakeGrid grid = recordsGrid(65535 + 1234, 2);
    const TExportResult result = exportGrid(TExportKind::Excel, dir.filePath("big.xls"), grid);
    // rowsWritten counts the header row: 1 + 65,535 = 65,536.
    EXPECT_EQ(result.excel.rowsWritten, 65536);
    EXPECT_EQ(result.excel.recordsLeftOut, 1234);
    // Counts in the note are written with thousands separators, and the file name is given in
    // full.
    EXPECT_EQ(excelCutMessage(result),
              QStringLiteral("The workbook %1 was written, but 1,234 records did not fit and were left out "
                             "(a worksheet holds at most 65,536 rows).")
                  .arg(result.fileName));

    const QJsonObject sheet = firstSheet(result.fileName);
    EXPECT_EQ(sheet.value("nrows").toInt(), 65536);
    // Row 65,535 is the last row. It holds record 65,534, because row 0 is the header, so its
    // number cell is 65534.0.
    EXPECT_EQ(cell(sheet, 65535, 1), (QJsonArray{"number", 65534.0}));

    // The text formats hold every record.
    const QString csv = exportGrid(TExportKind::Csv, dir.filePath("big.csv"), grid).fileName;
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every CSV row ends in CRLF, and these cells hold only digits. So the count is one for the
    // header plus one for each record: 66,770.
    EXPECT_EQ(f.readAll().count("\r\n"), 65535 + 1234 + 1);
}

TEST(ExcelExport, ColumnsBeyondTheSheetsLastAreLeftOutAndNamed)
{
    QTemporaryDir dir;
    // There are 300 columns against a limit of 256, so 44 are left out. With only two records, no
    // rows are left out.
    const TExportResult result = exportGrid(TExportKind::Excel, dir.filePath("wide.xls"), recordsGrid(2, 300));
    EXPECT_EQ(result.excel.columnsLeftOut, 44);
    EXPECT_EQ(result.excel.recordsLeftOut, 0);
    EXPECT_TRUE(excelCutMessage(result).endsWith(
        QStringLiteral("but 44 columns did not fit and were left out (a worksheet holds at most 256 columns).")))
        << excelCutMessage(result).toStdString();
    const QJsonObject sheet = firstSheet(result.fileName);
    EXPECT_EQ(sheet.value("ncols").toInt(), 256);
    // Column 255 is the last one kept. Its header is "C255", and row 2 (record 1) holds 1.0 there.
    EXPECT_EQ(cell(sheet, 0, 255), (QJsonArray{"text", "C255"}));
    EXPECT_EQ(cell(sheet, 2, 255), (QJsonArray{"number", 1.0}));
}

TEST(ExcelExport, AllRecordsThatFitAreWhole)
{
    QTemporaryDir dir;
    // Exactly 65,535 records plus the header fill all 65,536 rows. At this boundary nothing counts
    // as cut.
    const TExportResult result = exportGrid(TExportKind::Excel, dir.filePath("full.xls"), recordsGrid(65535, 1));
    EXPECT_FALSE(result.excel.cut());
    EXPECT_EQ(firstSheet(result.fileName).value("nrows").toInt(), 65536);
}

TEST(ExcelExport, DateCellsShowInTheGridsShortDatePattern)
{
    // The cases show how a pattern is turned into a format. M and MM become m and mm, each
    // separator is escaped with a backslash, and an empty pattern gives year-month-day.
    const struct {
        const char* pattern;
        const char* format;
    } cases[] = {
        {"M/d/yyyy", "m\\/d\\/yyyy"},
        {"dd.MM.yyyy", "dd\\.mm\\.yyyy"},
        {"yyyy-MM-dd", "yyyy\\-mm\\-dd"},
        {"", "yyyy\\-mm\\-dd"},
    };
    QTemporaryDir dir;
    FakeGrid grid;
    grid.columns = {{"GW_Meas_Date", 80, fiGW_Meas_Date, Qt::AlignRight}};
    // The date's display text is empty, so the cell's value can come only from the QDate.
    grid.addRecord({date("", QDate(2016, 4, 5))});
    for (const auto& c : cases) {
        EXPECT_EQ(excelDateFormat(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.format));
        // Every case writes to the same "d.xls", replacing the previous case's workbook. The last
        // argument carries the grid's short date pattern.
        const QString path = exportGrid(TExportKind::Excel, dir.filePath("d.xls"), grid, {QString::fromUtf8(c.pattern)}).fileName;
        const QJsonObject book = runReader("read_xls.py", {path}).object();
        EXPECT_EQ(book.value("userFormats").toObject().value("164").toString(), QString::fromUtf8(c.format));
        const QJsonObject sheet = book.value("sheets").toArray().first().toObject();
        // 2016-04-05 is serial 42465. 2016-01-01 is 42370, and 31 + 29 + 31 + 4 days follow.
        EXPECT_EQ(cell(sheet, 1, 0), (QJsonArray{"date", 42465.0, QJsonArray{2016, 4, 5}})) << c.pattern;
    }
}

TEST(ExcelExport, SheetNamesAreShortAndFreeOfReservedCharacters)
{
    const struct {
        QString title;
        QString sheet;
    } cases[] = {
        {"wells", "wells"},
        {"a[b]c:d*e?f/g\\h", "abcdefgh"},
        {QString(40, QLatin1Char('x')), QString(31, QLatin1Char('x'))},
        {QString(), "Sheet1"},
        {"'quoted'", "quoted"},
        {"''", "Sheet1"},
        {"[*?]", "Sheet1"},
        {"O'Brien's", "O'Brien's"},
        {"'[a]'", "a"},
        {QString(30, QLatin1Char('x')) + "'y", QString(30, QLatin1Char('x'))},
        {"'" + QString(31, QLatin1Char('x')), QString(31, QLatin1Char('x'))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excelSheetName(c.title), c.sheet) << c.title.toStdString();
}

TEST(ExcelExport, XlrdFindsTheSheetNamedAfterAnAwkwardFileName)
{
    const struct {
        const char* file;
        const char* sheet;
    } cases[] = {
        {"'quoted'.xls", "quoted"},
        {"wells [2024].xls", "wells 2024"},
        {"a*b?c:d.xls", "abcd"},
        {"'[]'.xls", "Sheet1"},
        {"O'Brien #2.xls", "O'Brien #2"},
    };
    const FakeGrid grid = recordsGrid(2, 2);
    // Each case gets a fresh folder, so the only workbook in it is the one this case wrote.
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = exportGrid(TExportKind::Excel, dir.filePath(QString::fromUtf8(c.file)), grid).fileName;
        const QJsonObject sheet = firstSheet(path);
        EXPECT_EQ(sheet.value("name").toString(), QString::fromUtf8(c.sheet)) << c.file;
        // Three rows are expected: the header and two records. Row 2 is record 1, so column 1
        // holds 1.0.
        EXPECT_EQ(sheet.value("nrows").toInt(), 3) << c.file;
        EXPECT_EQ(cell(sheet, 2, 1), (QJsonArray{"number", 1.0})) << c.file;
    }
}

TEST(ExcelExport, TheNoteAboutWhatWasLeftOutAgreesInNumber)
{
    // The note is built from the three counts alone. Singular counts take "record", "group row",
    // "column" and "was". Records and group rows share one clause, joined by "and", that names the
    // 65,536-row limit. A column clause with the 256-column limit follows after "; ".
    const struct {
        int records, groupRows, columns;
        const char* but;
    } cases[] = {
        {1, 0, 0, "1 record did not fit and was left out (a worksheet holds at most 65,536 rows)"},
        {2, 0, 0, "2 records did not fit and were left out (a worksheet holds at most 65,536 rows)"},
        {0, 1, 0, "1 group row did not fit and was left out (a worksheet holds at most 65,536 rows)"},
        {1, 1, 0, "1 record and 1 group row did not fit and were left out (a worksheet holds at most 65,536 rows)"},
        {1500, 3, 0, "1,500 records and 3 group rows did not fit and were left out (a worksheet holds at most 65,536 rows)"},
        {0, 0, 1, "1 column did not fit and was left out (a worksheet holds at most 256 columns)"},
        {0, 0, 44, "44 columns did not fit and were left out (a worksheet holds at most 256 columns)"},
        {1, 0, 1, "1 record did not fit and was left out (a worksheet holds at most 65,536 rows); "
                  "1 column did not fit and was left out (a worksheet holds at most 256 columns)"},
    };
    for (const auto& c : cases) {
        // Only the counts and the file name are set. No workbook is written for these cases.
        TExportResult result;
        result.fileName = QStringLiteral("/out/w.xls");
        result.excel.recordsLeftOut = c.records;
        result.excel.groupRowsLeftOut = c.groupRows;
        result.excel.columnsLeftOut = c.columns;
        EXPECT_EQ(excelCutMessage(result), QStringLiteral("The workbook /out/w.xls was written, but %1.").arg(QLatin1String(c.but)));
    }
    // When nothing is left out, the note is empty.
    EXPECT_TRUE(excelCutMessage(TExportResult{}).isEmpty());
}
