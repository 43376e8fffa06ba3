/*
 * Turns the bytes of a settings file into a TrsSection tree and a tree back into file bytes, and
 * wraps both in reading and replacing the file. Parsing decodes the text first. One Parser pass
 * then moves a cursor through it, keeping a stack of the sections that open elements stand for.
 * The document element stands for the root, and each element below it becomes a key or a section
 * according to its form. The Writer walks the tree recursively from the root: attribute keys go on
 * a section's tag, then come element keys, then child sections. Both sides refuse nesting beyond
 * TrsXMLData::kMaxNesting, and failures are raised as EVantrelError.
 */
#include "settings/rsXMLData.h"

#include "records/RegionalSettings.h"
#include "records/VantrelError.h"
#include "settings/rsTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <vector>

namespace {

// Every parse failure goes through here, so all of them carry the same prefix followed by one of
// the messages below.
[[noreturn]] void parserError(const char* detail)
{
    throw EVantrelError(QStringLiteral("TrsXMLData parser error: ") + QLatin1String(detail));
}

constexpr const char* kMissingBeginTag = "Missing begin tag mark.";
constexpr const char* kMissingEndTag = "Missing end tag mark.";
constexpr const char* kMissingEquality = "Missing equality sign.";
constexpr const char* kMissingQuotation = "Missing quotation mark.";
constexpr const char* kUnexpectedEof = "Unexpected end of file.";
constexpr const char* kNoEntityEnd = "No end mark in the entity.";
constexpr const char* kUnknownEntity = "Unknown entity.";
constexpr const char* kTooDeep = "Nesting too deep.";

// Only the four XML blank characters count; any other space character is part of a name or a
// value.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A lone surrogate cannot be written as UTF-8; replacing it on input keeps
// what is read and what is written the same text.
void replaceLoneSurrogates(QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A high surrogate followed by a low one is a valid pair, and both are kept by stepping
        // past the low one. Any other surrogate becomes U+FFFD: a high surrogate followed by 'A'
        // is replaced and the 'A' stays.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            s[i] = QChar::ReplacementCharacter;
    }
}

// Picks the encoding from a leading byte order mark: FF FE is UTF-16 little-endian, FE FF is
// big-endian, and EF BB BF is UTF-8. Without a mark the text is taken as UTF-8. The mark bytes are
// sliced off before decoding.
QString decodeText(QByteArrayView bytes)
{
    const auto b = [&](qsizetype i) { return quint8(bytes[i]); };
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
        encoding = QStringConverter::Utf16LE;
        bytes = bytes.sliced(2);
    } else if (bytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF) {
        encoding = QStringConverter::Utf16BE;
        bytes = bytes.sliced(2);
    } else if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
        bytes = bytes.sliced(3);
    }
    // The mark, if any, is gone; a second one is content.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    replaceLoneSurrogates(text);
    return text;
}

// Decimal, or hexadecimal after a lower-case "x"; a Unicode scalar value.
std::optional<char32_t> numericReference(QStringView digits)
{
    int base = 10;
    // Only a lower-case x marks hexadecimal: in "&#X41;" the X is not a digit, so the reference is
    // rejected.
    if (digits.startsWith(QLatin1Char('x'))) {
        base = 16;
        digits = digits.sliced(1);
    }
    // "&#;" and "&#x;" have no digits and are rejected.
    if (digits.isEmpty())
        return std::nullopt;
    char32_t v = 0;
    for (QChar c : digits) {
        int d;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        else
            return std::nullopt;
        v = v * base + d;
        // Checking after every digit keeps v in range. Before a step it is at most 0x10FFFF, and
        // 0x10FFFF * 16 + 15 still fits in 32 bits. With "x110000" the last digit pushes it over,
        // and the reference is rejected.
        if (v > 0x10FFFF)
            return std::nullopt;
    }
    // Surrogate code points are not scalar values. Refusing them keeps lone surrogates out of the
    // text, as decodeText does for the raw input.
    if (v >= 0xD800 && v <= 0xDFFF)
        return std::nullopt;
    return v;
}

