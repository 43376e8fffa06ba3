/*
 * Converts between UTF-16 and Windows-1252 using one 32-entry table for bytes 0x80..0x9F. Every
 * other byte value is its own code point. decode and encode read the table in opposite directions.
 * The public functions apply them to each byte, or to each UTF-16 unit or surrogate-joined code
 * point.
 */
#include "records/Cp1252.h"

#include <array>

namespace {
// 0x80..0x9F; 0 marks the five unassigned codes, which map to the C1 controls.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char16_t decode(unsigned char c)
{
    // For example, 0x80 decodes to U+20AC, while the unassigned 0x81 stays U+0081.
    if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] != 0)
        return kHigh[c - 0x80];
    return c;
}

char encode(char32_t u)
{
    // Code points 0x00..0x7F and 0xA0..0xFF share their byte value. The loop then searches the 27
    // assigned high codes, so U+20AC gives 0x80.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    // Lets the five unassigned controls map back to the bytes they decode from.
    if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)
        return static_cast<char>(u);
    return '?';
}
} // namespace

namespace cp1252 {

QByteArray fromUnicode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        // Joining a pair first makes a character outside the BMP yield one '?' instead of two.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        out.append(encode(u));
    }
    return out;
}

QString toUnicode(QByteArrayView bytes)
{
    // Each byte decodes to exactly one UTF-16 unit, so the string can be sized up front and filled
    // by index.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(decode(static_cast<unsigned char>(bytes[i])));
    return out;
}

} // namespace cp1252
