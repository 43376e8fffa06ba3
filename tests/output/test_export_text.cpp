// Delimited text, HTML and XML exports: the bytes we write, and what real
// readers (Python's csv and html.parser, xsltproc) make of them.

#include "FakeGrid.h"
#include "ReaderRun.h"
#include "output/GridExport.h"
#include "output/XmlExport.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three columns, the awkward texts of real descriptions, a group row.
FakeGrid threeColumns()
{
    FakeGrid g;
    // DTW is the only right-aligned column. This decides the ALIGN, Align and style class of its
    // data cells in the HTML and XML tests.
    g.columns = {{"Field_Pt_Name", 80, fiField_Pt_Name, Qt::AlignLeft},
                 {"DTW", 60, fiDTW, Qt::AlignRight},
                 {"GW_Meas_Desc", 200, fiGW_Meas_Desc, Qt::AlignLeft}};
    // The group row comes first. It is followed by a record with a comma in its text and a record
    // with an empty depth, quotes and a CRLF.
    g.addGroup("Status: ACT (2)");
    g.addRecord({text("MW-1"), depth(".50", 0.5), text("silt, then clay")});
    g.addRecord({text("MW-2"), noValue(), text("say \"hi\"\r\nnext line")});
    return g;
}

// The well grid with one record of each kind a reader has to survive.
FakeGrid awkwardWells()
{
    FakeGrid g = wellGrid();
    g.addGroup("Status: ACT (2)");
    // This record holds a comma, a negative depth, and a description with a CRLF, quotes and a
    // comma. The next record holds a tab and the cp1252 bytes 0xE9 and 0x80. The last record
    // leaves every field but the first four empty.
    g.addRecord({text("MW-01"), text("P,1"), text("ACT"), date("1/15/2024", QDate(2024, 1, 15)), noValue(),
                 depth(".50", 0.5), depth("3.00", 3), depth("-1.50", -1.5), text("N"), text("line one\r\nline \"two\", end")});
    g.addRecord({text("MW-02"), text("P2"), text("ACT"), date("2/1/2024", QDate(2024, 2, 1)), depth(".00", 0),
                 noValue(), noValue(), noValue(), text("Y"), text("caf\xe9 \x80 5\tm")});
    g.addGroup("Status: INACT (1)");
    g.addRecord({text("MW-03"), text("P3"), text("INACT"), date("3/1/2024", QDate(2024, 3, 1)), noValue(), noValue(),
                 noValue(), noValue(), text(""), text("")});
    return g;
}

// What the grid shows, row by row, as a reader should find it.
std::vector<QStringList> expectedRows(const FakeGrid& g)
{
    std::vector<QStringList> rows;
    QStringList header;
    for (int c = 0; c < g.columnCount(); ++c)
        header << QString::fromLatin1(g.headerText(c));
    rows.push_back(header);
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.columnCount(); ++c)
            row << (g.isGroupRow(r) ? (c == 0 ? cp1252Text(g.groupText(r)) : QString()) : cp1252Text(g.cellText(r, c)));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// CSV quotes only fields that hold a comma, a quote or a line break, and doubles any inner quote.
// Group-row padding and empty cells are empty fields, and every row ends in CRLF.
TEST(DelimitedExport, WritesQuotedFieldsOnlyWhereAReaderNeedsThem)
{
    QTemporaryDir dir;
    const QString csv = exportGrid(TExportKind::Csv, dir.filePath("wells.CSV"), threeColumns()).fileName;
    EXPECT_EQ(fileBytes(csv), QByteArray("Field_Pt_Name,DTW,GW_Meas_Desc\r\n"
                                       "Status: ACT (2),,\r\n"
                                       "MW-1,.50,\"silt, then clay\"\r\n"
                                       "MW-2,,\"say \"\"hi\"\"\r\nnext line\"\r\n"));
    const QString tab = exportGrid(TExportKind::Tab, dir.filePath("wells.tab"), threeColumns()).fileName;
    // With tabs as delimiters, "silt, then clay" needs no quotes. The field with quotes and a CRLF
    // is still quoted.
    EXPECT_EQ(fileBytes(tab), QByteArray("Field_Pt_Name\tDTW\tGW_Meas_Desc\r\n"
                                       "Status: ACT (2)\t\t\r\n"
                                       "MW-1\t.50\tsilt, then clay\r\n"
                                       "MW-2\t\t\"say \"\"hi\"\"\r\nnext line\"\r\n"));
}

