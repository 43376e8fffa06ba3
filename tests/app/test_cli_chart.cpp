// vantrel-cli chart, run as a program: the SVG is read back with Python's
// ElementTree (readers/svg_chart.py), the PNG with QImage, the PDF with
// poppler's pdfinfo.

#include "../output/PdfTools.h"
#include "deliverable/DeliverableArchive.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct ChartRun {
    int code = -1;
    QString err;
};

// The tool under a fixed locale and time zone, so the axis shows M/d/yyyy
// dates of the same days on any machine; with a runtime folder of its own,
// as a desktop session gives, so Qt has nothing to warn about.
ChartRun runChart(const QStringList& args)
{
    // One runtime folder serves every run in this test program; being static, it is made on the
    // first call and removed only when the program exits.
    static const QTemporaryDir runtime;
    QProcess process;
    // Starts from the caller's environment so that everything else the tool needs is still
    // inherited, and overrides only the three variables below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VANTREL_CLI_PATH), QStringList{QStringLiteral("chart")} + args);
    // The two-minute wait is not checked here; a run that never finished shows up through the exit
    // status and code that the tests assert.
    process.waitForFinished(120000);
    // The exit code means something only after a normal exit, so a crash is reported as -1, which
    // no case expects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Runs the Python reader on the SVG and returns the JSON object it prints; EXPECT is used because
// gtest's ASSERT macros cannot be used in a function that returns a value, so a failed read
// records a failure and returns an empty object, whose counts the callers' ASSERTs then reject.
QJsonObject readSvg(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VANTREL_CLI_READERS "/svg_chart.py"), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    // On failure the reader's error output is printed with the assertion.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// T0600000001 MW-3: six records out of date order, one without DTW, two
// with free product, written with other cases and blanks; MW-4 of the same
// well: three; MW-3 of another Global_ID: two, never drawn with the first.
const char* const kWells =
    "T0600000001\tMW-3\tINACT\t3/1/2016\t\t12.5\t\t\tthird\t\r\n"
    "T0600000001\tMW-4\tINACT\t1/1/2016\t\t20.25\t\t\t\t\r\n"
    " t0600000001\tmw-3 \tINACT\t1/1/2016\t1.5\t10\t\t\tfirst\t\r\n"
    "T0700000001\tMW-3\tINACT\t1/1/2016\t\t99\t\t\t\t\r\n"
    "T0600000001\tMW-3\tINACT\t2/1/2016\t\t11.25\t\t\tsecond\t\r\n"
    "T0600000001\tMW-4\tINACT\t2/1/2016\t\t21\t\t\t\t\r\n"
    "T0600000001\tMW-3\tINACT\t6/1/2016\t2\t\t\t\tno water level\t\r\n"
    "T0600000001\tMW-3\tINACT\t4/1/2016\t\t13\t\t\t\t\r\n"
    "T0700000001\tMW-3\tINACT\t2/1/2016\t\t98\t\t\t\t\r\n"
    "T0600000001\tMW-3\tINACT\t5/1/2016\t\t14.75\t\t\t\t\r\n"
    "T0600000001\tMW-4\tINACT\t3/1/2016\t\t22\t\t\t\t\r\n";

// Each test gets a fresh temporary folder with wells.zip written from kWells before the test body
// runs, so outputs from one test never reach another.
class CliChartTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString in;
    void SetUp() override
    {
        in = dir.filePath(QStringLiteral("wells.zip"));
        // The deliverable that every test passes as IN holds exactly the kWells records.
        TDeliverableArchive::WriteEntry(in, kWells);
    }
    // Output paths sit in the same temporary folder and are removed with it.
    QString out(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// Keeps the lines of one stroke colour, compared without case so that "#1F5FA8" also matches. Only
// lines of two or more points count: the five-point DTW line passes, while a one-point line of
// that colour would be dropped.
QJsonArray linesOf(const QJsonObject& svg, const QString& stroke)
{
    QJsonArray out;
    for (const QJsonValue& v : svg[QStringLiteral("lines")].toArray())
        if (v[QStringLiteral("stroke")].toString().compare(stroke, Qt::CaseInsensitive) == 0 &&
            v[QStringLiteral("points")].toInt() > 1)
            out.append(v);
    return out;
}

// Counts the ellipses whose fill matches without case; each comparison adds 1 when true and 0
// otherwise.
int markersOf(const QJsonObject& svg, const QString& fill)
{
    int n = 0;
    for (const QJsonValue& v : svg[QStringLiteral("ellipses")].toArray())
        n += v[QStringLiteral("fill")].toString().compare(fill, Qt::CaseInsensitive) == 0;
    return n;
}

// The strings of all text elements, in the reader's order.
QStringList textsOf(const QJsonObject& svg)
{
    QStringList out;
    for (const QJsonValue& v : svg[QStringLiteral("texts")].toArray())
        out.append(v[QStringLiteral("text")].toString());
    return out;
}
} // namespace

TEST_F(CliChartTest, SvgHoldsOnePointPerMeasurementAndAReversedDepthAxis)
{
    const QString svgPath = out("mw3.svg");
    const ChartRun run = runChart({in, svgPath, QStringLiteral("--global-id"), QStringLiteral("T0600000001"),
                              QStringLiteral("--field-point"), QStringLiteral("MW-3")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // A failed read still returns, as an empty object, so the first ASSERT below reports it.
    const QJsonObject svg = readSvg(svgPath);

    // Five dated DTW values make one line of five points with five markers
    // in the first series colour; the two DTFProd values the second, dashed.
    const QJsonArray dtw = linesOf(svg, QStringLiteral("#1f5fa8"));
    // On failure the whole read-back SVG is printed, to show which strokes were found.
    ASSERT_EQ(dtw.size(), 1) << QJsonDocument(svg).toJson().toStdString();
    EXPECT_EQ(dtw[0][QStringLiteral("points")].toInt(), 5);
    EXPECT_EQ(markersOf(svg, QStringLiteral("#1f5fa8")), 5);
    const QJsonArray product = linesOf(svg, QStringLiteral("#d9641e"));
    ASSERT_EQ(product.size(), 1);
    EXPECT_EQ(product[0][QStringLiteral("points")].toInt(), 2);
    // Any dash pattern other than "none" means the DTFProd line is drawn dashed.
    EXPECT_NE(product[0][QStringLiteral("dash")].toString(), QStringLiteral("none"));
    // Nothing of the other Global_ID's MW-3 (depths 98 and 99).
    EXPECT_EQ(linesOf(svg, QStringLiteral("#2a8c3a")).size(), 0);

    const QStringList texts = textsOf(svg);
    // Six counts the row written " t0600000001" and "mw-3 ", so the caption requires case and
    // surrounding blanks to be ignored when matching; the one without DTW is the 6/1/2016 row.
    EXPECT_TRUE(texts.contains(QStringLiteral("MW-3 at T0600000001: 6 measurements, 1 without DTW"))) << texts.join(
        QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("MW-3 DTW")));
    EXPECT_TRUE(texts.contains(QStringLiteral("MW-3 DTFProd")));
    EXPECT_EQ(svg[QStringLiteral("title")].toString(), QStringLiteral("MW-3 at T0600000001: 6 measurements, 1 without DTW"));

    // Date labels in the short form, within the measurements' months and
    // left to right in time.
    const QRegularExpression dateForm(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    QList<std::pair<double, QDate>> dates;
    // Depth labels: 0 at the top, growing downward.
    QList<std::pair<double, double>> depths;
    for (const QJsonValue& v : svg[QStringLiteral("texts")].toArray()) {
        const QString t = v[QStringLiteral("text")].toString();
        if (const auto m = dateForm.match(t); m.hasMatch()) {
            // QDate takes year, month, day, hence captures 3, 1, 2: "2/1/2016" gives 1 February
            // 2016.
            const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
            ASSERT_TRUE(d.isValid()) << t.toStdString();
            // Each date is kept with its x position, in the order the texts appear.
            dates.append({v[QStringLiteral("x")].toDouble(), d});
        } else if (QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(t).hasMatch()) {
            depths.append({v[QStringLiteral("y")].toDouble(), t.toDouble()});
        }
    }
    // At least three date labels, so that the ordering checks below compare something.
    ASSERT_GE(dates.size(), 3);
    for (qsizetype i = 0; i < dates.size(); ++i) {
        // The data run from January to June 2016; a month either side is allowed for the axis
        // ends.
        EXPECT_GE(dates[i].second, QDate(2015, 12, 1));
        EXPECT_LE(dates[i].second, QDate(2016, 7, 1));
        if (i > 0) {
            // Both x and date must strictly increase in text order, so the time axis runs left to
            // right with no repeated label.
            EXPECT_GT(dates[i].first, dates[i - 1].first);
            EXPECT_GT(dates[i].second, dates[i - 1].second);
        }
    }
    ASSERT_GE(depths.size(), 3);
    // Pairs sort by y first; SVG y grows downward, so the sorted list runs from the top of the
    // chart to the bottom.
    std::sort(depths.begin(), depths.end());
    // The top label is 0, and values grow downward: the depth axis is reversed.
    EXPECT_EQ(depths.front().second, 0.0);
    for (qsizetype i = 1; i < depths.size(); ++i)
        EXPECT_GT(depths[i].second, depths[i - 1].second) << "labels top to bottom";
    // The deepest label reaches at least 14.75, the largest MW-3 DTW, so no point falls below the
    // axis.
    EXPECT_GE(depths.back().second, 14.75);
}

TEST_F(CliChartTest, SeveralFieldPointsEachGetALineAndACaption)
{
    const QString svgPath = out("both.svg");
    // The Global_ID is given lower case with a leading blank, and MW-4 lower case with a trailing
    // blank; both must still match the records.
    const ChartRun run = runChart({in, svgPath, QStringLiteral("--global-id"), QStringLiteral(" t0600000001"),
                              QStringLiteral("--field-point"), QStringLiteral("MW-3"), QStringLiteral("--field-point"),
                              QStringLiteral("mw-4 ")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonObject svg = readSvg(svgPath);
    // MW-3's DTW and DTFProd, then MW-4's DTW in the third colour.
    ASSERT_EQ(linesOf(svg, QStringLiteral("#1f5fa8")).size(), 1);
    ASSERT_EQ(linesOf(svg, QStringLiteral("#d9641e")).size(), 1);
    // The third colour goes to MW-4, whose three DTW values are 20.25, 21 and 22.
    const QJsonArray mw4 = linesOf(svg, QStringLiteral("#2a8c3a"));
    ASSERT_EQ(mw4.size(), 1);
    EXPECT_EQ(mw4[0][QStringLiteral("points")].toInt(), 3);
    // Captions are joined with "; " in the order the field points were given; MW-4 has no "without
    // DTW" part because all three of its rows have one.
    EXPECT_EQ(svg[QStringLiteral("title")].toString(),
              QStringLiteral("MW-3 at T0600000001: 6 measurements, 1 without DTW; MW-4 at T0600000001: 3 measurements"));
    EXPECT_TRUE(textsOf(svg).contains(QStringLiteral("MW-4 DTW")));
}

TEST_F(CliChartTest, PngAndPdfTakeTheSize)
{
    struct Case {
        QStringList size;
        QSize expected;
    };
    // Without --size the chart is 1000x600; "1200X300" shows that an upper-case X is accepted.
    for (const Case& c : {Case{{}, QSize(1000, 600)}, Case{{QStringLiteral("--size"), QStringLiteral("640x480")}, QSize(640, 480)},
                          Case{{QStringLiteral("--size"), QStringLiteral("1200X300")}, QSize(1200, 300)}}) {
        SCOPED_TRACE(c.size.join(QLatin1Char(' ')).toStdString());
        // Every case writes the same file, overwriting the one before.
        const QString png = out("chart.png");
        const ChartRun run = runChart(QStringList{in, png, QStringLiteral("--field-point"), QStringLiteral("MW-3"),
                                             QStringLiteral("--global-id"), QStringLiteral("T0600000001")} +
                                 c.size);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QImage image(png, "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.expected);
        // Drawn, not blank: more than the background's colour.
        QSet<QRgb> colours;
        // Samples every seventh pixel in both directions; more than three distinct colours shows
        // that lines or text were drawn on the background.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 3);
    }
    // The upper-case ".PDF" extension must still select PDF output.
    const QString pdf = out("chart.PDF");
    const ChartRun run = runChart({in, pdf, QStringLiteral("--global-id"), QStringLiteral("T0600000001"),
                              QStringLiteral("--field-point"), QStringLiteral("MW-4"), QStringLiteral("--size"),
                              QStringLiteral("800x500")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // The PDF page measures in points the same numbers that --size gives in pixels.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("800 x 500 pts")))
        << pdfInfo(pdf, QStringLiteral("Page size")).toStdString();
    // The document title is the chart caption.
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("MW-4 at T0600000001: 3 measurements"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("MW-4 DTW")));
}

TEST_F(CliChartTest, RefusesWithTheRightStatusAndOneLine)
{
    // A file that is not an archive is used for the invalid-file case.
    const QString bad = dir.filePath(QStringLiteral("not-a-deliverable.zip"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text");
    }
    // Every case that writes to this path must leave nothing there; the chart.jpg case uses a
    // different path.
    const QString target = out("never.svg");
    const QString id = QStringLiteral("--global-id"), fp = QStringLiteral("--field-point");
    struct Case {
        QStringList args;
        int code;
        QString message; // the first line of the error output
    };
    // Code 1 is a chart that could not be made from valid arguments; code 2 is a usage error found
    // before anything is read.
    const QList<Case> cases = {
        {{in, target, id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-9")},
         1,
         QStringLiteral("No records of MW-9 at T0600000001 in '%1'.").arg(in)},
        {{in, target, id, QStringLiteral("T0800000001"), fp, QStringLiteral("MW-3")},
         1,
         QStringLiteral("No records of MW-3 at T0800000001 in '%1'.").arg(in)},
        // One missing field point among found ones fails the chart too.
        {{in, target, id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-3"), fp, QStringLiteral("MW-7")},
         1,
         QStringLiteral("No records of MW-7 at T0600000001 in '%1'.").arg(in)},
        {{bad, target, id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-3")},
         1,
         QStringLiteral("The file '%1' does not appear to be a valid Vantrel data file.").arg(bad)},
        {{in, target, fp, QStringLiteral("MW-3")}, 2, QStringLiteral("vantrel-cli: chart needs --global-id ID")},
        {{in, target, id, QStringLiteral("T0600000001")},
         2,
         QStringLiteral("vantrel-cli: chart needs at least one --field-point NAME")},
        {{in, out("chart.jpg"), id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-3")},
         2,
         QStringLiteral("vantrel-cli: chart needs an OUT that ends in png, svg or pdf")},
        {{in, id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-3")},
         2,
         QStringLiteral("vantrel-cli: chart takes IN and OUT")},
        {{in, target, id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-3"), QStringLiteral("--size"),
          QStringLiteral("50x600")},
         2,
         QStringLiteral("vantrel-cli: chart: --size takes WxH, each from 100 to 10000 pixels")},
        {{in, target, id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-3"), QStringLiteral("--size"),
          QStringLiteral("wide")},
         2,
         QStringLiteral("vantrel-cli: chart: --size takes WxH, each from 100 to 10000 pixels")},
        {{in, target, id, QStringLiteral("T0600000001"), fp},
         2,
         QStringLiteral("vantrel-cli: chart: --field-point needs a value")},
        {{in, target, id, QStringLiteral("A"), id, QStringLiteral("B"), fp, QStringLiteral("MW-3")},
         2,
         QStringLiteral("vantrel-cli: chart: --global-id given twice")},
        {{in, target, id, QStringLiteral("T0600000001"), fp, QStringLiteral("MW-3"), QStringLiteral("--colour")},
         2,
         QStringLiteral("vantrel-cli: chart: unknown option '--colour'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ChartRun run = runChart(c.args);
        EXPECT_EQ(run.code, c.code);
        // Empty pieces are skipped so that a trailing newline does not add a line.
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), c.message);
        // A failure of the chart itself is one line; a usage error adds the pointer to --help.
        EXPECT_EQ(lines.size(), c.code == 1 ? 1 : 2) << run.err.toStdString();
        // Every refused run leaves no output file, even when, as for MW-3 with MW-7, some field
        // points were found.
        EXPECT_FALSE(QFile::exists(target));
    }
}