// Replaces every entity in raw; text without an ampersand is copied unchanged. A bad or unknown
// entity stops the parse rather than being kept as literal text.
QString decodeEntities(QStringView raw)
{
    if (!raw.contains(QLatin1Char('&')))
        return raw.toString();
    QString out;
    out.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype amp = raw.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            out += raw.sliced(i);
            break;
        }
        out += raw.sliced(i, amp - i);
        // The name runs to the next semicolon wherever it is, so "a & b; c" takes " b" as the name
        // and fails as an unknown entity.
        const qsizetype semi = raw.indexOf(QLatin1Char(';'), amp + 1);
        if (semi < 0)
            parserError(kNoEntityEnd);
        const QStringView name = raw.sliced(amp + 1, semi - amp - 1);
        static const struct {
            const char* name;
            char16_t ch;
        } named[] = {{"amp", u'&'}, {"apos", u'\''}, {"gt", u'>'}, {"lt", u'<'}, {"quot", u'"'},
                     {"cr", u'\r'}, {"lf", u'\n'},  {"tab", u'\t'}};
        bool found = false;
        for (const auto& e : named) {
            // Names match without regard to case, so "&AMP;" gives '&'. cr, lf and tab are
            // accepted besides the five XML names.
            if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
                out += QChar(e.ch);
                found = true;
                break;
            }
        }
        if (!found) {
            // A name starting with '#' is a numeric reference: "&#65;" and "&#x41;" both give 'A'.
            const auto code = name.startsWith(QLatin1Char('#')) ? numericReference(name.sliced(1)) : std::nullopt;
            if (!code)
                parserError(kUnknownEntity);
            // A code point above U+FFFF becomes a surrogate pair, so "&#x1F600;" adds two UTF-16
            // units.
            out += QString::fromUcs4(&*code, 1);
        }
        // Scanning resumes after the semicolon and decoded text is never scanned again, so
        // "&amp;lt;" gives "&lt;", not "<".
        i = semi + 1;
    }
    return out;
}

// Makes one pass over the decoded text. m_p is the cursor, m_open holds the sections for elements
// still open, and m_documentSeen tells whether the document element has been met. It keeps a
// reference to the text, which must outlive it. Keys and sections are added to the given tree
// without clearing it first.
class Parser {
public:
    Parser(const QString& text, TrsSection& root, char decimalSeparator)
        : m_s(text), m_root(root), m_decimalSeparator(decimalSeparator)
    {
    }

    void run()
    {
        for (;;) {
            skipSpace();
            if (atEnd()) {
                // An element still open means the file was cut short.
                if (!m_open.empty())
                    parserError(kUnexpectedEof);
                return;
            }
            // Anything that is not blank between tags must start a tag, so stray text outside a
            // key element is an error.
            if (m_s[m_p] != QLatin1Char('<'))
                parserError(kMissingBeginTag);
            // The longer marks are tried before "<!", because a comment or CDATA section also
            // starts with it and would otherwise be skipped as a declaration. CDATA content is
            // dropped along with its marks.
            if (startsWith("<?"))
                skipPast(2, "?>");
            else if (startsWith("<!--"))
                skipPast(4, "-->");
            else if (startsWith("<![CDATA["))
                skipPast(9, "]]>");
            else if (startsWith("<!"))
                skipDeclaration();
            else if (startsWith("</"))
                endTag();
            else
                startTag();
        }
    }

private:
    struct Attribute {
        QString name;
        QString value;
    };

    bool atEnd() const { return m_p >= m_s.size(); }
    bool startsWith(const char* mark) const { return QStringView(m_s).sliced(m_p).startsWith(QLatin1String(mark)); }
    void skipSpace()
    {
        while (!atEnd() && isSpace(m_s[m_p]))
            ++m_p;
    }
    void requireMore() const
    {
        if (atEnd())
            parserError(kUnexpectedEof);
    }

    void skipPast(qsizetype openingLength, const char* mark)
    {
        // The search starts after the opening, so the closing mark cannot share its characters: in
        // "<!-->" the "-->" overlaps "<!--" and is not taken as the end.
        const qsizetype at = m_s.indexOf(QLatin1String(mark), m_p + openingLength);
        if (at < 0)
            parserError(kUnexpectedEof);
        m_p = at + qsizetype(qstrlen(mark));
    }

    // Up to the ">" that balances the "<" and ">" nested inside.
    void skipDeclaration()
    {
        // The level counts the opening '<' itself, so a plain declaration ends at its first '>'.
        // In "<!DOCTYPE a [<!ENTITY b 'c'>]>" the inner pair takes the level to 2 and back to 1,
        // and the last '>' ends it.
        int level = 0;
        for (; !atEnd(); ++m_p) {
            if (m_s[m_p] == QLatin1Char('<'))
                ++level;
            else if (m_s[m_p] == QLatin1Char('>') && --level == 0) {
                ++m_p;
                return;
            }
        }
        parserError(kUnexpectedEof);
    }

