// The report of a grid view as the user arranged it: their sort, filter,
// grouping and hidden columns, written to PDF and read back with poppler.

#include "PdfTools.h"
#include "gridview/ColumnLayout.h"
#include "gridview/GridRowView.h"
#include "output/GridViewSource.h"
#include "output/ReportDocument.h"
#include "records/WellTable.h"

#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

class TestReportView : public QObject {
    Q_OBJECT
private:
    // Holds every PDF the tests write; by default QTemporaryDir deletes the folder and its files
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    // Dates such as "4/5/2016" in the rows below are entered as text under the M/d/yyyy format
    // given here.
    TWellTable m_table{RegionalSettings("M/d/yyyy", '.', 2016)};

    void add(const char* id, const char* status, const char* dtw, const char* sheen)
    {
        // Each record is appended, filled field by field, and posted before the next Append starts
        // a new one.
        m_table.Append();
        m_table.Field(fiGlobal_ID).SetAsString(id);
        m_table.Field(fiField_Pt_Name).SetAsString("MW-1");
        m_table.Field(fiStatus).SetAsString(status);
        m_table.Field(fiGW_Meas_Date).SetAsString("4/5/2016");
        m_table.Field(fiDTW).SetAsString(dtw);
        m_table.Field(fiGW_Meas_Desc).SetAsString(QByteArray("note of ") + id);
        m_table.Field(fiSheen).SetAsString(sheen);
        m_table.Post();
    }

    QStringList idsIn(const QString& text)
    {
        QStringList ids;
        // Finds an ID only where it is followed directly by whitespace and "MW-1", so it depends
        // on the ID column sitting just before the field point name in the extracted text.
        const QRegularExpression re(QStringLiteral("\\b(W\\d{3})\\s+MW-1"));
        for (auto it = re.globalMatch(text); it.hasNext();)
            ids.append(it.next().captured(1));
        return ids;
    }

private slots:
    void initTestCase()
    {
        // The table must be open before the first Append.
        m_table.Open();
        // 200 records: IDs ascending with DTW descending every tenth.
        for (int i = 0; i < 200; ++i) {
            const QByteArray id = "W" + QByteArray::number(i).rightJustified(3, '0');
            // Since 37 and 200 share no factor, i from 0 to 199 gives every DTW from 0 to 199
            // exactly once; for example, i = 1 gives 37.25 and i = 6 gives 22.25, so sorting by
            // DTW has no ties.
            const QByteArray dtw = QByteArray::number((i * 37) % 200) + ".25";
            // Only indices divisible by three become DRY with an empty sheen: 0, 3, …, 198, which
            // is 67 records.
            add(id.constData(), i % 3 ? "ACT" : "DRY", dtw.constData(), i % 3 ? "N" : "");
        }
    }

    void userSortAndFilterAreKept()
    {
        TGridRowView view(m_table);
        view.setSortColumns({{fiDTW, Qt::DescendingOrder}});
        TGridFilter filter;
        filter.conditions = {{fiStatus, TFilterOperator::Equals, "DRY"}};
        view.setFilter(filter);
        const TGridViewSource source(view, TColumnLayout::startup());
        const QString path = m_dir.filePath(QStringLiteral("sorted.pdf"));
        writeReportPdf(source, path);

        // Expected: DRY records (every third), by DTW descending.
        QList<QPair<int, int>> dry; // (dtw, index)
        for (int i = 0; i < 200; i += 3)
            dry.append({(i * 37) % 200, i});
        // The DTW values are all distinct, so this descending sort fixes one order that the report
        // must match exactly.
        std::sort(dry.begin(), dry.end(), [](auto a, auto b) { return a.first > b.first; });
        QStringList expected;
        for (const auto& d : dry)
            expected.append(QStringLiteral("W%1").arg(d.second, 3, 10, QLatin1Char('0')));

        const QStringList seen = idsIn(pdfText(path));
        QCOMPARE(seen.size(), expected.size()); // ACT records filtered out
        QCOMPARE(seen, expected);
        // The PDF's page count is read from its metadata rather than counted from the text.
        QVERIFY(pdfInfo(path, QStringLiteral("Pages")).toInt() >= 1);
    }

