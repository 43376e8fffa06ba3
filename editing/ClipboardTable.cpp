/*
 * Splits clipboard text laid out like a spreadsheet into rows of tab-separated cells, and reads
 * the first row as column captions. parse packs every cell's bytes into one buffer. A cell's
 * bounds are two neighbouring entries of m_cellStart, a row's first cell is its m_rowStart entry,
 * and m_line keeps the text line the row began on. cell reads those bounds back, and captionFields
 * reads row 0 through cell to match it against the column names.
 */
#include "editing/ClipboardTable.h"

#include "records/AsciiText.h"
#include "records/WellRecord.h"

TClipboardTable TClipboardTable::parse(QByteArrayView text)
{
    TClipboardTable t;
    t.m_data.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        const int rowLine = line;
        // The cell-start index this row's first cell begins at, kept so that an empty line can be
        // taken back.
        const std::size_t firstCell = t.m_cellStart.size() - 1;
        bool anything = false;
        // One row: cells until a line end outside quotes.
        for (;;) {
            if (i < n && text[i] == '"') {
                // Quoted: up to the quote that is not doubled; line breaks inside belong to the cell.
                ++i;
                while (i < n) {
                    const char c = text[i];
                    if (c == '"') {
                        // A doubled quote is one quote in the cell: "b""c" gives b"c.
                        if (i + 1 < n && text[i + 1] == '"') {
                            t.m_data += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A lone CR and a CR LF both become one LF in the cell, and line still counts
                    // the break, so later rows keep their true line numbers.
                    if (c == '\r' || c == '\n') {
                        // Spreadsheets put LF in a cell; CR LF inside counts as one line break too.
                        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                            ++i;
                        ++line;
                    }
                    t.m_data += c == '\r' ? '\n' : c;
                    ++i;
                }
                // Anything after the closing quote up to the tab stays, as typed.
                while (i < n && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
                    t.m_data += text[i++];
                anything = true;
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
                    ++i;
                t.m_data.append(text.sliced(start, i - start));
                anything = anything || i > start;
            }
            t.m_cellStart.push_back(static_cast<std::uint32_t>(t.m_data.size()));
            // A tab always starts another cell, so a\t gives two cells with the second empty, and
            // a line holding only a tab is still a row.
            if (i < n && text[i] == '\t') {
                ++i;
                anything = true;
                continue;
            }
            break;
        }
        // The line end: CR LF, LF or CR.
        if (i < n && text[i] == '\r') {
            ++i;
            if (i < n && text[i] == '\n')
                ++i;
        } else if (i < n && text[i] == '\n') {
            ++i;
        }
        ++line;
        if (!anything) {
            // A line with nothing on it: no row.
            t.m_cellStart.resize(firstCell + 1);
            continue;
        }
        t.m_rowStart.push_back(static_cast<std::uint32_t>(t.m_cellStart.size() - 1));
        t.m_line.push_back(rowLine);
    }
    return t;
}

QByteArrayView TClipboardTable::cell(int row, int column) const
{
    // A column past the row's end reads as an empty cell.
    if (column < 0 || column >= cellCount(row))
        return {};
    const std::size_t c = m_rowStart[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column);
    return QByteArrayView(m_data.constData() + m_cellStart[c], qsizetype(m_cellStart[c + 1] - m_cellStart[c]));
}

namespace {
QByteArrayView trimmed(QByteArrayView s)
{
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t'))
        s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t'))
        s.chop(1);
    return s;
}
} // namespace

std::vector<int> captionFields(const TClipboardTable& table, const TColumnNames& names)
{
    if (table.rowCount() == 0)
        return {};
    std::vector<int> fields;
    std::vector<bool> taken(kWellFieldCount, false);
    bool any = false;
    for (int c = 0; c < table.cellCount(0); ++c) {
        const QByteArrayView cell = trimmed(table.cell(0, c));
        if (cell.isEmpty()) {
            fields.push_back(-1);
            continue;
        }
        int field = -1;
        for (const auto& [name, f] : names)
            if (equalsIgnoringAsciiCase(cell, name)) {
                field = f;
                break;
            }
        // A single caption that names no column means row 0 is not a caption row at all.
        if (field < 0)
            return {};
        any = true;
        // A field named twice maps only where it first appears; later copies read as -1, like
        // empty captions.
        fields.push_back(taken[static_cast<std::size_t>(field)] ? -1 : field);
        taken[static_cast<std::size_t>(field)] = true;
    }
    // A row of only blank captions is not a caption row either.
    return any ? fields : std::vector<int>{};
}
