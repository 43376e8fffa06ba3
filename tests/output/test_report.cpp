/*
 * Tests the PDF report built from a grid source. writeReportPdf renders a grid to a file,
 * optionally with several writers whose page ranges are joined, and the tests read the result back
 * with the poppler-based helpers of PdfTools. Other tests drive ReportRenderer directly: layout
 * with a page geometry runs before pageCount, firstRow, columnEdges, headerHeight or paintPage,
 * and pages are rasterized into a QImage to measure ink and lines. FakeGridSource supplies
 * columns, records and group captions, with texts as Windows-1252 bytes. A failed write surfaces
 * as EVantrelError.
 */
#include "FakeGridSource.h"
#include "PdfTools.h"
#include "output/ReportDocument.h"
#include "output/ReportRenderer.h"
#include "records/Cp1252.h"
#include "records/VantrelError.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QLocale>
#include <QPageSize>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Every slot writes its files under m_dir with a name of its own, so no test reads another's
// output.
class TestReport : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Writes the report with the default writer count and returns the path. writeReportPdf throws
    // on failure rather than returning a status.
    QString writePdf(const IGridSource& grid, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        writeReportPdf(grid, path);
        return path;
    }

    // pdftotext breaks and spaces text by position, so comparisons strip every whitespace
    // character from both sides.
    static QString squeezed(QString text)
    {
        text.remove(QRegularExpression(QStringLiteral("\\s+")));
        return text;
    }

    // The well grid's ten columns in their start-up order.
    static FakeGridSource startupColumns()
    {
        // The widths add up to 951; number columns align right.
        FakeGridSource grid;
        grid.columns = {{"Global_ID", 120, Qt::AlignLeft, fiGlobal_ID},
                        {"Field_Pt_Name", 88, Qt::AlignLeft, fiField_Pt_Name},
                        {"Status", 47, Qt::AlignLeft, fiStatus},
                        {"GW_Meas_Date", 101, Qt::AlignLeft, fiGW_Meas_Date},
                        {"DTFProd", 70, Qt::AlignRight, fiDTFProd},
                        {"DTW", 68, Qt::AlignRight, fiDTW},
                        {"Riser_Ht", 68, Qt::AlignRight, fiRiser_Ht},
                        {"Tot_Depth", 68, Qt::AlignRight, fiTot_Depth},
                        {"Sheen", 54, Qt::AlignLeft, fiSheen},
                        {"GW_Meas_Desc", 267, Qt::AlignLeft, fiGW_Meas_Desc}};
        return grid;
    }

    // A name of W's about that many inches wide in the report's 8-point font.
    static QByteArray nameOfWidth(double inches)
    {
        // The report's cell font, sized in pixels at 1200 dpi: 8 points is 8 × 1200 / 72, which
        // truncates to 133 pixels.
        QFont font(TCellStyle().fontName);
        font.setPixelSize(8 * 1200 / 72);
        const double w = QFontMetricsF(font).horizontalAdvance(QLatin1Char('W'));
        // At 1200 dpi, inches times 1200 gives pixels. The count is truncated, so the name is at
        // most that wide.
        return QByteArray(qsizetype(inches * 1200 / w), 'W');
    }

