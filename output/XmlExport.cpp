/*
 * Writes the grid as an XML data file plus its XSLT stylesheet, and holds the escaping both files
 * rely on. Free text reaches the XML in two forms. Titles, font names and hrefs are Unicode and go
 * through xmlText. Cell text is Windows-1252 bytes: it is kept as is when every byte is in a plain
 * set, and otherwise becomes one decimal reference per character. The styles, column widths and
 * style indices come from a layout built from the grid. Each cell start tag is built once per
 * column and reused for every row.
 */
#include "output/XmlExport.h"

#include "output/ExportFile.h"
#include "output/ExportLayout.h"
#include "records/Cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <array>

namespace {

// Built at compile time, so isPlain costs one table lookup per byte. None of the markup characters
// < > & " is marked plain.
constexpr std::array<bool, 256> plainCharacters()
{
    std::array<bool, 256> plain{};
    for (int c = 'A'; c <= 'Z'; ++c)
        plain[size_t(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        plain[size_t(c)] = true;
    for (int c = '0'; c <= '9'; ++c)
        plain[size_t(c)] = true;
    for (const char c : {' ', '!', '(', ')', '*', '+', ',', '-', '.', '/', ':', ';', '_'})
        plain[size_t(static_cast<unsigned char>(c))] = true;
    return plain;
}
constexpr std::array<bool, 256> kPlain = plainCharacters();

// Code points below 0x20 other than tab, LF and CR are replaced by U+FFFD, so 0x07 is written as
// &#65533;; all others keep their value, so U+00E9 becomes &#233;.
void appendReference(QByteArray& out, char32_t code)
{
    // XML 1.0 has no references for most control characters.
    if (code < 0x20 && code != '\t' && code != '\n' && code != '\r')
        code = 0xFFFD;
    out += "&#";
    out += QByteArray::number(uint(code));
    out += ';';
}

// Markup characters escaped and everything outside ASCII as references, for
// the title and the attribute values.
QByteArray xmlText(const QString& text)
{
    QByteArray out;
    // Iterates UTF-16 units, so each unit outside 0x20..0x7E is turned into its own reference.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (u >= 0x20 && u < 0x7F)
                out += char(u);
            else
                appendReference(out, u);
        }
    }
    return out;
}

// When a flag holds both right and centre bits, right is checked first and wins; no horizontal
// flag gives left.
const char* alignName(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return "right";
    if (a & Qt::AlignHCenter)
        return "center";
    return "left";
}

const char* boolText(bool b) { return b ? "True" : "False"; }

// One STYLE element per layout style, with the id equal to the style's index, which the CELL
// StyleClass attributes refer to. FgColor repeats the text colour. All four border elements share
// one width and colour, and IsDefault is True when the width is zero or less.
void writeStyle(TExportFile& out, int id, const TCellStyle& s)
{
    out << "<STYLE Id=\"";
    out.writeNumber(id);
    out << "\" Align=\"" << alignName(s.alignment) << "\" FontName=\"" << xmlText(s.fontName) << "\" FontSize=\"";
    out.writeNumber(s.fontSize);
    out << "\" FontColor=\"" << htmlColor(s.textColor) << "\" FontCharset=\"0\" FontBold=\"" << boolText(s.bold)
        << "\" FontItalic=\"" << boolText(s.italic) << "\" FontUnderline=\"" << boolText(s.underline)
        << "\" FontStrikeOut=\"" << boolText(s.strikeOut) << "\" BkColor=\"" << htmlColor(s.backColor)
        << "\" FgColor=\"" << htmlColor(s.textColor) << "\" FillStyle=\"Solid\" Padding=\"";
    out.writeNumber(s.padding);
    out << "\">\r\n";
    for (const char* side : {"BORDER_LEFT", "BORDER_UP", "BORDER_RIGHT", "BORDER_DOWN"}) {
        out << '<' << side << " IsDefault=\"" << boolText(s.borderWidth <= 0) << "\" Width=\"";
        out.writeNumber(s.borderWidth);
        out << "\" Color=\"" << htmlColor(s.borderColor) << "\"/>\r\n";
    }
    out << "</STYLE>\r\n";
}

// Empty text counts as plain, so an empty cell is written with no references.
bool isPlain(QByteArrayView text)
{
    for (const char c : text)
        if (!kPlain[static_cast<unsigned char>(c)])
            return false;
    return true;
}
} // namespace

