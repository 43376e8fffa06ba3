/*
 * Dispatches vantrel-cli's command line. runCli takes the first word as the command, checks the
 * number of remaining words and hands them to dump, save, export or print. check and chart go to
 * runCheck and chartCommand, which parse their own options. Each command opens its input through
 * openAsEditor, reports EVantrelError messages on the error stream and returns 1, while wrong
 * arguments get usageError's 2. print and chart exist only with VANTREL_CLI_PRINT; without it,
 * print says so and chart is an unknown command.
 */
#include "app/cli/CliCommands.h"

#include "app/cli/CliCheck.h"
#include "app/cli/CliSupport.h"

#include "output/GridExport.h"
#include "output/GridViewSource.h"
#include "records/Cp1252.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "ui/zrUtils.h"

#include <QFileInfo>

#ifdef VANTREL_CLI_PRINT
#include "output/ReportDocument.h"

#include <QGuiApplication>
#endif

namespace {
// Printed verbatim for --help, -h or help.
const char* const kUsage =
    "Usage: vantrel-cli COMMAND ...\n"
    "Check and convert GEO_WELL deliverables (zip archives holding GEO_WELL.txt).\n"
    "\n"
    "Commands:\n"
    "  dump FILE        print the GEO_WELL.txt text that saving FILE would store\n"
    "  check [--rules [--json] [--today YYYY-MM-DD]] FILE...\n"
    "                   count the records of each file, list records left out and values cut;\n"
    "                   --rules also lists each problem the editor's checks find, as\n"
    "                   FILE:LINE: SEVERITY RULE FIELD: MESSAGE, or with --json as one JSON\n"
    "                   object per line (a summary per file, then one per problem); --today\n"
    "                   fixes the date the date rules compare with. Rules: duplicate,\n"
    "                   future-date, dtw-below-bottom, unknown-status, unknown-sheen (errors);\n"
    "                   product-below-water, negative-depth, active-without-dtw, padded-text,\n"
    "                   old-date (warnings)\n"
    "  save IN OUT      open IN (any layout) and save it as a deliverable at OUT\n"
    "  export IN OUT    open IN and export its records as the editor shows them at start,\n"
    "                   by OUT's last three characters: xls (Excel 97-2003), csv, tab,\n"
    "                   xml (with OUT's name and .xsl beside it) or htm; HTML, XML and\n"
    "                   workbook columns take the start-up layout's widths shared out\n"
    "                   over a grid 1920 pixels wide, as there is no screen to measure\n"
    "  print IN OUT.pdf write the report of IN (the editor's start-up view) as a PDF\n"
    "  chart IN OUT --global-id ID --field-point NAME [--field-point NAME ...] [--size WxH]\n"
    "                   draw the hydrograph of the named field points of a well as PNG,\n"
    "                   SVG or PDF, by OUT's suffix\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 success; 1 a file could not be opened, saved, exported or written\n"
    "(dump, save, export, print), records were left out or values cut or, with --rules,\n"
    "a problem of severity error was found (check; warnings alone give 0), or the\n"
    "workbook could not hold every record (export); 2 usage error, or a file could not\n"
    "be opened (check).\n";

int dump(const QString& path, const RegionalSettings& regional, const CliStreams& s)
{
    TVantrelDM dm(regional);
    if (!openAsEditor(dm, path, s.err))
        return 1;
    try {
        // Written as raw bytes, with no local 8-bit conversion.
        const QByteArray text = dm.smeDelimitedVantrel.WriteToText();
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), s.out);
    } catch (const EVantrelError& e) {
        printLine(s.err, e.message());
        return 1;
    }
    // A failed flush turns a write error on the output into status 1.
    return std::fflush(s.out) == 0 ? 0 : 1;
}

