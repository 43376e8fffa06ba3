/*
 * Compiles the short date pattern into tokens once, when the settings are built, and writes dates
 * from those tokens. Parsing reads three digit groups joined by the date separator and gives them
 * to day, month and year in the pattern's order. A one- or two-digit year goes through a
 * hundred-year window that starts fifty years before the current year. When the short form does
 * not match, the ISO forms are tried. Numbers must match a strict grammar, are copied with '.' as
 * the decimal point, and are then converted by std::from_chars.
 */
#include "records/RegionalSettings.h"

#include "records/IsoDate.h"

#include <charconv>
#include <string>

namespace {
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Only the space character counts as a blank; tabs and other whitespace stay in the view.
QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.sliced(b, e - b);
}

// Works on the whole text, quoted parts included. "dd.MM.yy" becomes "dd.MM.yyyy", and a run of
// five y's also becomes four. An empty pattern, or one with MMM or ddd (and so MMMM or dddd),
// falls back to M/d/yyyy. So does any result that lacks one of d, M or y.
QString normalisedPattern(QString pattern)
{
    if (pattern.contains(QLatin1String("MMM")) || pattern.contains(QLatin1String("ddd")) || pattern.isEmpty())
        return QStringLiteral("M/d/yyyy");
    // Widen a run of y of any length other than four to yyyy.
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        if (pattern[i] == QLatin1Char('y')) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j] == QLatin1Char('y'))
                ++j;
            out += QLatin1String("yyyy");
            i = j;
        } else {
            out += pattern[i++];
        }
    }
    if (!out.contains(QLatin1Char('d')) || !out.contains(QLatin1Char('M')) || !out.contains(QLatin1Char('y')))
        return QStringLiteral("M/d/yyyy");
    return out;
}
} // namespace

RegionalSettings::RegionalSettings(const QString& shortDatePattern, char decimalSeparator, int currentYear)
    : m_pattern(normalisedPattern(shortDatePattern)), m_decimalSeparator(decimalSeparator), m_currentYear(currentYear)
{
    compile();
}

RegionalSettings RegionalSettings::fromLocale(const QLocale& locale)
{
    const QString dp = locale.decimalPoint();
    // The separator is stored as one byte, so a decimal point that is longer than one character or
    // is not ASCII is replaced by '.'. No year is passed, so currentYear stays 0 and follows
    // today's date.
    const char dec = (dp.size() == 1 && dp[0].unicode() < 0x80) ? static_cast<char>(dp[0].unicode()) : '.';
    return RegionalSettings(locale.dateFormat(QLocale::ShortFormat), dec);
}

RegionalSettings RegionalSettings::fromSystem()
{
    return fromLocale(QLocale::system());
}

int RegionalSettings::currentYear() const
{
    // Zero or a negative value means the year is not fixed, so today's year is used on every call.
    return m_currentYear > 0 ? m_currentYear : QDate::currentDate().year();
}

int RegionalSettings::expandTwoDigitYear(int year, int currentYear)
{
    if (year >= 100)
        return year;
    // The window is [currentYear - 50, currentYear + 49]. With currentYear 2024 the threshold is
    // 1974: 80 gives 1900 + 80 = 1980, which is kept, while 30 gives 1930, which is below 1974 and
    // becomes 2030.
    const int threshold = currentYear - 50;
    int result = year + (threshold / 100) * 100;
    if (result < threshold)
        result += 100;
    return result;
}

