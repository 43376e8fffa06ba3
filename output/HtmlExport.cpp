/*
 * Writes the grid as an HTML 4 page into a TExportFile that is committed only after the closing
 * tag. TExportLayout gives the distinct styles, written as classes .Style0, .Style1 and so on. It
 * also gives per-column header and content style indices and the group style, all indices into
 * that same list. Below a zero-height row that fixes the column widths come a header row and one
 * table row per grid row, a group row being one cell across every column. Texts are Windows-1252
 * bytes passed through writeEscaped.
 */
#include "output/HtmlExport.h"

#include "output/ExportFile.h"
#include "output/ExportLayout.h"
#include "records/Cp1252.h"

#include <array>

namespace {

// Markup characters as entities, each line break (CR LF or a lone LF) as <BR>.
constexpr std::array<bool, 256> markupCharacters()
{
    std::array<bool, 256> special{};
    for (const char c : {'<', '>', '&', '"', '\r', '\n'})
        special[size_t(c)] = true;
    return special;
}
// Built at compile time, so the scan below makes one table lookup per byte and enters the switch
// only for these six bytes.
constexpr std::array<bool, 256> kSpecial = markupCharacters();

void writeEscaped(TExportFile& out, QByteArrayView text)
{
    // start is the first byte not yet written; plain bytes go out in one slice per run rather than
    // one by one.
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) { out.write(text.sliced(start, end - start)); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!kSpecial[static_cast<unsigned char>(c)])
            continue;
        const char* entity = nullptr;
        qsizetype skip = 1;
        switch (c) {
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '&': entity = "&amp;"; break;
        case '"': entity = "&quot;"; break;
        case '\n': entity = "<BR>"; break;
        case '\r':
            // A lone CR gets no entity: the loop continues and it is written out unchanged as part
            // of the run.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                entity = "<BR>";
                skip = 2;
            }
            break;
        default: break;
        }
        if (!entity)
            continue;
        flush(i);
        out << entity;
        // Example: for a, CR, LF, b, the pair at i = 1 flushes "a", writes <BR>, sets start to 3
        // and i to 2, so the loop resumes at b.
        start = i + skip;
        i += skip - 1;
    }
    flush(text.size());
}

const char* alignName(Qt::Alignment a)
{
    // Right is tested before centre, so a value with both reads RIGHT; any other horizontal flag,
    // justify included, falls to LEFT.
    if (a & Qt::AlignRight)
        return "RIGHT";
    if (a & Qt::AlignHCenter)
        return "CENTER";
    return "LEFT";
}

void writeStyleRule(TExportFile& out, int index, const TCellStyle& s)
{
    out << ".Style";
    // The number is the class name cells refer to through CLASS, so it must be the style's
    // position in the layout's list.
    out.writeNumber(index);
    out << " {font-family: " << cp1252::fromUnicode(s.fontName) << "; font-size: ";
    out.writeNumber(s.fontSize);
    // Windows-1252 is the ANSI character set, number 0.
    out << "pt; font-charset: 0; color: " << htmlColor(s.textColor) << "; background-color: " << htmlColor(s.backColor) << ';';
    if (s.bold)
        out << " font-weight: bold;";
    if (s.italic)
        out << " font-style: italic;";
    // Both decorations go into one declaration, as a second text-decoration would replace the
    // first.
    if (s.underline || s.strikeOut)
        out << " text-decoration:" << (s.underline ? " underline" : "") << (s.strikeOut ? " line-through" : "") << ';';
    for (const char* side : {"left", "top", "right", "bottom"}) {
        out << " border-" << side << ": ";
        out.writeNumber(s.borderWidth);
        out << "px solid " << htmlColor(s.borderColor) << ';';
    }
    out << " padding: ";
    out.writeNumber(s.padding);
    out << "px;}\r\n";
}

} // namespace

void ExportGridToHTML(const QString& path, const IGridSource& grid)
{
    TExportFile out(path);
    const TExportLayout layout(grid);
    const int columns = layout.columnCount();
    const TGridStyles& skin = grid.styles();

    out << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n<TITLE>";
    writeEscaped(out, cp1252::fromUnicode(exportTitle(path)));
    out << "</TITLE>\r\n<META http-equiv=\"content-type\" content=\"text/html\">\r\n<STYLE TYPE=\"text/css\"><!--\r\n";
    for (size_t i = 0; i < layout.styles().size(); ++i)
        writeStyleRule(out, int(i), layout.styles()[i]);
    out << "--></STYLE>\r\n</HEAD>\r\n<BODY>\r\n<TABLE BORDER=\"0\" CELLSPACING=\"0\" WIDTH=\"";
    out.writeNumber(layout.totalWidth());
    out << "\">\r\n<TR>\r\n";
    // Empty cells carrying the screen widths; the rows below set no widths of their own.
    for (int c = 0; c < columns; ++c) {
        out << "<TD WIDTH=\"";
        out.writeNumber(grid.columnWidth(c));
        out << "\" HEIGHT=\"0\"></TD>\r\n";
    }
    out << "</TR>\r\n";

    // Every cell of a column opens alike: its attributes are made once.
    const auto cellStart = [](const char* colspan, const TCellStyle& style, int index, int height) {
        // colspan is either empty or ends in a space, so ALIGN stays a separate attribute.
        return QByteArray("<TD ") + colspan + "ALIGN=\"" + alignName(style.alignment) + "\" CLASS=\"Style"
            + QByteArray::number(index) + "\" HEIGHT=\"" + QByteArray::number(height) + "px\">";
    };
    const auto writeCell = [&](const QByteArray& start, QByteArrayView text) {
        out << start;
        if (text.isEmpty())
            out << "&nbsp";
        else
            writeEscaped(out, text);
        out << "</TD>\r\n";
    };
    const std::vector<TCellStyle>& styles = layout.styles();

    out << "<TR>\r\n";
    for (int c = 0; c < columns; ++c) {
        const int style = layout.headerStyle(c);
        writeCell(cellStart("", styles[size_t(style)], style, skin.headerHeight), grid.headerText(c));
    }
    out << "</TR>\r\n";

    // Only with two or more columns; with ten columns it reads "COLSPAN=10 ".
    const QByteArray colspan = columns > 1 ? "COLSPAN=" + QByteArray::number(columns) + ' ' : QByteArray();
    const QByteArray groupStart = cellStart(colspan.constData(), styles[size_t(layout.groupStyle())], layout.groupStyle(), skin.groupRowHeight);
    // The opening tag of each column's content cells, made once here and reused for every row.
    std::vector<QByteArray> starts;
    for (int c = 0; c < columns; ++c)
        starts.push_back(cellStart("", styles[size_t(layout.contentStyle(c))], layout.contentStyle(c), skin.rowHeight));
    const int rows = grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        out << "<TR>\r\n";
        if (grid.isGroupRow(r)) {
            writeCell(groupStart, grid.groupText(r));
        } else {
            for (int c = 0; c < columns; ++c)
                writeCell(starts[size_t(c)], grid.cellText(r, c));
        }
        out << "</TR>\r\n";
    }
    out << "</TABLE>\r\n</BODY>\r\n</HTML>";
    out.commit();
}
