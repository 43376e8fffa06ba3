#pragma once
// How the grid compares two values of one column: the ordinary comparison
// (no value first, then texts, numbers or dates) and the numeric-aware
// comparison of field point names, so MW-2 sorts before MW-10.

#include "records/WellRecord.h"

#include <QByteArrayView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class TWellTable;

// One cell value as the grid compares it. Texts are viewed, not copied.
struct TGridValue {
    enum Kind : std::uint8_t { Null, Text, Number, Date } kind = Null;
    QByteArrayView text;
    double number = 0;
    std::int64_t day = 0; // Julian day

    static TGridValue null() { return {}; }
    static TGridValue ofText(QByteArrayView t) { return {Text, t, 0, 0}; }
    static TGridValue ofNumber(double v) { return {Number, {}, v, 0}; }
    static TGridValue ofDate(std::int64_t julianDay) { return {Date, {}, 0, julianDay}; }
};

// The value of a stored record's field; a text points into the table and
// is valid until it changes.
TGridValue gridValueAt(const TWellTable& table, int row, int field);

namespace cp1252Case {
constexpr std::array<unsigned char, 256> makeFoldTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 32);
    // Accented small letters of Windows-1252 (the division sign excepted).
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7)
            t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 32);
    t[0x9A] = 0x8A; // s caron
    t[0x9C] = 0x8C; // oe
    t[0x9E] = 0x8E; // z caron
    t[0xFF] = 0x9F; // y diaeresis
    return t;
}
inline constexpr std::array<unsigned char, 256> kFold = makeFoldTable();
} // namespace cp1252Case

// Windows-1252 letter case: the upper-case form of a byte. Inline: sorts
// and filters fold every byte of a million values.
inline char foldCp1252(char c)
{
    return static_cast<char>(cp1252Case::kFold[static_cast<unsigned char>(c)]);
}

// Texts ignoring letter case, then byte by byte, so only equal texts are
// equal and the order is total.
int compareTexts(QByteArrayView a, QByteArrayView b);

// The number a text ending stands for, when IsNumeric holds for it;
// digits-only endings need no conversion.
std::optional<double> numericEndingValue(QByteArrayView ending);

// No value sorts first; texts, numbers and dates compare by their kind.
int OrdinaryCompare(const TGridValue& v1, const TGridValue& v2);

// Negative when v1 sorts first. For Field_Pt_Name texts of different lengths
// the numeric endings decide (the shorter text gives its last character, the
// longer as many of its last characters as the difference plus one). Not
// transitive for some sets of names: sort only with a sort that tolerates it.
int cxGrid1DBTableView1DataControllerCompare(int field, const TGridValue& v1, const TGridValue& v2);