TEST(DelimitedExport, PythonsCsvModuleReadsBackTheRowsTheGridShows)
{
    QTemporaryDir dir;
    const FakeGrid grid = awkwardWells();
    for (const TExportKind kind : {TExportKind::Csv, TExportKind::Tab}) {
        // The chosen name "wells" has no extension, so each kind appends its own and the two
        // exports are separate files.
        const QString path = exportGrid(kind, dir.filePath("wells"), grid).fileName;
        const QJsonArray rows = runReader("read_csv.py", {path, exportExtension(kind)}).array();
        const std::vector<QStringList> expected = expectedRows(grid);
        // The row counts must agree before the loop indexes both lists.
        ASSERT_EQ(size_t(rows.size()), expected.size()) << path.toStdString();
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(jsonRow(rows[qsizetype(i)]), expected[i]) << path.toStdString() << " row " << i;
    }
}

TEST(HtmlExport, WritesTheExactPage)
{
    QTemporaryDir dir;
    FakeGrid grid = threeColumns();
    // The header skin's bold and background 0xD4D0C8 appear in Style0 as font-weight: bold and
    // background-color #D4D0C8.
    grid.skin.header.bold = true;
    grid.skin.header.backColor = 0xD4D0C8;
    const QString path = exportGrid(TExportKind::Html, dir.filePath("a&b.htm"), grid).fileName;
    const QByteArray border = " border-left: 1px solid #C0C0C0; border-top: 1px solid #C0C0C0;"
                              " border-right: 1px solid #C0C0C0; border-bottom: 1px solid #C0C0C0; padding: 2px;}\r\n";
    // The "&" in the file name becomes &amp; in TITLE. The table WIDTH of 340 is 80 + 60 + 200,
    // and a first row of empty cells carries the column widths. Header cells are all LEFT, even
    // for the right-aligned DTW, while right-aligned data cells take Style2. The group row is one
    // COLSPAN=3 cell. An empty cell holds "&nbsp", quotes become &quot; and CRLF becomes <BR>. No
    // line end follows </HTML>.
    const QByteArray expected =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
        "<TITLE>a&amp;b</TITLE>\r\n"
        "<META http-equiv=\"content-type\" content=\"text/html\">\r\n"
        "<STYLE TYPE=\"text/css\"><!--\r\n"
        ".Style0 {font-family: Tahoma; font-size: 8pt; font-charset: 0; color: #000000; background-color: #D4D0C8; font-weight: bold;"
        + border + ".Style1 {font-family: Tahoma; font-size: 8pt; font-charset: 0; color: #000000; background-color: #FFFFFF;" + border
        + ".Style2 {font-family: Tahoma; font-size: 8pt; font-charset: 0; color: #000000; background-color: #FFFFFF;" + border
        + "--></STYLE>\r\n</HEAD>\r\n<BODY>\r\n"
          "<TABLE BORDER=\"0\" CELLSPACING=\"0\" WIDTH=\"340\">\r\n"
          "<TR>\r\n<TD WIDTH=\"80\" HEIGHT=\"0\"></TD>\r\n<TD WIDTH=\"60\" HEIGHT=\"0\"></TD>\r\n<TD WIDTH=\"200\" HEIGHT=\"0\"></TD>\r\n</TR>\r\n"
          "<TR>\r\n"
          "<TD ALIGN=\"LEFT\" CLASS=\"Style0\" HEIGHT=\"20px\">Field_Pt_Name</TD>\r\n"
          "<TD ALIGN=\"LEFT\" CLASS=\"Style0\" HEIGHT=\"20px\">DTW</TD>\r\n"
          "<TD ALIGN=\"LEFT\" CLASS=\"Style0\" HEIGHT=\"20px\">GW_Meas_Desc</TD>\r\n"
          "</TR>\r\n"
          "<TR>\r\n<TD COLSPAN=3 ALIGN=\"LEFT\" CLASS=\"Style1\" HEIGHT=\"21px\">Status: ACT (2)</TD>\r\n</TR>\r\n"
          "<TR>\r\n"
          "<TD ALIGN=\"LEFT\" CLASS=\"Style1\" HEIGHT=\"19px\">MW-1</TD>\r\n"
          "<TD ALIGN=\"RIGHT\" CLASS=\"Style2\" HEIGHT=\"19px\">.50</TD>\r\n"
          "<TD ALIGN=\"LEFT\" CLASS=\"Style1\" HEIGHT=\"19px\">silt, then clay</TD>\r\n"
          "</TR>\r\n"
          "<TR>\r\n"
          "<TD ALIGN=\"LEFT\" CLASS=\"Style1\" HEIGHT=\"19px\">MW-2</TD>\r\n"
          "<TD ALIGN=\"RIGHT\" CLASS=\"Style2\" HEIGHT=\"19px\">&nbsp</TD>\r\n"
          "<TD ALIGN=\"LEFT\" CLASS=\"Style1\" HEIGHT=\"19px\">say &quot;hi&quot;<BR>next line</TD>\r\n"
          "</TR>\r\n"
          "</TABLE>\r\n</BODY>\r\n</HTML>";
    EXPECT_EQ(fileBytes(path), expected);
}

