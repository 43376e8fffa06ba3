#pragma once
// The print preview of a report. Pages are painted only when they scroll into
// view, so a report of thousands of pages opens at once: Qt's own preview
// records every page before it shows the first.

#include "output/ReportRenderer.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPageLayout>
#include <memory>

class IUserDialogs;
class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QSpinBox;
class QStatusBar;
class TGridReportLink;

class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    TReportPageView(const IGridSource& source, QWidget* parent = nullptr);

    // Draws the pages on the layout, or on it turned to landscape when the
    // columns only fit across that (turnedToLandscape() then says so).
    void setPageLayout(const QPageLayout& layout);
    bool turnedToLandscape() const { return m_turned; }
    const QPageLayout& pageLayout() const { return m_layout; } // as drawn
    int pageCount() const { return m_renderer.pageCount(); }
    int currentPage() const; // 0-based: the page at the top of the view
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; } // 1.0 is the paper's size at 96 dpi
    void setZoom(double zoom);
    void setFit(Fit fit);
    Fit fit() const { return m_fit; }

signals:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    QSizeF paperSize() const; // on screen at the current zoom
    double pageTop(int page) const;
    double pageLeft() const;

    ReportRenderer m_renderer;
    QPageLayout m_layout;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    int m_lastPage = -1;
    bool m_turned = false;
};

class TReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Its boxes (the report's properties, a failed print) go through dialogs.
    TReportPreviewDialog(QPrinter& printer, const TGridReportLink& link, IUserDialogs& dialogs,
                         QWidget* parent = nullptr);

    TReportPageView* pageView() const { return m_view; }
    QAction* printAction() const { return m_print; }
    QAction* pageSetupAction() const { return m_pageSetup; }
    // The preview's status line: empty, or why the pages are landscape.
    QString statusText() const;

    // The report document's properties as the Properties button shows them.
    QString propertiesText() const;
    void showProperties();

    // The system's print dialog, then the chosen pages to the printer.
    void printReport();
    void pageSetup();
    void setOrientation(QPageLayout::Orientation orientation);

private:
    void updatePageControls(int page);
    void updateZoomText(double zoom);
    void showPageLayout();

    QPrinter& m_printer;
    const TGridReportLink& m_link;
    IUserDialogs& m_dialogs;
    TReportPageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_print = nullptr;
    QAction* m_pageSetup = nullptr;
    QStatusBar* m_status = nullptr;
};