    // For a tag name it stops at a blank, '/' or '>'; for an attribute name it stops at a blank or
    // '='. A name running to the end of the text is an error.
    QString readName(bool stopAtSlashOrClose)
    {
        const qsizetype start = m_p;
        while (!atEnd()) {
            const QChar c = m_s[m_p];
            if (isSpace(c) || (stopAtSlashOrClose ? (c == QLatin1Char('/') || c == QLatin1Char('>')) : c == QLatin1Char('=')))
                break;
            ++m_p;
        }
        requireMore();
        return m_s.sliced(start, m_p - start);
    }

    void endTag()
    {
        m_p += 2;
        // The end tag's name is skipped, not compared with the open element's, so any end tag
        // closes the innermost open element.
        while (!atEnd() && !isSpace(m_s[m_p]) && m_s[m_p] != QLatin1Char('>'))
            ++m_p;
        skipSpace();
        requireMore();
        if (m_s[m_p] != QLatin1Char('>'))
            parserError(kMissingEndTag);
        ++m_p;
        // An end tag returns to the parent; at the root it changes nothing.
        if (!m_open.empty())
            m_open.pop_back();
    }

    void startTag()
    {
        ++m_p;
        const QString name = readName(true);
        std::vector<Attribute> attributes;
        bool selfClosed = false;
        for (;;) {
            skipSpace();
            requireMore();
            const QChar c = m_s[m_p];
            if (c == QLatin1Char('>')) {
                ++m_p;
                break;
            }
            // The '/' must be followed at once by '>'; "/ >" is an error.
            if (c == QLatin1Char('/')) {
                ++m_p;
                requireMore();
                if (m_s[m_p] != QLatin1Char('>'))
                    parserError(kMissingEndTag);
                ++m_p;
                selfClosed = true;
                break;
            }
            Attribute a;
            a.name = readName(false);
            skipSpace();
            requireMore();
            if (m_s[m_p] != QLatin1Char('='))
                parserError(kMissingEquality);
            ++m_p;
            skipSpace();
            requireMore();
            const QChar quote = m_s[m_p];
            if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
                parserError(kMissingQuotation);
            // The value runs to the next quote of the same kind, so the other kind may appear
            // inside, as in value="it's".
            const qsizetype close = m_s.indexOf(quote, m_p + 1);
            if (close < 0)
                parserError(kUnexpectedEof);
            // Entities are decoded here, so a key's typed value is built from the decoded text.
            a.value = decodeEntities(QStringView(m_s).sliced(m_p + 1, close - m_p - 1));
            m_p = close + 1;
            attributes.push_back(std::move(a));
        }

        // The document element's name and attributes are ignored. A self-closed document element
        // opens nothing, so later elements land directly in the root.
        if (!m_documentSeen) {
            // The document element is the root, whatever its name and attributes.
            m_documentSeen = true;
            if (!selfClosed)
                m_open.push_back(&m_root);
            return;
        }
        // m_open counts the root plus the sections open below it, so the new element would sit at
        // that count plus one, with the document element at level 1. With 99 open the element is
        // at level 100 and allowed; with 100 open it would be at 101 and is refused. The check
        // comes before the key forms, so key elements are bounded too.
        if (int(m_open.size()) + 1 > TrsXMLData::kMaxNesting)
            parserError(kTooDeep);
        // The document element's end tag only returns to the root: what
        // follows it belongs to the root like what it enclosed.
        TrsSection& current = m_open.empty() ? m_root : *m_open.back();

        // A self-closed element with exactly one attribute, named "value" in that case, is a key:
        // <k value="3"/> makes key k. With any other attribute besides, as in <k value="3"
        // x="1"/>, it becomes a section k holding keys value and x. The flags let the writer give
        // the key the same form back.
        if (selfClosed && attributes.size() == 1 && attributes[0].name == QLatin1String("value")) {
            TrsKey& key = current.ensureKey(name);
            trsSetTypedValue(key, attributes[0].value, m_decimalSeparator);
            key.fromValueAttribute = true;
            key.fromAttribute = false;
            return;
        }
        if (!selfClosed && attributes.empty()) {
            // An element with no attributes whose text runs straight to its own end tag is a key:
            // <k>5</k> gives key k, and <k></k> gives a key with empty text. If another tag comes
            // first, as in <k><j/></k>, k becomes a section.
            if (const auto textEnd = ownEndTagAfterText(name)) {
                TrsKey& key = current.ensureKey(name);
                trsSetTypedValue(key, decodeEntities(QStringView(m_s).sliced(m_p, *textEnd - m_p)), m_decimalSeparator);
                key.fromValueAttribute = false;
                key.fromAttribute = false;
                // ownEndTagAfterText found a '>' after textEnd, so this search cannot fail and
                // lands just past the end tag.
                m_p = m_s.indexOf(QLatin1Char('>'), *textEnd) + 1;
                return;
            }
        }

        TrsSection& section = newSection(current, name);
        // Every attribute becomes a key of the new section. ensureKey returns an existing key, so
        // a name given twice keeps the last value, and names that differ only in ASCII case share
        // one key.
        for (const Attribute& a : attributes) {
            TrsKey& key = section.ensureKey(a.name);
            trsSetTypedValue(key, a.value, m_decimalSeparator);
            key.fromValueAttribute = false;
            key.fromAttribute = true;
        }
        if (!selfClosed)
            m_open.push_back(&section);
    }

