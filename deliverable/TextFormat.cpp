#include "deliverable/TextFormat.h"

#include "records/Cp1252.h"
#include "records/Rounding.h"
#include "records/VantrelError.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
bool isDateSeparator(char c)
{
    return c == ' ' || c == '/' || c == ':';
}

// A decimal integer with an optional sign; fails on overflow.
std::optional<int> readInt(const char* s, size_t n)
{
    size_t i = (n > 0 && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == n || n - i > 9)
        return std::nullopt;
    int v = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return s[0] == '-' ? -v : v;
}
} // namespace

QByteArrayView trimControls(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= 0x20)
        --e;
    return v.sliced(b, e - b);
}


TSMIDateOrder RegionalDateOrder(const QString& shortDatePattern, char dateSeparator)
{
    QByteArray p = shortDatePattern.toLatin1().toUpper();
    if (p.isEmpty())
        return doMDY;
    const char a = p[0];
    qsizetype cut = p.indexOf(dateSeparator);
    if (cut < 0)
        return doMDY;
    p = p.mid(cut + 1);
    if (p.isEmpty())
        return doMDY;
    const char b = p[0];
    cut = p.indexOf(dateSeparator);
    if (cut < 0)
        return doMDY;
    p = p.mid(cut + 1);
    if (p.isEmpty())
        return doMDY;
    const char c = p[0];
    const struct {
        char a, b, c;
        TSMIDateOrder order;
    } table[] = {{'M', 'D', 'Y', doMDY}, {'D', 'M', 'Y', doDMY}, {'Y', 'M', 'D', doYMD},
                 {'Y', 'D', 'M', doYDM}, {'D', 'Y', 'M', doDYM}, {'M', 'Y', 'D', doMYD}};
    for (const auto& t : table)
        if (t.a == a && t.b == b && t.c == c)
            return t.order;
    return doMDY;
}

TSMIDateOrder RegionalDateOrder(const RegionalSettings& regional)
{
    return RegionalDateOrder(regional.shortDatePattern(), regional.dateSeparator());
}

const char* datePattern(TSMIDateOrder order)
{
    switch (order) {
    case doMDY: return "MM/DD/YYYY HH:NN:SS";
    case doDMY: return "DD/MM/YYYY HH:NN:SS";
    case doYMD: return "YYYY/MM/DD HH:NN:SS";
    case doYDM: return "YYYY/DD/MM HH:NN:SS";
    case doDYM: return "DD/YYYY/MM HH:NN:SS";
    case doMYD: return "MM/YYYY/DD HH:NN:SS";
    }
    return "MM/DD/YYYY HH:NN:SS";
}

namespace {
// A short string on the stack; the date reading erases characters in place.
struct SmallText {
    char data[48];
    size_t size = 0;
    void erase(size_t i)
    {
        std::memmove(data + i, data + i + 1, size - i - 1);
        --size;
    }
};

// A part read as a decimal integer with an optional sign.
std::optional<int> readPart(const SmallText& s)
{
    return readInt(s.data, s.size);
}
} // namespace

