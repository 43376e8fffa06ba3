/*
 * TReportPageView is a scroll area that lays the report out through its renderer at screen
 * resolution times zoom, stacks the pages vertically with a fixed gap, and paints only the pages
 * the dirty rectangle touches. Zoom is either set by the user or recomputed from the viewport on
 * each relayout in a fit mode, and page navigation is done through the vertical scroll position.
 * TReportPreviewDialog wraps the view with a toolbar and status bar and keeps the page spin box
 * and zoom box in step with the view's signals. It forwards orientation, page setup and printing
 * to the shared QPrinter and re-reads the printer's page layout after each change.
 */
#include "output/ReportPreview.h"

#include "dialogs/IUserDialogs.h"
#include "output/ComponentPrinter.h"
#include "output/PrinterIcon.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// Preview pixels per inch: paper inches times this times zoom give the sheet on screen, so a
// Letter portrait page at zoom 1.0 is 816 x 1056 pixels.
constexpr double kScreenDpi = 96.0;
constexpr int kGap = 16; // pixels around and between pages
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 5.0;
// Must stay in ascending order: zoom in and zoom out search it with upper_bound and lower_bound.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

QIcon previewIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style)
{
    // Qt's print support ships these pictures for its own preview.
    QIcon icon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                   .arg(QLatin1String(name)));
    // An empty size list means the resource picture is not available, so the style's standard icon
    // is used instead.
    return icon.availableSizes().isEmpty() ? style->standardIcon(fallback) : icon;
}
} // namespace

TReportPageView::TReportPageView(const IGridSource& source, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_renderer(source)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
}

void TReportPageView::setPageLayout(const QPageLayout& layout)
{
    // The renderer's fitted layout can differ from the requested one (turnedToLandscape reports a
    // turn), so the sheet size and margins follow the layout that is actually painted.
    m_layout = m_renderer.fittedLayout(layout);
    m_turned = m_renderer.turnedToLandscape();
    relayout();
}

QSizeF TReportPageView::paperSize() const
{
    const QSizeF inches = m_layout.fullRect(QPageLayout::Inch).size();
    return inches * kScreenDpi * m_zoom;
}

void TReportPageView::relayout()
{
    // For example, a viewport 848 pixels wide on Letter portrait gives (848 - 32) / 816 = 1.0 for
    // Fit::Width. Fit::Page takes the smaller of the width and height ratios, and the result is
    // held to 0.1..5.
    if (m_fit != Fit::None && m_layout.isValid()) {
        const QSizeF paper = m_layout.fullRect(QPageLayout::Inch).size() * kScreenDpi;
        const double byWidth = (viewport()->width() - 2.0 * kGap) / paper.width();
        const double byHeight = (viewport()->height() - 2.0 * kGap) / paper.height();
        m_zoom = std::clamp(m_fit == Fit::Width ? byWidth : std::min(byWidth, byHeight), kMinZoom, kMaxZoom);
    }
    // The renderer is laid out again at this zoom's resolution before the scroll ranges below are
    // computed.
    if (m_layout.isValid())
        m_renderer.layout(ReportRenderer::geometryOf(m_layout, kScreenDpi * m_zoom));

    const QSizeF paper = paperSize();
    // Each page has a gap above it and the last page one below as well: 3 pages of 1056 pixels
    // give 3 * (1056 + 16) + 16 = 3232.
    const int contentHeight = int(std::ceil(pageCount() * (paper.height() + kGap) + kGap));
    const int contentWidth = int(std::ceil(paper.width() + 2 * kGap));
    // The range is the content minus the visible part, never below 0, so content that fits does
    // not scroll.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, int(paper.height() / 20)));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
    // Emitted on every relayout, including resizes in a fit mode, so the zoom box also shows zooms
    // that were fitted.
    emit zoomChanged(m_zoom);
}

double TReportPageView::pageTop(int page) const
{
    // In content coordinates, page n starts at kGap + n * pitch; subtracting the scroll value
    // gives the page's position in the viewport.
    return kGap + page * (paperSize().height() + kGap) - verticalScrollBar()->value();
}

double TReportPageView::pageLeft() const
{
    const double paper = paperSize().width();
    // Centred when the viewport is wider than the paper, otherwise kept kGap from the left edge
    // and moved by the horizontal scroll.
    return std::max<double>(kGap, (viewport()->width() - paper) / 2) - horizontalScrollBar()->value();
}

