/*
 * Writes the grid as a one-sheet BIFF8 workbook inside a compound document. excelWorkbookStream
 * first writes the sheet's records with one writer, collecting shared strings and merged group
 * rows as it goes. It then writes the workbook part with a second writer: fonts, the date format,
 * XFs, the palette, the sheet entry and the shared strings. It patches the sheet's offset into the
 * sheet entry and joins the two streams. compoundDocument stores the result as the "Workbook"
 * entry of an OLE file through libgsf, and ExportGridToExcel writes that file through TExportFile.
 */
#include "output/ExcelExport.h"

#include "output/BiffWriter.h"
#include "output/ExportFile.h"
#include "output/ExportLayout.h"
#include "records/Cp1252.h"
#include "records/VantrelError.h"

#include <QDate>
#include <QHash>

#include <gsf/gsf-infile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <vector>

namespace {

// Record ids.
enum : std::uint16_t {
    idEOF = 0x000A,
    idDATE1904 = 0x0022,
    idFONT = 0x0031,
    idWINDOW1 = 0x003D,
    idCODEPAGE = 0x0042,
    idCOLINFO = 0x007D,
    idBOUNDSHEET = 0x0085,
    idPALETTE = 0x0092,
    idXF = 0x00E0,
    idMERGEDCELLS = 0x00E5,
    idSST = 0x00FC,
    idLABELSST = 0x00FD,
    idEXTSST = 0x00FF,
    idDIMENSIONS = 0x0200,
    idBLANK = 0x0201,
    idNUMBER = 0x0203,
    idROW = 0x0208,
    idWINDOW2 = 0x023E,
    idSTYLE = 0x0293,
    idBOF = 0x0809,
    idFORMAT = 0x041E,
};

// The date format is registered under this index, and the date XF of every style refers to it.
constexpr std::uint16_t kDateFormat = 164;       // first user-defined number format
// Cell XFs come in pairs per layout style: style s uses 16 + 2s for plain cells and 17 + 2s for
// dates, so style 0 gives 16 and 17, and style 3 gives 22 and 23.
constexpr std::uint16_t kFirstCellXf = 16;       // after 15 style XFs and the default cell XF
constexpr std::uint16_t kDefaultCellXf = 15;
constexpr int kFirstPaletteIndex = 8;
constexpr int kPaletteSize = 56;
// Each group of this many rows gets its ROW records, followed by the cells of those rows.
constexpr int kRowBlock = 32;

// Colours of the styles in the workbook's palette (indexes 8 to 63).
class TPalette {
public:
    // An exact match reuses its slot. A new colour is appended while fewer than 56 are held, so
    // the first colour gets 8 and the second new one 9. Once the palette is full, a new colour
    // maps to the closest one already held.
    int index(std::uint32_t rgb)
    {
        const auto found = std::find(m_colors.begin(), m_colors.end(), rgb);
        if (found != m_colors.end())
            return kFirstPaletteIndex + int(found - m_colors.begin());
        if (int(m_colors.size()) < kPaletteSize) {
            m_colors.push_back(rgb);
            return kFirstPaletteIndex + int(m_colors.size()) - 1;
        }
        return kFirstPaletteIndex + nearest(rgb);
    }
    const std::vector<std::uint32_t>& colors() const { return m_colors; }

private:
    // This is only reached with a full palette, so m_colors is not empty. The distance is the sum
    // of squared differences of the three bytes, and on a tie the lower index is kept.
    int nearest(std::uint32_t rgb) const
    {
        const auto distance = [rgb](std::uint32_t other) {
            int sum = 0;
            for (int shift : {0, 8, 16}) {
                const int d = int((rgb >> shift) & 0xFF) - int((other >> shift) & 0xFF);
                sum += d * d;
            }
            return sum;
        };
        int best = 0;
        for (int i = 1; i < int(m_colors.size()); ++i)
            if (distance(m_colors[size_t(i)]) < distance(m_colors[size_t(best)]))
                best = i;
        return best;
    }
    std::vector<std::uint32_t> m_colors;
};

// The callers pass 0x0005 for the workbook part and 0x0010 for the sheet.
void writeBOF(TBiffWriter& w, std::uint16_t type)
{
    // BIFF8, built by a 97-era application; lowest version to read it: BIFF8.
    w.begin(idBOF).u16(0x0600).u16(type).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).end();
}

