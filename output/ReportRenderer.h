#pragma once
// The paged report of the grid: the visible columns scaled to the printable
// width, the header row repeated on every page, "Page n of m" in the footer
// band. Pagination is one pass over the row kinds; cells are only read and
// drawn for the page being painted, so any page can be drawn on its own.
// The same code draws the preview, the printer and a PDF.

#include "output/GridSource.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class QFontMetricsF;
class QPainter;
class QPagedPaintDevice;
class QPageLayout;

class ReportRenderer {
public:
    // The areas of one page in the painter's coordinates (device pixels,
    // origin at the top-left of the printable area).
    struct PageGeometry {
        QRectF body;       // header row and rows
        QRectF footer;     // the page number band
        double dpi = 96.0; // device pixels per inch
    };

    explicit ReportRenderer(const IGridSource& source);

    // Lays out the pages for a device; call again after a page-setup change.
    void layout(const PageGeometry& geometry);
    // The geometry of a paged device: body in the printable area, footer in
    // the bottom margin below it from 0.2 in above the paper's edge.
    static PageGeometry geometryOf(const QPagedPaintDevice& device);
    // The same for a page layout drawn at a resolution of our choice (the
    // preview paints pages itself, scaled to the screen).
    static PageGeometry geometryOf(const QPageLayout& layout, double dpi);

    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }
    int firstRow(int page) const;
    int endRow(int page) const; // one past the last row of the page
    double headerHeight() const { return m_headerHeight; }
    // Column edges in device pixels, columnCount() + 1 of them.
    const std::vector<double>& columnEdges() const { return m_edges; }

    void paintPage(QPainter& painter, int page) const;
    // Pages first..last (0-based, inclusive; -1 for the last page) onto the
    // device, with a new page between them. Returns false when the device
    // could not be painted on.
    bool print(QPagedPaintDevice& device, int first = 0, int last = -1);

    static QString pageText(int page, int pageCount);

private:
    double px(int screenPixels) const { return screenPixels * m_geometry.dpi / 96.0; }
    double rowHeight(int row) const;
    static QString wrapHeader(const QString& text, const QFontMetricsF& metrics, double width);
    QFont fontOf(const TCellStyle& style) const;
    void paintCell(QPainter& painter, const QFontMetricsF& metrics, const QRectF& rect,
                   const TCellStyle& style, const QString& text, Qt::Alignment alignment) const;

    const IGridSource& m_source;
    PageGeometry m_geometry;
    std::vector<double> m_edges;
    double m_headerHeight = 0;
    std::vector<QString> m_headerTexts; // with their line breaks
    std::vector<int> m_pageStarts; // first row of each page
};
