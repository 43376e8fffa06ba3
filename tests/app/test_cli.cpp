#include "app/cli/CliCommands.h"
#include "deliverable/DeliverableArchive.h"
#include "records/RegionalSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

QByteArray contents(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, static_cast<qsizetype>(n));
    return out;
}

struct Result {
    int code;
    QByteArray out;
    QByteArray err;
};

const QByteArray kGood = "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.50\t\t\tclear\tN\r\n";

class CliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RegionalSettings regional{"M/d/yyyy", '.', 2016};

    Result cli(const QStringList& args)
    {
        FilePtr out(std::tmpfile()), err(std::tmpfile());
        const int code = runCli(args, regional, {out.get(), err.get()});
        return {code, contents(out.get()), contents(err.get())};
    }
    QString deliverable(const QString& name, const QByteArray& text)
    {
        const QString file = dir.filePath(name);
        TDeliverableArchive::WriteEntry(file, text);
        return file;
    }
    QString plainFile(const QString& name, const QByteArray& bytes)
    {
        const QString file = dir.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }
    static QByteArray hashOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    }
};

TEST_F(CliTest, DumpPrintsWhatASaveWouldStore)
{
    const QString file = deliverable("in.zip", "T0600100001,MW-1,ACT,4/5/2016,,12.50,,,clear,N\n");
    const QByteArray before = hashOf(file);
    const Result r = cli({"dump", file});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.5\t\t\tclear\tN\r\n");
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_EQ(hashOf(file), before); // never changes what it reads
}

TEST_F(CliTest, DumpFailures)
{
    const QString notZip = plainFile("text.zip", "hello");
    const QString invalid = deliverable("invalid.zip", "no separators\r\n");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {notZip, QStringLiteral("The file '%1' does not appear to be a valid Vantrel data file.").arg(notZip)},
        {dir.filePath("missing.zip"),
         QStringLiteral("The file '%1' does not appear to be a valid Vantrel data file.").arg(dir.filePath("missing.zip"))},
        {invalid, QStringLiteral("Invalid file: '%1'").arg(invalid)},
    };
    for (const auto& c : cases) {
        const Result r = cli({"dump", c.file});
        EXPECT_EQ(r.code, 1) << c.file.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err, c.message.toLocal8Bit() + "\n");
    }
}

TEST_F(CliTest, CheckCountsAndExitCodes)
{
    const QString good = deliverable("good.zip", kGood);
    const QString bad = deliverable("bad.zip", kGood + "X\tMW\tDRY\t13/45/2016\r\nY\tMW-1-SHALLOW-01\tDRY\t4/5/2016\r\n");
    const QString broken = plainFile("broken.zip", "PK\x03\x04 not really");

    Result r = cli({"check", good});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, good.toLocal8Bit() + ": 1 records, 0 left out, 0 values cut\n");

    r = cli({"check", good, bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, good.toLocal8Bit() + ": 1 records, 0 left out, 0 values cut\n" + bad.toLocal8Bit() +
                         ": 2 records, 1 left out, 1 values cut\n"
                         "  left out: record 2, line 2: '13/45/2016' is not a valid date\n"
                         "  cut: record 3, line 3, Field_Pt_Name: MW-1-SHALLOW-01\n");

    r = cli({"check", bad, broken, good});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("does not appear to be a valid Vantrel data file."));
    EXPECT_TRUE(r.out.contains("good.zip: 1 records"));
}

TEST_F(CliTest, CheckListsTheFirstThousandAndCountsTheRest)
{
    QByteArray text = kGood;
    for (int i = 0; i < 2500; ++i)
        text += "X\tMW\tDRY\t13/45/2016\r\n";
    for (int i = 0; i < 1001; ++i)
        text += "Y\tMW-1-SHALLOW-01\tDRY\t4/5/2016\r\n";
    const QString file = deliverable("many.zip", text);
    const Result r = cli({"check", file});
    EXPECT_EQ(r.code, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 1 + 1000 + 1 + 1000 + 1 + 1); // the last is empty
    EXPECT_EQ(lines[0], file.toLocal8Bit() + ": 1,002 records, 2,500 left out, 1,001 values cut");
    EXPECT_EQ(lines[1], "  left out: record 2, line 2: '13/45/2016' is not a valid date");
    EXPECT_EQ(lines[1000], "  left out: record 1001, line 1001: '13/45/2016' is not a valid date");
    EXPECT_EQ(lines[1001], "  ... and 1,500 more left out");
    EXPECT_EQ(lines[1002], "  cut: record 2502, line 2502, Field_Pt_Name: MW-1-SHALLOW-01");
    EXPECT_EQ(lines[2001], "  cut: record 3501, line 3501, Field_Pt_Name: MW-1-SHALLOW-01");
    EXPECT_EQ(lines[2002], "  ... and 1 more values cut");
}

TEST_F(CliTest, SaveConvertsAnyLayoutAndKeepsOtherEntries)
{
    const QString in = deliverable("in.zip", "T0600100001,MW-1,ACT,4/5/2016,,12.50,,,clear,N\r\n");
    const QString out = deliverable("out.zip", "old\tentry\r\n");
    const Result r = cli({"save", in, out});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(TDeliverableArchive::ReadEntry(out), "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.5\t\t\tclear\tN\r\n");

    QFile::setPermissions(out, QFile::ReadOwner);
    const QByteArray before = hashOf(out);
    const Result ro = cli({"save", in, out});
    EXPECT_EQ(ro.code, 1);
    EXPECT_TRUE(ro.err.contains("read-only")) << ro.err.constData();
    EXPECT_EQ(hashOf(out), before);
}