int TReportPageView::currentPage() const
{
    const double pitch = paperSize().height() + kGap;
    // A zero pitch (no valid layout) or an empty report would make the division below meaningless,
    // so page 0 is reported.
    if (pitch <= 0 || pageCount() == 0)
        return 0;
    // The page at the top of the view (a page scrolled to starts there).
    const double y = verticalScrollBar()->value() + kGap / 2.0;
    // The half gap absorbs floor rounding in setCurrentPage: with pitch 1072, page 2 scrolls to
    // 2144, y is 2152, and 2152 / 1072 gives 2.
    return std::clamp(int(y / pitch), 0, pageCount() - 1);
}

void TReportPageView::setCurrentPage(int page)
{
    // With no pages the upper bound is max(0, -1) = 0, so the page is 0.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    const double pitch = paperSize().height() + kGap;
    verticalScrollBar()->setValue(int(std::floor(page * pitch)));
    // When setValue actually scrolls, scrollContentsBy has already emitted and updated m_lastPage.
    // This check only fires when the page changed without a scroll, such as after a relayout
    // changed the pitch.
    if (currentPage() != m_lastPage) {
        m_lastPage = currentPage();
        emit currentPageChanged(m_lastPage);
    }
}

void TReportPageView::setZoom(double zoom)
{
    // Captured before the zoom changes: relayout alters the pitch, so the same scroll value would
    // then show a different page.
    const int page = currentPage();
    // An explicit zoom leaves any fit mode, otherwise the next relayout would recompute the zoom
    // from the viewport.
    m_fit = Fit::None;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    relayout();
    setCurrentPage(page);
}

void TReportPageView::setFit(Fit fit)
{
    const int page = currentPage();
    m_fit = fit;
    relayout();
    setCurrentPage(page);
}

void TReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QSizeF paper = paperSize();
    const double pitch = paper.height() + kGap;
    if (pitch <= 0)
        return;
    const QRect dirty = event->rect();
    const double scrolled = verticalScrollBar()->value();
    // With pitch 1072, a scroll of 2000 and a dirty rectangle from 0 to 800: the first page is
    // (2000 - 16) / 1072, giving page 1, and the last is 2800 / 1072, giving page 2.
    const int first = std::max(0, int((scrolled + dirty.top() - kGap) / pitch));
    const int last = std::min(pageCount() - 1, int((scrolled + dirty.bottom()) / pitch));
    // The paint rectangle's offset from the sheet corner in pixels; the renderer's origin is put
    // there for each page.
    const QPointF margin = m_layout.paintRect(QPageLayout::Inch).topLeft() * kScreenDpi * m_zoom;
    for (int page = first; page <= last; ++page) {
        const QRectF sheet(pageLeft(), pageTop(page), paper.width(), paper.height());
        // The shadow is drawn first so the sheet covers the part they share, leaving a 3-pixel
        // edge to the right and below.
        painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 90));
        painter.fillRect(sheet, Qt::white);
        // Saving and restoring keeps each page's clip and translation from adding up across pages.
        painter.save();
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft() + margin);
        m_renderer.paintPage(painter, page);
        painter.restore();
    }
}

void TReportPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page is read before relayout. It is restored only in a fit mode, where the zoom, and
    // with it the pitch, changes with the size; at a fixed zoom the scroll value still shows the
    // same page.
    const int page = currentPage();
    relayout();
    if (m_fit != Fit::None)
        setCurrentPage(page);
}

void TReportPageView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    // Qt calls this on every scroll-bar change, including wheel and drag, so the page signal
    // follows the user's scrolling. It is sent only when the page differs from the last one sent.
    if (currentPage() != m_lastPage) {
        m_lastPage = currentPage();
        emit currentPageChanged(m_lastPage);
    }
}