int save(const QString& in, const QString& out, const RegionalSettings& regional, const CliStreams& s)
{
    TVantrelDM dm(regional);
    if (!openAsEditor(dm, in, s.err))
        return 1;
    try {
        dm.SaveDeliverable(out);
    } catch (const EVantrelError& e) {
        printLine(s.err, e.message());
        return 1;
    }
    return 0;
}
int exportTo(const QString& in, const QString& out, TExportKind kind, const RegionalSettings& regional, const CliStreams& s)
{
    TVantrelDM dm(regional);
    if (!openAsEditor(dm, in, s.err))
        return 1;
    try {
        // No screen to measure: the start-up columns at a default window width.
        const auto grid = TGridViewSource::startup(dm.kbmVANTREL, {}, TGridViewSource::kHeadlessGridWidth);
        const TExportResult result = exportGrid(kind, out, *grid, {regional.shortDatePattern()});
        // A non-empty message means the workbook could not hold every record; it is printed and
        // gives status 1.
        const QString cut = excelCutMessage(result);
        if (!cut.isEmpty()) {
            printLine(s.err, cut);
            return 1;
        }
    } catch (const EVantrelError& e) {
        printLine(s.err, e.message());
        return 1;
    }
    return 0;
}
int print(const QString& in, const QString& out, const RegionalSettings& regional, const CliStreams& s)
{
#ifdef VANTREL_CLI_PRINT
    // Fonts and the PDF writer need a GUI application (main makes one,
    // on the offscreen platform, for this command).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        printLine(s.err, QStringLiteral("vantrel-cli: print needs a GUI application object"));
        return 1;
    }
    TVantrelDM dm(regional);
    if (!openAsEditor(dm, in, s.err))
        return 1;
    try {
        // Uses TGridViewSource::startup's defaults, unlike export, which passes a headless width.
        const auto source = TGridViewSource::startup(dm.kbmVANTREL);
        writeReportPdf(*source, out);
    } catch (const EVantrelError& e) {
        printLine(s.err, e.message());
        return 1;
    }
    return 0;
#else
    Q_UNUSED(in);
    Q_UNUSED(out);
    Q_UNUSED(regional);
    printLine(s.err, QStringLiteral("vantrel-cli: this build has no printing (built without the GUI)"));
    return 1;
#endif
}
} // namespace

bool cliCommandNeedsGui(const QStringList& args)
{
    // Only the first word decides, so a print with the wrong arguments still gets the GUI
    // application.
    return !args.isEmpty() && (args.first() == QLatin1String("print") || args.first() == QLatin1String("chart"));
}

int runCli(const QStringList& args, const RegionalSettings& regional, CliStreams streams)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("no command given"), streams.err);
    const QString& command = args.first();
    const QStringList rest = args.mid(1);
    // Help goes to the output stream with status 0.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        std::fputs(kUsage, streams.out);
        return 0;
    }
    if (command == QLatin1String("dump")) {
        if (rest.size() != 1)
            return usageError(QStringLiteral("dump takes one FILE"), streams.err);
        return dump(rest[0], regional, streams);
    }
    if (command == QLatin1String("check")) {
        return runCheck(rest, regional, streams);
    }
    if (command == QLatin1String("save")) {
        if (rest.size() != 2)
            return usageError(QStringLiteral("save takes IN and OUT"), streams.err);
        return save(rest[0], rest[1], regional, streams);
    }
    if (command == QLatin1String("export")) {
        if (rest.size() != 2)
            return usageError(QStringLiteral("export takes IN and OUT"), streams.err);
        // The kind comes from OUT's suffix and is checked before IN is opened.
        const std::optional<TExportKind> kind = exportKindForPath(rest[1]);
        if (!kind)
            return usageError(QStringLiteral("export needs an OUT that ends in xls, csv, tab, xml or htm"), streams.err);
        return exportTo(rest[0], rest[1], *kind, regional, streams);
    }
    if (command == QLatin1String("print")) {
        if (rest.size() != 2)
            return usageError(QStringLiteral("print takes IN and OUT.pdf"), streams.err);
        return print(rest[0], rest[1], regional, streams);
    }
#ifdef VANTREL_CLI_PRINT
    // Without VANTREL_CLI_PRINT this branch is absent, and chart falls through to the
    // unknown-command error.
    if (command == QLatin1String("chart"))
        return chartCommand(rest, regional, streams);
#endif
    return usageError(QStringLiteral("unknown command '%1'").arg(command), streams.err);
}
