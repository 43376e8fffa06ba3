#include "output/ReportDocument.h"

#include "output/ExportFile.h"
#include "output/ReportRenderer.h"
#include "records/VantrelError.h"

#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>

QPageLayout reportPageLayout()
{
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const QPageLayout::Unit unit = metric ? QPageLayout::Millimeter : QPageLayout::Inch;
    const double margin = metric ? 12.7 : 0.5;
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), unit);
}

void writeReportPdf(const IGridSource& source, const QString& path)
{
    // Written whole beside the target and renamed into place: a failed
    // print leaves an earlier PDF of that name as it was.
    const QString failure = QStringLiteral("The report could not be written to '%1': %2");
    TExportFile file(path, failure);
    TExportFileDevice device(file);
    bool printed = false;
    {
        QPdfWriter writer(&device);
        writer.setTitle(kReportCaption);
        writer.setCreator(kReportCreator);
        writer.setPageLayout(reportPageLayout());
        ReportRenderer renderer(source);
        printed = renderer.print(writer);
    }
    if (!device.error().isEmpty())
        throw EVantrelError(device.error());
    if (!printed)
        throw EVantrelError(failure.arg(path, QStringLiteral("the pages could not be drawn")));
    file.commit();
}
