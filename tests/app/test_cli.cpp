/*
 * Google Test cases for the command-line tool. Most call runCli in the same process with fixed
 * regional settings (M/d/yyyy dates and '.' as decimal separator). They capture standard output
 * and standard error through temporary C files and compare exit codes and exact bytes. The CliTest
 * fixture builds inputs in a temporary folder, either as deliverable archives through
 * TDeliverableArchive::WriteEntry or as plain files that must fail to open as one. It also hashes
 * files to show that a command left them alone. In these cases 0 is success, 2 is a usage error
 * or, under check, an archive that cannot be read, and 1 covers the other failures. Two cases
 * start separate programs through QProcess: the built tool and a Python reader for --json output.
 */
#include "app/cli/CliCommands.h"
#include "deliverable/DeliverableArchive.h"
#include "records/RegionalSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {
// Deleter for std::unique_ptr, so each temporary C file is closed, and with that removed, when a
// capture ends.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// runCli wrote through the same stream and left its position at the end, so the stream is flushed
// and rewound before everything is read back in 4096-byte chunks.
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

// One well-formed record of ten tab-separated fields with a CR LF ending, used wherever a valid
// deliverable is needed.
const QByteArray kGood = "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.50\t\t\tclear\tN\r\n";

class CliTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // These settings are fixed rather than taken from the system, so dates and numbers in the
    // expected output do not depend on the machine.
    RegionalSettings regional{"M/d/yyyy", '.', 2016};

    Result cli(const QStringList& args)
    {
        // Each call gets fresh files, so one call's output never mixes with another's.
        FilePtr out(std::tmpfile()), err(std::tmpfile());
        const int code = runCli(args, regional, {out.get(), err.get()});
        return {code, contents(out.get()), contents(err.get())};
    }
    QString deliverable(const QString& name, const QByteArray& text)
    {
        // The text becomes the archive's entry, so the command sees it as the content of a
        // deliverable.
        const QString file = dir.filePath(name);
        TDeliverableArchive::WriteEntry(file, text);
        return file;
    }
    QString plainFile(const QString& name, const QByteArray& bytes)
    {
        // Writes raw bytes with no archive around them. A failed open is reported, but the test
        // goes on.
        const QString file = dir.filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }
    // SHA-256 of the file, or an empty array when the file cannot be opened.
    static QByteArray hashOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    }
};

TEST_F(CliTest, DumpPrintsWhatASaveWouldStore)
{
    // The input is comma-separated with an LF ending. The expected dump is tab-separated with CR
    // LF, with 12.50 printed as 12.5.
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
    // A file that is not an archive and a file that does not exist give the same message, while an
    // archive whose text has no separators gives another. Each fails with 1, prints nothing on
    // standard output and puts the message plus a newline on standard error.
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
    // bad holds the good record, one with the impossible date 13/45/2016, which is left out, and
    // one whose Field_Pt_Name gets cut. The record count includes the cut record but not the
    // left-out one, and record numbers match line numbers here.
    const QString bad = deliverable("bad.zip", kGood + "X\tMW\tDRY\t13/45/2016\r\nY\tMW-1-SHALLOW-01\tDRY\t4/5/2016\r\n");
    const QString broken = plainFile("broken.zip", "PK\x03\x04 not really");

    Result r = cli({"check", good});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, good.toLocal8Bit() + ": 1 records, 0 left out, 0 values cut\n");

    // Left-out and cut records each make the run fail with 1, even though good passes.
    r = cli({"check", good, bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, good.toLocal8Bit() + ": 1 records, 0 left out, 0 values cut\n" + bad.toLocal8Bit() +
                         ": 2 records, 1 left out, 1 values cut\n"
                         "  left out: record 2, line 2: '13/45/2016' is not a valid date\n"
                         "  cut: record 3, line 3, Field_Pt_Name: MW-1-SHALLOW-01\n");

    // An archive that cannot be read raises the code to 2 and is reported on standard error, but
    // it does not stop the files after it from being checked.
    r = cli({"check", bad, broken, good});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("does not appear to be a valid Vantrel data file."));
    EXPECT_TRUE(r.out.contains("good.zip: 1 records"));
}