TReportPreviewDialog::TReportPreviewDialog(QPrinter& printer, const TGridReportLink& link, IUserDialogs& dialogs,
                                           QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
    , m_link(link)
    , m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("Print Preview - %1").arg(printer.docName()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(900, 860);

    m_view = new TReportPageView(*link.Source(), this);

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    const QStyle* st = style();
    QAction* firstPage = bar->addAction(previewIcon("go-first", QStyle::SP_MediaSkipBackward, st), QStringLiteral("First page"));
    QAction* previous = bar->addAction(previewIcon("go-previous", QStyle::SP_ArrowUp, st), QStringLiteral("Previous page"));
    m_pageBox = new QSpinBox(bar);
    // With tracking off, valueChanged fires on Enter or focus loss, so typing 12 does not jump to
    // page 1 on the way.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(bar);
    bar->addWidget(m_pageCount);
    QAction* next = bar->addAction(previewIcon("go-next", QStyle::SP_ArrowDown, st), QStringLiteral("Next page"));
    QAction* lastPage = bar->addAction(previewIcon("go-last", QStyle::SP_MediaSkipForward, st), QStringLiteral("Last page"));
    bar->addSeparator();
    QAction* fitWidth = bar->addAction(previewIcon("fit-width", QStyle::SP_TitleBarMaxButton, st), QStringLiteral("Fit width"));
    QAction* fitPage = bar->addAction(previewIcon("fit-page", QStyle::SP_TitleBarNormalButton, st), QStringLiteral("Fit page"));
    QAction* zoomOut = bar->addAction(previewIcon("zoom-out", QStyle::SP_ArrowDown, st), QStringLiteral("Zoom out"));
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setEditable(true);
    m_zoomBox->setMinimumContentsLength(5);
    for (double step : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(step * 100)));
    bar->addWidget(m_zoomBox);
    QAction* zoomIn = bar->addAction(previewIcon("zoom-in", QStyle::SP_ArrowUp, st), QStringLiteral("Zoom in"));
    bar->addSeparator();
    QAction* portrait = bar->addAction(previewIcon("layout-portrait", QStyle::SP_FileIcon, st), QStringLiteral("Portrait"));
    QAction* landscape = bar->addAction(previewIcon("layout-landscape", QStyle::SP_FileIcon, st), QStringLiteral("Landscape"));
    m_pageSetup = bar->addAction(previewIcon("page-setup", QStyle::SP_FileDialogDetailedView, st), QStringLiteral("Page setup"));
    bar->addSeparator();
    // The desktop theme's icon is preferred; the drawn printer is used only where the theme has
    // none.
    m_print = bar->addAction(QIcon::fromTheme(QStringLiteral("document-print"), printerIcon()), QStringLiteral("Print"));
    m_print->setShortcut(QKeySequence::Print);
    QAction* properties = bar->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("Properties"));
    bar->addSeparator();
    QAction* closeAction = bar->addAction(QStringLiteral("Close"));

    firstPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    lastPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    zoomOut->setShortcut(QKeySequence::ZoomOut);

    connect(firstPage, &QAction::triggered, this, [this] { m_view->setCurrentPage(0); });
    connect(previous, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    connect(lastPage, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->pageCount() - 1); });
    // The box counts from 1 and the view from 0. Skipping the page already shown avoids snapping a
    // partly scrolled view to that page's top.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != m_view->currentPage())
            m_view->setCurrentPage(page - 1);
    });
    connect(fitWidth, &QAction::triggered, this, [this] { m_view->setFit(TReportPageView::Fit::Width); });
    connect(fitPage, &QAction::triggered, this, [this] { m_view->setFit(TReportPageView::Fit::Page); });
    connect(zoomIn, &QAction::triggered, this, [this] {
        // The nudge makes a fitted zoom just below a step count as that step: 0.9999999 moves to
        // 1.25. Past 4.0 the zoom grows by a quarter (4.0 becomes 5.0), and setZoom caps it at 5.
        const double z = m_view->zoom() + 1e-6;
        const auto it = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), z);
        m_view->setZoom(it == std::end(kZoomSteps) ? z * 1.25 : *it);
    });
    connect(zoomOut, &QAction::triggered, this, [this] {
        // lower_bound finds the first step not below the zoom, and the one before it is the next
        // step down: 1.0 goes to 0.75. Below 0.25 the zoom is divided by 1.25, and setZoom keeps
        // it at least 0.1.
        const double z = m_view->zoom() - 1e-6;
        const auto it = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), z);
        m_view->setZoom(it == std::begin(kZoomSteps) ? z / 1.25 : *std::prev(it));
    });
    // Accepts text such as "150%" or " 150 ". Values out of range are clamped by setZoom, and
    // zoomChanged then rewrites the box (800 shows as 500%). Unreadable or non-positive text puts
    // back the current zoom.
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](QString text) {
        text.remove(QLatin1Char('%'));
        bool ok = false;
        const double percent = text.trimmed().toDouble(&ok);
        if (ok && percent > 0)
            m_view->setZoom(percent / 100.0);
        else
            updateZoomText(m_view->zoom());
    });
    connect(portrait, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Portrait); });
    connect(landscape, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Landscape); });
    connect(m_pageSetup, &QAction::triggered, this, &TReportPreviewDialog::pageSetup);
    connect(m_print, &QAction::triggered, this, &TReportPreviewDialog::printReport);
    connect(properties, &QAction::triggered, this, &TReportPreviewDialog::showProperties);
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
    // The view's signals feed back into the controls, so scrolling and fitting keep the toolbar
    // current.
    connect(m_view, &TReportPageView::currentPageChanged, this, &TReportPreviewDialog::updatePageControls);
    connect(m_view, &TReportPageView::zoomChanged, this, &TReportPreviewDialog::updateZoomText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    showPageLayout();
    updatePageControls(0);
}