// Builds m_tokens and m_order from m_pattern and picks the date separator. Adjacent literal
// characters merge into one Literal token. Letters other than d, M and y are copied as literal
// text.
void RegionalSettings::compile()
{
    m_tokens.clear();
    m_dateSeparator = 0;
    int orderIndex = 0;
    auto addLiteral = [this](char c) {
        if (m_tokens.empty() || m_tokens.back().kind != Token::Literal)
            m_tokens.push_back({Token::Literal, {}});
        m_tokens.back().literal.append(c);
    };
    const QString& p = m_pattern;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == QLatin1Char('\'')) {
            // Quoted literal text; '' stands for one quote.
            qsizetype j = i + 1;
            // Two quotes in a row outside a quoted part stand for one quote character.
            if (j < p.size() && p[j] == QLatin1Char('\'')) {
                addLiteral('\'');
                i = j + 1;
                continue;
            }
            while (j < p.size()) {
                if (p[j] == QLatin1Char('\'')) {
                    if (j + 1 < p.size() && p[j + 1] == QLatin1Char('\'')) {
                        addLiteral('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                // Characters inside quotes never become the date separator. Characters above
                // Latin-1 become '?'.
                addLiteral(static_cast<char>(p[j].unicode() < 0x100 ? p[j].unicode() : '?'));
                ++j;
            }
            // Steps past the closing quote. An unclosed quote runs to the end of the pattern, and
            // i then exceeds the size, which ends the loop.
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            qsizetype j = i;
            while (j < p.size() && p[j] == c)
                ++j;
            const qsizetype run = j - i;
            // A single d or M writes no padding, while a run of two or more pads to two digits.
            // Every y run writes at least four digits, because normalisedPattern has already
            // widened it.
            if (c == QLatin1Char('d'))
                m_tokens.push_back({run >= 2 ? Token::Day2 : Token::Day, {}});
            else if (c == QLatin1Char('M'))
                m_tokens.push_back({run >= 2 ? Token::Month2 : Token::Month, {}});
            else
                m_tokens.push_back({Token::Year4, {}});
            // Only the first three date fields count toward the order that parseShortDate follows;
            // later repeats still format but are ignored when parsing.
            if (orderIndex < 3)
                m_order[orderIndex++] = c == QLatin1Char('d') ? 'D' : c == QLatin1Char('M') ? 'M' : 'Y';
            i = j;
            continue;
        }
        // The first unquoted character that is not a letter or a space becomes the separator. A
        // non-ASCII one is replaced by '/' for parsing, while the literal text still keeps it.
        if (!isAsciiLetter(c) && m_dateSeparator == 0 && c != QLatin1Char(' '))
            m_dateSeparator = static_cast<char>(c.unicode() < 0x80 ? c.unicode() : '/');
        addLiteral(static_cast<char>(c.unicode() < 0x100 ? c.unicode() : '?'));
        ++i;
    }
    // A pattern with no such character, such as "d M yyyy", parses with '/'.
    if (m_dateSeparator == 0)
        m_dateSeparator = '/';
}

char* RegionalSettings::writeDate(char* p, QDate date) const
{
    char* const end = p + kMaxDateLength;
    // Pads with leading zeros to minDigits: day 5 as Day2 gives "05" and year 987 gives "0987".
    // Neither the padding nor the digits ever pass end, so the output stops at kMaxDateLength
    // bytes.
    auto num = [&](int v, int minDigits) {
        char buf[16];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        for (int n = static_cast<int>(res.ptr - buf); n < minDigits && p < end; ++n)
            *p++ = '0';
        for (const char* c = buf; c < res.ptr && p < end; ++c)
            *p++ = *c;
    };
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    for (const Token& t : m_tokens) {
        switch (t.kind) {
        case Token::Literal:
            for (char c : t.literal)
                if (p < end)
                    *p++ = c;
            break;
        case Token::Day: num(d, 1); break;
        case Token::Day2: num(d, 2); break;
        case Token::Month: num(m, 1); break;
        case Token::Month2: num(m, 2); break;
        case Token::Year4: num(y, 4); break;
        }
    }
    return p;
}

void RegionalSettings::appendDate(QByteArray& out, QDate date) const
{
    char buf[kMaxDateLength];
    out.append(buf, writeDate(buf, date) - buf);
}

QByteArray RegionalSettings::formatDate(QDate date) const
{
    QByteArray out;
    appendDate(out, date);
    return out;
}

std::optional<QDate> RegionalSettings::parseDate(QByteArrayView text) const
{
    if (const auto date = parseShortDate(text))
        return date;
    // Beside the short form, the forms other programs write (2016-04-05).
    QDate iso;
    // parseShortDate trims for itself, so only the ISO attempt needs the text trimmed here.
    if (recognizeIsoDate(trimBlanks(text), iso) == IsoDateResult::Valid)
        return iso;
    return std::nullopt;
}

std::optional<QDate> RegionalSettings::parseShortDate(QByteArrayView text) const
{
    // Exactly the short form: three unsigned numbers joined by the date
    // separator alone, in the pattern's order. No year means no date, and
    // blanks inside are refused, so a half-typed date never becomes one;
    // blanks around the whole are only the edges of a typed value.
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    text = trimBlanks(text);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        const qsizetype start = i;
        // Only ASCII digits form a group, so a sign or a blank ends it.
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        // This refuses an empty group (a leading separator, or "5//2020"), a fourth group, and
        // more than nine digits. Nine digits keep the value below 2^31, so from_chars cannot
        // overflow values[count].
        if (i == start || count == 3 || i - start > 9)
            return std::nullopt;
        std::from_chars(text.data() + start, text.data() + i, values[count]);
        digits[count] = static_cast<int>(i - start);
        ++count;
        // Only the date separator leads to another group; any other character ends the scan, and
        // the check below then refuses it.
        if (i < n && text[i] == m_dateSeparator) {
            ++i;
            continue;
        }
        break;
    }
    // "4/5" has only two groups and "4/5/2016x" has trailing text, so both give no date.
    if (i != n || count != 3)
        return std::nullopt;
    int y = 0, m = 0, d = 0, yDigits = 4;
    for (int k = 0; k < 3; ++k) {
        if (m_order[k] == 'D')
            d = values[k];
        else if (m_order[k] == 'M')
            m = values[k];
        else {
            y = values[k];
            yDigits = digits[k];
        }
    }
    // The digit count decides the window, not the value. With the order M, D, Y and current year
    // 2024, "4/5/16" gives 2016. "4/5/0016" keeps year 16 and is refused below.
    if (yDigits <= 2)
        y = expandTwoDigitYear(y, currentYear());
    // A year below 100 would be saved with four digits (0083) and read back
    // in the two-digit window as another year.
    if (y < 100 || y > 9999)
        return std::nullopt;
    // QDate rejects an impossible day or month, such as 2/30 or 13/1.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<double> RegionalSettings::parseNumber(QByteArrayView text) const
{
    // Trims spaces the same way trimBlanks does; text with nothing but spaces is no number.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    if (b == e)
        return std::nullopt;
    // Copy with '.' as the decimal point; anything but the grammar is refused.
    std::string buf;
    buf.reserve(static_cast<size_t>(e - b));
    qsizetype i = b;
    auto put = [&](char c) {
        buf.push_back(c);
        return true;
    };
    // A leading '+' is dropped because std::from_chars does not accept it; a '-' is copied.
    if (text[i] == '+')
        ++i;
    else if (text[i] == '-') {
        put('-');
        ++i;
    }
    int mantissaDigits = 0;
    bool seenPoint = false;
    for (; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (!put(c)) return std::nullopt;
            ++mantissaDigits;
        } else if (c == m_decimalSeparator && !seenPoint) {
            seenPoint = true;
            if (!put('.')) return std::nullopt;
        } else {
            break;
        }
    }
    // Counts digits on both sides of the point, so ",5" with ',' as the separator becomes ".5" and
    // is accepted. A lone sign or separator is refused.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        if (!put('e')) return std::nullopt;
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) {
            if (!put(text[i])) return std::nullopt;
            ++i;
        }
        int expDigits = 0;
        for (; i < e && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits)
            if (!put(text[i])) return std::nullopt;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != e)
        return std::nullopt;
    double value = 0;
    const char* end = buf.data() + buf.size();
    // With ',' as the separator, " -1,5e3 " becomes "-1.5e3", which is -1500. A result out of the
    // double's range, such as 1e400, sets ec and is refused.
    auto [ptr, ec] = std::from_chars(buf.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