TEST_F(CliTest, CheckListsTheFirstThousandAndCountsTheRest)
{
    QByteArray text = kGood;
    // The file has 1 + 2,500 + 1,001 = 3,502 lines. The kept records are the good one and the
    // 1,001 cut ones, 1,002 in all, and counts are printed with thousands separators.
    for (int i = 0; i < 2500; ++i)
        text += "X\tMW\tDRY\t13/45/2016\r\n";
    for (int i = 0; i < 1001; ++i)
        text += "Y\tMW-1-SHALLOW-01\tDRY\t4/5/2016\r\n";
    const QString file = deliverable("many.zip", text);
    const Result r = cli({"check", file});
    EXPECT_EQ(r.code, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    // The output is a summary, 1,000 left-out lines, a line counting the rest, 1,000 cut lines,
    // another count line and the empty piece after the last newline: 2,004 pieces.
    ASSERT_EQ(lines.size(), 1 + 1000 + 1 + 1000 + 1 + 1); // the last is empty
    EXPECT_EQ(lines[0], file.toLocal8Bit() + ": 1,002 records, 2,500 left out, 1,001 values cut");
    EXPECT_EQ(lines[1], "  left out: record 2, line 2: '13/45/2016' is not a valid date");
    // Left-out records run from 2 to 2,501. The listed ones end at 1,001, leaving 2,501 - 1,001 =
    // 1,500 to be counted.
    EXPECT_EQ(lines[1000], "  left out: record 1001, line 1001: '13/45/2016' is not a valid date");
    EXPECT_EQ(lines[1001], "  ... and 1,500 more left out");
    // Cut records run from 2,502 to 3,502. The list stops at 3,501, so one is counted.
    EXPECT_EQ(lines[1002], "  cut: record 2502, line 2502, Field_Pt_Name: MW-1-SHALLOW-01");
    EXPECT_EQ(lines[2001], "  cut: record 3501, line 3501, Field_Pt_Name: MW-1-SHALLOW-01");
    EXPECT_EQ(lines[2002], "  ... and 1 more values cut");
}

TEST_F(CliTest, SaveConvertsAnyLayoutAndKeepsOtherEntries)
{
    // The input uses commas and the output archive already holds an entry. After the save, the
    // entry read back is the tab-separated form.
    const QString in = deliverable("in.zip", "T0600100001,MW-1,ACT,4/5/2016,,12.50,,,clear,N\r\n");
    const QString out = deliverable("out.zip", "old\tentry\r\n");
    const Result r = cli({"save", in, out});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(TDeliverableArchive::ReadEntry(out), "T0600100001\tMW-1\tACT\t4/5/2016\t\t12.5\t\t\tclear\tN\r\n");

    // With the output made read-only for its owner, the save fails with 1, names the cause and
    // leaves the file's bytes as they were.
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
    // The mixed-case ending still selects CSV, and the file is then opened under the lower-case
    // ending.
    const Result r = cli({"export", in, dir.filePath("wells.Csv")});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    QFile csv(dir.filePath("wells.csv"));
    // In the CSV, .5 becomes .50 and 1 becomes 1.00. The ninth and tenth input fields come out as
    // Sheen then GW_Meas_Desc, and a value holding a comma is quoted.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The start-up order: Global_ID, then field point names with their numbers compared as numbers.
    EXPECT_EQ(csv.readAll(), "Global_ID,Field_Pt_Name,Status,GW_Meas_Date,DTFProd,DTW,Riser_Ht,Tot_Depth,Sheen,GW_Meas_Desc\r\n"
                             "T1,MW-9,INACT,4/7/2016,1.00,,,,,\r\n"
                             "T1,MW-10,INACT,4/6/2016,,,,,,\r\n"
                             "T2,MW-2,ACT,4/5/2016,,.50,,,N,\"silt, clay\"\r\n");

    // Each of these endings is accepted. The XML export also leaves a .xsl file beside it, which
    // is checked with the others below.
    for (const char* name : {"wells.XLS", "wells.xml", "wells.htm", "wells.tab"})
        EXPECT_EQ(cli({"export", in, dir.filePath(name)}).code, 0) << name;
    for (const char* name : {"wells.xls", "wells.xml", "wells.xsl", "wells.htm", "wells.tab"})
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).size() > 0) << name;

    // A folder that does not exist makes the export fail with 1 and puts the system's message on
    // standard error.
    const Result missing = cli({"export", in, dir.filePath("no/such/folder/wells.xls")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("No such file or directory")) << missing.err.constData();
}