void writeEOF(TBiffWriter& w) { w.begin(idEOF).end(); }

void writeCodepage(TBiffWriter& w) { w.begin(idCODEPAGE).u16(1200).end(); } // texts are UTF-16 or Latin-1

void writeWindow1(TBiffWriter& w)
{
    w.begin(idWINDOW1).u16(0).u16(0).u16(0x3000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).end();
}

// A flag of 0 selects the 1900 date system, which the serials from excelDateSerial assume.
void writeDate1904(TBiffWriter& w) { w.begin(idDATE1904).u16(0).end(); }

// The height is in twentieths of a point, so a size of 10 is written as 200, and sizes are clamped
// to 1..409 points. The weight is 700 for bold and 400 otherwise. The name is cut to 255
// characters because its length takes one byte.
void writeFont(TBiffWriter& w, const TCellStyle& s, std::uint16_t colorIndex)
{
    std::uint16_t flags = 0;
    if (s.italic)
        flags |= 0x0002;
    if (s.strikeOut)
        flags |= 0x0008;
    w.begin(idFONT)
        .u16(std::uint16_t(std::clamp(s.fontSize, 1, 409) * 20))
        .u16(flags)
        .u16(colorIndex)
        .u16(s.bold ? 700 : 400)
        .u16(0)
        .u8(s.underline ? 1 : 0)
        .u8(0)
        .u8(0) // ANSI character set
        .u8(0)
        .shortString(s.fontName.left(255))
        .end();
}

void writeFormat(TBiffWriter& w, std::uint16_t index, const QString& code)
{
    w.begin(idFORMAT).u16(index).longString(code).end();
}

// Each pixel width from 3 upward gives the same thick line.
std::uint8_t borderLine(int width)
{
    if (width <= 0)
        return 0; // none
    if (width == 1)
        return 1; // thin
    if (width == 2)
        return 2; // medium
    return 5;     // thick
}

// Right takes precedence over centre, and anything else, including justified text, is written as
// left.
std::uint8_t horizontalAlignment(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return 3;
    if (a & Qt::AlignHCenter)
        return 2;
    return 1;
}

// Fifteen of these are written, so that index 15 is the default cell XF and the cell XFs start at
// 16.
void writeStyleXf(TBiffWriter& w)
{
    // Locked style XF with no parent; bottom-aligned; no borders or fill.
    w.begin(idXF).u16(0).u16(0).u16(0xFFF5).u8(0x20).u8(0).u8(0).u8(0).u32(0).u32(0).u16(0x20C0).end();
}

// This is XF 15, the one that COLINFO and ROW records name for cells without their own format.
void writeDefaultCellXf(TBiffWriter& w)
{
    w.begin(idXF).u16(0).u16(0).u16(0x0001).u8(0x20).u8(0).u8(0).u8(0).u32(0).u32(0).u16(0x20C0).end();
}

// The same line style goes on all four sides. `lines` holds the left, right, top and bottom styles
// in four nibbles, with the left and right colour indexes at bits 16 and 23. `lines2` holds the
// top and bottom colours at bits 0 and 7, and a solid fill at bit 26. With no line, the border
// colour stays 0, so no palette slot is used for it. The background index goes in the low seven
// bits of the last field.
void writeCellXf(TBiffWriter& w, std::uint16_t font, std::uint16_t format, const TCellStyle& s, TPalette& palette)
{
    const std::uint32_t line = borderLine(s.borderWidth);
    const std::uint32_t border = line == 0 ? 0 : std::uint32_t(palette.index(s.borderColor));
    const std::uint32_t back = std::uint32_t(palette.index(s.backColor));
    const std::uint32_t lines = line | line << 4 | line << 8 | line << 12 | border << 16 | border << 23;
    const std::uint32_t lines2 = border | border << 7 | 1u << 26; // solid fill
    w.begin(idXF)
        .u16(font)
        .u16(format)
        .u16(0x0001) // locked, parent: the Normal style
        .u8(std::uint8_t(horizontalAlignment(s.alignment) | 1 << 4)) // vertically centred
        .u8(0)
        .u8(0)
        .u8(0xFC) // every attribute its own
        .u32(lines)
        .u32(lines2)
        .u16(std::uint16_t(back | 64u << 7))
        .end();
}