void TReportPreviewDialog::showPageLayout()
{
    m_view->setPageLayout(m_printer.pageLayout());
    // The fitted layout decides this, so the message appears only when the renderer itself turned
    // the page.
    if (m_view->turnedToLandscape())
        m_status->showMessage(QStringLiteral("The columns do not fit across a portrait page: "
                                             "this report is laid out in landscape."));
    else
        m_status->clearMessage();
}

QString TReportPreviewDialog::statusText() const
{
    return m_status->currentMessage();
}

void TReportPreviewDialog::updatePageControls(int page)
{
    // Blocked so that setting the value does not emit valueChanged, which would move the view.
    const QSignalBlocker block(m_pageBox);
    // The range is at least 1, so an empty report still has a valid value, with the label reading
    // " of 0 ".
    m_pageBox->setRange(1, std::max(1, m_view->pageCount()));
    m_pageBox->setValue(page + 1);
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(m_view->pageCount()));
}

void TReportPreviewDialog::updateZoomText(double zoom)
{
    const QSignalBlocker block(m_zoomBox);
    // Blocked so that text set from the view's zoom is not treated as the user's own entry.
    m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(zoom * 100)));
}

QString TReportPreviewDialog::propertiesText() const
{
    // The view's layout is the fitted one, so the orientation shown may be landscape while the
    // printer's is portrait.
    const QPageLayout layout = m_view->pageLayout();
    return QStringLiteral("Caption: %1\nCreator: %2\nPages: %3\nPaper: %4, %5")
        .arg(m_printer.docName(), m_printer.creator())
        .arg(m_view->pageCount())
        .arg(layout.pageSize().name(),
             layout.orientation() == QPageLayout::Portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"));
}

void TReportPreviewDialog::showProperties()
{
    m_dialogs.showTitledInformation(this, QStringLiteral("Report Properties"), propertiesText());
}

void TReportPreviewDialog::setOrientation(QPageLayout::Orientation orientation)
{
    // The change goes to the shared printer, then showPageLayout re-reads it so the view fits it
    // again. The page controls are refreshed because the page count can change.
    m_printer.setPageOrientation(orientation);
    showPageLayout();
    updatePageControls(m_view->currentPage());
}

void TReportPreviewDialog::pageSetup()
{
    QPageSetupDialog dialog(&m_printer, this);
    // The dialog edits m_printer directly; on cancel nothing needs to be re-read.
    if (dialog.exec() != QDialog::Accepted)
        return;
    showPageLayout();
    updatePageControls(m_view->currentPage());
}

void TReportPreviewDialog::printReport()
{
    QPrintDialog dialog(&m_printer, this);
    // Limits the dialog's page range to the report's pages, with at least 1 allowed.
    dialog.setMinMax(1, std::max(1, m_view->pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Print ranges other than the two below keep 0 and -1.
    int first = 0;
    int last = -1;
    if (m_printer.printRange() == QPrinter::PageRange) {
        // The printer's page numbers start at 1; the link is given 0-based pages.
        first = m_printer.fromPage() - 1;
        last = m_printer.toPage() - 1;
    } else if (m_printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_view->currentPage();
    }
    // The wait cursor is restored before any error dialog, so the message is not shown under a
    // busy cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = m_link.Print(m_printer, first, last);
    QGuiApplication::restoreOverrideCursor();
    if (!printed)
        m_dialogs.showError(this, QStringLiteral("The report could not be printed."));
}
