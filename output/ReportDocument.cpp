#include "output/ReportDocument.h"

#include "output/ExportFile.h"
#include "output/PdfJoin.h"
#include "output/ReportRenderer.h"
#include "records/VantrelError.h"

#include <QBuffer>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QThread>
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {
// A report shorter than this is written by one writer: threads and the join
// would cost more than they save.
constexpr int kParallelPages = 50;
// Each writer holds its part in memory until the join: past four, one more
// core saves little of the time and the parts still cost their memory.
constexpr int kMaxWriters = 4;

void setUp(QPdfWriter& writer, const QPageLayout& layout)
{
    writer.setTitle(kReportCaption);
    writer.setCreator(kReportCreator);
    writer.setPageLayout(layout);
}

// Pages first..last as a PDF of their own in memory; empty when they could
// not be painted.
QByteArray paintRange(const ReportRenderer& renderer, const QPageLayout& layout, int first, int last) noexcept
{
    try {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        bool painted = false;
        {
            QPdfWriter writer(&buffer);
            setUp(writer, layout);
            painted = renderer.paintPages(writer, first, last);
        }
        return painted ? buffer.data() : QByteArray();
    } catch (...) {
        return {};
    }
}

// The report as page ranges painted at once, one thread each, joined into
// one file; empty when it cannot be written that way.
QByteArray paintInParallel(const ReportRenderer& renderer, const QPageLayout& layout, int writers)
{
    const int pages = renderer.pageCount();
    std::vector<int> starts;
    for (int i = 0; i <= writers; ++i)
        starts.push_back(static_cast<int>(static_cast<qint64>(pages) * i / writers));
    // Each thread fills its own element; the main thread paints the first range.
    std::vector<QByteArray> painted(static_cast<std::size_t>(writers));
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < painted.size(); ++i)
            threads.emplace_back([&, i] { painted[i] = paintRange(renderer, layout, starts[i], starts[i + 1] - 1); });
        painted[0] = paintRange(renderer, layout, 0, starts[1] - 1);
    } // every thread joined
    QList<QByteArray> parts;
    for (QByteArray& part : painted) {
        if (part.isEmpty())
            return {};
        parts.append(std::move(part));
    }
    QByteArray joined;
    if (!joinPdfParts(parts, joined))
        return {};
    return joined;
}
} // namespace

QPageLayout reportPageLayout()
{
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const QPageLayout::Unit unit = metric ? QPageLayout::Millimeter : QPageLayout::Inch;
    const double margin = metric ? 12.7 : 0.5;
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), unit);
}

int reportPdfWriters(int pages)
{
    if (pages < kParallelPages)
        return 1;
    return std::clamp(QThread::idealThreadCount(), 1, kMaxWriters);
}

int writeReportPdf(const IGridSource& source, const QString& path, int writers)
{
    // Written whole beside the target and renamed into place: a failed
    // print leaves an earlier PDF of that name as it was.
    const QString failure = QStringLiteral("The report could not be written to '%1': %2");
    TExportFile file(path, failure);

    // Laid out once, here, for a writer's page and resolution; the pages
    // are then painted from that layout, however many writers there are.
    ReportRenderer renderer(source);
    const QPageLayout layout = renderer.fittedLayout(reportPageLayout());
    {
        QBuffer probe;
        QPdfWriter writer(&probe);
        setUp(writer, layout);
        renderer.layout(ReportRenderer::geometryOf(writer));
    }
    if (writers <= 0)
        writers = reportPdfWriters(renderer.pageCount());
    writers = std::min(writers, renderer.pageCount());
    if (writers > 1) {
        QByteArray joined;
        try {
            joined = paintInParallel(renderer, layout, writers);
        } catch (const std::system_error&) {
            // No thread to be had: one writer does it all.
        }
        if (!joined.isEmpty()) {
            file.write(joined);
            file.commit();
            return writers;
        }
    }

    // One writer straight into the file: a short report, one core, or parts
    // that could not be joined.
    TExportFileDevice device(file);
    bool printed = false;
    {
        QPdfWriter writer(&device);
        setUp(writer, layout);
        printed = renderer.paintPages(writer, 0, renderer.pageCount() - 1);
    }
    if (!device.error().isEmpty())
        throw EVantrelError(device.error());
    if (!printed)
        throw EVantrelError(failure.arg(path, QStringLiteral("the pages could not be drawn")));
    file.commit();
    return 1;
}