TEST(HtmlExport, AParserFindsTheCellTexts)
{
    QTemporaryDir dir;
    const FakeGrid grid = awkwardWells();
    const QString path = exportGrid(TExportKind::Html, dir.filePath("wells.htm"), grid).fileName;
    const QJsonArray rows = runReader("html_rows.py", {path}).array();
    std::vector<QStringList> expected = expectedRows(grid);
    ASSERT_EQ(size_t(rows.size()), expected.size() + 1); // the width row first
    // Every cell of the width row is empty.
    EXPECT_EQ(jsonRow(rows[0]), QStringList(grid.columnCount(), QString()));
    for (size_t i = 0; i < expected.size(); ++i) {
        QStringList want = expected[i];
        if (i > 0 && grid.isGroupRow(int(i) - 1))
            want = QStringList{want[0]}; // one cell spanning the row
        for (QString& cell : want) {
            // The page has <BR> where the text has CRLF, so a single newline is expected there.
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // An empty cell is written as &nbsp, which is expected back as U+00A0.
            if (cell.isEmpty())
                cell = QStringLiteral("\u00a0");
        }
        EXPECT_EQ(jsonRow(rows[qsizetype(i) + 1]), want) << "row " << i;
    }
}

TEST(XmlExport, CellTextIsPlainOrEntirelyCharacterReferences)
{
    // Texts made only of letters, digits, spaces and punctuation like the second case's stay as
    // they are. An apostrophe, a non-ASCII byte or "<" anywhere turns every character into a
    // decimal reference, including "O" and "B". Bytes are read as cp1252, so 0xE9 is 233 and 0x80
    // is 8364.
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"MW-1", "MW-1"},
        {"a b!()*+,-./:;_Z9", "a b!()*+,-./:;_Z9"},
        {"", ""},
        {"O'B", "&#79;&#39;&#66;"},
        {"caf\xe9", "&#99;&#97;&#102;&#233;"},
        {"\x80", "&#8364;"},
        {"a<b", "&#97;&#60;&#98;"},
        {"1\r\n2", "&#49;&#13;&#10;&#50;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlCellText(c.in), c.out) << c.in.constData();
}

