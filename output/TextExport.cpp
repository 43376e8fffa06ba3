#include "output/TextExport.h"

#include "output/ExportFile.h"

namespace {

bool needsQuotes(QByteArrayView text, char separator)
{
    for (const char c : text)
        if (c == separator || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void writeField(TExportFile& out, QByteArrayView text, char separator)
{
    if (!needsQuotes(text, separator)) {
        out.write(text);
        return;
    }
    out << '"';
    qsizetype start = 0;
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
    const int columns = grid.columnCount();
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out << separator;
        writeField(out, grid.headerText(c), separator);
    }
    out << "\r\n";
    const int rows = grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        if (grid.isGroupRow(r)) {
            // The group text fills the first field; the cells it spans stay empty.
            writeField(out, grid.groupText(r), separator);
            for (int c = 1; c < columns; ++c)
                out << separator;
        } else {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    out << separator;
                writeField(out, grid.cellText(r, c), separator);
            }
        }
        out << "\r\n";
    }
    out.commit();
}
