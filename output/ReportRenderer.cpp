#include "output/ReportRenderer.h"

#include "records/Cp1252.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {
// The footer band runs down to this distance above the paper's bottom edge.
constexpr double kFooterDistanceInches = 0.2;
// A band thinner than this cannot hold the page number: it then takes the
// bottom of the printable area instead.
constexpr double kMinimumFooterInches = 0.15;
constexpr int kGroupIndent = 16; // screen pixels per group level
// Header texts keep the line breaks of wrapHeader and wrap anywhere beyond.
constexpr int kHeaderFlags = Qt::TextWrapAnywhere;

QColor colorOf(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}
} // namespace

ReportRenderer::ReportRenderer(const IGridSource& source)
    : m_source(source)
{
}

ReportRenderer::PageGeometry ReportRenderer::geometryOf(const QPagedPaintDevice& device)
{
    return geometryOf(device.pageLayout(), device.logicalDpiY());
}

ReportRenderer::PageGeometry ReportRenderer::geometryOf(const QPageLayout& layout, double dpi)
{
    PageGeometry g;
    g.dpi = dpi;
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    const double width = paint.width() * dpi;
    const double height = paint.height() * dpi;
    const double bottomMargin = layout.marginsPoints().bottom() / 72.0;
    const double band = bottomMargin - kFooterDistanceInches;
    if (band >= kMinimumFooterInches) {
        g.body = QRectF(0, 0, width, height);
        g.footer = QRectF(0, height, width, band * dpi);
    } else {
        const double own = 0.25 * dpi;
        g.body = QRectF(0, 0, width, std::max(0.0, height - own));
        g.footer = QRectF(0, g.body.bottom(), width, own);
    }
    return g;
}

QString ReportRenderer::wrapHeader(const QString& text, const QFontMetricsF& metrics, double width)
{
    // Field names break best after their underscores (and any text after a
    // blank); a piece wider than the column still wraps anywhere when drawn.
    QStringList pieces;
    QString piece;
    for (const QChar ch : text) {
        piece += ch;
        if (ch == QLatin1Char('_') || ch == QLatin1Char(' ')) {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    QString wrapped;
    QString line;
    for (const QString& p : pieces) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + p) > width) {
            wrapped += line + QLatin1Char('\n');
            line.clear();
        }
        line += p;
    }
    return wrapped + line;
}

double ReportRenderer::rowHeight(int row) const
{
    const TGridStyles& s = m_source.styles();
    return px(m_source.isGroupRow(row) ? s.groupRowHeight : s.rowHeight);
}

void ReportRenderer::layout(const PageGeometry& geometry)
{
    m_geometry = geometry;

    // Screen widths scaled so the columns fill the printable width exactly.
    const int columns = m_source.columnCount();
    double total = 0;
    for (int c = 0; c < columns; ++c)
        total += std::max(1, m_source.columnWidth(c));
    m_edges.assign(1, geometry.body.left());
    double x = geometry.body.left();
    for (int c = 0; c < columns; ++c) {
        x += std::max(1, m_source.columnWidth(c)) * geometry.body.width() / total;
        m_edges.push_back(x);
    }
    if (columns > 0)
        m_edges.back() = geometry.body.right();

    // Page breaks: a row that does not fit starts the next page, but every
    // page takes at least one row so a tiny page still ends.
    m_pageStarts.assign(1, 0);
    // The header row grows to show every header text whole, as the grid's does.
    const TCellStyle& header = m_source.styles().header;
    const QFontMetricsF headerMetrics(fontOf(header));
    const double pad = px(header.padding + 1);
    m_headerHeight = px(m_source.styles().headerHeight);
    m_headerTexts.clear();
    for (int c = 0; c < columns; ++c) {
        const double width = std::max(1.0, m_edges[c + 1] - m_edges[c] - 2 * pad);
        m_headerTexts.push_back(wrapHeader(cp1252::toUnicode(m_source.headerText(c)), headerMetrics, width));
        const QRectF needed = headerMetrics.boundingRect(QRectF(0, 0, width, 1e9), kHeaderFlags,
                                                         m_headerTexts.back());
        m_headerHeight = std::max(m_headerHeight, needed.height() + 2 * px(header.padding));
    }
    const double available = geometry.body.height() - m_headerHeight;
    const int rows = m_source.rowCount();
    double used = 0;
    for (int r = 0; r < rows; ++r) {
        const double h = rowHeight(r);
        if (used > 0 && used + h > available) {
            m_pageStarts.push_back(r);
            used = 0;
        }
        used += h;
    }
}

int ReportRenderer::firstRow(int page) const
{
    return m_pageStarts.at(static_cast<std::size_t>(page));
}

int ReportRenderer::endRow(int page) const
{
    return page + 1 < pageCount() ? firstRow(page + 1) : m_source.rowCount();
}

QString ReportRenderer::pageText(int page, int pageCount)
{
    return QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount);
}

