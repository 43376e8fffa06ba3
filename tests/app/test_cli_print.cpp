// vantrel-cli print, run as a program: the PDF is read back with poppler.

#include "../output/PdfTools.h"
#include "deliverable/DeliverableArchive.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Holds the exit code, or -1 when the tool did not exit normally, and the whole standard error.
struct CliRun {
    int code = -1;
    QString err;
};

// Unlike the chart runner, this passes no environment of its own, and callers give the subcommand
// themselves.
CliRun runCliProgram(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(VANTREL_CLI_PATH), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Records in no particular order: IDs, names (numeric endings) and dates.
QByteArray wells(int records)
{
    // Records are built from the last index down, so the file lists them in the reverse of
    // start-up order.
    QByteArray text;
    for (int i = records - 1; i >= 0; --i) {
        // Four records per ID, with the number zero-padded on the left: i = 5 gives GW0001.
        const QByteArray id = "GW" + QByteArray::number(i / 4).rightJustified(4, '0');
        // Sorted as text, these names would give P10, P14, P2, P6, which differs from their
        // numeric order. i = 5 gives P6 and the date 4/6/2016.
        const QByteArray name = "P" + QByteArray::number(2 + (i % 4) * 4); // P2 P6 P10 P14
        text += id + '\t' + name + "\tACT\t4/" + QByteArray::number(1 + i % 28) + "/2016\t\t12.5\t\t\tclear\tN\r\n";
    }
    return text;
}

// Each test gets its own temporary folder; deliverable() writes the given records as an archive
// there and returns its path.
class CliPrintTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString deliverable(const QString& name, const QByteArray& text)
    {
        const QString file = dir.filePath(name);
        TDeliverableArchive::WriteEntry(file, text);
        return file;
    }
};
} // namespace

TEST_F(CliPrintTest, WritesTheStartupViewAsALetterPdf)
{
    // 160 records give IDs GW0000 to GW0039, each with P2, P6, P10 and P14.
    const QString in = deliverable(QStringLiteral("wells.zip"), wells(160));
    const QString out = dir.filePath(QStringLiteral("wells.pdf"));
    const CliRun run = runCliProgram({QStringLiteral("print"), in, out});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    EXPECT_EQ(pdfInfo(out, QStringLiteral("Title")), QStringLiteral("Vantrel Report"));
    EXPECT_EQ(pdfInfo(out, QStringLiteral("Creator")), QStringLiteral("Vantrel Editor"));
    // 612 x 792 points is US Letter at 72 points per inch.
    EXPECT_TRUE(pdfInfo(out, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")));
    const int pages = pdfInfo(out, QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 3);

    const QStringList headers = {"Global_ID", "Field_Pt_Name", "Status", "GW_Meas_Date", "DTFProd",
                                 "DTW", "Riser_Ht", "Tot_Depth", "Sheen", "GW_Meas_Desc"};
    // Every page must repeat all ten column headers and carry its own "Page n of N" footer.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(out, page);
        const QString words = pdfPageWords(out, page);
        for (const QString& header : headers)
            EXPECT_TRUE(words.contains(header)) << "page " << page << " lacks " << header.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
    }

    // Start-up order: Global_ID, then field point names by their numbers.
    QStringList seen;
    // Picks each row's ID and field point name from the PDF text, in reading order.
    const QRegularExpression row(QStringLiteral("(GW\\d{4})\\s+(P\\d+)\\s"));
    for (auto it = row.globalMatch(pdfText(out)); it.hasNext();) {
        const auto m = it.next();
        seen.append(m.captured(1) + QLatin1Char(' ') + m.captured(2));
    }
    QStringList expected;
    // IDs ascend, and within each ID names follow their numbers, so a text sort would fail at P10.
    for (int id = 0; id < 40; ++id)
        for (const char* name : {"P2", "P6", "P10", "P14"})
            expected.append(QStringLiteral("GW%1 %2").arg(id, 4, 10, QLatin1Char('0')).arg(QLatin1String(name)));
    EXPECT_EQ(seen, expected);
}

TEST_F(CliPrintTest, PageCountGrowsWithTheRecords)
{
    int previous = 0;
    // Each larger file must give strictly more pages than the one before.
    for (int records : {10, 200, 800}) {
        const QString in = deliverable(QStringLiteral("w%1.zip").arg(records), wells(records));
        const QString out = dir.filePath(QStringLiteral("w%1.pdf").arg(records));
        ASSERT_EQ(runCliProgram({QStringLiteral("print"), in, out}).code, 0);
        const int pages = pdfInfo(out, QStringLiteral("Pages")).toInt();
        EXPECT_GT(pages, previous) << records;
        previous = pages;
    }
}

TEST_F(CliPrintTest, RefusesWhatItCannotPrint)
{
    const QString notZip = dir.filePath(QStringLiteral("plain.txt"));
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an archive");
    // Closing flushes the bytes before the tool reads the file.
    f.close();

    CliRun run = runCliProgram({QStringLiteral("print"), notZip, dir.filePath(QStringLiteral("x.pdf"))});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("does not appear to be a valid Vantrel data file."))) << run.err.toStdString();
    // A refused file leaves no PDF behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));

    const QString in = deliverable(QStringLiteral("ok.zip"), wells(3));
    // A missing output folder is a failure of printing (code 1), not a usage error.
    run = runCliProgram({QStringLiteral("print"), in, dir.filePath(QStringLiteral("no/such/folder/x.pdf"))});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("could not be written"))) << run.err.toStdString();

    // Without OUT the call is a usage error.
    EXPECT_EQ(runCliProgram({QStringLiteral("print"), in}).code, 2);
}