    // Where the element's text ends when the next "<" opens its own end tag
    // ("</", the name, optional blanks, ">").
    std::optional<qsizetype> ownEndTagAfterText(const QString& name) const
    {
        const qsizetype lt = m_s.indexOf(QLatin1Char('<'), m_p);
        if (lt < 0 || !QStringView(m_s).sliced(lt).startsWith(QLatin1String("</")))
            return std::nullopt;
        qsizetype i = lt + 2;
        // compareNames treats ASCII case as equal, so <Key>1</KEY> is read as a key. For <k>1</kx>
        // the character after the name is neither blank nor '>', so k becomes a section and
        // "</kx>" then closes it as an ordinary end tag.
        if (m_s.size() - i < name.size() || compareNames(QStringView(m_s).sliced(i, name.size()), name) != 0)
            return std::nullopt;
        i += name.size();
        while (i < m_s.size() && isSpace(m_s[i]))
            ++i;
        if (i >= m_s.size() || m_s[i] != QLatin1Char('>'))
            return std::nullopt;
        return lt;
    }

    // A repeated name becomes name + "_" + the number of sections already
    // there; should that name be taken too, the element adds to that section.
    static TrsSection& newSection(TrsSection& parent, const QString& name)
    {
        // findSection goes by compareNames, so <a> after <A> counts as a repeat.
        if (!parent.findSection(name))
            return parent.ensureSection(name);
        // A parent holding only A that meets a second A adds A_1; a third A then finds two
        // sections and adds A_2. If the parent held A and B, the second A would become A_2.
        return parent.ensureSection(name + QLatin1Char('_') + QString::number(parent.sections().size()));
    }

    const QString& m_s;
    qsizetype m_p = 0;
    TrsSection& m_root;
    char m_decimalSeparator;
    // back() is where new keys and sections go. The root is pushed once, for the document element,
    // and popped by that element's end tag.
    std::vector<TrsSection*> m_open;
    bool m_documentSeen = false;
};

