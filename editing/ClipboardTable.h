#pragma once
// Cells of text copied from a spreadsheet or from the grid: tab-separated,
// lines ended by CR LF, LF or CR (a last line end is optional), a cell that
// starts with a quote read as spreadsheets write one holding tabs, quotes or
// line breaks ("a ""b""" is a "b"). Lines with nothing on them are skipped.
// The cells are kept unquoted in one buffer, so 100,000 lines cost about
// their text.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <utility>
#include <vector>

class TClipboardTable {
public:
    // text: Windows-1252, as the clipboard's text becomes at the boundary.
    static TClipboardTable parse(QByteArrayView text);

    int rowCount() const { return static_cast<int>(m_rowStart.size()) - 1; }
    int cellCount(int row) const
    {
        return static_cast<int>(m_rowStart[static_cast<std::size_t>(row) + 1] - m_rowStart[static_cast<std::size_t>(row)]);
    }
    // The empty text past a row's last cell.
    QByteArrayView cell(int row, int column) const;
    // The clipboard line (1-based) the row starts on.
    int lineOf(int row) const { return m_line[static_cast<std::size_t>(row)]; }

private:
    QByteArray m_data;
    std::vector<std::uint32_t> m_cellStart{0}; // cell i is m_data[start[i], start[i + 1])
    std::vector<std::uint32_t> m_rowStart{0};  // row r's cells are [rowStart[r], rowStart[r + 1])
    std::vector<int> m_line;
};

// Names a pasted caption line may use for a field: its field name and the
// grid's captions of it. Compared without regard to case and surrounding blanks.
using TColumnNames = std::vector<std::pair<QByteArray, int>>;

// When every cell of the table's first row that is not empty names a field
// (and at least one does), the field of each of its cells, -1 for an empty
// cell or a field named twice; else empty: the first row holds values.
std::vector<int> captionFields(const TClipboardTable& table, const TColumnNames& names);
