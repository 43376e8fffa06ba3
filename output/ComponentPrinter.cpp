/*
 * The report link hands its grid source to a renderer for printing, and the print component owns
 * one high-resolution printer, set up once with the report's page layout, document name and
 * creator, which every preview reuses.
 */
#include "output/ComponentPrinter.h"

#include "output/ReportDocument.h"
#include "output/ReportRenderer.h"

#include "output/ReportPreview.h"

bool TGridReportLink::Print(QPagedPaintDevice& device, int first, int last) const
{
    // With no source there is nothing to paint, so the device is left untouched.
    if (!m_source)
        return false;
    ReportRenderer renderer(*m_source);
    return renderer.print(device, first, last);
}

TComponentPrinter::TComponentPrinter(QObject* parent)
    : QObject(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPageLayout(reportPageLayout());
    m_printer->setDocName(kReportCaption);
    m_printer->setCreator(kReportCreator);
}

TComponentPrinter::~TComponentPrinter() = default;

void TComponentPrinter::Preview(QWidget* parent, IUserDialogs& dialogs)
{
    if (!CurrentLink->Source())
        return;
    TReportPreviewDialog dialog(*m_printer, *CurrentLink, dialogs, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    emit previewOpened(&dialog);
    dialog.exec();
}
