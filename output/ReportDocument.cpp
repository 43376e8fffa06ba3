#include "output/ReportDocument.h"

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
    QPdfWriter writer(path);
    writer.setTitle(kReportCaption);
    writer.setCreator(kReportCreator);
    writer.setPageLayout(reportPageLayout());
    ReportRenderer renderer(source);
    if (!renderer.print(writer))
        throw EVantrelError(QStringLiteral("The report could not be written to '%1'.").arg(path));
}