QByteArray stylesheetHref(const QString& fileName)
{
    // A relative URI reference: '#', '?', '%', blanks and accents would
    // otherwise be read as URI syntax or refused by the reader. Only
    // unreserved characters and '%' remain, so the XML escape is for safety.
    return xmlText(QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
}

QByteArray xmlCellText(QByteArrayView text)
{
    if (isPlain(text))
        return text.toByteArray();
    QByteArray out;
    // Only an initial capacity; the buffer grows if the references need more.
    out.reserve(text.size() * 6);
    for (const QChar ch : cp1252::toUnicode(text))
        appendReference(out, ch.unicode());
    return out;
}

void ExportGridToXML(const QString& path, const IGridSource& grid)
{
    // The stylesheet sits in the data file's directory and takes its name from exportTitle, which
    // is also used as the TITLE text.
    const QFileInfo info(path);
    const QString title = exportTitle(path);
    const QString stylesheetPath = info.dir().filePath(title + QStringLiteral(".xsl"));

    // Both targets are checked before anything is written; the stylesheet is
    // put in place first, so a data file never names a missing one.
    TExportFile xsl(stylesheetPath);
    TExportFile out(path);
    xsl.write(xmlStylesheet());
    const TExportLayout layout(grid);
    const int columns = layout.columnCount();
    const TGridStyles& skin = grid.styles();
    const int rows = grid.rowCount();

    // The href is the bare file name, so a reader resolves the stylesheet relative to the data
    // file.
    out << "<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\""
        << stylesheetHref(QFileInfo(stylesheetPath).fileName()) << "\"?>\r\n<CACHE>\r\n<TITLE>"
        << xmlText(title) << "</TITLE>\r\n<STYLES>\r\n";
    for (size_t i = 0; i < layout.styles().size(); ++i)
        writeStyle(out, int(i), layout.styles()[i]);
    out << "</STYLES>\r\n<LINES ColCount=\"";
    out.writeNumber(columns);
    out << "\" RowCount=\"";
    // The header line plus one LINE per grid row; the first, width-only LINE is not counted.
    out.writeNumber(qint64(rows) + 1);
    out << "\">\r\n<LINE>\r\n";
    // A line of empty cells that carries only the column widths; Height="0" stops the stylesheet
    // from using a line height for these cells.
    for (int c = 0; c < columns; ++c) {
        out << "<CELL Width=\"";
        out.writeNumber(grid.columnWidth(c));
        out << "\" Height=\"0\"/>\r\n";
    }
    out << "</LINE>\r\n";

    // Every cell of a column opens alike: its attributes are made once.
    const auto cellStart = [](int width, const char* align, int span, int style) {
        QByteArray start("<CELL");
        if (width > 0)
            start += " Width=\"" + QByteArray::number(width) + '"';
        start += QByteArray(" Align=\"") + align + '"';
        if (span > 1)
            start += " ColSpan=\"" + QByteArray::number(span) + '"';
        return start + " StyleClass=\"" + QByteArray::number(style) + "\">";
    };
    // Its plain check avoids building a copy for cells that need no escaping.
    const auto writeCell = [&](const QByteArray& start, QByteArrayView text) {
        out << start;
        if (isPlain(text))
            out.write(text);
        else
            out.write(xmlCellText(text));
        out << "</CELL>\r\n";
    };
    const auto lineStart = [](int height) { return "<LINE Height=\"" + QByteArray::number(height) + "\">\r\n"; };
    const std::vector<TCellStyle>& styles = layout.styles();

    // Header cells take the header style of each column and the header height from the grid's
    // styles.
    out << lineStart(skin.headerHeight);
    for (int c = 0; c < columns; ++c) {
        const int style = layout.headerStyle(c);
        writeCell(cellStart(grid.columnWidth(c), alignName(styles[size_t(style)].alignment), 1, style), grid.headerText(c));
    }
    out << "</LINE>\r\n";

    const QByteArray groupLine = lineStart(skin.groupRowHeight);
    // A group cell spans every column and takes the layout's total width, so its text fills the
    // whole row.
    const QByteArray groupStart = cellStart(layout.totalWidth(), alignName(styles[size_t(layout.groupStyle())].alignment),
                                            columns, layout.groupStyle());
    const QByteArray recordLine = lineStart(skin.rowHeight);
    std::vector<QByteArray> starts;
    // Indexed by column below; it holds exactly columns entries.
    for (int c = 0; c < columns; ++c) {
        const int style = layout.contentStyle(c);
        starts.push_back(cellStart(grid.columnWidth(c), alignName(styles[size_t(style)].alignment), 1, style));
    }
    for (int r = 0; r < rows; ++r) {
        if (grid.isGroupRow(r)) {
            out << groupLine;
            writeCell(groupStart, grid.groupText(r));
        } else {
            out << recordLine;
            for (int c = 0; c < columns; ++c)
                writeCell(starts[size_t(c)], grid.cellText(r, c));
        }
        out << "</LINE>\r\n";
    }
    out << "</LINES>\r\n</CACHE>\r\n";
    // The stylesheet is committed before the data file, so the data file's instruction never names
    // a stylesheet that is not yet in place.
    xsl.commit();
    out.commit();
}

QByteArray xmlStylesheet()
{
    // The CELL template removes CR characters and turns each LF into BR. A cell's own Height is
    // used as given, while a line's Height gets "px" added. StyleClass n maps to the CSS class
    // Stylen defined by the STYLE template.
    return QByteArrayLiteral(R"XSL(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.0 Transitional//EN"/>

<xsl:template match="/CACHE">
<HTML>
<HEAD>
<TITLE><xsl:value-of select="TITLE"/></TITLE>
<STYLE TYPE="text/css">
<xsl:apply-templates select="STYLES/STYLE"/>
</STYLE>
</HEAD>
<BODY>
<TABLE BORDER="0" CELLSPACING="0">
<xsl:apply-templates select="LINES/LINE"/>
</TABLE>
</BODY>
</HTML>
</xsl:template>

<xsl:template match="STYLE">
.Style<xsl:value-of select="@Id"/> {font-family: <xsl:value-of select="@FontName"/>; font-size: <xsl:value-of select="@FontSize"/>pt; color: <xsl:value-of select="@FontColor"/>;<xsl:if test="@FillStyle='Solid'"> background-color: <xsl:value-of select="@BkColor"/>;</xsl:if><xsl:if test="@FontBold='True'"> font-weight: bold;</xsl:if><xsl:if test="@FontItalic='True'"> font-style: italic;</xsl:if><xsl:if test="@FontUnderline='True'"> text-decoration: underline;</xsl:if><xsl:if test="@FontStrikeOut='True'"> text-decoration: line-through;</xsl:if><xsl:apply-templates select="BORDER_LEFT|BORDER_UP|BORDER_RIGHT|BORDER_DOWN"/> padding: <xsl:value-of select="@Padding"/>px;}
</xsl:template>

<xsl:template match="BORDER_LEFT"> border-left: <xsl:call-template name="border"/></xsl:template>
<xsl:template match="BORDER_UP"> border-top: <xsl:call-template name="border"/></xsl:template>
<xsl:template match="BORDER_RIGHT"> border-right: <xsl:call-template name="border"/></xsl:template>
<xsl:template match="BORDER_DOWN"> border-bottom: <xsl:call-template name="border"/></xsl:template>
<xsl:template name="border"><xsl:value-of select="@Width"/>px solid <xsl:value-of select="@Color"/>;</xsl:template>

<xsl:template match="LINE">
<TR><xsl:apply-templates select="CELL"/></TR>
</xsl:template>

<xsl:template match="CELL">
<TD NOWRAP="NOWRAP">
<xsl:if test="@Width"><xsl:attribute name="WIDTH"><xsl:value-of select="@Width"/></xsl:attribute></xsl:if>
<xsl:choose>
<xsl:when test="@Height"><xsl:attribute name="HEIGHT"><xsl:value-of select="@Height"/></xsl:attribute></xsl:when>
<xsl:when test="../@Height"><xsl:attribute name="HEIGHT"><xsl:value-of select="../@Height"/>px</xsl:attribute></xsl:when>
</xsl:choose>
<xsl:if test="@Align"><xsl:attribute name="ALIGN"><xsl:value-of select="@Align"/></xsl:attribute></xsl:if>
<xsl:if test="@ColSpan"><xsl:attribute name="COLSPAN"><xsl:value-of select="@ColSpan"/></xsl:attribute></xsl:if>
<xsl:if test="@RowSpan"><xsl:attribute name="ROWSPAN"><xsl:value-of select="@RowSpan"/></xsl:attribute></xsl:if>
<xsl:if test="@StyleClass"><xsl:attribute name="CLASS">Style<xsl:value-of select="@StyleClass"/></xsl:attribute></xsl:if>
<xsl:call-template name="lines"><xsl:with-param name="text" select="translate(., '&#13;', '')"/></xsl:call-template>
</TD>
</xsl:template>

<!-- Line breaks inside a cell become BR elements. -->
<xsl:template name="lines">
<xsl:param name="text"/>
<xsl:choose>
<xsl:when test="contains($text, '&#10;')">
<xsl:value-of select="substring-before($text, '&#10;')"/><BR/>
<xsl:call-template name="lines"><xsl:with-param name="text" select="substring-after($text, '&#10;')"/></xsl:call-template>
</xsl:when>
<xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
</xsl:choose>
</xsl:template>

</xsl:stylesheet>
)XSL");
}
