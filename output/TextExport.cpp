/*
 * Writes a grid as delimited text: one header line of column titles, then one line per grid row,
 * each ended by CR LF. A per-byte lookup table, built once from the separator, decides which
 * fields must be quoted. Group rows put their text in the first field and pad the rest with
 * separators.
 */
#include "output/TextExport.h"

#include "output/ExportFile.h"

#include <array>

namespace {

// Characters that make a field need quotes: the separator, '"', CR, LF.
std::array<bool, 256> quoteTriggers(char separator)
{
    // Indexed by the unsigned byte value, so bytes 0x80 and above land in valid slots instead of
    // negative indices.
    std::array<bool, 256> triggers{};
    for (const char c : {separator, '"', '\r', '\n'})
        triggers[static_cast<unsigned char>(c)] = true;
    return triggers;
}

bool needsQuotes(QByteArrayView text, const std::array<bool, 256>& triggers)
{
    for (const char c : text)
        if (triggers[static_cast<unsigned char>(c)])
            return true;
    return false;
}

void writeField(TExportFile& out, QByteArrayView text, const std::array<bool, 256>& triggers)
{
    if (!needsQuotes(text, triggers)) {
        out.write(text);
        return;
    }
    out << '"';
    qsizetype start = 0;
    // Each double quote goes out with the run before it and is then written again, so a"b becomes
    // "a""b" once enclosed; the text after the last quote is written after the loop.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out.write(text.sliced(start, i - start + 1));
            out << '"';
            start = i + 1;
        }
    }
    out.write(text.sliced(start));
    out << '"';
}

} // namespace

void ExportGridToText(const QString& path, const IGridSource& grid, char separator)
{
    TExportFile out(path);
    // Built once per export, so each field then costs one table lookup per byte.
    const std::array<bool, 256> triggers = quoteTriggers(separator);
    const int columns = grid.columnCount();
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out << separator;
        writeField(out, grid.headerText(c), triggers);
    }
    out << "\r\n";
    const int rows = grid.rowCount();
    QByteArray cell;
    cell.reserve(256);
    for (int r = 0; r < rows; ++r) {
        if (grid.isGroupRow(r)) {
            // The group text fills the first field; the cells it spans stay empty.
            writeField(out, grid.groupText(r), triggers);
            // Writing columns minus one separators keeps a group line's field count equal to the
            // header's.
            for (int c = 1; c < columns; ++c)
                out << separator;
        } else {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    out << separator;
                // One scratch buffer for every cell: no allocation per cell.
                cell.resize(0); // keeps the capacity, unlike clear()
                grid.appendCellText(cell, r, c);
                writeField(out, cell, triggers);
            }
        }
        out << "\r\n";
    }
    // Reached only after every line has been written.
    out.commit();
}