// Marks XF 0 as the built-in Normal style, which the cell XFs name as their parent.
void writeNormalStyle(TBiffWriter& w) { w.begin(idSTYLE).u16(0x8000).u8(0).u8(0xFF).end(); }

// All 56 entries are written, with unused slots white, each as red, green, blue and a zero byte.
// This must run after every palette.index call, or colours that XFs already refer to would be
// missing.
void writePalette(TBiffWriter& w, const TPalette& palette)
{
    w.begin(idPALETTE).u16(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::uint32_t rgb = i < int(palette.colors().size()) ? palette.colors()[size_t(i)] : 0xFFFFFF;
        w.u8(std::uint8_t(rgb >> 16)).u8(std::uint8_t(rgb >> 8)).u8(std::uint8_t(rgb)).u8(0);
    }
    w.end();
}

// Returns where the sheet's stream offset is to be patched in.
qsizetype writeBoundSheet(TBiffWriter& w, const QString& name)
{
    // The sheet's stream offset is written as 0 here and overwritten once the size of the workbook
    // part is known. The returned position skips the 4-byte record header, so it points at that
    // field.
    const qsizetype start = w.begin(idBOUNDSHEET).u32(0).u8(0).u8(0).shortString(name).end();
    return start + 4;
}

// The shared strings, continued over CONTINUE records where a record is
// full; a text cut there goes on after a new option byte. EXTSST points at
// every dsst-th string so readers can seek.
void writeSharedStrings(TBiffWriter& w, const std::vector<QString>& strings, std::uint32_t references)
{
    // The bucket size is at least 8; otherwise it is ceil(n / 128), which keeps the EXTSST entries
    // near 128. For 1000 strings this gives 8, so 125 buckets; for 2000 strings it gives 16, again
    // 125 buckets.
    const int perBucket = std::max(8, int((strings.size() + 127) / 128));
    struct Bucket {
        std::uint32_t streamOffset;
        std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    // Records are assembled here rather than in the writer's payload, because a string must be
    // split at a character boundary with its option byte repeated. end() splits at a fixed byte
    // count instead.
    QByteArray record;
    std::uint16_t recordId = idSST;
    // The first record written is the SST and each later one a CONTINUE record, so every flush
    // after the first continues the table.
    const auto flush = [&] {
        w.record(recordId, record);
        record.clear();
        recordId = TBiffWriter::kContinue;
    };
    const auto put16 = [&](std::uint16_t v) {
        record.append(char(v & 0xFF));
        record.append(char(v >> 8));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(std::uint16_t(v));
        put16(std::uint16_t(v >> 16));
    };
    // The SST starts with the total number of cell references and then the number of distinct
    // strings.
    put32(references);
    put32(std::uint32_t(strings.size()));

    for (size_t i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        const bool wide = !isLatin1(s);
        const int charSize = wide ? 2 : 1;
        // The 3-byte header and the first character stay in one record.
        if (record.size() + 3 + (s.isEmpty() ? 0 : charSize) > TBiffWriter::kMaxPayload)
            flush();
        // The bucket points at this string's header: the record being assembled will start at
        // w.position(), so the header lies 4 bytes (the record header) plus the bytes already
        // assembled beyond that. The record offset counts the same 4 bytes.
        if (i % size_t(perBucket) == 0)
            buckets.push_back({std::uint32_t(w.position() + 4 + record.size()), std::uint16_t(4 + record.size())});
        put16(std::uint16_t(s.size()));
        record.append(char(wide ? 1 : 0));
        qsizetype done = 0;
        // `room` is measured in characters. A wide string with 3 bytes left gets room 1; with 1
        // byte left it gets room 0. The record is then flushed, and the CONTINUE record restarts
        // with the option byte alone, without the length.
        while (done < s.size()) {
            const qsizetype room = (TBiffWriter::kMaxPayload - record.size()) / charSize;
            if (room == 0) {
                flush();
                record.append(char(wide ? 1 : 0));
                continue;
            }
            const qsizetype n = std::min(room, s.size() - done);
            for (qsizetype k = done; k < done + n; ++k) {
                const char16_t u = s[k].unicode();
                if (wide)
                    put16(u);
                else
                    record.append(char(u));
            }
            done += n;
        }
    }
    // The last record is written even when no strings were added, which gives an SST holding only
    // its 8-byte header.
    flush();

    w.begin(idEXTSST).u16(std::uint16_t(perBucket));
    for (const Bucket& b : buckets)
        w.u32(b.streamOffset).u16(b.recordOffset).u16(0);
    w.end();
}

// One record per column, both ends of its range being that column, formatted with the default cell
// XF.
void writeColInfo(TBiffWriter& w, int column, std::uint16_t width)
{
    w.begin(idCOLINFO).u16(std::uint16_t(column)).u16(std::uint16_t(column)).u16(width).u16(kDefaultCellXf).u16(0).u16(0).end();
}

// The row and column ends are one past the last used, so 10 rows and 5 columns are written as rows
// 0..10 and columns 0..5.
void writeDimensions(TBiffWriter& w, int rows, int columns)
{
    w.begin(idDIMENSIONS).u32(0).u32(std::uint32_t(rows)).u16(0).u16(std::uint16_t(columns)).u16(0).end();
}

void writeRow(TBiffWriter& w, int row, int columns, int heightTwips)
{
    // 0x0140: the height was set by hand (0x40) and the always-set bit 0x100.
    w.begin(idROW).u16(std::uint16_t(row)).u16(0).u16(std::uint16_t(columns)).u16(std::uint16_t(heightTwips))
        .u16(0).u16(0).u16(0x0140).u16(kDefaultCellXf).end();
}

// The shared string index is stored as four little-endian bytes after the cell header.
void writeLabelSst(TBiffWriter& w, int row, int column, std::uint16_t xf, std::uint32_t sst)
{
    const char v[4] = {char(sst & 0xFF), char((sst >> 8) & 0xFF), char((sst >> 16) & 0xFF), char(sst >> 24)};
    w.cell(idLABELSST, row, column, xf, v, 4);
}

void writeNumber(TBiffWriter& w, int row, int column, std::uint16_t xf, double value)
{
    static_assert(std::endian::native == std::endian::little, "NUMBER holds a little-endian IEEE double");
    w.cell(idNUMBER, row, column, xf, &value, 8);
}

void writeBlank(TBiffWriter& w, int row, int column, std::uint16_t xf) { w.cell(idBLANK, row, column, xf, nullptr, 0); }

void writeWindow2(TBiffWriter& w)
{
    // Grid lines, headers, zeros, outline symbols shown; the sheet selected.
    w.begin(idWINDOW2).u16(0x06B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0).end();
}

// Each group row is merged from column 0 to the last column. A record holds 2 bytes of count plus
// 8 bytes per range, so 1026 ranges take 8210 bytes and stay within 8224.
void writeMergedCells(TBiffWriter& w, const std::vector<int>& rows, int columns)
{
    constexpr size_t kPerRecord = 1026; // ranges that fit one record
    for (size_t first = 0; first < rows.size(); first += kPerRecord) {
        const size_t n = std::min(kPerRecord, rows.size() - first);
        w.begin(idMERGEDCELLS).u16(std::uint16_t(n));
        for (size_t i = first; i < first + n; ++i)
            w.u16(std::uint16_t(rows[i])).u16(std::uint16_t(rows[i])).u16(0).u16(std::uint16_t(columns - 1));
        w.end();
    }
}

// Pixels to the spreadsheet's units: column widths in 1/256 of the default
// font's digit width (about 55% of its em at 96 dpi), row heights in twips.
std::uint16_t columnWidthUnits(int pixels, int digitWidth)
{
    // For example, 100 pixels at a digit width of 7 gives 3657, and the width is capped at 255
    // characters.
    return std::uint16_t(std::clamp(pixels * 256 / digitWidth, 0, 255 * 256));
}
// One pixel at 96 dpi is 1440 / 96 = 15 twips, so 20 pixels give 300.
int rowHeightTwips(int pixels) { return std::clamp(pixels * 15, 1, 8190); }

// Strings are looked up by their raw CP1252 bytes and numbered in the order they are first seen.
// Every add counts a reference, duplicates included, which gives the SST's total. The deque never
// moves the arrays it holds, so the string views used as map keys stay valid.
class TSharedStrings {
public:
    explicit TSharedStrings(size_t expected) { m_index.reserve(expected); }

    std::uint32_t add(const QByteArray& text)
    {
        ++m_references;
        const auto found = m_index.find(std::string_view(text.constData(), size_t(text.size())));
        if (found != m_index.end())
            return found->second;
        const auto index = std::uint32_t(m_strings.size());
        m_keys.push_back(text); // the map's key views point into these
        m_index.emplace(std::string_view(m_keys.back().constData(), size_t(text.size())), index);
        // The converted text is cut to 32767 characters, the most a spreadsheet cell holds.
        m_strings.push_back(cp1252::toUnicode(text).left(32767));
        return index;
    }
    const std::vector<QString>& strings() const { return m_strings; }
    std::uint32_t references() const { return m_references; }

private:
    std::deque<QByteArray> m_keys;
    std::unordered_map<std::string_view, std::uint32_t> m_index;
    std::vector<QString> m_strings;
    std::uint32_t m_references = 0;
};

} // namespace