TEST_F(CliTest, ExportWritesTheStartUpViewByTheOutputsEnding)
{
    const QString in = deliverable("in.zip",
                                   "T2\tMW-2\tACT\t4/5/2016\t\t.5\t\t\tsilt, clay\tN\r\n"
                                   "T1\tMW-10\tINACT\t4/6/2016\t\t\t\t\t\t\r\n"
                                   "T1\tMW-9\tINACT\t4/7/2016\t1\t\t\t\t\t\r\n");
    const Result r = cli({"export", in, dir.filePath("wells.Csv")});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    QFile csv(dir.filePath("wells.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The start-up order: Global_ID, then field point names with their numbers compared as numbers.
    EXPECT_EQ(csv.readAll(), "Global_ID,Field_Pt_Name,Status,GW_Meas_Date,DTFProd,DTW,Riser_Ht,Tot_Depth,Sheen,GW_Meas_Desc\r\n"
                             "T1,MW-9,INACT,4/7/2016,1.00,,,,,\r\n"
                             "T1,MW-10,INACT,4/6/2016,,,,,,\r\n"
                             "T2,MW-2,ACT,4/5/2016,,.50,,,N,\"silt, clay\"\r\n");

    for (const char* name : {"wells.XLS", "wells.xml", "wells.htm", "wells.tab"})
        EXPECT_EQ(cli({"export", in, dir.filePath(name)}).code, 0) << name;
    for (const char* name : {"wells.xls", "wells.xml", "wells.xsl", "wells.htm", "wells.tab"})
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).size() > 0) << name;

    const Result missing = cli({"export", in, dir.filePath("no/such/folder/wells.xls")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("No such file or directory")) << missing.err.constData();
}

TEST_F(CliTest, ExportSaysHowManyRecordsAWorkbookCouldNotHold)
{
    QByteArray text;
    for (int i = 0; i < 65535 + 3; ++i)
        text += "T" + QByteArray::number(100000 + i) + "\tMW-1\tINACT\t4/5/2016\t\t\t\t\t\t\r\n";
    const QString in = deliverable("big.zip", text);
    const Result xls = cli({"export", in, dir.filePath("big.xls")});
    EXPECT_EQ(xls.code, 1);
    EXPECT_TRUE(xls.err.contains("3 records did not fit and were left out")) << xls.err.constData();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("big.xls")));
    EXPECT_EQ(cli({"export", in, dir.filePath("big.csv")}).code, 0);
}

TEST_F(CliTest, UsageErrors)
{
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{}, 2}, {{"frobnicate"}, 2}, {{"dump"}, 2}, {{"dump", "a", "b"}, 2}, {{"check"}, 2}, {{"save", "a"}, 2},
        {{"export", "a"}, 2}, {{"export", "a", "b.zip"}, 2}, {{"export", "a", "b.html"}, 2},
    };
    for (const auto& c : cases) {
        const Result r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Try 'vantrel-cli --help'.")) << r.err.constData();
    }
    const Result help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("dump FILE"));
}

TEST_F(CliTest, TheInstalledProgramRuns)
{
    const QString file = deliverable("in.zip", kGood);
    QProcess p;
    p.start(QStringLiteral(VANTREL_CLI_PATH), {QStringLiteral("dump"), file});
    ASSERT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_EQ(p.readAllStandardOutput(), "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.5\t\t\tclear\tN\r\n");
}
} // namespace

namespace {
TEST_F(CliTest, HtmlAndXmlColumnsShareADefaultWindowWidthAndTheHelpSaysSo)
{
    const QString in = deliverable("in.zip", kGood);
    // The start-up proportions over 1920 pixels, worked out by hand.
    const QByteArray widths[] = {"242", "178", "95", "204", "141", "137", "138", "137", "109", "539"};
    ASSERT_EQ(cli({"export", in, dir.filePath("w.xml")}).code, 0);
    QFile xml(dir.filePath("w.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray data = xml.readAll();
    const qsizetype first = data.indexOf("<LINE>");
    ASSERT_GE(first, 0);
    QByteArray widthLine;
    for (const QByteArray& w : widths)
        widthLine += "<CELL Width=\"" + w + "\" Height=\"0\"/>\r\n";
    EXPECT_EQ(data.mid(first, 8 + widthLine.size()), "<LINE>\r\n" + widthLine);

    ASSERT_EQ(cli({"export", in, dir.filePath("w.htm")}).code, 0);
    QFile htm(dir.filePath("w.htm"));
    ASSERT_TRUE(htm.open(QIODevice::ReadOnly));
    const QByteArray page = htm.readAll();
    EXPECT_TRUE(page.contains("WIDTH=\"1920\"")) << page.left(2000).constData();
    for (const QByteArray& w : widths)
        EXPECT_TRUE(page.contains("WIDTH=\"" + w + "\"")) << w.constData();

    const Result help = cli({"--help"});
    EXPECT_TRUE(help.out.contains("1920 pixels")) << help.out.constData();
}
} // namespace