TEST(XmlExport, WritesTheDataFileAndNamesItsStylesheet)
{
    QTemporaryDir dir;
    FakeGrid grid = threeColumns();
    grid.skin.header.bold = true;
    // "report.XML" is written as report.xml, and report.xsl beside it holds xmlStylesheet().
    const QString path = exportGrid(TExportKind::Xml, dir.filePath("report.XML"), grid).fileName;
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("report.xml"));
    EXPECT_EQ(fileBytes(dir.filePath("report.xsl")), xmlStylesheet());
    const QByteArray xml = fileBytes(path);
    // The href in the stylesheet instruction names report.xsl relative to the data file, and TITLE
    // is the file name without its extension.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"report.xsl\"?>\r\n"
                               "<CACHE>\r\n<TITLE>report</TITLE>\r\n<STYLES>\r\n<STYLE Id=\"0\" Align=\"left\" "));
    EXPECT_TRUE(xml.contains("<BORDER_LEFT IsDefault=\"False\" Width=\"1\" Color=\"#C0C0C0\"/>\r\n"
                             "<BORDER_UP IsDefault=\"False\" Width=\"1\" Color=\"#C0C0C0\"/>\r\n"
                             "<BORDER_RIGHT IsDefault=\"False\" Width=\"1\" Color=\"#C0C0C0\"/>\r\n"
                             "<BORDER_DOWN IsDefault=\"False\" Width=\"1\" Color=\"#C0C0C0\"/>\r\n</STYLE>"));
    const qsizetype lines = xml.indexOf("<LINES ");
    ASSERT_GE(lines, 0);
    // RowCount 4 counts the header, the group row and the two records, but not the width line. The
    // group cell's Width of 340 covers all three columns, and the empty DTW cell has no content.
    // The description holds quotes and a CRLF, so it becomes references throughout: "say" is
    // &#115;&#97;&#121;.
    EXPECT_EQ(xml.mid(lines),
              QByteArray("<LINES ColCount=\"3\" RowCount=\"4\">\r\n"
                         "<LINE>\r\n<CELL Width=\"80\" Height=\"0\"/>\r\n<CELL Width=\"60\" Height=\"0\"/>\r\n"
                         "<CELL Width=\"200\" Height=\"0\"/>\r\n</LINE>\r\n"
                         "<LINE Height=\"20\">\r\n"
                         "<CELL Width=\"80\" Align=\"left\" StyleClass=\"0\">Field_Pt_Name</CELL>\r\n"
                         "<CELL Width=\"60\" Align=\"left\" StyleClass=\"0\">DTW</CELL>\r\n"
                         "<CELL Width=\"200\" Align=\"left\" StyleClass=\"0\">GW_Meas_Desc</CELL>\r\n</LINE>\r\n"
                         "<LINE Height=\"21\">\r\n"
                         "<CELL Width=\"340\" Align=\"left\" ColSpan=\"3\" StyleClass=\"1\">Status: ACT (2)</CELL>\r\n</LINE>\r\n"
                         "<LINE Height=\"19\">\r\n"
                         "<CELL Width=\"80\" Align=\"left\" StyleClass=\"1\">MW-1</CELL>\r\n"
                         "<CELL Width=\"60\" Align=\"right\" StyleClass=\"2\">.50</CELL>\r\n"
                         "<CELL Width=\"200\" Align=\"left\" StyleClass=\"1\">silt, then clay</CELL>\r\n</LINE>\r\n"
                         "<LINE Height=\"19\">\r\n"
                         "<CELL Width=\"80\" Align=\"left\" StyleClass=\"1\">MW-2</CELL>\r\n"
                         "<CELL Width=\"60\" Align=\"right\" StyleClass=\"2\"></CELL>\r\n"
                         "<CELL Width=\"200\" Align=\"left\" StyleClass=\"1\">&#115;&#97;&#121;&#32;&#34;&#104;&#105;&#34;"
                         "&#13;&#10;&#110;&#101;&#120;&#116;&#32;&#108;&#105;&#110;&#101;</CELL>\r\n</LINE>\r\n"
                         "</LINES>\r\n</CACHE>\r\n"));
}

TEST(XmlExport, XsltprocRendersOneTableRowPerExportedRow)
{
    QTemporaryDir dir;
    const FakeGrid grid = awkwardWells();
    const QString path = exportGrid(TExportKind::Xml, dir.filePath("wells.xml"), grid).fileName;
    const QString html = dir.filePath("wells.html");
    QProcess xsltproc;
    // The stylesheet is named on the command line here, and the wait for xsltproc is capped at 60
    // seconds.
    xsltproc.start(QStringLiteral(VANTREL_XSLTPROC), {QStringLiteral("-o"), html, dir.filePath("wells.xsl"), path});
    ASSERT_TRUE(xsltproc.waitForFinished(60000));
    ASSERT_EQ(xsltproc.exitCode(), 0) << xsltproc.readAllStandardError().constData();

    // The page xsltproc writes is read as UTF-8.
    const QJsonArray rows = runReader("html_rows.py", {html, "utf-8"}).array();
    const std::vector<QStringList> expected = expectedRows(grid);
    ASSERT_EQ(size_t(rows.size()), expected.size() + 1); // the width row first
    for (size_t i = 0; i < expected.size(); ++i) {
        QStringList want = expected[i];
        if (i > 0 && grid.isGroupRow(int(i) - 1))
            want = QStringList{want[0]};
        for (QString& cell : want)
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(jsonRow(rows[qsizetype(i) + 1]), want) << "row " << i;
    }
    // The title check passes with either case of the tag name.
    EXPECT_TRUE(fileBytes(html).contains("<title>wells</title>") || fileBytes(html).contains("<TITLE>wells</TITLE>"));
}