TEST_F(CliTest, ExportSaysHowManyRecordsAWorkbookCouldNotHold)
{
    QByteArray text;
    // The input holds 65,538 records with distinct Global_IDs. The XLS export keeps 65,535 of
    // them, reports the other 3, fails with 1 and still writes the file, while CSV takes every
    // record.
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
    // Missing or extra operands, an unknown command, and the export endings .zip and .html all
    // give 2 with a hint on standard error. .htm is accepted, as the export test shows.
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
    // --help is not an error: it exits with 0 and prints to standard output.
    const Result help = cli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("dump FILE"));
}

TEST_F(CliTest, TheInstalledProgramRuns)
{
    const QString file = deliverable("in.zip", kGood);
    QProcess p;
    // VANTREL_CLI_PATH comes from the build, and the built program must give the same dump as
    // runCli in the process. waitForFinished(-1) waits without a time limit.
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
    // 8 is the length of <LINE> with its CR LF. The ten width cells must follow it at once and in
    // column order.
    EXPECT_EQ(data.mid(first, 8 + widthLine.size()), "<LINE>\r\n" + widthLine);

    ASSERT_EQ(cli({"export", in, dir.filePath("w.htm")}).code, 0);
    QFile htm(dir.filePath("w.htm"));
    ASSERT_TRUE(htm.open(QIODevice::ReadOnly));
    const QByteArray page = htm.readAll();
    // The page states the full width and every column width.
    EXPECT_TRUE(page.contains("WIDTH=\"1920\"")) << page.left(2000).constData();
    for (const QByteArray& w : widths)
        EXPECT_TRUE(page.contains("WIDTH=\"" + w + "\"")) << w.constData();

    const Result help = cli({"--help"});
    // The help text names the same 1920-pixel width.
    EXPECT_TRUE(help.out.contains("1920 pixels")) << help.out.constData();
}
} // namespace

