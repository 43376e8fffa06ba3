/*
 * Writes a QChart to a PNG, SVG or PDF file, with the kind chosen by the path's suffix. The
 * two-argument writeChartFile draws the chart's scene region into an image, SVG generator or PDF
 * writer. Each of these outputs through a TExportFileDevice over a TExportFile, which is committed
 * only when the device reported no error and the drawing succeeded. The three-argument form lends
 * the chart to a temporary scene, resizes it, flushes posted layout events and then calls the
 * first. TLentScene removes the chart from that scene on every exit, including an exception.
 */
#include "chart/ChartFile.h"

#include "output/ExportFile.h"
#include "records/VantrelError.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {
const char* const kFailure = "The chart could not be written to '%1': %2";

void render(QChart& chart, QPainter& painter, const QRectF& target)
{
    // Only the chart's own rectangle of the scene is drawn, scaled onto target.
    chart.scene()->render(&painter, target, chart.sceneBoundingRect());
}

// Takes the chart out of a scene it was lent to, also when the write fails.
class TLentScene {
public:
    TLentScene(QGraphicsScene& scene, QChart& chart) : m_scene(scene), m_chart(chart) { m_scene.addItem(&m_chart); }
    ~TLentScene() { m_scene.removeItem(&m_chart); }
    TLentScene(const TLentScene&) = delete;
    TLentScene& operator=(const TLentScene&) = delete;

private:
    QGraphicsScene& m_scene;
    QChart& m_chart;
};
} // namespace

std::optional<TChartFormat> chartFormatForPath(const QString& path)
{
    // A path with no dot yields itself as the last section, so a bare "png" would match. The
    // contains check below rejects it. For example, "a.PNG" gives Png, while "dir.d/file" gives
    // "d/file", which matches nothing.
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    if (!path.contains(QLatin1Char('.')))
        return std::nullopt;
    if (suffix == QLatin1String("png"))
        return TChartFormat::Png;
    if (suffix == QLatin1String("svg"))
        return TChartFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return TChartFormat::Pdf;
    return std::nullopt;
}

void writeChartFile(QChart& chart, const QString& path)
{
    const std::optional<TChartFormat> format = chartFormatForPath(path);
    // Its %1 takes the path and its %2 the reason.
    const QString failure = QString::fromLatin1(kFailure);
    if (!format)
        throw EVantrelError(failure.arg(path, QStringLiteral("the name must end in .png, .svg or .pdf")));
    // A chart outside any scene has nothing to render; the three-argument overload supplies a
    // scene.
    if (!chart.scene())
        throw EVantrelError(failure.arg(path, QStringLiteral("the chart is not laid out")));
    const QSizeF size = chart.size();
    const QRectF target(QPointF(0, 0), size);
    TExportFile file(path, failure);
    TExportFileDevice device(file);
    bool drawn = false;
    switch (*format) {
    case TChartFormat::Png: {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        // A transparent fill keeps areas the chart does not paint transparent in the PNG.
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            render(chart, painter, target);
        }
        drawn = image.save(&device, "PNG");
        break;
    }
    case TChartFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&device);
        svg.setSize(size.toSize());
        svg.setViewBox(target);
        svg.setTitle(chart.title());
        QPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            render(chart, painter, target);
            drawn = painter.end();
        }
        break;
    }
    case TChartFormat::Pdf: {
        QPdfWriter pdf(&device);
        pdf.setTitle(chart.title());
        pdf.setCreator(QStringLiteral("Vantrel Editor"));
        // At 72 dpi with a page sized in points, one chart unit is one point. An 800×600 chart
        // becomes an 800×600-point page with no margins.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(size, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        drawn = painter.begin(&pdf);
        if (drawn) {
            render(chart, painter, target);
            drawn = painter.end();
        }
        break;
    }
    }
    // The device's error is checked before drawn, so a write failure reports its own message.
    if (!device.error().isEmpty())
        throw EVantrelError(device.error());
    if (!drawn)
        throw EVantrelError(failure.arg(path, QStringLiteral("the chart could not be drawn")));
    // Commit is reached only when both checks above pass.
    file.commit();
}

void writeChartFile(QChart& chart, const QString& path, QSize size)
{
    QGraphicsScene scene;
    TLentScene lent(scene, chart);
    chart.resize(QSizeF(size));
    // The chart lays out its axes and legend on posted layout requests.
    QCoreApplication::sendPostedEvents();
    writeChartFile(chart, path);
}