QFont ReportRenderer::fontOf(const TCellStyle& style) const
{
    // Sized in the geometry's pixels, so the page draws alike on a printer,
    // a PDF and a scaled preview.
    QFont font(style.fontName);
    font.setPixelSize(std::max(1, qRound((style.fontSize > 0 ? style.fontSize : 8) * m_geometry.dpi / 72.0)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

void ReportRenderer::paintCell(QPainter& painter, const QFontMetricsF& metrics, const QRectF& rect,
                               const TCellStyle& style, const QString& text, Qt::Alignment alignment) const
{
    if (text.isEmpty())
        return;
    const double pad = px(style.padding + 1);
    const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
    if (inner.width() <= 0)
        return;
    // One line on the baseline: cheaper than laying the text out in a box.
    double advance = metrics.horizontalAdvance(text);
    QString shown = text;
    if (advance > inner.width()) {
        shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
        advance = metrics.horizontalAdvance(shown);
    }
    double x = inner.left();
    if (alignment & Qt::AlignRight)
        x = inner.right() - advance;
    else if (alignment & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - advance) / 2;
    const double baseline = inner.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(x, baseline), shown);
}

void ReportRenderer::paintPage(QPainter& painter, int page) const
{
    const TGridStyles& styles = m_source.styles();
    const int columns = m_source.columnCount();
    const QRectF& body = m_geometry.body;
    const double left = m_edges.front();
    const double right = m_edges.back();
    painter.save();

    // Header row.
    const double headerHeight = m_headerHeight;
    const QRectF headerRect(left, body.top(), right - left, headerHeight);
    painter.fillRect(headerRect, colorOf(styles.header.backColor));
    painter.setFont(fontOf(styles.header));
    painter.setPen(colorOf(styles.header.textColor));
    for (int c = 0; c < columns; ++c) {
        const QRectF cell(m_edges[c], body.top(), m_edges[c + 1] - m_edges[c], headerHeight);
        const double pad = px(styles.header.padding + 1);
        painter.drawText(cell.adjusted(pad, 0, -pad, 0),
                         static_cast<int>(styles.header.alignment | Qt::AlignVCenter) | kHeaderFlags,
                         m_headerTexts[static_cast<std::size_t>(c)]);
    }

    // Rows: backgrounds and texts first, grid lines over them.
    const QFont contentFont = fontOf(styles.content);
    const QFont groupFont = fontOf(styles.group);
    const QFontMetricsF contentMetrics(contentFont, painter.device());
    const QFontMetricsF groupMetrics(groupFont, painter.device());
    const bool contentFilled = styles.content.backColor != 0xFFFFFF;
    std::vector<double> lines{body.top(), body.top() + headerHeight};
    double y = body.top() + headerHeight;
    const int end = endRow(page);
    for (int r = firstRow(page); r < end; ++r) {
        const double h = rowHeight(r);
        if (m_source.isGroupRow(r)) {
            const QRectF rowRect(left, y, right - left, h);
            painter.fillRect(rowRect, colorOf(styles.group.backColor));
            painter.setFont(groupFont);
            painter.setPen(colorOf(styles.group.textColor));
            const double indent = px(kGroupIndent * m_source.groupLevel(r));
            paintCell(painter, groupMetrics, rowRect.adjusted(indent, 0, 0, 0), styles.group,
                      cp1252::toUnicode(m_source.groupText(r)), Qt::AlignLeft);
        } else {
            if (contentFilled)
                painter.fillRect(QRectF(left, y, right - left, h), colorOf(styles.content.backColor));
            painter.setFont(contentFont);
            painter.setPen(colorOf(styles.content.textColor));
            for (int c = 0; c < columns; ++c) {
                const QRectF cell(m_edges[c], y, m_edges[c + 1] - m_edges[c], h);
                paintCell(painter, contentMetrics, cell, styles.content, cp1252::toUnicode(m_source.cellText(r, c)),
                          m_source.columnAlignment(c));
            }
        }
        y += h;
        lines.push_back(y);
    }

    QPen pen(colorOf(styles.content.borderColor));
    pen.setWidthF(std::max(1.0, px(styles.content.borderWidth) / 2));
    painter.setPen(pen);
    for (double line : lines)
        painter.drawLine(QPointF(left, line), QPointF(right, line));
    for (double x : m_edges)
        painter.drawLine(QPointF(x, body.top()), QPointF(x, y));

    // Footer: the page number, centred in its band.
    painter.setFont(contentFont);
    painter.setPen(Qt::black);
    painter.drawText(m_geometry.footer, Qt::AlignCenter | Qt::TextSingleLine, pageText(page, pageCount()));
    painter.restore();
}

bool ReportRenderer::print(QPagedPaintDevice& device, int first, int last)
{
    layout(geometryOf(device));
    first = std::clamp(first, 0, pageCount() - 1);
    last = last < 0 ? pageCount() - 1 : std::clamp(last, first, pageCount() - 1);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            return false;
        paintPage(painter, page);
    }
    return painter.end();
}
