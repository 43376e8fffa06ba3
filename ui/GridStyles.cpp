/*
 * Reads the grid widget's palette and font after polishing and turns them into plain TGridStyles
 * values. One base style carries the font and border colour and is copied into the content, header
 * and group styles, each of which then takes its own palette roles. Row heights are derived from
 * the font's line height.
 */
#include "ui/GridStyles.h"

#include <QFontInfo>
#include <QPalette>
#include <QWidget>

namespace {
// Drops the alpha byte and keeps only the 24-bit red, green and blue, so an opaque 0xFF336699
// becomes 0x336699.
std::uint32_t rgb(const QColor& c)
{
    return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFFu;
}
} // namespace

TGridStyles currentGridStyles(const QWidget& grid)
{
    grid.ensurePolished(); // the skin's style sheet reaches the palette at polish time
    const QPalette& p = grid.palette();
    const QFontInfo font(grid.font());

    TCellStyle base;
    base.fontName = font.family();
    // A point size that is not positive falls back to 8.
    base.fontSize = font.pointSize() > 0 ? font.pointSize() : 8;
    base.borderColor = rgb(p.color(QPalette::Active, QPalette::Mid));

    TGridStyles styles;
    styles.content = base;
    styles.content.textColor = rgb(p.color(QPalette::Active, QPalette::Text));
    styles.content.backColor = rgb(p.color(QPalette::Active, QPalette::Base));

    styles.header = base;
    styles.header.textColor = rgb(p.color(QPalette::Active, QPalette::ButtonText));
    styles.header.backColor = rgb(p.color(QPalette::Active, QPalette::Button));

    styles.group = base;
    styles.group.bold = true;
    styles.group.textColor = rgb(p.color(QPalette::Active, QPalette::WindowText));
    styles.group.backColor = rgb(p.color(QPalette::Active, QPalette::AlternateBase));

    // Row heights follow the font, as the grid's rows do.
    const int line = grid.fontMetrics().height();
    // With a 16-pixel line, rows are 22 pixels and header and group rows are 24.
    styles.rowHeight = line + 6;
    styles.headerHeight = line + 8;
    styles.groupRowHeight = line + 8;
    return styles;
}
