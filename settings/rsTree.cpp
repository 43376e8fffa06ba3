/*
 * Holds the settings tree's sections and keys, and converts key values between typed QVariants and
 * text. trsSetTypedValue guesses a kind from text by trying the stricter forms first. trsValueText
 * writes each kind as text, and for most kinds that text parses back to the same kind.
 * compareNames gives the ASCII-case-insensitive name order that the property saver matches names
 * with.
 */
#include "settings/rsTree.h"

#include "records/VantrelError.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QPoint>
#include <QRegularExpression>
#include <limits>
#include <optional>

namespace {

char32_t nextCodePoint(QStringView s, qsizetype& i)
{
    // A high surrogate followed by a low one is combined into one code point; a lone surrogate is
    // returned as it is.
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i++]);
    return c.unicode();
}

char32_t upperAscii(char32_t c)
{
    // Only a to z are folded, so names match ignoring ASCII case but not the case of other
    // letters.
    return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Optional sign and at least one ASCII digit.
bool isSignedDigits(QStringView s)
{
    // A sign alone, or an empty string, is not an integer.
    qsizetype i = (!s.isEmpty() && (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+'))) ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (!isAsciiDigit(s[i]))
            return false;
    return true;
}

// An integer whose text reads back identically: no leading zeros, no "+".
std::optional<qint64> exactInteger(QStringView s)
{
    if (!isSignedDigits(s))
        return std::nullopt;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    // Reprinting rejects forms that would not survive a round trip: "007" reprints as "7" and "+5"
    // as "5", so both fail. Out-of-range values fail through ok.
    if (!ok || QString::number(v) != s)
        return std::nullopt;
    return v;
}

std::optional<int> exactInt32(QStringView s)
{
    const auto v = exactInteger(s);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

std::optional<double> decimalNumber(const QString& s, char decimalSeparator)
{
    const QChar sep = QLatin1Char(decimalSeparator);
    // Exactly one separator is required, which also rules out the empty string before s[0] is
    // read.
    if (s.count(sep) != 1)
        return std::nullopt;
    qsizetype i = (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) ? 1 : 0;
    int digits = 0;
    for (; i < s.size(); ++i) {
        if (isAsciiDigit(s[i]))
            ++digits;
        else if (s[i] != sep)
            return std::nullopt;
    }
    // With ',' as the separator, "-3,5" becomes "-3.5" and so -3.5, while "," alone has no digits
    // and fails.
    if (digits == 0)
        return std::nullopt;
    QString c = s;
    c.replace(sep, QLatin1Char('.'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QPoint> point(QStringView s)
{
    // The shortest accepted form is "(1,2)". Spaces are rejected because exactInt32 allows only
    // digits and a minus sign.
    if (s.size() < 5 || s.front() != QLatin1Char('(') || s.back() != QLatin1Char(')'))
        return std::nullopt;
    const QStringView inner = s.mid(1, s.size() - 2);
    const qsizetype comma = inner.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // A second comma lands in the y text and makes that part fail.
    const auto x = exactInt32(inner.left(comma));
    const auto y = exactInt32(inner.mid(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

// Two-digit hexadecimal bytes separated by commas, line breaks allowed
// around the commas (the writer wraps long values).
std::optional<QByteArray> binary(QStringView s)
{
    QByteArray out;
    qsizetype i = 0;
    auto skipBreaks = [&] {
        while (i < s.size() && (s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n')))
            ++i;
    };
    for (;;) {
        // Odd digit counts, trailing commas and the empty string all fail here; lowercase hex is
        // accepted.
        if (i + 2 > s.size() || !isHexDigit(s[i]) || !isHexDigit(s[i + 1]))
            return std::nullopt;
        out.append(char(s.mid(i, 2).toUInt(nullptr, 16)));
        i += 2;
        skipBreaks();
        if (i == s.size())
            return out;
        if (s[i] != QLatin1Char(','))
            return std::nullopt;
        ++i;
        skipBreaks();
    }
}

QString floatText(double v, char decimalSeparator)
{
    // Uses the shortest fixed notation that reads back to the same double. For example, 2.0 prints
    // as "2", so ".0" is appended, giving "2,0" with a comma separator.
    QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
    // Keeps the separator so that the value reads back as a float.
    if (!t.contains(QLatin1Char('.')))
        t += QLatin1String(".0");
    t.replace(QLatin1Char('.'), QLatin1Char(decimalSeparator));
    return t;
}

QString binaryText(const QByteArray& bytes)
{
    constexpr int kBytesPerLine = 32;
    QString t;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            t += QLatin1Char(',');
            // Every 32 bytes a line break follows the comma, and binary() skips it when reading
            // back.
            if (i % kBytesPerLine == 0)
                t += QLatin1String("\r\n");
        }
        t += QString::asprintf("%02X", unsigned(quint8(bytes[i])));
    }
    return t;
}

} // namespace

int compareNames(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = upperAscii(nextCodePoint(a, i));
        const char32_t cb = upperAscii(nextCodePoint(b, j));
        // Code points are compared after folding, so the order is by code point, not by locale.
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter one sorts first.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

void TrsKey::setString(const QString& text)
{
    kind = TrsValueKind::String;
    value = text;
    fromValueAttribute = false;
    fromAttribute = false;
}

QString trsValueText(const TrsKey& key, char decimalSeparator)
{
    switch (key.kind) {
    case TrsValueKind::Empty:
        return {};
    case TrsValueKind::String:
        return key.value.toString();
    case TrsValueKind::Binary:
        return binaryText(key.value.toByteArray());
    case TrsValueKind::Integer:
        return QString::number(key.value.toInt());
    case TrsValueKind::Int64:
        return QString::number(key.value.toLongLong());
    case TrsValueKind::Float:
    case TrsValueKind::Currency:
        return floatText(key.value.toDouble(), decimalSeparator);
    case TrsValueKind::DateTime:
        // Dates use the system locale's short format, so the text depends on the machine's locale.
        return QLocale::system().toString(key.value.toDateTime(), QLocale::ShortFormat);
    case TrsValueKind::Boolean:
        return key.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TrsValueKind::Point: {
        const QPoint p = key.value.toPoint();
        return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    }
    }
    return {};
}

void trsSetTypedValue(TrsKey& key, const QString& text, char decimalSeparator)
{
    auto set = [&](TrsValueKind kind, QVariant v) {
        key.kind = kind;
        key.value = std::move(v);
    };
    // Kinds are tried in this order: empty, plain integer, decimal number, boolean, point, hex
    // bytes, then string. "42" becomes Integer, "3000000000" becomes Int64, and "007" stays
    // String. "0A" becomes one Binary byte because it is not all digits.
    if (text.isEmpty())
        return set(TrsValueKind::Empty, {});
    if (isSignedDigits(text)) {
        if (const auto v = exactInteger(text)) {
            if (*v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max())
                return set(TrsValueKind::Integer, int(*v));
            return set(TrsValueKind::Int64, *v);
        }
        return set(TrsValueKind::String, text);
    }
    if (const auto v = decimalNumber(text, decimalSeparator))
        return set(TrsValueKind::Float, *v);
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return set(TrsValueKind::Boolean, true);
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return set(TrsValueKind::Boolean, false);
    if (const auto p = point(text))
        return set(TrsValueKind::Point, *p);
    if (const auto b = binary(text))
        return set(TrsValueKind::Binary, *b);
    set(TrsValueKind::String, text);
}

// The root has depth 0 and each child one more than its parent; ensureSection checks this depth
// against kMaxDepth.
TrsSection::TrsSection(const QString& name, TrsSection* parent)
    : m_name(name), m_parent(parent), m_depth(parent ? parent->m_depth + 1 : 0)
{
}

QString TrsSection::path() const
{
    // The root contributes nothing, so a top-level section's path is its bare name. Deeper paths
    // join names with backslashes, as in "Forms\Main".
    if (!m_parent)
        return {};
    const QString above = m_parent->path();
    return above.isEmpty() ? m_name : above + QLatin1Char('\\') + m_name;
}

TrsKey* TrsSection::findKey(QStringView name)
{
    const auto it = m_keys.find(name);
    return it == m_keys.end() ? nullptr : &it->second;
}

const TrsKey* TrsSection::findKey(QStringView name) const
{
    const auto it = m_keys.find(name);
    return it == m_keys.end() ? nullptr : &it->second;
}

TrsKey& TrsSection::ensureKey(const QString& name)
{
    auto it = m_keys.find(QStringView(name));
    if (it == m_keys.end()) {
        it = m_keys.emplace(name, TrsKey{}).first;
        // The key keeps the spelling of the name it was first created with.
        it->second.name = name;
    }
    return it->second;
}

TrsSection* TrsSection::findSection(QStringView name) const
{
    const auto it = m_sections.find(name);
    return it == m_sections.end() ? nullptr : it->second.get();
}

TrsSection& TrsSection::ensureSection(const QString& name)
{
    if (TrsSection* s = findSection(name))
        return *s;
    // The limit is checked before anything is created, so a request that goes too deep leaves the
    // tree unchanged.
    if (m_depth + 1 > kMaxDepth)
        throw EVantrelError(QStringLiteral("TrsStorage error: Sections nested too deep."));
    // Children are held by unique_ptr, so the references returned here keep pointing at the same
    // section when more children are added.
    auto child = std::make_unique<TrsSection>(name, this);
    TrsSection& ref = *child;
    m_sections.emplace(name, std::move(child));
    return ref;
}

bool TrsSection::hasContent() const
{
    // A section whose subsections hold no keys anywhere counts as empty.
    if (!m_keys.empty())
        return true;
    for (const auto& [name, child] : m_sections)
        if (child->hasContent())
            return true;
    return false;
}

void TrsSection::clear()
{
    // Name, parent and depth are kept; only the keys and subsections are removed.
    m_keys.clear();
    m_sections.clear();
}
