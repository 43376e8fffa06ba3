#include "output/ReportRenderer.h"

#include "records/Cp1252.h"
#include "records/WellRecord.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// The footer band runs down to this distance above the paper's bottom edge.
constexpr double kFooterDistanceInches = 0.2;
// A band thinner than this cannot hold the page number: it then takes the
// bottom of the printable area instead.
constexpr double kMinimumFooterInches = 0.15;
constexpr int kGroupIndent = 16; // screen pixels per group level
// Texts are measured in units of 1/1200 inch, on fonts sized for that.
constexpr double kReferenceDpi = 1200.0;
// Small fonts drawn on a coarse device can come out a little wider than
// their measure: columns get this much to spare.
constexpr double kSlack = 1.03;
// A description narrower than this would wrap into a thin ribbon; when its
// widest value is wider, it is given at least this much (inches).
constexpr double kMinimumWrapInches = 1.25;

QColor colorOf(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// CR LF, a lone CR and a lone LF all end a line.
QStringList paragraphsOf(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return {text};
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

bool isDescription(int field)
{
    return field == fiGW_Meas_Desc;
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

QString ReportRenderer::wrapHeader(const QString& text, const TextWidths& widths, double width)
{
    // Field names break after their underscores and other texts after a
    // blank, never inside a word: the column is at least as wide as the
    // header's widest word whenever the page allows.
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
        if (!line.isEmpty() && widths.of(line) + widths.of(p) > width) {
            wrapped += line + QLatin1Char('\n');
            line.clear();
        }
        line += p;
    }
    return wrapped + line;
}

ReportRenderer::TextWidths::TextWidths(const QFont& font)
    : m_metrics(font)
{
    for (std::size_t c = 0; c < m_latin.size(); ++c)
        m_latin[c] = m_metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    // The Windows-1252 characters beyond Latin-1 (the euro, curly quotes...)
    // are measured now, on the thread that owns the font: pages painted on
    // other threads then never ask the font, only the table.
    for (int byte = 0x80; byte < 0xA0; ++byte) {
        const char b = static_cast<char>(byte);
        for (const QChar ch : cp1252::toUnicode(QByteArrayView(&b, 1)))
            if (ch.unicode() >= m_latin.size())
                m_other.insert(ch.unicode(), m_metrics.horizontalAdvance(ch));
    }
}

double ReportRenderer::TextWidths::of(QChar ch) const
{
    const char16_t u = ch.unicode();
    if (u < m_latin.size())
        return m_latin[u];
    const QMutexLocker lock(&m_otherLock);
    auto it = m_other.constFind(u);
    if (it == m_other.constEnd())
        it = m_other.insert(u, m_metrics.horizontalAdvance(ch));
    return *it;
}

double ReportRenderer::TextWidths::of(QStringView text) const
{
    double width = 0;
    for (const QChar ch : text)
        width += of(ch);
    return width;
}

QStringList ReportRenderer::wrapLines(const QString& text, const TextWidths& widths, double width)
{
    QStringList lines;
    const auto finish = [&lines](QStringView line) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line.toString());
    };
    for (const QString& paragraph : paragraphsOf(text)) {
        if (widths.of(paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        // Greedy: each line takes what fits; it ends after its last blank,
        // or inside a word that is wider than a whole line. Blanks at the end
        // of a line may hang over the edge.
        const QStringView all(paragraph);
        qsizetype start = 0;
        qsizetype breakAt = -1;
        double x = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QChar ch = all[i];
            const double advance = widths.of(ch);
            if (ch == QLatin1Char(' ')) {
                x += advance;
                breakAt = i + 1;
                continue;
            }
            if (x + advance > width && i > start) {
                const qsizetype cut = breakAt > start ? breakAt : i;
                finish(all.sliced(start, cut - start));
                start = cut;
                breakAt = -1;
                x = widths.of(all.sliced(start, i - start));
            }
            x += advance;
        }
        finish(all.sliced(start));
    }
    return lines;
}

double ReportRenderer::ref(int screenPixels) const
{
    return screenPixels * kReferenceDpi / 96.0;
}

double ReportRenderer::toDevice(double refUnits) const
{
    return refUnits * m_geometry.dpi / kReferenceDpi;
}

QFont ReportRenderer::referenceFont(const TCellStyle& style)
{
    QFont font(style.fontName);
    font.setPixelSize(std::max(1, qRound((style.fontSize > 0 ? style.fontSize : 8) * kReferenceDpi / 72.0)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

QFont ReportRenderer::fontOf(const TCellStyle& style) const
{
    // Sized in the geometry's pixels, rounded down so a text is never wider
    // on the device than it measured.
    QFont font = referenceFont(style);
    font.setPixelSize(std::max(1, int((style.fontSize > 0 ? style.fontSize : 8) * m_geometry.dpi / 72.0)));
    return font;
}

void ReportRenderer::measure()
{
    // Every value is read and measured once; later layouts (another zoom, a
    // page setup) reuse the measures.
    m_measured = true;
    const int columns = m_source.columnCount();
    const int rows = m_source.rowCount();
    const TGridStyles& styles = m_source.styles();
    m_headerWidths = std::make_unique<TextWidths>(referenceFont(styles.header));
    m_contentWidths = std::make_unique<TextWidths>(referenceFont(styles.content));
    m_groupWidths = std::make_unique<TextWidths>(referenceFont(styles.group));
    const TextWidths& header = *m_headerWidths;
    const TextWidths& content = *m_contentWidths;

    m_headerWidest.assign(static_cast<std::size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
        const QString text = cp1252::toUnicode(m_source.headerText(c));
        for (const QString& word : wrapHeader(text, header, 0).split(QLatin1Char('\n')))
            m_headerWidest[static_cast<std::size_t>(c)] =
                std::max(m_headerWidest[static_cast<std::size_t>(c)], header.of(word));
    }

    m_valueWidest.assign(static_cast<std::size_t>(columns), 0);
    m_cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), Measured{});
    QByteArray bytes;
    for (int r = 0; r < rows; ++r) {
        if (m_source.isGroupRow(r))
            continue;
        for (int c = 0; c < columns; ++c) {
            bytes.resize(0);
            m_source.appendCellText(bytes, r, c);
            if (bytes.isEmpty())
                continue;
            Measured& m = m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
            const QStringList paragraphs = paragraphsOf(cp1252::toUnicode(bytes));
            for (const QString& p : paragraphs)
                m.widest = std::max(m.widest, static_cast<float>(content.of(p)));
            m.lines = static_cast<std::uint16_t>(std::min<qsizetype>(paragraphs.size(), 0xFFFF));
            m_valueWidest[static_cast<std::size_t>(c)] = std::max(m_valueWidest[static_cast<std::size_t>(c)], double(m.widest));
        }
    }
}

void ReportRenderer::layoutColumns(const PageGeometry& geometry)
{
    m_geometry = geometry;
    if (!m_measured)
        measure();
    const TGridStyles& styles = m_source.styles();
    const int columns = m_source.columnCount();
    const auto col = [](int c) { return static_cast<std::size_t>(c); };
    const double body = geometry.body.width() * kReferenceDpi / geometry.dpi;
    const double headerPad = 2 * ref(styles.header.padding + 1);
    const double contentPad = 2 * ref(styles.content.padding + 1);

    // The narrowest each column may be: its widest value and header word.
    int wrapColumn = -1;
    std::vector<double> least(col(columns));
    for (int c = 0; c < columns; ++c) {
        double value = m_valueWidest[col(c)] > 0 ? m_valueWidest[col(c)] * kSlack + contentPad : 0;
        if (wrapColumn < 0 && isDescription(m_source.columnField(c))) {
            wrapColumn = c;
            value = std::min(value, kMinimumWrapInches * kReferenceDpi);
        }
        least[col(c)] = std::max({value, m_headerWidest[col(c)] * kSlack + headerPad, ref(1)});
    }
    double leastSum = 0;
    for (double w : least)
        leastSum += w;
    m_fits = leastSum <= body;

    m_widths = least;
    if (!m_fits) {
        // Too wide even so: every column gives way in proportion, and values
        // wrap within their narrower columns.
        for (double& w : m_widths)
            w *= body / leastSum;
    } else if (wrapColumn >= 0) {
        m_widths[col(wrapColumn)] += body - leastSum;
    } else if (columns > 0) {
        // No description: the room left goes to the columns in proportion to
        // their widths on the screen, none below its least width.
        std::vector<bool> pinned(col(columns), false);
        for (bool changed = true; changed;) {
            changed = false;
            double free = body;
            double share = 0;
            for (int c = 0; c < columns; ++c) {
                if (pinned[col(c)])
                    free -= least[col(c)];
                else
                    share += std::max(1, m_source.columnWidth(c));
            }
            for (int c = 0; c < columns; ++c) {
                if (pinned[col(c)])
                    continue;
                m_widths[col(c)] = free * std::max(1, m_source.columnWidth(c)) / share;
                if (m_widths[col(c)] < least[col(c)]) {
                    pinned[col(c)] = true;
                    m_widths[col(c)] = least[col(c)];
                    changed = true;
                }
            }
        }
    }
    m_edges.assign(1, geometry.body.left());
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        x += m_widths[col(c)];
        m_edges.push_back(geometry.body.left() + toDevice(x));
    }
    if (columns > 0 && m_fits)
        m_edges.back() = geometry.body.right();
}

void ReportRenderer::layout(const PageGeometry& geometry)
{
    layoutColumns(geometry);
    const TGridStyles& styles = m_source.styles();
    const int columns = m_source.columnCount();
    const auto col = [](int c) { return static_cast<std::size_t>(c); };
    const double headerPad = 2 * ref(styles.header.padding + 1);
    const double contentPad = 2 * ref(styles.content.padding + 1);

    // The header row grows to show every header text whole.
    const QFontMetricsF headerMetrics(referenceFont(styles.header));
    m_headerLines.clear();
    double headerRef = ref(styles.headerHeight);
    for (int c = 0; c < columns; ++c) {
        const double inner = std::max(1.0, m_widths[col(c)] - headerPad);
        QStringList lines;
        for (const QString& line : wrapHeader(cp1252::toUnicode(m_source.headerText(c)), *m_headerWidths, inner).split(QLatin1Char('\n')))
            lines += wrapLines(line, *m_headerWidths, inner);
        headerRef = std::max(headerRef, lines.size() * headerMetrics.lineSpacing() + 2 * ref(styles.header.padding));
        m_headerLines.push_back(lines);
    }
    m_headerHeight = toDevice(headerRef);

    // Row heights: a row grows to hold its tallest cell.
    const QFont contentFont = referenceFont(styles.content);
    const double contentLine = QFontMetricsF(contentFont).lineSpacing();
    const double groupLine = QFontMetricsF(referenceFont(styles.group)).lineSpacing();
    const int rows = m_source.rowCount();
    // Heights are in reference units: another zoom or device with the same
    // column widths keeps them.
    const bool known = m_heightsFor == m_widths && m_rowHeights.size() == static_cast<std::size_t>(rows);
    if (!known)
        m_rowHeights.assign(static_cast<std::size_t>(rows), 0);
    m_heightsFor = m_widths;
    for (int r = 0; r < rows && !known; ++r) {
        double h = 0;
        if (m_source.isGroupRow(r)) {
            h = std::max(ref(styles.groupRowHeight),
                         groupLines(r).size() * groupLine + 2 * ref(styles.group.padding));
        } else {
            int lines = 1;
            for (int c = 0; c < columns; ++c) {
                const Measured& m = m_cells[static_cast<std::size_t>(r) * col(columns) + col(c)];
                const int n = m.widest <= m_widths[col(c)] - contentPad ? m.lines : int(cellLines(r, c).size());
                lines = std::max(lines, n);
            }
            h = std::max(ref(styles.rowHeight), lines * contentLine + 2 * ref(styles.content.padding));
        }
        m_rowHeights[static_cast<std::size_t>(r)] = static_cast<float>(h);
    }

    // Page breaks: a row that does not fit starts the next page, but every
    // page takes at least one row so a tiny page still ends.
    m_pageStarts.assign(1, 0);
    const double available = geometry.body.height() - m_headerHeight;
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

QStringList ReportRenderer::cellLines(int row, int column) const
{
    const TCellStyle& style = m_source.styles().content;
    const double inner = m_widths[static_cast<std::size_t>(column)] - 2 * ref(style.padding + 1);
    return wrapLines(cp1252::toUnicode(m_source.cellText(row, column)), *m_contentWidths, inner);
}

QStringList ReportRenderer::groupLines(int row) const
{
    const TCellStyle& style = m_source.styles().group;
    double total = 0;
    for (double w : m_widths)
        total += w;
    const double inner = total - ref(kGroupIndent * m_source.groupLevel(row)) - 2 * ref(style.padding + 1);
    return wrapLines(cp1252::toUnicode(m_source.groupText(row)), *m_groupWidths, std::max(ref(1), inner));
}

QPageLayout ReportRenderer::fittedLayout(const QPageLayout& layout)
{
    m_turned = false;
    if (layout.orientation() != QPageLayout::Portrait)
        return layout;
    layoutColumns(geometryOf(layout, kReferenceDpi));
    if (m_fits)
        return layout;
    QPageLayout turned = layout;
    turned.setOrientation(QPageLayout::Landscape);
    m_turned = true;
    return turned;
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

ReportRenderer::GlyphBatch::GlyphBatch(const QFont& font)
    : m_font(font), m_raw(QRawFont::fromFont(font))
{
}

const ReportRenderer::GlyphBatch::Glyph& ReportRenderer::GlyphBatch::glyphOf(char16_t ch)
{
    Glyph* glyph = nullptr;
    if (ch < m_latin.size()) {
        glyph = &m_latin[ch];
        if (glyph->known || glyph->advance < 0)
            return *glyph;
    } else {
        auto it = m_other.find(ch);
        if (it != m_other.end())
            return *it;
        glyph = &*m_other.insert(ch, Glyph{});
    }
    // A character the font lacks is marked with a negative advance: its text
    // is drawn by the painter, which finds another font for it.
    const QChar c(ch);
    const QList<quint32> indexes = m_raw.isValid() && !c.isSurrogate() && m_raw.supportsCharacter(c)
                                       ? m_raw.glyphIndexesForString(QString(c))
                                       : QList<quint32>();
    if (indexes.size() != 1 || indexes.front() == 0) {
        glyph->advance = -1;
        return *glyph;
    }
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(indexes);
    glyph->index = indexes.front();
    glyph->advance = advances.isEmpty() ? 0 : advances.front().x();
    glyph->known = true;
    return *glyph;
}

double ReportRenderer::GlyphBatch::width(QStringView text)
{
    double width = 0;
    for (const QChar ch : text) {
        const Glyph& glyph = glyphOf(ch.unicode());
        if (!glyph.known)
            return -1;
        width += glyph.advance;
    }
    return width;
}

bool ReportRenderer::GlyphBatch::append(QStringView text, QPointF origin)
{
    const qsizetype first = m_indexes.size();
    double x = origin.x();
    for (const QChar ch : text) {
        const Glyph& glyph = glyphOf(ch.unicode());
        if (!glyph.known) {
            m_indexes.resize(first);
            m_positions.resize(first);
            return false;
        }
        // Whole device pixels: a PDF then spells each glyph's step in a
        // few digits, which makes a large report markedly quicker to write.
        m_indexes.append(glyph.index);
        m_positions.append(QPointF(std::round(x), std::round(origin.y())));
        x += glyph.advance;
    }
    return true;
}

void ReportRenderer::GlyphBatch::flush(QPainter& painter)
{
    if (m_indexes.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    run.setUnderline(m_font.underline());
    run.setStrikeOut(m_font.strikeOut());
    run.setOverline(m_font.overline());
    painter.drawGlyphRun(QPointF(0, 0), run);
    m_indexes.clear();
    m_positions.clear();
}

void ReportRenderer::paintLines(QPainter& painter, GlyphBatch& glyphs, const QFontMetricsF& metrics,
                                double lineHeight, const QRectF& rect, const TCellStyle& style,
                                const QStringList& lines, Qt::Alignment alignment) const
{
    const double pad = px(style.padding + 1);
    const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
    const double line = lineHeight;
    // The lines as a block, centred in the row (a one-line row as before).
    double baseline = inner.center().y() - lines.size() * line / 2 + (line + metrics.ascent() - metrics.descent()) / 2;
    for (const QString& text : lines) {
        if (!text.isEmpty()) {
            double x = inner.left();
            if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
                double advance = glyphs.width(text);
                if (advance < 0)
                    advance = metrics.horizontalAdvance(text);
                x = alignment & Qt::AlignRight ? inner.right() - advance : inner.left() + (inner.width() - advance) / 2;
            }
            if (!glyphs.append(text, QPointF(x, baseline)))
                painter.drawText(QPointF(x, baseline), text);
        }
        baseline += line;
    }
}

std::unique_ptr<ReportRenderer::PageGlyphs> ReportRenderer::makeGlyphs() const
{
    const TGridStyles& styles = m_source.styles();
    return std::make_unique<PageGlyphs>(
        PageGlyphs{GlyphBatch(fontOf(styles.header)), GlyphBatch(fontOf(styles.content)), GlyphBatch(fontOf(styles.group))});
}

void ReportRenderer::paintPage(QPainter& painter, int page) const
{
    const std::unique_ptr<PageGlyphs> glyphs = makeGlyphs();
    paintPage(painter, *glyphs, page);
}

void ReportRenderer::paintPage(QPainter& painter, PageGlyphs& glyphs, int page) const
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
    const QFont headerFont = fontOf(styles.header);
    painter.setFont(headerFont);
    painter.setPen(colorOf(styles.header.textColor));
    const QFontMetricsF headerMetrics(headerFont);
    const auto lineHeightOf = [this](const TCellStyle& style) {
        return toDevice(QFontMetricsF(referenceFont(style)).lineSpacing());
    };
    GlyphBatch& headerGlyphs = glyphs.header;
    const double headerLine = lineHeightOf(styles.header);
    for (int c = 0; c < columns; ++c) {
        const QRectF cell(m_edges[c], body.top(), m_edges[c + 1] - m_edges[c], headerHeight);
        paintLines(painter, headerGlyphs, headerMetrics, headerLine, cell, styles.header,
                   m_headerLines[static_cast<std::size_t>(c)], styles.header.alignment);
    }
    headerGlyphs.flush(painter);

    // Rows: backgrounds and texts first, grid lines over them.
    const QFont contentFont = fontOf(styles.content);
    const QFont groupFont = fontOf(styles.group);
    const QFontMetricsF contentMetrics(contentFont);
    const QFontMetricsF groupMetrics(groupFont);
    GlyphBatch& contentGlyphs = glyphs.content;
    GlyphBatch& groupGlyphs = glyphs.group;
    const double contentLine = lineHeightOf(styles.content);
    const double groupLine = lineHeightOf(styles.group);
    const bool contentFilled = styles.content.backColor != 0xFFFFFF;
    const double contentPad = 2 * ref(styles.content.padding + 1);
    std::vector<double> lines{body.top(), body.top() + headerHeight};
    // Vertical lines run down each stretch of record rows; group captions
    // span the row without them.
    std::vector<std::pair<double, double>> stretches;
    double stretchTop = body.top();
    double y = body.top() + headerHeight;
    const int end = endRow(page);
    QByteArray bytes;
    for (int r = firstRow(page); r < end; ++r) {
        const double h = rowHeight(r);
        if (m_source.isGroupRow(r)) {
            // The record rows' texts so far, in their pen, before the pen changes.
            contentGlyphs.flush(painter);
            if (y > stretchTop)
                stretches.emplace_back(stretchTop, y);
            stretchTop = y + h;
            const QRectF rowRect(left, y, right - left, h);
            painter.fillRect(rowRect, colorOf(styles.group.backColor));
            painter.setFont(groupFont);
            painter.setPen(colorOf(styles.group.textColor));
            const double indent = px(kGroupIndent * m_source.groupLevel(r));
            paintLines(painter, groupGlyphs, groupMetrics, groupLine, rowRect.adjusted(indent, 0, 0, 0), styles.group,
                       groupLines(r), Qt::AlignLeft);
            groupGlyphs.flush(painter);
        } else {
            if (contentFilled)
                painter.fillRect(QRectF(left, y, right - left, h), colorOf(styles.content.backColor));
            painter.setFont(contentFont);
            painter.setPen(colorOf(styles.content.textColor));
            for (int c = 0; c < columns; ++c) {
                const Measured& m = m_cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)];
                if (m.widest <= 0)
                    continue;
                const QRectF cell(m_edges[c], y, m_edges[c + 1] - m_edges[c], h);
                QStringList text;
                if (m.widest <= m_widths[static_cast<std::size_t>(c)] - contentPad) {
                    bytes.resize(0);
                    m_source.appendCellText(bytes, r, c);
                    text = paragraphsOf(cp1252::toUnicode(bytes));
                } else {
                    text = cellLines(r, c);
                }
                paintLines(painter, contentGlyphs, contentMetrics, contentLine, cell, styles.content, text,
                           m_source.columnAlignment(c));
            }
        }
        y += h;
        lines.push_back(y);
    }
    contentGlyphs.flush(painter);
    if (y > stretchTop)
        stretches.emplace_back(stretchTop, y);

    QPen pen(colorOf(styles.content.borderColor));
    pen.setWidthF(std::max(1.0, px(styles.content.borderWidth) / 2));
    painter.setPen(pen);
    // Every line in one call: the device draws them as one path.
    std::vector<QLineF> grid;
    grid.reserve(lines.size() + stretches.size() * m_edges.size() + 2);
    for (double line : lines)
        grid.emplace_back(QPointF(left, line), QPointF(right, line));
    for (const auto& [top, bottom] : stretches)
        for (double x : m_edges)
            grid.emplace_back(QPointF(x, top), QPointF(x, bottom));
    // The outer edges close the group rows too.
    grid.emplace_back(QPointF(left, body.top()), QPointF(left, y));
    grid.emplace_back(QPointF(right, body.top()), QPointF(right, y));
    painter.drawLines(grid.data(), static_cast<int>(grid.size()));

    // Footer: the page number, centred in its band.
    painter.setFont(contentFont);
    painter.setPen(Qt::black);
    painter.drawText(m_geometry.footer, Qt::AlignCenter | Qt::TextSingleLine, pageText(page, pageCount()));
    painter.restore();
}

bool ReportRenderer::print(QPagedPaintDevice& device, int first, int last)
{
    const QPageLayout chosen = device.pageLayout();
    const QPageLayout fitted = fittedLayout(chosen);
    const bool turned = m_turned;
    if (turned && !device.setPageLayout(fitted))
        return false;
    layout(geometryOf(device));
    first = std::clamp(first, 0, pageCount() - 1);
    last = last < 0 ? pageCount() - 1 : std::clamp(last, first, pageCount() - 1);
    const bool printed = paintPages(device, first, last);
    // The user's page setup stays as it was for the next print.
    if (turned)
        device.setPageLayout(chosen);
    m_turned = turned;
    return printed;
}

bool ReportRenderer::paintPages(QPagedPaintDevice& device, int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, pageCount() - 1);
    if (first > last)
        return false;
    QPainter painter;
    bool printed = painter.begin(&device);
    // Made here: raw fonts belong to the thread that made them.
    const std::unique_ptr<PageGlyphs> glyphs = makeGlyphs();
    for (int page = first; printed && page <= last; ++page) {
        if (page > first && !device.newPage())
            printed = false;
        else
            paintPage(painter, *glyphs, page);
    }
    if (painter.isActive())
        printed = painter.end() && printed;
    return printed;
}
