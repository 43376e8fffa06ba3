#pragma once
// What every styled export needs from the grid once, before its rows: the
// distinct cell styles numbered from 0 in order of first use, and which of
// them each header cell, content column and group row paints with.

#include "output/GridSource.h"

#include <vector>

class TExportLayout {
public:
    explicit TExportLayout(const IGridSource& grid, int maxColumns = -1);

    int columnCount() const { return m_columns; }
    int totalWidth() const { return m_totalWidth; }

    const std::vector<TCellStyle>& styles() const { return m_styles; }
    int headerStyle(int column) const { return m_headerStyles[size_t(column)]; }
    int contentStyle(int column) const { return m_contentStyles[size_t(column)]; }
    int groupStyle() const { return m_groupStyle; }

private:
    int styleIndex(const TCellStyle& style);

    int m_columns = 0;
    int m_totalWidth = 0;
    std::vector<TCellStyle> m_styles;
    std::vector<int> m_headerStyles;
    std::vector<int> m_contentStyles;
    int m_groupStyle = 0;
};

// A colour as "#RRGGBB".
QByteArray htmlColor(std::uint32_t rgb);
