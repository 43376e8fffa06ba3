#pragma once
// The paged report of the grid, every value printed whole: each column is at
// least as wide as its widest value and its header's widest word, the
// description takes the width left over and wraps, so its rows grow; a line
// break in a value starts a new line. The header row repeats on every page,
// "Page n of m" sits in the footer band. Texts are measured once, on fonts at
// a fixed resolution, so pages break alike in the preview at any zoom, on
// paper and in a PDF; cells are drawn for the page being painted only.
// The same code draws the preview, the printer and a PDF.

#include "output/GridSource.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPageLayout>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;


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

    // False when the columns, each as wide as its widest value, do not fit
    // across the body: they are then narrowed and values wrap within them.
    bool fitsAcross() const { return m_fits; }

    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }
    int firstRow(int page) const;
    int endRow(int page) const; // one past the last row of the page
    double headerHeight() const { return m_headerHeight; }
    // A column's header text as its lines on the page.
    const QStringList& headerLines(int column) const { return m_headerLines.at(static_cast<std::size_t>(column)); }
    // Column edges in device pixels, columnCount() + 1 of them.
    const std::vector<double>& columnEdges() const { return m_edges; }

    void paintPage(QPainter& painter, int page) const;
    // Pages first..last (0-based, inclusive; -1 for the last page) onto the
    // device, with a new page between them. A portrait page the columns do
    // not fit across is turned to landscape for this print (paper and margins
    // kept) and back afterwards. Returns false when the device could not be
    // painted on.
    bool print(QPagedPaintDevice& device, int first = 0, int last = -1);
    // Pages first..last (0-based, inclusive) of the present layout onto a
    // device already set to the layout's page layout, with a new page
    // between them; false when the device could not be painted on. Safe to
    // call from several threads at once, each with a device of its own (a
    // PDF written as page ranges in parallel): it reads the layout and the
    // source only, and each call looks glyphs up in fonts of its own thread.
    bool paintPages(QPagedPaintDevice& device, int first, int last) const;
    // Whether the last print() turned the page to landscape.
    bool turnedToLandscape() const { return m_turned; }
    // The page layout a report of this source is drawn on: the given one, or
    // the same turned to landscape when the columns only fit across that.
    QPageLayout fittedLayout(const QPageLayout& layout);


    static QString pageText(int page, int pageCount);

private:
    // Widths of texts in one font as the sums of their characters' advances:
    // shaping every cell would cost microseconds each, and kerning and
    // ligatures only ever narrow our texts a little (columns keep a slack).
    // Windows-1252's characters are measured when made; any other character
    // is looked up when first met, under a lock: pages painted in parallel
    // wrap texts through the same widths.
    class TextWidths {
    public:
        explicit TextWidths(const QFont& font);
        double of(QStringView text) const;
        double of(QChar ch) const;

    private:
        QFontMetricsF m_metrics;
        std::array<double, 256> m_latin{};
        mutable QMutex m_otherLock;
        mutable QHash<char16_t, double> m_other;
    };

    // Glyphs of one device font, looked up once per character, gathered
    // with their places and drawn as one glyph run: a page of cells costs
    // one call instead of a text shaping per cell. Widths are the sums of
    // the glyphs' advances, as the glyphs are placed.
    class GlyphBatch {
    public:
        explicit GlyphBatch(const QFont& font);
        // Adds the text with its baseline starting at origin; false, nothing
        // added, when the font lacks one of its characters.
        bool append(QStringView text, QPointF origin);
        // The text's width, or -1 when the font lacks one of its characters.
        double width(QStringView text);
        // Draws what was gathered with the painter's pen, and empties the batch.
        void flush(QPainter& painter);

    private:
        struct Glyph {
            quint32 index = 0;
            double advance = 0;
            bool known = false;
        };
        const Glyph& glyphOf(char16_t ch);

        QFont m_font;
        QRawFont m_raw;
        std::array<Glyph, 256> m_latin{};
        QHash<char16_t, Glyph> m_other;
        QList<quint32> m_indexes;
        QList<QPointF> m_positions;
    };

    // The glyph batches of the three fonts; a print keeps them over its
    // pages, so each character is looked up once for the whole report.
    struct PageGlyphs {
        GlyphBatch header;
        GlyphBatch content;
        GlyphBatch group;
    };
    std::unique_ptr<PageGlyphs> makeGlyphs() const;
    void paintPage(QPainter& painter, PageGlyphs& glyphs, int page) const;

    // A text as lines no wider than width: at its line breaks, then after
    // blanks, a word wider than the line wherever it must.
    static QStringList wrapLines(const QString& text, const TextWidths& widths, double width);

    // What the measuring pass keeps of one cell, in reference units.
    struct Measured {
        float widest = 0;        // the widest of its lines
        std::uint16_t lines = 1; // lines at its own line breaks
    };

    double px(int screenPixels) const { return screenPixels * m_geometry.dpi / 96.0; }
    double ref(int screenPixels) const;     // screen pixels in reference units
    double toDevice(double refUnits) const; // reference units in device pixels
    void measure();
    // Column widths and edges for a geometry, and whether they fit.
    void layoutColumns(const PageGeometry& geometry);
    double rowHeight(int row) const { return toDevice(m_rowHeights[static_cast<std::size_t>(row)]); }
    static QString wrapHeader(const QString& text, const TextWidths& widths, double width);
    QFont fontOf(const TCellStyle& style) const;
    static QFont referenceFont(const TCellStyle& style);
    QStringList cellLines(int row, int column) const;
    QStringList groupLines(int row) const;
    // Lines of one cell, a block centred in its height; `lineHeight` is the
    // style's line spacing in device pixels.
    void paintLines(QPainter& painter, GlyphBatch& glyphs, const QFontMetricsF& metrics, double lineHeight,
                    const QRectF& rect, const TCellStyle& style, const QStringList& lines, Qt::Alignment alignment) const;

    const IGridSource& m_source;
    PageGeometry m_geometry;
    bool m_measured = false;
    std::unique_ptr<TextWidths> m_headerWidths; // made when measuring
    std::unique_ptr<TextWidths> m_contentWidths;
    std::unique_ptr<TextWidths> m_groupWidths;
    std::vector<Measured> m_cells;        // rows x columns, record rows only
    std::vector<double> m_valueWidest;    // per column, reference units
    std::vector<double> m_headerWidest;   // widest word of each header
    std::vector<double> m_widths;         // per column, reference units
    std::vector<double> m_edges;
    std::vector<float> m_rowHeights;      // reference units
    std::vector<double> m_heightsFor;     // the widths m_rowHeights were found for
    double m_headerHeight = 0;            // device pixels
    std::vector<QStringList> m_headerLines;
    std::vector<int> m_pageStarts; // first row of each page
    bool m_fits = true;
    bool m_turned = false;
};