private slots:
    void documentPropertiesAndPaper()
    {
        // Thirty records fit on a single page.
        const FakeGridSource grid = wellGrid(30);
        const QString path = writePdf(grid, QStringLiteral("props.pdf"));
        QCOMPARE(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Vantrel Report"));
        QCOMPARE(pdfInfo(path, QStringLiteral("Creator")), QStringLiteral("Vantrel Editor"));
        // 612 by 792 points is Letter in portrait.
        QVERIFY2(pdfInfo(path, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")),
                 qPrintable(pdfInfo(path, QStringLiteral("Page size"))));
        QCOMPARE(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
    }

    void pageSetupUnitsFollowTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("unit");
        QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << int(QPageLayout::Inch);
        QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << int(QPageLayout::Millimeter);
    }

    void pageSetupUnitsFollowTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, unit);
        // The default locale is restored before any check. A failing QCOMPARE returns at once and
        // would otherwise leave later slots under the test's locale.
        const QLocale saved;
        QLocale::setDefault(locale);
        const QPageLayout layout = reportPageLayout();
        QLocale::setDefault(saved);
        // Inches for the United States and millimetres for Germany; the paper stays Letter either
        // way.
        QCOMPARE(int(layout.units()), unit);
        QCOMPARE(layout.pageSize().id(), QPageSize::Letter);
        const QMarginsF inches = layout.margins(QPageLayout::Inch);
        // Each margin is half an inch, with room for the rounding of a millimetre layout.
        for (double m : {inches.left(), inches.top(), inches.right(), inches.bottom()})
            QVERIFY2(qAbs(m - 0.5) < 0.005, qPrintable(QString::number(m)));
    }

    void headerAndPageNumberOnEveryPage()
    {
        const FakeGridSource grid = wellGrid(250);
        const QString path = writePdf(grid, QStringLiteral("pages.pdf"));
        const int pages = pdfInfo(path, QStringLiteral("Pages")).toInt();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfPageText(path, page);
            const QString words = pdfPageWords(path, page);
            // The column headers repeat at the top of each page, and each page carries its number
            // out of the total.
            for (const FakeGridSource::Column& column : grid.columns)
                QVERIFY2(words.contains(QString::fromLatin1(column.header)),
                         qPrintable(QStringLiteral("page %1 lacks %2").arg(page).arg(QString::fromLatin1(column.header))));
            QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)), qPrintable(text.right(200)));
        }
    }

    void rowsInTheSourceOrderAcrossPages()
    {
        // Rows deliberately not in any sorted order: the report keeps the view's.
        FakeGridSource grid = wellGrid(0);
        QList<int> order;
        // 37 and 180 share no factor, so i × 37 mod 180 visits every number once, in the order 0,
        // 37, 74, 111, 148, 5 and so on.
        for (int i = 0; i < 180; ++i)
            order.append((i * 37) % 180);
        for (int n : order)
            grid.addRow({"ROW" + QByteArray::number(n).rightJustified(3, '0'), "P", "ACT", "1/2/2016", "1.00", "x"});
        const QString path = writePdf(grid, QStringLiteral("order.pdf"));
        QVERIFY(pdfInfo(path, QStringLiteral("Pages")).toInt() > 1);

        const QString text = pdfText(path);
        QList<int> seen;
        const QRegularExpression re(QStringLiteral("ROW(\\d{3})"));
        for (auto it = re.globalMatch(text); it.hasNext();)
            seen.append(it.next().captured(1).toInt());
        // The numbers read off every page equal the order in which rows were added, page breaks
        // included.
        QCOMPARE(seen, order);
    }

    // A print keeps its glyphs from page to page: every page must come out
    // as painting it alone gives it, for the whole report and for a range
    // of pages.
    void printedPagesAreThePagesPaintedOneByOne_data()
    {
        // Zero-based page indexes; a last of -1 prints through the final page.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("every page") << 0 << -1;
        QTest::newRow("pages 3 to 9") << 2 << 8;
        QTest::newRow("one page") << 5 << 5;
    }

    void printedPagesAreThePagesPaintedOneByOne()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        FakeGridSource grid = wellGrid(0);
        // The grid gets a caption every 97 records at alternating levels, and Windows-1252 bytes
        // beyond Latin-1 (curly quotes, euro sign, dashes, ellipsis) in names and texts. Every
        // fifth record gets a two-line description long enough to wrap.
        for (int i = 0; i < 700; ++i) {
            if (i % 97 == 0)
                grid.addGroup("Status: \x93" + QByteArray::number(i) + "\x94 \x80 \x97 group", i % 2);
            const QByteArray n = QByteArray::number(i);
            grid.addRow({"G" + n, "MW-\x8A" + n, i % 3 ? "ACT" : "INACT", "4/5/2016", n + ".25",
                         i % 5 ? "Reading " + n + " \x85 \x99"
                               : "line one of " + n + "\r\nline two, long enough to wrap: " + QByteArray(40, 'w') + " end"});
        }
        const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
        const QString painted = m_dir.filePath(QStringLiteral("painted.pdf"));
        int pages = 0;
        {
            QPdfWriter writer(printed);
            writer.setPageLayout(reportPageLayout());
            ReportRenderer renderer(grid);
            // print lays the report out on the writer itself and paints only the range; pageCount
            // still counts the whole report.
            QVERIFY(renderer.print(writer, first, last));
            pages = renderer.pageCount();
        }
        QVERIFY2(pages > 12, qPrintable(QString::number(pages)));
        // The last page index actually printed.
        const int to = last < 0 ? pages - 1 : last;
        {
            QPdfWriter writer(painted);
            writer.setPageLayout(reportPageLayout());
            ReportRenderer renderer(grid);
            // layout must run before pageCount or paintPage; geometryOf takes the writer's page
            // and resolution, as print does.
            renderer.layout(ReportRenderer::geometryOf(writer));
            QCOMPARE(renderer.pageCount(), pages);
            QPainter painter(&writer);
            for (int page = first; page <= to; ++page) {
                // The writer starts on a page, so a new one is asked for only between pages.
                if (page > first)
                    QVERIFY(writer.newPage());
                renderer.paintPage(painter, page);
            }
        }
        QCOMPARE(pdfInfo(printed, QStringLiteral("Pages")).toInt(), to - first + 1);
        QCOMPARE(pdfInfo(painted, QStringLiteral("Pages")).toInt(), to - first + 1);
        const QString text = pdfText(printed);
        // The first caption sits on page one, so its text is checked only when printing starts
        // there; it must come out as the Unicode quotes, euro sign and em dash.
        if (first == 0) // characters beyond Latin-1 too
            QVERIFY2(squeezed(text).contains(QStringLiteral("Status:\u201C0\u201D\u20AC\u2014group")), qPrintable(text.left(2000)));
        QCOMPARE(text, pdfText(painted));
        // Sampling every fourth page keeps the run short while still comparing pages inside the
        // range.
        for (int page = 1; page <= to - first + 1; page += 4)
            QCOMPARE(pdfPageText(printed, page), pdfPageText(painted, page));
    }

    void pageCountGrowsWithRecords()
    {
        int previous = 0;
        // Zero records still print one page. The count never drops, and from 400 records on it
        // must grow.
        for (int records : {0, 20, 120, 400, 1200}) {
            const FakeGridSource grid = wellGrid(records);
            const QString path = writePdf(grid, QStringLiteral("grow-%1.pdf").arg(records));
            const int pages = pdfInfo(path, QStringLiteral("Pages")).toInt();
            QVERIFY2(pages >= previous && pages >= 1, qPrintable(QStringLiteral("%1 records: %2 pages").arg(records).arg(pages)));
            if (records >= 400)
                QVERIFY(pages > previous);
            previous = pages;
        }
    }

    void longTextsWrapWholeAndGroupsShown()
    {
        FakeGridSource grid = wellGrid(0);
        // Two captions, at levels 0 and 1, above the records.
        grid.addGroup("Status: ACT (2)", 0);
        grid.addGroup("Sheen: NS (1)", 1);
        const QByteArray longText = "Free product observed along the whole screened interval after purging "
                                    "three well volumes; bailer returned a thick brown layer";
        grid.addRow({"G1", "MW-1", "ACT", "4/5/2016", "3.10", longText});
        grid.addRow({"G2", "MW-2", "ACT", "4/6/2016", "3.20", "caf\xE9 short"});
        const QString path = writePdf(grid, QStringLiteral("wrap.pdf"));
        const QString text = pdfText(path);
        QVERIFY(text.contains(QStringLiteral("Status: ACT (2)")));
        QVERIFY(text.contains(QStringLiteral("Sheen: NS (1)")));
        QVERIFY(pdfPageWords(path, 1).contains(squeezed(QString::fromLatin1(longText))));
        // No ellipsis anywhere: a long value wraps onto more lines instead of being cut.
        QVERIFY(!text.contains(QChar(0x2026)));
        // A Latin-1 byte, é, prints as itself.
        QVERIFY(text.contains(QStringLiteral("caf\u00E9 short")));
    }

    // Every kind of value a deliverable holds, at its widest, on a Letter
    // page: pdftotext finds each one whole.
    void everyValueIsPrintedWhole()
    {
        FakeGridSource grid = startupColumns();
        const char* statuses[] = {"AB", "ACT", "DEST", "DRY", "INACT", "NOACC"};
        const char* sheens[] = {"", "N", "Y"};
        const char* depths[] = {"10000.00", "12345.67", "99999.99", "-1234.50", ".50"};
        QList<QList<QByteArray>> records;
        for (int i = 0; i < 60; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(4, '0');
            QByteArray description;
            while (description.size() < 200)
                description += "Sheen observed on bailer " + n + " after purge; ";
            // The phrase is repeated to just past 200 characters, then cut to exactly 200.
            description.truncate(200);
            // IDs and names as long as the fields hold (12 and 10 characters).
            records.append({"T0600000" + n, "MWNORT" + n, statuses[i % 6], "12/26/2020",
                            depths[i % 5], depths[(i + 1) % 5], depths[(i + 2) % 5], depths[(i + 3) % 5],
                            sheens[i % 3], description});
            grid.addRow(records.last());
        }
        const QString path = writePdf(grid, QStringLiteral("whole.pdf"));
        QVERIFY2(pdfInfo(path, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")),
                 qPrintable(pdfInfo(path, QStringLiteral("Page size"))));
        const QString raw = pdfRawText(path);
        QVERIFY(!raw.contains(QChar(0x2026)));
        QSet<QString> tokens;
        for (const QString& t : raw.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            tokens.insert(t);
        const QString words = squeezed(raw);
        for (const QList<QByteArray>& record : records) {
            // Every value but the description must come out as one whitespace-separated token, so
            // none was split or cut. The description may wrap, so it is compared squeezed.
            for (qsizetype c = 0; c + 1 < record.size(); ++c)
                if (!record[c].isEmpty())
                    QVERIFY2(tokens.contains(QString::fromLatin1(record[c])), record[c].constData());
            QVERIFY2(words.contains(squeezed(QString::fromLatin1(record.last()))), record.last().constData());
        }
        // Header texts break only after an underscore or a blank.
        ReportRenderer renderer(grid);
        // A 96-dpi geometry of the report page; fitsAcross confirms that these widest values fit
        // without turning the page.
        renderer.layout(ReportRenderer::geometryOf(reportPageLayout(), 96));
        QVERIFY(renderer.fitsAcross());
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QStringList lines = renderer.headerLines(c);
            // Joining a header's lines gives the header back, so wrapping drops no character.
            QCOMPARE(lines.join(QString()), QString::fromLatin1(grid.headerText(c)));
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                QVERIFY2(lines[i].endsWith(QLatin1Char('_')) || lines[i].endsWith(QLatin1Char(' ')), qPrintable(lines.join('|')));
        }
    }

    // Every character a Windows-1252 text can hold prints as itself, in a
    // record's left- and right-aligned cells, a header and a group caption.
    void everyCharacterPrintsAsItself_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("description") << 5;
        QTest::newRow("right-aligned") << 4;
        QTest::newRow("header") << -1;
        QTest::newRow("group caption") << -2;
    }

    void everyCharacterPrintsAsItself()
    {
        QFETCH(int, column);
        // Every byte from 0x21 on that Windows-1252 gives a character, in
        // words of eight, far enough apart that pdftotext keeps them whole.
        QByteArray all;
        for (int b = 0x21; b <= 0xFF; ++b) {
            // Skips DEL, the five bytes Windows-1252 leaves undefined, the no-break space and the
            // soft hyphen. The 215 bytes left make 27 words, the last of them seven bytes long.
            if (b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0xA0 || b == 0xAD)
                continue;
            all += char(b);
        }
        QList<QByteArray> words;
        for (qsizetype i = 0; i < all.size(); i += 8)
            words.append(all.mid(i, 8));
        FakeGridSource grid = wellGrid(0);
        // A column of -2 puts every word in one group caption, -1 puts them in the header of
        // column 5, and 0 or more puts each word in that cell of its own record.
        if (column == -2)
            grid.addGroup(words.join(' '), 0);
        for (const QByteArray& word : words) {
            QList<QByteArray> row{"G1", "MW-1", "ACT", "4/5/2016", "3.10", "plain"};
            if (column >= 0)
                row[column] = word;
            grid.addRow(row);
        }
        if (column == -1)
            grid.columns[5].header = words.join(' ');
        const QString raw = pdfRawText(writePdf(grid, QStringLiteral("characters.pdf")));
        const QString squeezedRaw = squeezed(raw);
        for (const QByteArray& word : words) {
            // What each word must read as in the extracted text.
            const QString expected = cp1252::toUnicode(word);
            QVERIFY2(squeezedRaw.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + raw));
        }
    }

    // Right-aligned values end at their column's right edge, less the
    // padding, whatever their width.
    void rightAlignedValuesMeetTheirEdge_data()
    {
        QTest::addColumn<QByteArray>("depth");
        for (const char* d : {"1.00", "12345.67", ".5", "999.99", "W.W"})
            QTest::newRow(d) << QByteArray(d);
    }

    void rightAlignedValuesMeetTheirEdge()
    {
        QFETCH(QByteArray, depth);
        FakeGridSource grid = wellGrid(0);
        grid.addRow({"G1", "MW-1", "ACT", "4/5/2016", depth, "x"});
        ReportRenderer renderer(grid);
        const double dpi = 300;
        renderer.layout(ReportRenderer::geometryOf(reportPageLayout(), dpi));
        const QRectF paint = reportPageLayout().paintRect(QPageLayout::Inch);
        // An image the size of the printable area at 300 dpi, so its pixels match the layout's
        // units.
        QImage page(QSize(int(paint.width() * dpi), int(paint.height() * dpi)), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            renderer.paintPage(painter, 0);
        }
        // The text's ink in the DTW cell (grid lines are light grey, text black).
        const std::vector<double>& edges = renderer.columnEdges();
        int inkRight = -1;
        // Below the header plus a margin, and inside column 4's edges less the grid lines, the
        // rightmost dark pixel marks the end of the text.
        for (int y = int(renderer.headerHeight()) + 3; y < page.height(); ++y)
            for (int x = int(edges[4]) + 2; x < int(edges[5]) - 1; ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    inkRight = std::max(inkRight, x);
        QVERIFY(inkRight >= 0);
        // The cell padding plus one pixel, given in 96-dpi units and scaled to 300 dpi.
        const double pad = (TGridStyles().content.padding + 1) * dpi / 96.0;
        const double gap = edges[5] - (inkRight + 1);
        // A glyph's own side bearing ('7' has the widest here) may add a little.
        QVERIFY2(gap >= pad - 2 && gap <= pad + 0.015 * dpi, qPrintable(QStringLiteral("%1 px from the edge, padding %2").arg(gap).arg(pad)));
    }

    void aLineBreakInAValuePrintsAsALineBreak()
    {
        FakeGridSource grid = wellGrid(0);
        // CR LF, a lone LF and a lone CR each start a new line.
        grid.addRow({"G1", "MW-1", "ACT", "4/5/2016", "3.10", "line one\r\nline two"});
        grid.addRow({"G2", "MW-2", "ACT", "4/5/2016", "3.20", "upper\nmiddle\rlower"});
        const QString path = writePdf(grid, QStringLiteral("breaks.pdf"));
        const QStringList lines = pdfText(path).split(QLatin1Char('\n'));
        // Index of the first extracted line that contains the word, or -1.
        const auto lineWith = [&lines](const QString& word) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].contains(word))
                    return i;
            return qsizetype(-1);
        };
        const struct {
            const char* above;
            const char* below;
        } cases[] = {{"line one", "line two"}, {"upper", "middle"}, {"middle", "lower"}};
        for (const auto& c : cases) {
            const qsizetype above = lineWith(QString::fromLatin1(c.above));
            const qsizetype below = lineWith(QString::fromLatin1(c.below));
            // pdftotext may put a blank line between lines of a taller row.
            QVERIFY2(above >= 0 && below > above && below <= above + 2, qPrintable(QStringLiteral("%1: %2, %3: %4 in\n%5").arg(c.above).arg(above).arg(c.below).arg(below).arg(lines.join('\n'))));
            // The two parts never share an extracted line.
            QVERIFY(!lines[above].contains(QString::fromLatin1(c.below)));
        }
    }

    // A value too wide for a portrait page turns the report to landscape;
    // one too wide even for that wraps, still whole.
    void tooWideForPortraitTurnsToLandscape_data()
    {
        QTest::addColumn<double>("inches");
        QTest::addColumn<bool>("fitsLandscape");
        // Inside half-inch margins, Letter is 7.5 inches across in portrait and 10 in landscape.
        // An 8.5-inch name therefore fits only landscape, and a 14-inch one fits neither.
        QTest::newRow("fits landscape") << 8.5 << true;
        QTest::newRow("too wide for both") << 14.0 << false;
    }

    void tooWideForPortraitTurnsToLandscape()
    {
        QFETCH(double, inches);
        QFETCH(bool, fitsLandscape);
        FakeGridSource grid;
        grid.columns = {{"Global_ID", 90, Qt::AlignLeft, fiGlobal_ID},
                        {"Field_Pt_Name", 100, Qt::AlignLeft, fiField_Pt_Name},
                        {"GW_Meas_Desc", 160, Qt::AlignLeft, fiGW_Meas_Desc}};
        // nameOfWidth measures at 1200 dpi, matching the geometry below.
        const QByteArray name = nameOfWidth(inches);
        grid.addRow({"G1", name, "short"});
        grid.addRow({"G2", "MW-2", "short too"});

        ReportRenderer renderer(grid);
        // fittedLayout chooses landscape over portrait, and turnedToLandscape reports that it did.
        QCOMPARE(renderer.fittedLayout(reportPageLayout()).orientation(), QPageLayout::Landscape);
        QVERIFY(renderer.turnedToLandscape());
        QPageLayout landscape = reportPageLayout();
        landscape.setOrientation(QPageLayout::Landscape);
        renderer.layout(ReportRenderer::geometryOf(landscape, 1200));
        QCOMPARE(renderer.fitsAcross(), fitsLandscape);

        const QString path = writePdf(grid, QStringLiteral("wide.pdf"));
        QVERIFY2(pdfInfo(path, QStringLiteral("Page size")).startsWith(QStringLiteral("792 x 612 pts")),
                 qPrintable(pdfInfo(path, QStringLiteral("Page size"))));
        // The name is whole even when wrapped; when it fits, it is also a single token.
        QVERIFY(squeezed(pdfRawText(path)).contains(QString::fromLatin1(name)));
        if (fitsLandscape)
            QVERIFY(pdfRawText(path).split(QRegularExpression(QStringLiteral("\\s+"))).contains(QString::fromLatin1(name)));
    }

    // Group captions span the row: no column line crosses them.
    void groupCaptionsHaveNoColumnLines()
    {
        FakeGridSource grid = wellGrid(0);
        grid.addGroup("A", 0);
        grid.addRow({"G1", "MW-1", "ACT", "4/5/2016", "3.10", "x"});
        ReportRenderer renderer(grid);
        ReportRenderer::PageGeometry geometry;
        // The geometry is in image pixels, so column edges index the image directly.
        geometry.body = QRectF(0, 0, 700, 400);
        geometry.footer = QRectF(0, 400, 700, 20);
        renderer.layout(geometry);
        QImage page(700, 420, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            renderer.paintPage(painter, 0);
        }
        const QColor border = QColor::fromRgb(QRgb(grid.styles().content.borderColor));
        const QColor group = QColor::fromRgb(QRgb(grid.styles().group.backColor));
        const int groupTop = int(renderer.headerHeight());
        // The record row starts 21 pixels below the top of the caption row.
        const int recordTop = groupTop + 21;
        // If the colours were equal, the line check below could not tell a line from the caption's
        // fill.
        QVERIFY(group != border);
        // Looks one pixel either side of an edge, since a line may land on a neighbouring pixel.
        const auto lineNear = [&](double x, int y) {
            for (int dx : {-1, 0, 1})
                if (page.pixelColor(int(x) + dx, y) == border)
                    return true;
            return false;
        };
        // Only the inner edges are checked, not the outer frame.
        for (std::size_t c = 1; c + 1 < renderer.columnEdges().size(); ++c) {
            const double x = renderer.columnEdges()[c];
            QVERIFY2(!lineNear(x, groupTop + 3), qPrintable(QString::number(x)));
            QVERIFY2(lineNear(x, recordTop + 3), qPrintable(QString::number(x)));
        }
    }

    void columnsFillThePrintableWidthInProportion()
    {
        FakeGridSource grid = wellGrid(1);
        grid.columns = {{"A", 100}, {"B", 300}};
        ReportRenderer renderer(grid);
        ReportRenderer::PageGeometry geometry;
        geometry.body = QRectF(0, 0, 800, 1000);
        geometry.footer = QRectF(0, 1000, 800, 30);
        renderer.layout(geometry);
        // Widths of 100 and 300 out of a 400 total, scaled to 800 pixels, become 200 and 600.
        QCOMPARE(renderer.columnEdges(), (std::vector<double>{0, 200, 800}));
    }

    void narrowHeadersWrapInsteadOfEliding()
    {
        FakeGridSource grid = wellGrid(3);
        // 20 px cannot hold Field_Pt_Name on one line.
        grid.columns[1].width = 20; // far too narrow for "Field_Pt_Name"
        ReportRenderer renderer(grid);
        ReportRenderer::PageGeometry geometry;
        geometry.body = QRectF(0, 0, 500, 1000);
        renderer.layout(geometry);
        // A wrapped header is more than twice 20 pixels tall.
        QVERIFY2(renderer.headerHeight() > 2 * 20, qPrintable(QString::number(renderer.headerHeight())));

        const QString path = writePdf(grid, QStringLiteral("narrow.pdf"));
        // Though wrapped, the header reads whole, not elided.
        QVERIFY(pdfPageWords(path, 1).contains(QStringLiteral("Field_Pt_Name")));
    }

    void paginationTable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("starts");
        // body 100 px at 96 dpi, header 20: room for 80 px of rows, 4 of 19 px.
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("exactly one page") << 4 << QList<int>{0};
        // The fifth row does not fit, so page two starts at row 4.
        QTest::newRow("one over") << 5 << QList<int>{0, 4};
        QTest::newRow("three pages") << 9 << QList<int>{0, 4, 8};
    }

    void paginationTable()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, starts);
        FakeGridSource grid = wellGrid(rows);
        grid.columns = {{"A", 100}, {"B", 100}}; // one-line headers
        ReportRenderer renderer(grid);
        ReportRenderer::PageGeometry geometry;
        geometry.body = QRectF(0, 0, 500, 100);
        geometry.footer = QRectF(0, 100, 500, 20);
        renderer.layout(geometry);
        QList<int> got;
        for (int page = 0; page < renderer.pageCount(); ++page)
            got.append(renderer.firstRow(page));
        QCOMPARE(got, starts);
        // endRow is one past the last row, so the final page ends at the row count.
        QCOMPARE(renderer.endRow(renderer.pageCount() - 1), rows);
    }

    void aPageTooSmallForARowStillTakesOne()
    {
        const FakeGridSource grid = wellGrid(3);
        ReportRenderer renderer(grid);
        ReportRenderer::PageGeometry geometry;
        // With a 20 px header and 19 px rows, no row fits in 25 px. Each page still takes one row,
        // so three rows make three pages and pagination never stalls.
        geometry.body = QRectF(0, 0, 500, 25); // header fits, no row does
        renderer.layout(geometry);
        QCOMPARE(renderer.pageCount(), 3);
    }

    void aGridWithEveryColumnHiddenStillPrintsItsPages()
    {
        FakeGridSource grid = wellGrid(120);
        grid.columns.clear();
        const QString path = writePdf(grid, QStringLiteral("no-columns.pdf"));
        const int pages = pdfInfo(path, QStringLiteral("Pages")).toInt();
        QVERIFY(pages > 1);
        QVERIFY(pdfPageText(path, pages).contains(QStringLiteral("Page %1 of %1").arg(pages)));
    }

    // The report goes to a work file renamed into place: a print that fails
    // half-way leaves the earlier PDF as it was, and nothing else.
    void aFailedPrintLeavesTheEarlierPdf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.pdf"));
        writeReportPdf(wellGrid(3), path);
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray before = earlier.readAll();
        earlier.close();
        {
            // Caps the file size at 4096 bytes while in scope; active() guards against the test
            // passing because no cap was set.
            FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            // Four hundred records exceed the cap, so the write throws.
            QVERIFY_THROWS_EXCEPTION(EVantrelError, writeReportPdf(wellGrid(400), path));
        }
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
        // Hidden files are included, so a leftover work file with a dot name would also show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.pdf")});
        // Once it can, the print replaces it.
        writeReportPdf(wellGrid(400), path);
        // With the cap lifted at the end of its scope, the same print now succeeds.
        QVERIFY(pdfInfo(path, QStringLiteral("Pages")).toInt() > 1);
    }

    void printingThroughALinkWritesTheLinkedFile()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.pdf"));
        const QString link = dir.filePath(QStringLiteral("link.pdf"));
        writeReportPdf(wellGrid(1), real);
        QVERIFY(QFile::link(real, link));
        // Writing through the link updates real.pdf and leaves link.pdf a link. Renaming a work
        // file onto the link's path would instead replace the link.
        writeReportPdf(wellGrid(200), link);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(pdfInfo(real, QStringLiteral("Pages")).toInt() > 1);
    }

    // A report long enough to be painted as page ranges in parallel, with
    // what makes painting do more than copy a value: group rows, characters
    // beyond Latin-1 (the euro sign, curly quotes), line breaks and
    // descriptions that wrap.
    static FakeGridSource longReport(int records)
    {
        FakeGridSource grid = startupColumns();
        for (int i = 0; i < records; ++i) {
            const QByteArray n = QByteArray::number(i + 1).rightJustified(5, '0');
            // Captions every 250 records; descriptions carry a euro sign and curly quotes, every
            // 97th gets a line break, and every 131st gets a long run of words that must wrap.
            if (i % 250 == 0)
                grid.addGroup("Status: \x93" + n + "\x94 (250)", 0);
            QByteArray description = "Reading " + n + " \x80" "5 \x93quoted\x94";
            if (i % 97 == 0)
                description += "\r\nsecond line of " + n;
            if (i % 131 == 0)
                for (int w = 0; w < 30; ++w)
                    description += " wrapping\x85words";
            // DTW holds values from 10.25 to 16.25; DTFProd, Riser_Ht, Tot_Depth and Sheen stay
            // empty.
            grid.addRow({"GID" + n, "MW-" + n, i % 3 ? "ACT" : "INACT", "4/5/2016", "", QByteArray::number(10 + i % 7) + ".25",
                         "", "", "", description});
        }
        return grid;
    }

    void aLongReportIsWrittenInParallel_data()
    {
        QTest::addColumn<int>("writers");
        QTest::newRow("two writers") << 2;
        QTest::newRow("three writers") << 3;
        QTest::newRow("four writers") << 4;
    }

    // Painted as page ranges at once and joined, the report reads as the one
    // that a single writer paints: every value whole, in order, and each page
    // numbered in the whole report.
    void aLongReportIsWrittenInParallel()
    {
        QFETCH(int, writers);
        const FakeGridSource grid = longReport(2600);
        const QString single = m_dir.filePath(QStringLiteral("single-%1.pdf").arg(writers));
        const QString parallel = m_dir.filePath(QStringLiteral("parallel-%1.pdf").arg(writers));
        // The third argument asks for a writer count; the return value is the count used.
        QCOMPARE(writeReportPdf(grid, single, 1), 1);
        QCOMPARE(writeReportPdf(grid, parallel, writers), writers);

        const int pages = pdfInfo(parallel, QStringLiteral("Pages")).toInt();
        QVERIFY2(pages >= 50, qPrintable(QString::number(pages)));
        QCOMPARE(pdfInfo(single, QStringLiteral("Pages")).toInt(), pages);
        QCOMPARE(pdfInfo(parallel, QStringLiteral("Title")), QStringLiteral("Vantrel Report"));
        QCOMPARE(pdfInfo(parallel, QStringLiteral("Creator")), QStringLiteral("Vantrel Editor"));
        const QString check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), parallel});
        QVERIFY2(check.contains(QStringLiteral("No syntax or stream encoding errors found")), qPrintable(check));

        const QString text = pdfRawText(parallel);
        // The joined file's text equals the single writer's, page breaks included.
        QCOMPARE(text, pdfRawText(single));
        const QStringList sheets = text.split(QLatin1Char('\f'));
        QVERIFY(sheets.size() >= pages);
        for (int p = 0; p < pages; ++p)
            QVERIFY2(sheets[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)), qPrintable(sheets[p]));
        // at only moves forward, so the values must appear in the records' order.
        qsizetype at = 0;
        for (int r = 0; r < grid.rowCount(); ++r) {
            if (grid.isGroupRow(r))
                continue;
            for (int c : {0, 1, 2, 5}) {
                const QString value = cp1252::toUnicode(grid.cellText(r, c));
                at = text.indexOf(value, at);
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("row %1: %2").arg(r).arg(value)));
            }
            // The description's first line whole, with its euro sign and quotes.
            const QString first = cp1252::toUnicode(grid.cellText(r, 9)).section(QLatin1Char('\r'), 0, 0).left(25);
            at = text.indexOf(first, at);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("row %1: %2").arg(r).arg(first)));
        }
    }

    void howManyWritersPaintAReport()
    {
        // Short reports get one writer; 5000 pages get one writer per core, between one and four.
        QCOMPARE(reportPdfWriters(1), 1);
        QCOMPARE(reportPdfWriters(49), 1);
        QCOMPARE(reportPdfWriters(5000), std::clamp(QThread::idealThreadCount(), 1, 4));
        // A one-page report is written by one writer whatever is asked.
        QCOMPARE(writeReportPdf(wellGrid(3), m_dir.filePath(QStringLiteral("short.pdf")), 4), 1);
        // Left to choose, a long report takes a writer a core.
        const QString path = m_dir.filePath(QStringLiteral("chosen.pdf"));
        const int writers = writeReportPdf(longReport(2600), path);
        // Left to choose, the writer count follows reportPdfWriters for the report's page count.
        QCOMPARE(writers, reportPdfWriters(pdfInfo(path, QStringLiteral("Pages")).toInt()));
    }

    void unwritablePathRaises()
    {
        const FakeGridSource grid = wellGrid(3);
        QVERIFY_THROWS_EXCEPTION(EVantrelError,
                                 writeReportPdf(grid, m_dir.filePath(QStringLiteral("no/such/folder/r.pdf"))));
    }
};

// QTEST_MAIN creates the application object before the slots run; font metrics and painting need
// it.
QTEST_MAIN(TestReport)
#include "test_report.moc"