    void groupsAndHiddenColumnsShowAsInTheGrid()
    {
        TGridRowView view(m_table);
        view.setGroupColumns({{fiStatus, Qt::AscendingOrder}});
        TColumnLayout layout = TColumnLayout::startup();
        layout.setVisible(fiGW_Meas_Desc, false);
        const TGridViewSource source(view, layout);
        const QString path = m_dir.filePath(QStringLiteral("grouped.pdf"));
        writeReportPdf(source, path);

        const QString text = pdfText(path);
        // Hiding the description column must remove both its header and its values, while other
        // columns such as Sheen remain.
        QVERIFY(!text.contains(QStringLiteral("GW_Meas_Desc")));
        QVERIFY(!text.contains(QStringLiteral("note of")));
        QVERIFY(text.contains(QStringLiteral("Sheen")));
        // Two groups, ACT then DRY, each row below its own group's row.
        QVERIFY(source.isGroupRow(0));
        const int actRow = int(text.indexOf(QString::fromLatin1(source.groupText(0))));
        int dryGroup = -1;
        // This keeps the last group row after row 0; with only two status values, that is the DRY
        // heading.
        for (int r = 1; r < source.rowCount(); ++r)
            if (source.isGroupRow(r))
                dryGroup = r;
        QVERIFY(dryGroup > 0);
        const int dryRow = int(text.indexOf(QString::fromLatin1(source.groupText(dryGroup))));
        QVERIFY2(actRow >= 0 && dryRow > actRow, qPrintable(text.left(400)));
        QVERIFY(source.groupText(0).contains("ACT"));
        QVERIFY(source.groupText(dryGroup).contains("DRY"));
        // Grouping does not filter, so all 200 IDs are still printed.
        QCOMPARE(idsIn(text).size(), 200);
        // Indices not divisible by three are ACT, so they must appear before the DRY heading;
        // multiples of three must appear after it.
        for (int i : {1, 2, 199}) // ACT records
            QVERIFY(text.indexOf(QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0'))) < dryRow);
        for (int i : {0, 3, 198}) // DRY records
            QVERIFY(text.indexOf(QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0'))) > dryRow);
    }

    // The grid's own source read from two threads at once: a long grouped
    // report painted as two page ranges reads as the one a single writer paints.
    void aLongGroupedViewPaintedInParallel()
    {
        TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
        table.Open();
        constexpr int kRecords = 2600;
        for (int i = 0; i < kRecords; ++i) {
            table.Append();
            table.Field(fiGlobal_ID).SetAsString("P" + QByteArray::number(i).rightJustified(4, '0'));
            table.Field(fiField_Pt_Name).SetAsString("MW-" + QByteArray::number(i % 17));
            // Every fourth record is DRY, giving 650 DRY and 1950 ACT records.
            table.Field(fiStatus).SetAsString(i % 4 ? "ACT" : "DRY");
            table.Field(fiGW_Meas_Date).SetAsString(QByteArray::number(1 + i % 12) + "/5/2016");
            table.Field(fiDTW).SetAsString(QByteArray::number(i % 90) + ".5");
            table.Field(fiSheen).SetAsString(i % 3 ? "N" : "Y");
            // The description contains non-ASCII bytes, and the later check expects them to come
            // out as the characters in its search string, split nowhere across pages or writers.
            table.Field(fiGW_Meas_Desc).SetAsString("cost \x80" + QByteArray::number(i) + " \x93" "clear\x94");
            table.Post();
        }
        TGridRowView view(table);
        // Nested grouping puts sheen inside status, and the descending order places Y before N
        // within each status.
        view.setGroupColumns({{fiStatus, Qt::AscendingOrder}, {fiSheen, Qt::DescendingOrder}});
        const TGridViewSource source(view, TColumnLayout::startup());
        const QString single = m_dir.filePath(QStringLiteral("view-single.pdf"));
        const QString parallel = m_dir.filePath(QStringLiteral("view-parallel.pdf"));
        // The third argument asks for one writer or two, and the returned number must match that
        // request.
        QCOMPARE(writeReportPdf(source, single, 1), 1);
        QCOMPARE(writeReportPdf(source, parallel, 2), 2);

        const int pages = pdfInfo(parallel, QStringLiteral("Pages")).toInt();
        // At least 50 pages ensures that each of the two writers paints a real range of pages.
        QVERIFY2(pages >= 50, qPrintable(QString::number(pages)));
        QCOMPARE(pdfInfo(single, QStringLiteral("Pages")).toInt(), pages);
        const QString text = pdfRawText(parallel);
        // The raw text of both files must be identical, so group headings, order and page footers
        // cannot depend on which writer painted a page.
        QCOMPARE(text, pdfRawText(single));
        // Every record once, with its description whole.
        const QRegularExpression id(QStringLiteral("\\bP(\\d{4})\\b"));
        QSet<int> seen;
        for (auto it = id.globalMatch(text); it.hasNext();)
            seen.insert(it.next().captured(1).toInt());
        QCOMPARE(seen.size(), kRecords);
        // The check covers both ends and the two middle records, 1299 and 1300.
        for (int i : {0, 1, 1299, 1300, kRecords - 1})
            QVERIFY2(text.contains(QStringLiteral("cost €%1 “clear”").arg(i)), qPrintable(QString::number(i)));
        // Extracted pages are separated by form feeds; value() returns an empty string for a
        // missing sheet, so a short split fails the check instead of overrunning.
        const QStringList sheets = text.split(QLatin1Char('\f'));
        for (int p = 0; p < pages; ++p)
            QVERIFY(sheets.value(p).contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
    }
};

// QTEST_MAIN builds the application object that painting the PDFs needs before it runs the slots.
QTEST_MAIN(TestReportView)
#include "test_report_view.moc"