// ------------------------------------------------------------ check --rules
namespace {
// Three errors, a warning and a left-out record: line 2 repeats line 1's key
// (case and the blank the read trims aside), line 3 is left out, line 4 is dated after 2024-06-15 and has
// its DTW below the bottom, line 5 has a negative depth (a warning).
const QByteArray kProblems = "MW-01\tA1\tINACT\t6/1/2024\t\t5\t\t10\t\tN\r\n"
                             "mw-01 \tA1\tINACT\t6/1/2024\t\t5\t\t10\t\tN\r\n"
                             "X\tB\tDRY\t13/45/2016\r\n"
                             "MW-02\tA1\tINACT\t6/16/2024\t\t12\t\t10\t\tN\r\n"
                             "MW-03\tA1\tINACT\t6/1/2024\t\t\t\t-1\t\tN\r\n";
const QByteArray kWarningsOnly = "MW-03\tA1\tINACT\t6/1/2024\t\t\t\t-1\t\tN\r\n";

class CheckRulesTest : public CliTest {
protected:
    // The --json output as Python's json module reads it.
    QJsonArray readJsonLines(const QByteArray& out)
    {
        // The output is written to a file and handed to the script named by the build macros.
        // Whatever the script prints is parsed as one JSON array of the objects it read.
        const QString file = plainFile("out.jsonl", out);
        QProcess python;
        python.start(QStringLiteral(VANTREL_PYTHON), {QStringLiteral(VANTREL_READERS "/json_lines.py"), file});
        EXPECT_TRUE(python.waitForFinished(-1));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }
};

TEST_F(CheckRulesTest, TextListsEachProblemByLine)
{
    const QString file = deliverable("p.zip", kProblems);
    const Result r = cli({"check", "--rules", "--today", "2024-06-15", file});
    EXPECT_EQ(r.code, 1);
    const QByteArray f = file.toLocal8Bit();
    EXPECT_EQ(r.out, f + ": 4 records, 1 left out, 0 values cut, 3 errors, 1 warnings\n"
                         "  left out: record 3, line 3: '13/45/2016' is not a valid date\n" +
                         f + ":2: error duplicate Global_ID: Same Global_ID, Field_Pt_Name and GW_Meas_Date as line 1 "
                             "(mw-01, A1, 6/1/2024)\n" +
                         f + ":4: error future-date GW_Meas_Date: GW_Meas_Date 6/16/2024 is after today (6/15/2024)\n" +
                         f + ":4: error dtw-below-bottom DTW: DTW 12.00 is greater than Tot_Depth 10.00\n" +
                         f + ":5: warning negative-depth Tot_Depth: Tot_Depth -1.00 is below zero\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
}

TEST_F(CheckRulesTest, TodayMovesTheDateRules)
{
    const QString file = deliverable("p.zip", kProblems);
    // A day later line 4's date is today: no longer in the future.
    const Result r = cli({"check", "--rules", "--today=2024-06-16", file});
    EXPECT_FALSE(r.out.contains("future-date"));
    EXPECT_TRUE(r.out.contains(", 2 errors, 1 warnings\n")) << r.out.constData();
    // A hundred years on, every date is old.
    const Result later = cli({"check", "--rules", "--today", "2124-06-17", file});
    // Each of the 4 kept records gets an old-date warning; the left-out one is never checked.
    EXPECT_EQ(later.out.count("warning old-date GW_Meas_Date"), 4);
}

TEST_F(CheckRulesTest, ExitStatus)
{
    const QString clean = deliverable("clean.zip", "MW-01\tA1\tINACT\t6/1/2024\t\t5\t\t10\t\tN\r\n");
    const QString warnings = deliverable("warn.zip", kWarningsOnly);
    const QString errors = deliverable("err.zip", "MW-01\tA1\tact\t6/1/2024\t\t5\t\t10\t\tN\r\n");
    const QString cut = deliverable("cut.zip", "MW-01\tMW-1-SHALLOW-01\tINACT\t6/1/2024\t\t5\t\t10\t\tN\r\n");
    const QString broken = plainFile("broken.zip", "PK\x03\x04 not really");
    // Warnings alone still exit with 0, and an error or a cut value gives 1. An unreadable archive
    // gives 2 even when other files have errors. Each case runs with and without --json to show
    // that the code does not depend on the output form.
    const struct {
        QStringList files;
        int code;
    } cases[] = {
        {{clean}, 0}, {{warnings}, 0}, {{clean, warnings}, 0}, {{errors}, 1}, {{cut}, 1},
        {{warnings, errors}, 1}, {{broken}, 2}, {{errors, broken, clean}, 2},
    };
    for (const auto& c : cases) {
        for (const bool json : {false, true}) {
            QStringList args{"check", "--rules", "--today", "2024-06-15"};
            if (json)
                args << "--json";
            const Result r = cli(args + c.files);
            EXPECT_EQ(r.code, c.code) << c.files.join(' ').toStdString() << (json ? " json" : "");
        }
    }
}

TEST_F(CheckRulesTest, JsonLinesReadByPython)
{
    const QString file = deliverable("p.zip", kProblems);
    // The second file's name contains a double quote, which must be carried through the JSON
    // escaping.
    const QString warn = deliverable("w\"arn.zip", kWarningsOnly);
    const Result r = cli({"check", "--rules", "--json", "--today", "2024-06-15", file, warn});
    EXPECT_EQ(r.code, 1);
    const QJsonArray objects = readJsonLines(r.out);
    // There is one summary object per file, each followed by its findings: 1 + 4 for p.zip and 1 +
    // 1 for the other, 7 in all. The left-out record gives no object.
    ASSERT_EQ(objects.size(), 1 + 4 + 1 + 1);

    const QJsonObject summary = objects[0].toObject();
    EXPECT_EQ(summary["file"].toString(), file);
    EXPECT_EQ(summary["records"].toInt(), 4);
    EXPECT_EQ(summary["left_out"].toInt(), 1);
    EXPECT_EQ(summary["cut"].toInt(), 0);
    EXPECT_EQ(summary["errors"].toInt(), 3);
    EXPECT_EQ(summary["warnings"].toInt(), 1);

    const struct {
        int line;
        const char* rule;
        const char* severity;
        const char* field;
        const char* id;
    } problems[] = {
        {2, "duplicate", "error", "Global_ID", "mw-01"},
        {4, "future-date", "error", "GW_Meas_Date", "MW-02"}, {4, "dtw-below-bottom", "error", "DTW", "MW-02"},
        {5, "negative-depth", "warning", "Tot_Depth", "MW-03"},
    };
    for (int i = 0; i < 4; ++i) {
        const QJsonObject p = objects[i + 1].toObject();
        EXPECT_EQ(p["file"].toString(), file);
        EXPECT_EQ(p["line"].toInt(), problems[i].line);
        EXPECT_EQ(p["rule"].toString(), problems[i].rule);
        EXPECT_EQ(p["severity"].toString(), problems[i].severity);
        EXPECT_EQ(p["field"].toString(), problems[i].field);
        EXPECT_EQ(p["record"].toObject()["Global_ID"].toString(), problems[i].id);
        EXPECT_EQ(p["record"].toObject()["Field_Pt_Name"].toString(), "A1");
        EXPECT_FALSE(p["message"].toString().isEmpty());
    }
    // Dates inside the record object are in ISO form, not in the regional M/d/yyyy form the
    // messages use.
    EXPECT_EQ(objects[1].toObject()["record"].toObject()["GW_Meas_Date"].toString(), "2024-06-01");
    EXPECT_EQ(objects[2].toObject()["message"].toString(), "GW_Meas_Date 6/16/2024 is after today (6/15/2024)");
    // A quote in the file name survives the escaping.
    EXPECT_EQ(objects[5].toObject()["file"].toString(), warn);
    EXPECT_EQ(objects[5].toObject()["warnings"].toInt(), 1);
    EXPECT_EQ(objects[6].toObject()["rule"].toString(), "negative-depth");
}

TEST_F(CheckRulesTest, JsonKeepsTextOutOfTheStream)
{
    // Left-out details are text; in JSON they are only counted.
    const QString file = deliverable("p.zip", kProblems + "\xC9TANG\tA1\tINACT\t6/1/2024\t\t\t\t-2\t\tN\r\n");
    // The added sixth line starts with the byte 0xC9, which is not valid UTF-8 on its own, and the
    // expected Global_ID shows it read as U+00C9. Its depth of -2 adds a sixth object, and the
    // output must still parse as JSON.
    const Result r = cli({"check", "--rules", "--json", "--today", "2024-06-15", file});
    const QJsonArray objects = readJsonLines(r.out);
    ASSERT_EQ(objects.size(), 1 + 4 + 1);
    EXPECT_EQ(objects[5].toObject()["record"].toObject()["Global_ID"].toString(), QStringLiteral("\u00C9TANG"));
    EXPECT_EQ(objects[5].toObject()["line"].toInt(), 6);
}

TEST_F(CheckRulesTest, WithoutRulesTheCheckIsAsBefore)
{
    const QString file = deliverable("p.zip", kProblems);
    // Without --rules no rule runs, and the output is just the plain check's summary and left-out
    // list.
    const Result r = cli({"check", file});
    EXPECT_EQ(r.code, 1); // the left-out record
    EXPECT_EQ(r.out, file.toLocal8Bit() + ": 4 records, 1 left out, 0 values cut\n"
                                          "  left out: record 3, line 3: '13/45/2016' is not a valid date\n");
}

TEST_F(CheckRulesTest, OptionErrors)
{
    const QString file = deliverable("p.zip", kProblems);
    // Each of these gives 2, the hint and nothing on standard output: --rules without a file,
    // --json or --today without --rules, a month of 13, a date not in year-month-day form, --today
    // with no value, and an unknown option.
    const QStringList cases[] = {
        {"check", "--rules"},
        {"check", "--json", file},
        {"check", "--today", "2024-06-15", file},
        {"check", "--rules", "--today", "2024-13-01", file},
        {"check", "--rules", "--today", "15/06/2024", file},
        {"check", "--rules", "--today"},
        {"check", "--rules", "--verbose", file},
    };
    for (const QStringList& args : cases) {
        const Result r = cli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Try 'vantrel-cli --help'.")) << r.err.constData();
        EXPECT_TRUE(r.out.isEmpty());
    }
}
} // namespace
