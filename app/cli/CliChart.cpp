// vantrel-cli chart: the hydrograph of one Global_ID's field points, drawn
// off screen by the same code as the editor's chart pane.

#include "app/cli/CliSupport.h"
#include "chart/ChartFile.h"
#include "chart/Hydrograph.h"
#include "records/Cp1252.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "records/WellIndex.h"

#include <QApplication>
#include <QChart>
#include <QRegularExpression>

namespace {
// The output size when --size is absent. kMaxSide caps each side.
constexpr QSize kDefaultSize(1000, 600);
constexpr int kMaxSide = 10000;

struct ChartOptions {
    QString in, out;
    QString globalId;
    QStringList fieldPoints;
    QSize size = kDefaultSize;
};

// The options, or the usage error to print.
QString parseOptions(const QStringList& args, ChartOptions& o)
{
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // These options always take the next word as their value, even one beginning with "--".
        const bool takesValue = a == QLatin1String("--global-id") || a == QLatin1String("--field-point") ||
                                a == QLatin1String("--size");
        if (takesValue) {
            if (i + 1 >= args.size())
                return QStringLiteral("chart: %1 needs a value").arg(a);
            const QString& value = args[++i];
            if (a == QLatin1String("--global-id")) {
                // Repeating --global-id is an error, while --field-point may repeat and
                // accumulates.
                if (!o.globalId.isNull())
                    return QStringLiteral("chart: --global-id given twice");
                o.globalId = value;
            } else if (a == QLatin1String("--field-point")) {
                o.fieldPoints.append(value);
            } else {
                // One to five digits a side, with x or X between them. "1000x600" gives 1000 and
                // 600. "50x600" fails the range check, and a non-match gives 0, which fails too.
                static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
                const auto m = form.match(value);
                const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
                const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
                if (w < 100 || h < 100 || w > kMaxSide || h > kMaxSide)
                    return QStringLiteral("chart: --size takes WxH, each from 100 to %1 pixels").arg(kMaxSide);
                o.size = QSize(w, h);
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("chart: unknown option '%1'").arg(a);
        } else {
            positional.append(a);
        }
    }
    // Options may be mixed freely with the two words IN and OUT, taken in that order.
    if (positional.size() != 2)
        return QStringLiteral("chart takes IN and OUT");
    o.in = positional[0];
    o.out = positional[1];
    // The format comes from OUT's suffix and is checked before the input is opened.
    if (!chartFormatForPath(o.out))
        return QStringLiteral("chart needs an OUT that ends in png, svg or pdf");
    if (o.globalId.isNull())
        return QStringLiteral("chart needs --global-id ID");
    if (o.fieldPoints.isEmpty())
        return QStringLiteral("chart needs at least one --field-point NAME");
    return {};
}
} // namespace

int chartCommand(const QStringList& args, const RegionalSettings& regional, const CliStreams& s)
{
    ChartOptions o;
    if (const QString problem = parseOptions(args, o); !problem.isEmpty())
        return usageError(problem, s.err);
    // The chart is a graphics widget: it needs the widgets' application
    // object (main makes one, on the offscreen platform, for this command).
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        printLine(s.err, QStringLiteral("vantrel-cli: chart needs a GUI application object"));
        return 1;
    }
    TVantrelDM dm(regional);
    if (!openAsEditor(dm, o.in, s.err))
        return 1;
    const TWellIndex index(dm.kbmVANTREL);
    std::vector<int> wells;
    for (const QString& name : o.fieldPoints) {
        // The ID and the name are converted to cp1252 bytes for the lookup.
        const int well = index.findWell(cp1252::fromUnicode(o.globalId), cp1252::fromUnicode(name));
        // Any unknown field point, or one with no rows, ends the command with status 1 before
        // anything is drawn.
        if (well < 0 || index.rowsOf(well).empty()) {
            printLine(s.err, QStringLiteral("No records of %1 at %2 in '%3'.").arg(name.trimmed(), o.globalId.trimmed(), o.in));
            return 1;
        }
        // Repeated names are dropped, keeping the order of first mention.
        if (std::find(wells.begin(), wells.end(), well) == wells.end())
            wells.push_back(well);
    }
    try {
        // Declared before the hydrograph, which holds it by reference, so the chart is destroyed
        // after it.
        QChart chart;
        THydrograph hydrograph(chart, dm.kbmVANTREL, index, regional);
        hydrograph.setWells(wells);
        writeChartFile(chart, o.out, o.size);
    } catch (const EVantrelError& e) {
        printLine(s.err, e.message());
        return 1;
    }
    return 0;
}
