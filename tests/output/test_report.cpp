#include "FakeGridSource.h"
#include "PdfTools.h"
#include "output/ReportDocument.h"
#include "output/ReportRenderer.h"
#include "records/VantrelError.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QTemporaryDir>
#include <QtTest>

class TestReport : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString writePdf(const IGridSource& grid, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        writeReportPdf(grid, path);
        return path;
    }

private slots:
    void documentPropertiesAndPaper()
    {
        const FakeGridSource grid = wellGrid(30);
        const QString path = writePdf(grid, QStringLiteral("props.pdf"));
        QCOMPARE(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("Vantrel Report"));
        QCOMPARE(pdfInfo(path, QStringLiteral("Creator")), QStringLiteral("Vantrel Editor"));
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
        const QLocale saved;
        QLocale::setDefault(locale);
        const QPageLayout layout = reportPageLayout();
        QLocale::setDefault(saved);
        QCOMPARE(int(layout.units()), unit);
        QCOMPARE(layout.pageSize().id(), QPageSize::Letter);
        const QMarginsF inches = layout.margins(QPageLayout::Inch);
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
        QCOMPARE(seen, order);
    }

    void pageCountGrowsWithRecords()
    {
        int previous = 0;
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

    void longTextsAreElidedAndGroupsShown()
    {
        FakeGridSource grid = wellGrid(0);
        grid.addGroup("Status: ACT (2)", 0);
        grid.addGroup("Sheen: NS (1)", 1);
        const QByteArray longText = "Free product observed along the whole screened interval after purging "
                                    "three well volumes; bailer returned a thick brown layer";
        grid.addRow({"G1", "MW-1", "ACT", "4/5/2016", "3.10", longText});
        grid.addRow({"G2", "MW-2", "ACT", "4/6/2016", "3.20", "caf\xE9 short"});
        const QString path = writePdf(grid, QStringLiteral("elide.pdf"));
        const QString text = pdfText(path);
        QVERIFY(text.contains(QStringLiteral("Status: ACT (2)")));
        QVERIFY(text.contains(QStringLiteral("Sheen: NS (1)")));
        QVERIFY(text.contains(QStringLiteral("Free product")));
        QVERIFY(!text.contains(QStringLiteral("brown layer")));
        QVERIFY(text.contains(QChar(0x2026)));
        QVERIFY(text.contains(QStringLiteral("caf\u00E9 short")));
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
        QCOMPARE(renderer.columnEdges(), (std::vector<double>{0, 200, 800}));
    }

    void narrowHeadersWrapInsteadOfEliding()
    {
        FakeGridSource grid = wellGrid(3);
        grid.columns[1].width = 20; // far too narrow for "Field_Pt_Name"
        ReportRenderer renderer(grid);
        ReportRenderer::PageGeometry geometry;
        geometry.body = QRectF(0, 0, 500, 1000);
        renderer.layout(geometry);
        QVERIFY2(renderer.headerHeight() > 2 * 20, qPrintable(QString::number(renderer.headerHeight())));

        const QString path = writePdf(grid, QStringLiteral("narrow.pdf"));
        QVERIFY(pdfPageWords(path, 1).contains(QStringLiteral("Field_Pt_Name")));
    }

    void paginationTable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("starts");
        // body 100 px at 96 dpi, header 20: room for 80 px of rows, 4 of 19 px.
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("exactly one page") << 4 << QList<int>{0};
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
        QCOMPARE(renderer.endRow(renderer.pageCount() - 1), rows);
    }

    void aPageTooSmallForARowStillTakesOne()
    {
        const FakeGridSource grid = wellGrid(3);
        ReportRenderer renderer(grid);
        ReportRenderer::PageGeometry geometry;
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
            FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            QVERIFY_THROWS_EXCEPTION(EVantrelError, writeReportPdf(wellGrid(400), path));
        }
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.pdf")});
        // Once it can, the print replaces it.
        writeReportPdf(wellGrid(400), path);
        QVERIFY(pdfInfo(path, QStringLiteral("Pages")).toInt() > 1);
    }

    void printingThroughALinkWritesTheLinkedFile()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.pdf"));
        const QString link = dir.filePath(QStringLiteral("link.pdf"));
        writeReportPdf(wellGrid(1), real);
        QVERIFY(QFile::link(real, link));
        writeReportPdf(wellGrid(200), link);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(pdfInfo(real, QStringLiteral("Pages")).toInt() > 1);
    }

    void unwritablePathRaises()
    {
        const FakeGridSource grid = wellGrid(3);
        QVERIFY_THROWS_EXCEPTION(EVantrelError,
                                 writeReportPdf(grid, m_dir.filePath(QStringLiteral("no/such/folder/r.pdf"))));
    }
};

QTEST_MAIN(TestReport)
#include "test_report.moc"