// For example, "a/b:c" becomes "abc" and "'Report'" becomes "Report". Leading apostrophes are
// removed before the cut to 31 characters and trailing ones after it, so the cut cannot leave an
// apostrophe at the end. A name that ends up empty becomes "Sheet1".
QString excelSheetName(const QString& title)
{
    // Spreadsheets refuse these characters in a sheet name and an apostrophe
    // at either end (it quotes sheet names in formulas); a refused name is
    // renamed by the reader, so they are dropped here.
    QString name = title;
    name.removeIf([](QChar c) { return QStringView(u"[]:*?/\\").contains(c); });
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name.truncate(31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// Days are counted from 1899-12-30. The 1900 system has a 29 February 1900, serial 60, so dates up
// to 1900-02-28 are shifted down by one: 1900-01-01 gives 1 and 1900-03-01 gives 61. Dates before
// the origin give negative serials.
double excelDateSerial(QDate date)
{
    static const qint64 origin = QDate(1899, 12, 30).toJulianDay();
    const qint64 days = date.toJulianDay() - origin;
    return double(days >= 1 && days <= 60 ? days - 1 : days);
}

// "dd.MM.yyyy" becomes dd\.mm\.yyyy: d and y are kept, M becomes m, quotes are dropped, and every
// other character is escaped as a literal, letters included.
QString excelDateFormat(const QString& shortDatePattern)
{
    if (shortDatePattern.isEmpty())
        return QStringLiteral("yyyy\\-mm\\-dd");
    QString code;
    for (const QChar c : shortDatePattern) {
        if (c == QLatin1Char('d') || c == QLatin1Char('y'))
            code += c;
        else if (c == QLatin1Char('M'))
            code += QLatin1Char('m');
        else if (c != QLatin1Char('\'') && c != QLatin1Char('"'))
            code += QLatin1Char('\\') + c; // separators as they are, not the spreadsheet's own
    }
    return code;
}

// The layout caps the columns at kExcelMaxColumns. The header takes sheet row 0, so at most
// kExcelMaxRows - 1 grid rows are written, and each row beyond that is counted as a group row or a
// record left out. For example, with 3 grid rows, rowsWritten is 4.
QByteArray excelWorkbookStream(const QString& sheetName, const IGridSource& grid, const QString& dateFormat,
                               TExcelExportResult* result)
{
    const TExportLayout layout(grid, kExcelMaxColumns);
    const int columns = layout.columnCount();
    const TGridStyles& skin = grid.styles();
    const std::vector<TCellStyle>& styles = layout.styles();

    TExcelExportResult outcome;
    outcome.columnsLeftOut = grid.columnCount() - columns;
    const int sourceRows = grid.rowCount();
    const int rows = std::min(sourceRows, kExcelMaxRows - 1);
    for (int r = rows; r < sourceRows; ++r)
        (grid.isGroupRow(r) ? outcome.groupRowsLeftOut : outcome.recordsLeftOut) += 1;
    outcome.rowsWritten = rows + 1;

    // The cells first, into their own writer: the shared strings they use
    // belong in the workbook part, which comes before the sheet.
    TSharedStrings strings(size_t(rows) + size_t(columns));
    TBiffWriter sheet;
    std::vector<int> groupRows;
    // Maps a layout style to its XF, picking the date XF of the pair when the value is a date.
    const auto xfOf = [](int style, bool date) { return std::uint16_t(kFirstCellXf + 2 * style + (date ? 1 : 0)); };
    // Sheet rows are one past grid rows because of the header, so sheet row 5 takes its height
    // from grid row 4.
    const auto rowHeight = [&](int row) {
        if (row == 0)
            return skin.headerHeight;
        return grid.isGroupRow(row - 1) ? skin.groupRowHeight : skin.rowHeight;
    };
    const auto writeCells = [&](int row) {
        if (row == 0) {
            for (int c = 0; c < columns; ++c)
                writeLabelSst(sheet, 0, c, xfOf(layout.headerStyle(c), false), strings.add(grid.headerText(c)));
            return;
        }
        const int r = row - 1;
        // A group row's caption goes in the first column. The other columns get blanks with the
        // same XF so the merged range is styled throughout, and the row is merged only when there
        // is more than one column.
        if (grid.isGroupRow(r)) {
            const std::uint16_t xf = xfOf(layout.groupStyle(), false);
            writeLabelSst(sheet, row, 0, xf, strings.add(grid.groupText(r)));
            for (int c = 1; c < columns; ++c)
                writeBlank(sheet, row, c, xf);
            if (columns > 1)
                groupRows.push_back(row);
            return;
        }
        for (int c = 0; c < columns; ++c) {
            const int style = layout.contentStyle(c);
            const QVariant value = grid.cellValue(r, c);
            // QString values are converted to CP1252 bytes, so they share entries with QByteArray
            // values of the same text. Types not listed are written as blanks with the cell's
            // style.
            switch (value.typeId()) {
            case QMetaType::QDate:
                writeNumber(sheet, row, c, xfOf(style, true), excelDateSerial(value.toDate()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Int:
            case QMetaType::LongLong:
                writeNumber(sheet, row, c, xfOf(style, false), value.toDouble());
                break;
            case QMetaType::QByteArray:
            case QMetaType::QString: {
                const QByteArray text = value.typeId() == QMetaType::QString ? cp1252::fromUnicode(value.toString())
                                                                               : value.toByteArray();
                // An empty text becomes a blank cell rather than a reference to an empty shared
                // string.
                if (text.isEmpty())
                    writeBlank(sheet, row, c, xfOf(style, false));
                else
                    writeLabelSst(sheet, row, c, xfOf(style, false), strings.add(text));
                break;
            }
            default:
                writeBlank(sheet, row, c, xfOf(style, false));
            }
        }
    };

    writeBOF(sheet, 0x0010);
    const TCellStyle& base = skin.content;
    // A content font of 10 points gives 10 × 96 / 72 × 0.55 ≈ 7.33, rounded to 7. The minimum of 1
    // keeps the width division from dividing by zero.
    const int digitWidth = std::max(1, int(std::lround(base.fontSize * 96.0 / 72.0 * 0.55)));
    for (int c = 0; c < columns; ++c)
        writeColInfo(sheet, c, columnWidthUnits(grid.columnWidth(c), digitWidth));
    writeDimensions(sheet, outcome.rowsWritten, columns);
    // Rows in blocks of 32: the block's ROW records, then its cells.
    for (int first = 0; first < outcome.rowsWritten; first += kRowBlock) {
        // The last block may be short: with 70 rows written, the blocks are 0..31, 32..63 and
        // 64..69.
        const int last = std::min(first + kRowBlock, outcome.rowsWritten);
        for (int row = first; row < last; ++row)
            writeRow(sheet, row, columns, rowHeightTwips(rowHeight(row)));
        for (int row = first; row < last; ++row)
            writeCells(row);
    }
    // WINDOW2 and the merged ranges follow all cells, and EOF closes the sheet.
    writeWindow2(sheet);
    writeMergedCells(sheet, groupRows, columns);
    writeEOF(sheet);

    // The workbook part.
    TBiffWriter book;
    // Text colours take palette slots first, in style order. Border and fill colours are added as
    // the cell XFs are written, before the palette record.
    TPalette palette;
    writeBOF(book, 0x0005);
    writeCodepage(book);
    writeWindow1(book);
    writeDate1904(book);
    // Fonts 0 to 3 are the defaults (the content font); index 4 does not
    // exist in BIFF, so the styles' fonts are numbered from 5.
    for (int i = 0; i < 4; ++i)
        writeFont(book, base, 0x7FFF);
    std::vector<int> textColors;
    for (const TCellStyle& s : styles)
        textColors.push_back(palette.index(s.textColor));
    for (size_t i = 0; i < styles.size(); ++i)
        writeFont(book, styles[i], std::uint16_t(textColors[i]));
    writeFormat(book, kDateFormat, dateFormat);
    // The fifteen style XFs and the default cell XF fill indexes 0 to 15, which the xfOf numbering
    // assumes.
    for (int i = 0; i < 15; ++i)
        writeStyleXf(book);
    writeDefaultCellXf(book);
    // Style i uses font 5 + i. Its plain XF keeps format 0 and its date XF uses the date format,
    // in the order xfOf expects.
    for (size_t i = 0; i < styles.size(); ++i) {
        const auto font = std::uint16_t(5 + i);
        writeCellXf(book, font, 0, styles[i], palette);
        writeCellXf(book, font, kDateFormat, styles[i], palette);
    }
    writeNormalStyle(book);
    writePalette(book, palette);
    // The sheet entry precedes the shared strings, and its offset field is filled once the whole
    // workbook part is written.
    const qsizetype sheetOffsetAt = writeBoundSheet(book, sheetName);
    writeSharedStrings(book, strings.strings(), strings.references());
    writeEOF(book);

    // The sheet is appended right after the workbook part, so the workbook writer's final size is
    // the sheet's BOF offset. The EXTSST offsets, taken within the workbook writer, remain valid
    // because that part comes first.
    book.patchU32(sheetOffsetAt, std::uint32_t(book.position()));
    QByteArray stream;
    stream.reserve(qsizetype(book.stream().size() + sheet.stream().size()) + 4096);
    stream.append(book.stream().data(), qsizetype(book.stream().size()));
    stream.append(sheet.stream().data(), qsizetype(sheet.stream().size()));
    // A stream below 4096 bytes would go to the compound file's small-block
    // store, which some readers of workbooks do not look in.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    // The caller may pass no result pointer, in which case the counts are dropped.
    if (result)
        *result = outcome;
    return stream;
}

namespace {

struct GObjectUnref {
    // Lets unique_ptr release GObjects with g_object_unref.
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

QByteArray compoundDocument(const QByteArray& workbook)
{
    // The static initialiser runs gsf_init once per process, on the first call.
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
    const auto failed = [] { return EVantrelError(QStringLiteral("Cannot build the workbook")); };

    GObjectPtr<GsfOutput> memory(gsf_output_memory_new());
    if (!memory)
        throw failed();
    {
        GObjectPtr<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
        if (!ole)
            throw failed();
        GObjectPtr<GsfOutput> stream(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
        if (!stream)
            throw failed();
        if (!gsf_output_write(stream.get(), size_t(workbook.size()), reinterpret_cast<const guint8*>(workbook.constData()))
            || !gsf_output_close(stream.get()) || !gsf_output_close(GSF_OUTPUT(ole.get())))
            throw failed();
    }
    // The bytes belong to the memory output, so they are copied into the returned QByteArray
    // before `memory` releases them.
    const gsf_off_t size = gsf_output_size(memory.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    // Closing the compound file has closed the memory it wrote to.
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

} // namespace

// commit is reached only when building the workbook and writing it did not throw; a failure leaves
// the function by the exception before commit.
TExcelExportResult ExportGridToExcel(const QString& path, const IGridSource& grid, const QString& dateFormat)
{
    TExportFile out(path); // a target that cannot be written fails before the work
    TExcelExportResult result;
    const QByteArray workbook = excelWorkbookStream(excelSheetName(exportTitle(path)), grid, dateFormat, &result);
    out.write(compoundDocument(workbook));
    out.commit();
    return result;
}
