/*
 * Decides whether a text is a plain decimal number, then reads it. A hand-written scan checks the
 * notation first, and from_chars then converts the whole text, refusing values that fall outside a
 * double.
 */
#include "records/Numeric.h"

#include <charconv>
#include <cmath>

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The whole text is in the standard notation (the value is not checked).
bool matchesNotation(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Any trailing character, such as a blank, fails the match.
    return i == n;
}
} // namespace

std::optional<double> numericValue(QByteArrayView text)
{
    if (!matchesNotation(text))
        return std::nullopt;
    // from_chars takes no leading plus.
    if (text.front() == '+')
        text = text.sliced(1);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports an out-of-range value such as "1e400" through ec, so such a text gives
    // nothing.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsNumeric(QByteArrayView text)
{
    return numericValue(text).has_value();
}

// Non-ASCII characters are refused before the Latin-1 conversion, so no such character can turn
// into a notation character through it.
bool IsNumeric(QStringView text)
{
    // Only ASCII characters can be part of the notation.
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return IsNumeric(QByteArrayView(text.toLatin1()));
}
