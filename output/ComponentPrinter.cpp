#include "output/ComponentPrinter.h"

#include "output/ReportDocument.h"
#include "output/ReportRenderer.h"

#include <QPrintPreviewDialog>

bool TGridReportLink::Print(QPagedPaintDevice& device, int first, int last) const
{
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

void TComponentPrinter::Preview(QWidget* parent)
{
    QPrintPreviewDialog dialog(m_printer.get(), parent);
    dialog.setWindowTitle(kReportCaption);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* printer) {
        // The system's print dialog may ask for a page range (1-based).
        const int from = printer->fromPage();
        const int to = printer->toPage();
        CurrentLink->Print(*printer, from > 0 ? from - 1 : 0, to > 0 ? to - 1 : -1);
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    emit previewOpened(&dialog);
    dialog.exec();
}