namespace {
// The parts as a date, or nothing when they form none.
std::optional<QDate> dateOfParts(int day, int month, int year, int currentYear)
{
    if (day < 1 || day > 31 || month < 1 || month > 12)
        return std::nullopt;
    const int fullYear = RegionalSettings::expandTwoDigitYear(year, currentYear);
    if (fullYear < 100 || fullYear > 9999)
        return std::nullopt;
    const QDate date(fullYear, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Up to `most` digits from `at` as a number; `at` moves past them.
bool readDigits(QByteArrayView v, qsizetype& at, int most, int& out)
{
    out = 0;
    const qsizetype from = at;
    while (at < v.size() && at - from < most && v[at] >= '0' && v[at] <= '9')
        out = out * 10 + (v[at++] - '0');
    return at > from;
}
} // namespace

std::optional<QDate> RecognizeDate(QByteArrayView value, TSMIDateOrder order, int currentYear)
{
    // Nearly every date of a file is "4/5/2016" or "04/05/16": one or two
    // digits, a slash, one or two digits, a slash and one to four digits.
    // Fitting the pattern gives exactly these parts for such a value, so
    // they are read directly.
    if (order == doMDY || order == doDMY) {
        qsizetype at = 0;
        int first = 0, second = 0, year = 0;
        if (readDigits(value, at, 2, first) && at < value.size() && value[at++] == '/' &&
            readDigits(value, at, 2, second) && at < value.size() && value[at++] == '/' &&
            readDigits(value, at, 4, year) && at == value.size())
            return order == doMDY ? dateOfParts(second, first, year, currentYear)
                                  : dateOfParts(first, second, year, currentYear);
    }
    return recognizeDateByPattern(value, order, currentYear);
}

std::optional<QDate> recognizeDateByPattern(QByteArrayView value, TSMIDateOrder order, int currentYear)
{
    // Only the first characters can reach the pattern's 19 positions, even
    // after every deletion; a longer value reads the same as its first 40.
    SmallText v;
    v.size = static_cast<size_t>(std::min<qsizetype>(value.size(), 40));
    if (v.size > 0)
        std::memcpy(v.data, value.data(), v.size);
    SmallText q;
    q.size = std::strlen(datePattern(order));
    std::memcpy(q.data, datePattern(order), q.size);
    // Fit the pattern to the value, then the value to the pattern.
    const size_t valueLength = v.size;
    for (size_t i = 0; i < valueLength; ++i)
        if (isDateSeparator(v.data[i]) && q.size > i && !isDateSeparator(q.data[i]))
            q.erase(i);
    for (size_t i = 0; i < q.size; ++i)
        if (isDateSeparator(q.data[i]) && v.size > i && !isDateSeparator(v.data[i]))
            v.erase(i);
    SmallText day, month, year, hour, minute, second;
    const size_t n = std::min(v.size, q.size);
    for (size_t i = 0; i < n; ++i) {
        const char c = v.data[i];
        if (isDateSeparator(c))
            continue;
        SmallText* part = nullptr;
        switch (q.data[i]) {
        case 'D': part = &day; break;
        case 'M': part = &month; break;
        case 'Y': part = &year; break;
        case 'H': part = &hour; break;
        case 'N': part = &minute; break;
        case 'S': part = &second; break;
        default: break;
        }
        if (part && part->size < sizeof part->data)
            part->data[part->size++] = c;
    }
    // Only a value whose parts form a date is recognised: a time of day
    // alone would store day zero of the date system (30 December 1899) and
    // turn a typing slip into a wrong measurement date.
    if (!day.size || !month.size || !year.size)
        return std::nullopt;
    const auto d = readPart(day), m = readPart(month), y = readPart(year);
    if (!d || !m || !y)
        return std::nullopt;
    const std::optional<QDate> date = dateOfParts(*d, *m, *y, currentYear);
    if (!date)
        return std::nullopt;
    // A time that follows must be a time of day; the date keeps no time.
    if (hour.size && minute.size) {
        const auto h = readPart(hour), mi = readPart(minute);
        const auto s = second.size == 0 ? std::optional<int>(0) : readPart(second);
        if (!h || !mi || !s || *h < 0 || *h > 23 || *mi < 0 || *mi > 59 || *s < 0 || *s > 59)
            return std::nullopt;
    }
    return date;
}

namespace {
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case, "-123.45": at most 15 digits, read exactly as from_chars
// would (an exact integer divided by an exact power of ten rounds once).
bool readPlainDecimal(QByteArrayView v, double& out)
{
    qsizetype i = 0;
    const bool negative = !v.isEmpty() && v[0] == '-';
    if (negative)
        ++i;
    std::int64_t mantissa = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    double value = static_cast<double>(mantissa);
    if (decimals > 0)
        value /= kPowersOfTen[decimals];
    out = negative ? -value : value;
    return true;
}
} // namespace

PreparedNumber PrepareNumberText(QByteArrayView value, QByteArrayView fieldName)
{
    double plain = 0;
    if (readPlainDecimal(value, plain))
        return {PreparedNumber::Number, plain, {}};
    if (equalsIgnoringAsciiCase(value, fieldName))
        return {PreparedNumber::Number, 0, {}};
    // Built on the stack: this runs for every measurement of a read.
    QVarLengthArray<char, 64> buf;
    buf.append('0'); // room for the leading zero of ".5"
    bool dollarSeen = false;
    for (char c : value) {
        if (c == ',')
            continue;
        if (c == '$' && !dollarSeen) {
            dollarSeen = true;
            continue;
        }
        buf.append(c);
    }
    QByteArrayView s(buf.constData() + 1, buf.size() - 1);
    // Nothing left once the separators and the currency sign are gone ("$",
    // ","): no number, and not an empty value either. The field gets the
    // text as read and refuses it.
    if (s.isEmpty())
        return {PreparedNumber::Text, 0, value.toByteArray()};
    if (equalsIgnoringAsciiCase(s, fieldName))
        return {PreparedNumber::Number, 0, {}};
    if (equalsIgnoringAsciiCase(s, "NULL"))
        return {PreparedNumber::Null, 0, {}};
    if (s.startsWith('.'))
        s = QByteArrayView(buf.constData(), buf.size());
    // Optional sign, digits with at most one '.', optional exponent.
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    const qsizetype mantissaStart = i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && !point)
            point = true;
        else
            break;
    }
    bool ok = digits > 0;
    if (ok && i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        const qsizetype expStart = i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
        ok = i > expStart;
    }
    if (ok && i == n) {
        double v = 0;
        const char* begin = s.data() + mantissaStart;
        const char* end = s.data() + n;
        auto [ptr, ec] = std::from_chars(begin, end, v);
        if (ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range)) {
            if (ec == std::errc::result_out_of_range) {
                // Beyond a double: a negative exponent underflows to 0, anything else is infinite.
                const char* e = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
                const bool tiny = e != end && e + 1 != end && e[1] == '-';
                v = tiny ? 0.0 : HUGE_VAL;
            }
            if (mantissaStart > 0 && s[0] == '-')
                v = -v;
            return {PreparedNumber::Number, v, {}};
        }
    }
    return {PreparedNumber::Text, 0, s.toByteArray()};
}