// Escapes the five characters XML reserves. Tab, CR and LF are written as they are, and this
// parser reads them back unchanged because it only decodes '&' sequences.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("&quot;"); break;
        case u'&': out += QLatin1String("&amp;"); break;
        case u'\'': out += QLatin1String("&apos;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

class Writer {
public:
    explicit Writer(char decimalSeparator) : m_decimalSeparator(decimalSeparator) {}

    QByteArray run(const TrsSection& root)
    {
        // The parser passes over this header on reading, since it skips "<?" and "<!--" blocks.
        m_out = QStringLiteral("<?xml version=\"1.0\" ?>\r\n<!-- Generated by Storage library -->\r\n");
        // The root is written as the document element at level 1. The parser ignores that
        // element's name, so any name would read back the same way.
        section(root, QStringLiteral("DOCUMENT"), 0, 1);
        // The file has no byte order mark, which the reader takes as UTF-8.
        return m_out.toUtf8();
    }

private:
    // Levels count as in the parser, with the document element at 1, so a tree the writer accepts
    // stays within what the parser accepts.
    void checkLevel(int level) const
    {
        if (level > TrsXMLData::kMaxNesting)
            throw EVantrelError(QStringLiteral("TrsXMLData write error: Sections nested too deep."));
    }

    QString text(const TrsKey& key) const { return escaped(trsValueText(key, m_decimalSeparator)); }

    void section(const TrsSection& s, const QString& name, int indent, int level)
    {
        checkLevel(level);
        const QString pad(indent, QLatin1Char(' '));
        m_out += pad + QLatin1Char('<') + name;
        bool otherKeys = false;
        int attributeKeys = 0;
        const TrsKey* onlyAttribute = nullptr;
        // Keys come in the map's name order, and attribute keys go on the start tag. onlyAttribute
        // ends as the last attribute key, which matters only when there is exactly one.
        for (const auto& [n, key] : s.keys()) {
            if (key.fromAttribute) {
                m_out += QLatin1Char(' ') + key.name + QLatin1String("=\"") + text(key) + QLatin1Char('"');
                ++attributeKeys;
                onlyAttribute = &key;
            } else {
                otherKeys = true;
            }
        }
        // Child sections with no key anywhere below them are not written, so an empty section does
        // not survive a write followed by a read.
        bool children = false;
        for (const auto& [n, child] : s.sections())
            children = children || child->hasContent();
        // With nothing to put inside, the element is closed on its own tag.
        if (!otherKeys && !children) {
            // <S value=".."/> would read back as a key named S.
            if (attributeKeys == 1 && onlyAttribute->name == QLatin1String("value"))
                m_out += QLatin1String("></") + name + QLatin1String(">\r\n");
            else
                m_out += QLatin1String("/>\r\n");
            return;
        }
        m_out += QLatin1String(">\r\n");
        const QString keyPad(indent + 2, QLatin1Char(' '));
        for (const auto& [n, key] : s.keys()) {
            if (key.fromAttribute)
                continue;
            // A key element sits one level below its section and is checked there, just as the
            // parser checks before reading a key element.
            checkLevel(level + 1);
            // Keys read from a value attribute get that form back. All others, including keys
            // whose flags setString cleared, become text elements. An empty value gives <k></k>,
            // which the parser reads back as a key with empty text.
            if (key.fromValueAttribute)
                m_out += keyPad + QLatin1Char('<') + key.name + QLatin1String(" value=\"") + text(key) + QLatin1String("\"/>\r\n");
            else
                m_out += keyPad + QLatin1Char('<') + key.name + QLatin1Char('>') + text(key) + QLatin1String("</") + key.name
                    + QLatin1String(">\r\n");
        }
        // Sections follow the keys, recursing with two more blanks of indent; checkLevel bounds
        // the recursion depth.
        for (const auto& [n, child] : s.sections())
            if (child->hasContent())
                section(*child, child->name(), indent + 2, level + 1);
        m_out += pad + QLatin1String("</") + name + QLatin1String(">\r\n");
    }

    char m_decimalSeparator;
    QString m_out;
};

} // namespace

// The default separator comes from the system's regional settings when the object is built;
// nothing is read or written here.
TrsXMLData::TrsXMLData(QString filePath, char decimalSeparator)
    : m_filePath(std::move(filePath)), m_decimalSeparator(decimalSeparator)
{
}

char TrsXMLData::defaultDecimalSeparator()
{
    return RegionalSettings::fromSystem().decimalSeparator();
}

// The decoded text is a local that outlives the Parser, which keeps a reference to it. Parsing
// adds to root without clearing it.
void TrsXMLData::parse(QByteArrayView bytes, TrsSection& root, char decimalSeparator)
{
    const QString text = decodeText(bytes);
    Parser(text, root, decimalSeparator).run();
}

QByteArray TrsXMLData::format(const TrsSection& root, char decimalSeparator)
{
    return Writer(decimalSeparator).run(root);
}

void TrsXMLData::read(TrsSection& root) const
{
    QFile file(m_filePath);
    // A missing file is not an error and leaves root unchanged; only a file that exists but cannot
    // be opened raises one.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EVantrelError(QStringLiteral("Cannot read the settings file \"%1\": %2").arg(m_filePath, file.errorString()));
    const QByteArray bytes = file.readAll();
    // An empty file is treated like a missing one. A file holding only a byte order mark or a
    // prolog also leaves the tree unchanged, because the parser then finds no element.
    if (bytes.isEmpty())
        return;
    parse(bytes, root, m_decimalSeparator);
}

void TrsXMLData::write(const TrsSection& root) const
{
    // The bytes are formatted first, so a tree nested too deep fails before any folder or file is
    // touched.
    const QByteArray bytes = format(root, m_decimalSeparator);
    const auto fail = [&](const QString& reason) {
        throw EVantrelError(QStringLiteral("Cannot write the settings file \"%1\": %2").arg(m_filePath, reason));
    };
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("the folder \"%1\" cannot be created").arg(folder));
    // QSaveFile writes to a temporary file and replaces the target only on commit. When fail
    // throws, the uncommitted file is discarded as the object is destroyed.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // A short write counts as a failure.
    if (file.write(bytes) != bytes.size())
        fail(file.errorString());
    if (!file.commit())
        fail(file.errorString());
}