// The widest values a deliverable holds, printed by the program: pdftotext
// finds every one whole, the 200-character descriptions too.
TEST_F(CliPrintTest, EveryValueIsPrintedWhole)
{
    const char* statuses[] = {"AB", "ACT", "DEST", "DRY", "INACT", "NOACC"};
    const char* sheens[] = {"N", "Y", ""};
    // The widest depths, the negative one included; the record's four numeric columns take them
    // rotated, so each depth appears in each of those columns.
    const char* depths[] = {"10000.00", "12345.67", "99999.99", "-1234.50"};
    QByteArray text;
    QList<QByteArrayList> records;
    for (int i = 0; i < 48; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(4, '0');
        QByteArray description;
        // The sentence is repeated until it passes 200 characters, then cut to 200.
        while (description.size() < 200)
            description += "Bailer " + n + " showed a thin sheen after purging three volumes; ";
        description.truncate(200);
        // Trailing blanks are chopped so that the expected description ends in a visible
        // character.
        while (description.endsWith(' '))
            description.chop(1);
        const QByteArrayList record = {"T0600000" + n, "MWNORT" + n, statuses[i % 6], "12/26/2020",
                                       depths[i % 4], depths[(i + 1) % 4], depths[(i + 2) % 4], depths[(i + 3) % 4],
                                       description, sheens[i % 3]};
        records.append(record);
        text += record.join('\t') + "\r\n";
    }
    const QString in = deliverable(QStringLiteral("wide.zip"), text);
    const QString out = dir.filePath(QStringLiteral("wide.pdf"));
    const CliRun run = runCliProgram({QStringLiteral("print"), in, out});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    const QString raw = pdfRawText(out);
    // No value may be shortened with an ellipsis character.
    EXPECT_FALSE(raw.contains(QChar(0x2026)));
    // Every value except the description must appear as one whole whitespace-separated token.
    const QStringList tokens = raw.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString words = raw;
    // Descriptions may wrap across lines, so they are compared with all whitespace removed on both
    // sides.
    words.remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const QByteArrayList& record : records) {
        for (qsizetype c = 0; c < record.size(); ++c) {
            // An empty value, here the blank Sheen of every third record, has nothing to find.
            if (record[c].isEmpty())
                continue;
            if (c == 8) {
                QString squeezed = QString::fromLatin1(record[c]);
                squeezed.remove(QRegularExpression(QStringLiteral("\\s+")));
                EXPECT_TRUE(words.contains(squeezed)) << record[c].constData();
            } else {
                EXPECT_TRUE(tokens.contains(QString::fromLatin1(record[c]))) << record[c].constData();
            }
        }
    }
}