char* writeFileNumber(char* p, double value)
{
    if (value == 0) {
        *p = '0';
        return p + 1;
    }
    // A stored measurement is n hundredths as the rounding makes it; its
    // 15-digit form is then n / 100 written out, which reads back to it.
    if (std::fabs(value) < 1e12) {
        constexpr double factor = 1.0 / (10.0 * 10.0);
        const long double q = static_cast<long double>(value) / static_cast<long double>(factor);
        const auto n = static_cast<std::int64_t>(value < 0 ? q - 0.5L : q + 0.5L);
        if (static_cast<double>(static_cast<long double>(n) * static_cast<long double>(factor)) == value && n != 0) {
            std::uint64_t magnitude = n < 0 ? std::uint64_t(-n) : std::uint64_t(n);
            if (n < 0)
                *p++ = '-';
            const std::uint64_t whole = magnitude / 100;
            const int cents = int(magnitude % 100);
            p = std::to_chars(p, p + 24, whole).ptr;
            if (cents != 0) {
                *p++ = '.';
                *p++ = char('0' + cents / 10);
                if (cents % 10 != 0)
                    *p++ = char('0' + cents % 10);
            }
            return p;
        }
    }
    auto res = std::to_chars(p, p + 32, value, std::chars_format::general, 15);
    double back = 0;
    auto parsed = std::from_chars(p, res.ptr, back);
    bool same = parsed.ec == std::errc() && back == value;
    if (!same && parsed.ec == std::errc()) {
        try {
            same = roundToTwoDecimals(back) == value;
        } catch (const EVantrelError&) {
            same = false;
        }
    }
    if (!same)
        res = std::to_chars(p, p + 32, value);
    return res.ptr;
}

void appendFileNumber(QByteArray& out, double value)
{
    char buf[32];
    out.append(buf, writeFileNumber(buf, value) - buf);
}

QByteArray decodeDeliverableText(const QByteArray& raw)
{
    if (raw.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(raw[0]);
        const auto b1 = static_cast<unsigned char>(raw[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
            const bool little = b0 == 0xFF;
            const qsizetype units = (raw.size() - 2) / 2;
            QString text(units, Qt::Uninitialized);
            for (qsizetype i = 0; i < units; ++i) {
                const auto lo = static_cast<unsigned char>(raw[2 + 2 * i + (little ? 0 : 1)]);
                const auto hi = static_cast<unsigned char>(raw[2 + 2 * i + (little ? 1 : 0)]);
                text[i] = QChar(static_cast<char16_t>(hi << 8 | lo));
            }
            return cp1252::fromUnicode(text);
        }
    }
    if (raw.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(QByteArrayView(raw).sliced(3));
        return cp1252::fromUnicode(text);
    }
    return raw;
}
