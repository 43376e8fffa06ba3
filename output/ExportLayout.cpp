/*
 * Builds the style table a styled export shares: the constructor limits the column count, sums the
 * column widths and registers each header style, each column's content style and the group style
 * through styleIndex, which hands back the index of an equal style already stored or appends a new
 * one.
 */
#include "output/ExportLayout.h"

#include <algorithm>

TExportLayout::TExportLayout(const IGridSource& grid, int maxColumns)
{
    // A negative maxColumns keeps every grid column; otherwise the smaller of the two counts is
    // used.
    m_columns = maxColumns < 0 ? grid.columnCount() : std::min(grid.columnCount(), maxColumns);
    const TGridStyles& skin = grid.styles();
    for (int c = 0; c < m_columns; ++c) {
        m_totalWidth += grid.columnWidth(c);
        m_headerStyles.push_back(styleIndex(skin.header));
    }
    for (int c = 0; c < m_columns; ++c) {
        TCellStyle content = skin.content;
        // Only the horizontal bits of the column's alignment are kept, so columns differing just
        // in vertical alignment share one style.
        content.alignment = grid.columnAlignment(c) & Qt::AlignHorizontal_Mask;
        m_contentStyles.push_back(styleIndex(content));
    }
    m_groupStyle = styleIndex(skin.group);
}

int TExportLayout::styleIndex(const TCellStyle& style)
{
    const auto found = std::find(m_styles.begin(), m_styles.end(), style);
    if (found != m_styles.end())
        return int(found - m_styles.begin());
    m_styles.push_back(style);
    return int(m_styles.size()) - 1;
}

QByteArray htmlColor(std::uint32_t rgb)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out("#000000");
    for (int i = 0; i < 6; ++i)
        out[6 - i] = hex[(rgb >> (4 * i)) & 0xF];
    return out;
}