TEST(XmlExport, StylesheetHrefIsAPercentEncodedRelativeUri)
{
    // The cases show that "-", ".", "_", "~", letters and digits stay as they are. Every other
    // UTF-8 byte becomes %XX in upper-case hex: "é" (bytes C3 A9) becomes %C3%A9, a space %20, "#"
    // %23, and "%" itself %25.
    const struct {
        const char* name;
        const char* href;
    } cases[] = {
        {"wells.xsl", "wells.xsl"},
        {"a&b.xsl", "a%26b.xsl"},
        {"my wells.xsl", "my%20wells.xsl"},
        {"Caf\u00e9.xsl", "Caf%C3%A9.xsl"},
        {"O'Brien #2.xsl", "O%27Brien%20%232.xsl"},
        {"50% \"done\"?.xsl", "50%25%20%22done%22%3F.xsl"},
        {"a~b_c-d.xsl", "a~b_c-d.xsl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stylesheetHref(QString::fromUtf8(c.name)), QByteArray(c.href)) << c.name;
}

TEST(XmlExport, AwkwardFileNamesGiveAPageXsltprocRendersThroughItsStylesheetInstruction)
{
    const FakeGrid grid = awkwardWells();
    const std::vector<QStringList> expected = expectedRows(grid);
    // Each name needs percent-encoding in its href: "&", a space, a non-ASCII letter, or an
    // apostrophe with "#".
    for (const char* name : {"a&b.xml", "my wells.xml", "Caf\u00e9.xml", "O'Brien #2.xml"}) {
        SCOPED_TRACE(name);
        // A fresh folder for each name keeps each export beside only its own stylesheet.
        QTemporaryDir dir;
        const QString path = exportGrid(TExportKind::Xml, dir.filePath(QString::fromUtf8(name)), grid).fileName;
        ASSERT_TRUE(QFileInfo::exists(path));

        // No stylesheet on the command line: xsltproc has to follow the href.
        const QString html = dir.filePath("page.html");
        QProcess xsltproc;
        // Only the data file is passed. The run succeeds only if the href in its stylesheet
        // instruction leads to the stylesheet written beside it.
        xsltproc.start(QStringLiteral(VANTREL_XSLTPROC), {QStringLiteral("-o"), html, path});
        ASSERT_TRUE(xsltproc.waitForFinished(60000));
        ASSERT_EQ(xsltproc.exitCode(), 0) << xsltproc.readAllStandardError().constData();
        const QJsonArray rows = runReader("html_rows.py", {html, "utf-8"}).array();
        ASSERT_EQ(size_t(rows.size()), expected.size() + 1);
        for (size_t i = 0; i < expected.size(); ++i) {
            QStringList want = expected[i];
            if (i > 0 && grid.isGroupRow(int(i) - 1))
                want = QStringList{want[0]};
            for (QString& cell : want)
                cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(jsonRow(rows[qsizetype(i) + 1]), want) << "row " << i;
        }

        // Read as plain XML, the title is the file name without its extension, for example "a&b".
        // The lines again start with the width line, and a group line has one cell.
        const QJsonObject parsed = runReader("read_xml.py", {path}).object();
        EXPECT_EQ(parsed.value("title").toString(), QFileInfo(path).completeBaseName());
        const QJsonArray lines = parsed.value("lines").toArray();
        ASSERT_EQ(size_t(lines.size()), expected.size() + 1);
        for (size_t i = 0; i < expected.size(); ++i) {
            QStringList want = expected[i];
            if (i > 0 && grid.isGroupRow(int(i) - 1))
                want = QStringList{want[0]};
            EXPECT_EQ(jsonRow(lines[qsizetype(i) + 1]), want) << "line " << i;
        }
    }
}
