/*
 * Joins PDF files into one document, taking only the classic form Qt writes: one cross-reference
 * table from object 0, one trailer, and no updates, encryption or cross-reference streams.
 * readTable checks each part, reads its table and trailer, cuts it into objects by offset and
 * tokenizes each object's body with Lexer up to stream or endobj. joinPdfParts then shifts each
 * part's object numbers past the previous parts and copies every object's bytes through a few
 * edits: renumbered headers and references, the first page tree gaining the later trees as kids,
 * and renamed font subsets. Any failed check throws BadPart, which joinPdfParts returns as false
 * with its text.
 */
#include "output/PdfJoin.h"

#include <QByteArrayView>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Raised inside the joiner only; joinPdfParts turns it into its answer.
struct BadPart {
    QString why;
};

// Never returns, so callers may use it where a value or a break would otherwise be needed, as the
// case for ')' in Lexer::next does.
[[noreturn]] void fail(const QString& why)
{
    throw BadPart{why};
}

bool isWhite(char c)
{
    // The six PDF white-space bytes, NUL among them.
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

bool isRegular(char c)
{
    return !isWhite(c) && !isDelimiter(c);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A token keeps offsets into its part's bytes, not a copy; textOf and isWord read it back.
struct Token {
    enum Kind { String, HexString, Name, Word, DictOpen, DictClose, ArrayOpen, ArrayClose, ProcOpen, ProcClose };
    Kind kind = Word;
    qsizetype begin = 0; // in the part's bytes
    qsizetype end = 0;
};

// The tokens of one stretch of a part: white space and comments skipped,
// strings with their escapes and nesting taken whole, so a "R" or a
// "stream" inside a string is never read as one.
class Lexer {
public:
    // The end is clamped to the data, so a range running past it reads no further.
    Lexer(QByteArrayView data, qsizetype from, qsizetype to)
        : m_data(data), m_pos(from), m_end(std::min(to, data.size()))
    {
    }

    std::optional<Token> next()
    {
        skipBlanks();
        if (m_pos >= m_end)
            return std::nullopt;
        const qsizetype begin = m_pos;
        const char c = m_data[m_pos];
        Token::Kind kind = Token::Word;
        switch (c) {
        case '(': {
            // depth counts open parentheses, the first one included, so "(a(b)c)" ends at the last
            // ')' with depth back to 0; a backslash steps over the next byte, so an escaped ')'
            // never closes the string.
            int depth = 0;
            for (; m_pos < m_end; ++m_pos) {
                const char ch = m_data[m_pos];
                if (ch == '\\') {
                    ++m_pos; // the escaped byte, whatever it is
                } else if (ch == '(') {
                    ++depth;
                } else if (ch == ')' && --depth == 0) {
                    break;
                }
            }
            if (m_pos >= m_end)
                fail(QStringLiteral("a string is not closed"));
            ++m_pos;
            kind = Token::String;
            break;
        }
        case '<':
            // "<<" opens a dictionary; a single '<' starts a hex string that may hold only hex
            // digits and white space up to its '>'.
            if (m_pos + 1 < m_end && m_data[m_pos + 1] == '<') {
                m_pos += 2;
                kind = Token::DictOpen;
                break;
            }
            for (++m_pos; m_pos < m_end && m_data[m_pos] != '>'; ++m_pos)
                if (!isHexDigit(m_data[m_pos]) && !isWhite(m_data[m_pos]))
                    fail(QStringLiteral("a hexadecimal string holds other characters"));
            if (m_pos >= m_end)
                fail(QStringLiteral("a hexadecimal string is not closed"));
            ++m_pos;
            kind = Token::HexString;
            break;
        case '>':
            if (m_pos + 1 >= m_end || m_data[m_pos + 1] != '>')
                fail(QStringLiteral("a lone '>'"));
            m_pos += 2;
            kind = Token::DictClose;
            break;
        case '[': ++m_pos; kind = Token::ArrayOpen; break;
        case ']': ++m_pos; kind = Token::ArrayClose; break;
        case '{': ++m_pos; kind = Token::ProcOpen; break;
        case '}': ++m_pos; kind = Token::ProcClose; break;
        // A ')' outside any string; fail does not return, so no break is needed.
        case ')': fail(QStringLiteral("a lone ')'"));
        case '/':
            // The token keeps its slash, so names and dictionary keys are compared as "/Size",
            // "/Root" and the like.
            for (++m_pos; m_pos < m_end && isRegular(m_data[m_pos]);)
                ++m_pos;
            kind = Token::Name;
            break;
        default:
            // Numbers and keywords such as obj, R, n and trailer: a run of regular bytes, at least
            // one, since white space and comments were skipped.
            while (m_pos < m_end && isRegular(m_data[m_pos]))
                ++m_pos;
            kind = Token::Word;
            break;
        }
        return Token{kind, begin, m_pos};
    }

private:
    void skipBlanks()
    {
        // A comment runs to the end of its line; a '%' inside a string is never seen here, as
        // strings are taken whole.
        while (m_pos < m_end) {
            const char c = m_data[m_pos];
            if (isWhite(c)) {
                ++m_pos;
            } else if (c == '%') {
                while (m_pos < m_end && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    QByteArrayView m_data;
    qsizetype m_pos;
    qsizetype m_end;
};

// A number of objects no part of ours comes near; it keeps hostile input
// from asking for huge tables.
constexpr qint64 kMaxObjects = 50'000'000;

std::optional<qint64> unsignedOf(QByteArrayView data, const Token& t)
{
    // At most 12 bytes, so the digits fit qint64 without overflow; a sign is refused by from_chars
    // or by the check below, and "1.5" fails because ptr stops before last.
    if (t.kind != Token::Word || t.end - t.begin > 12)
        return std::nullopt;
    qint64 value = 0;
    const char* first = data.data() + t.begin;
    const char* last = data.data() + t.end;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || value < 0)
        return std::nullopt;
    return value;
}

bool isWord(QByteArrayView data, const Token& t, QByteArrayView word)
{
    return t.kind == Token::Word && data.sliced(t.begin, t.end - t.begin) == word;
}

QByteArrayView textOf(QByteArrayView data, const Token& t)
{
    return data.sliced(t.begin, t.end - t.begin);
}

// One entry of a dictionary: its key and its value as tokens [first, last).
struct Entry {
    QByteArrayView key;
    std::size_t first = 0;
    std::size_t last = 0;
};

// Where the value that starts at tokens[i] ends (one past it).
std::size_t valueEnd(QByteArrayView data, const std::vector<Token>& tokens, std::size_t i)
{
    // Nested containers are counted with one depth whatever their kind; e.g. from "<< /A [ 1 ] >>"
    // the depth goes 1, 2, 1, 0 and the index after ">>" is returned.
    const Token& t = tokens[i];
    if (t.kind == Token::DictOpen || t.kind == Token::ArrayOpen || t.kind == Token::ProcOpen) {
        int depth = 0;
        for (std::size_t j = i; j < tokens.size(); ++j) {
            const Token::Kind k = tokens[j].kind;
            if (k == Token::DictOpen || k == Token::ArrayOpen || k == Token::ProcOpen)
                ++depth;
            else if ((k == Token::DictClose || k == Token::ArrayClose || k == Token::ProcClose) && --depth == 0)
                return j + 1;
        }
        fail(QStringLiteral("a dictionary or an array is not closed"));
    }
    // Otherwise two unsigned numbers followed by R make one three-token reference value; anything
    // else is a single token.
    if (i + 2 < tokens.size() && unsignedOf(data, t) && unsignedOf(data, tokens[i + 1])
        && isWord(data, tokens[i + 2], "R"))
        return i + 3;
    return i + 1;
}

// The entries of the dictionary that opens at tokens[open].
std::vector<Entry> entriesOf(QByteArrayView data, const std::vector<Token>& tokens, std::size_t open)
{
    if (open >= tokens.size() || tokens[open].kind != Token::DictOpen)
        fail(QStringLiteral("a dictionary was expected"));
    // close is the index of the matching ">>".
    const std::size_t close = valueEnd(data, tokens, open) - 1;
    std::vector<Entry> entries;
    for (std::size_t i = open + 1; i < close;) {
        if (tokens[i].kind != Token::Name)
            fail(QStringLiteral("a dictionary key is not a name"));
        // A key standing just before ">>" has no value.
        if (i + 1 >= close)
            fail(QStringLiteral("a dictionary key has no value"));
        Entry e{textOf(data, tokens[i]), i + 1, valueEnd(data, tokens, i + 1)};
        if (e.last > close)
            fail(QStringLiteral("a dictionary value runs past its end"));
        entries.push_back(e);
        // The next key follows the whole value, so nested dictionaries are not searched.
        i = e.last;
    }
    return entries;
}

const Entry* find(const std::vector<Entry>& entries, QByteArrayView key)
{
    // A linear search; with a duplicate key the first entry wins.
    for (const Entry& e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

struct Reference {
    qint64 number = 0;
    qint64 generation = 0;
};

std::optional<Reference> referenceOf(QByteArrayView data, const std::vector<Token>& tokens, const Entry* e)
{
    // A three-token entry ending in R can only come from valueEnd's reference case, which has
    // already parsed both numbers, so the dereferences below hold values.
    if (!e || e->last - e->first != 3 || !isWord(data, tokens[e->first + 2], "R"))
        return std::nullopt;
    return Reference{*unsignedOf(data, tokens[e->first]), *unsignedOf(data, tokens[e->first + 1])};
}

// One numbered object of a part: its bytes up to the next object (or the
// cross-reference table), and its tokens up to `stream` or `endobj`.
struct PartObject {
    qint64 number = 0;
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<Token> tokens; // the "N G obj" header first
    std::size_t bodyEnd = 0;   // tokens before `stream` / `endobj`
};

struct Part {
    QByteArrayView data;
    qint64 size = 0;                    // the trailer's /Size
    std::vector<qsizetype> offsets;     // by object number, -1 when free
    std::vector<qint64> generations;
    std::vector<PartObject> objects;    // in the order of the file
    std::vector<std::size_t> indexOf;   // by object number, into objects
    qsizetype headerEnd = 0;            // the first object's offset
    qsizetype xrefAt = 0;
    Reference root;
    std::optional<Reference> info;
    qint64 pagesRoot = 0;
    qint64 pageCount = 0;
    qint64 shift = 0;                   // added to its object numbers

    // Object 0, numbers at or past /Size and free entries are refused before indexOf is read.
    const PartObject& object(qint64 number) const
    {
        if (number <= 0 || number >= size || offsets[static_cast<std::size_t>(number)] < 0)
            fail(QStringLiteral("object %1 is not in the file").arg(number));
        return objects[indexOf[static_cast<std::size_t>(number)]];
    }
};

void readObject(const Part& part, PartObject& object)
{
    const QByteArrayView data = part.data;
    // Only the body is tokenized, up to the first stream or endobj after the header; stream data
    // is never lexed and is copied with the rest.
    Lexer lexer(data, object.begin, object.end);
    int depth = 0;
    for (std::optional<Token> t = lexer.next(); t; t = lexer.next()) {
        if (object.tokens.size() >= 3 && t->kind == Token::Word
            && (isWord(data, *t, "stream") || isWord(data, *t, "endobj"))) {
            object.bodyEnd = object.tokens.size();
            // Containers still open at the keyword mean the body was cut short.
            if (depth != 0)
                fail(QStringLiteral("object %1 is not balanced").arg(object.number));
            // What follows is copied as it is; it must close the object.
            QByteArrayView rest = data.sliced(t->begin, object.end - t->begin);
            // Trimmed of trailing white space, the stretch from the keyword to the next object's
            // offset must end in endobj.
            while (!rest.isEmpty() && isWhite(rest.back()))
                rest.chop(1);
            if (!rest.endsWith("endobj"))
                fail(QStringLiteral("object %1 does not end with endobj").arg(object.number));
            if (isWord(data, *t, "stream") && !rest.contains("endstream"))
                fail(QStringLiteral("object %1 has no endstream").arg(object.number));
            // Three tokens are the header, so nothing lay between obj and the keyword; later code
            // reads tokens[3] on this ground.
            if (object.bodyEnd <= 3)
                fail(QStringLiteral("object %1 is empty").arg(object.number));
            return;
        }
        switch (t->kind) {
        case Token::DictOpen: case Token::ArrayOpen: case Token::ProcOpen: ++depth; break;
        case Token::DictClose: case Token::ArrayClose: case Token::ProcClose:
            if (--depth < 0)
                fail(QStringLiteral("object %1 closes more than it opens").arg(object.number));
            break;
        default: break;
        }
        if (object.tokens.size() < 3) {
            // The table points at the header itself, not at blanks before it.
            const std::size_t i = object.tokens.size();
            // Token 0 must be the object's number and start right at its offset, token 1 its
            // generation, token 2 obj; value_or(-1) makes a non-number never match, both sides
            // being non-negative.
            const bool ok = i == 2 ? isWord(data, *t, "obj")
                                   : unsignedOf(data, *t).value_or(-1)
                                         == (i == 0 ? object.number : part.generations[static_cast<std::size_t>(object.number)]);
            if (!ok || (i == 0 && t->begin != object.begin))
                fail(QStringLiteral("object %1 is not where the table says").arg(object.number));
            // Spelled as Qt writes it, "N G obj", as the new table will say.
            if (i == 2 && data.sliced(object.begin, t->end - object.begin)
                              != QByteArray::number(object.number) + ' '
                                     + QByteArray::number(part.generations[static_cast<std::size_t>(object.number)]) + " obj")
                fail(QStringLiteral("object %1 has a header of another form").arg(object.number));
        }
        object.tokens.push_back(*t);
    }
    // The stretch ran out before stream or endobj.
    fail(QStringLiteral("object %1 does not end").arg(object.number));
}

void readTable(Part& part, int partNumber)
{
    const QByteArrayView data = part.data;
    if (!data.startsWith("%PDF-"))
        fail(QStringLiteral("part %1 is not a PDF").arg(partNumber));
    // The last startxref counts; 9 is its length, so the lexer starts at the offset after it.
    const qsizetype startxref = data.lastIndexOf("startxref");
    if (startxref < 0)
        fail(QStringLiteral("part %1 has no cross-reference table").arg(partNumber));
    Lexer tail(data, startxref + 9, data.size());
    const std::optional<Token> at = tail.next();
    const std::optional<qint64> xrefAt = at ? unsignedOf(data, *at) : std::nullopt;
    // The table must start before the startxref keyword.
    if (!xrefAt || *xrefAt >= startxref)
        fail(QStringLiteral("part %1 points to no cross-reference table").arg(partNumber));
    part.xrefAt = static_cast<qsizetype>(*xrefAt);

    Lexer lexer(data, part.xrefAt, startxref);
    // Every read inside the table needs a token, so running out fails at once.
    const auto expect = [&lexer]() {
        const std::optional<Token> t = lexer.next();
        if (!t)
            fail(QStringLiteral("the cross-reference table ends early"));
        return *t;
    };
    if (!isWord(data, expect(), "xref"))
        fail(QStringLiteral("part %1 has no classic cross-reference table").arg(partNumber));
    // Subsections, each a start, a count and count entries of three tokens, until the trailer
    // keyword.
    for (Token t = expect(); !isWord(data, t, "trailer"); t = expect()) {
        const std::optional<qint64> start = unsignedOf(data, t);
        const std::optional<qint64> count = unsignedOf(data, expect());
        // Sections follow each other from object 0, as Qt writes them, and
        // every entry takes 20 bytes: a count beyond what the file holds is a lie.
        if (!start || !count || *start != qint64(part.offsets.size()) || *count > data.size() / 18
            || *start + *count > kMaxObjects)
            fail(QStringLiteral("part %1 has a broken cross-reference section").arg(partNumber));
        const std::size_t need = static_cast<std::size_t>(*start + *count);
        // Numbers not yet listed start free, with -1.
        part.offsets.resize(need, -1);
        part.generations.resize(need, 0);
        for (qint64 n = *start; n < *start + *count; ++n) {
            const std::optional<qint64> offset = unsignedOf(data, expect());
            const std::optional<qint64> generation = unsignedOf(data, expect());
            const Token use = expect();
            if (!offset || !generation || *generation > 65535 || !(isWord(data, use, "n") || isWord(data, use, "f")))
                fail(QStringLiteral("part %1 has a broken cross-reference entry").arg(partNumber));
            const std::size_t i = static_cast<std::size_t>(n);
            part.generations[i] = *generation;
            part.offsets[i] = -1;
            // Object 0 stays free whatever its entry says, and f entries keep -1.
            if (isWord(data, use, "n") && n > 0)
                part.offsets[i] = static_cast<qsizetype>(*offset);
        }
    }

    std::vector<Token> trailer;
    // The lexer stops at startxref, so these are the trailer's tokens only.
    for (std::optional<Token> t = lexer.next(); t; t = lexer.next())
        trailer.push_back(*t);
    const std::vector<Entry> entries = entriesOf(data, trailer, 0);
    // Incremental updates, encryption and cross-reference streams are refused.
    for (QByteArrayView unknown : {QByteArrayView("/Prev"), QByteArrayView("/Encrypt"), QByteArrayView("/XRefStm")})
        if (find(entries, unknown))
            fail(QStringLiteral("part %1 has a structure the joiner does not take").arg(partNumber));
    const Entry* sizeEntry = find(entries, "/Size");
    const std::optional<qint64> size =
        sizeEntry && sizeEntry->last - sizeEntry->first == 1 ? unsignedOf(data, trailer[sizeEntry->first]) : std::nullopt;
    // /Size must be one number between 1 and the count of entries read; the tables are then cut to
    // it, dropping entries past it.
    if (!size || *size < 1 || *size > qint64(part.offsets.size()))
        fail(QStringLiteral("part %1 has no right /Size").arg(partNumber));
    part.size = *size;
    part.offsets.resize(static_cast<std::size_t>(part.size));
    part.generations.resize(static_cast<std::size_t>(part.size));
    const std::optional<Reference> root = referenceOf(data, trailer, find(entries, "/Root"));
    if (!root)
        fail(QStringLiteral("part %1 has no /Root").arg(partNumber));
    part.root = *root;
    // /Info is optional, but when present it must be a reference.
    if (const Entry* info = find(entries, "/Info")) {
        part.info = referenceOf(data, trailer, info);
        if (!part.info)
            fail(QStringLiteral("part %1 has a broken /Info").arg(partNumber));
    }

    // The objects in file order; each runs up to the next one.
    std::vector<std::pair<qsizetype, qint64>> byOffset;
    // From 1, object 0 being the free list's head.
    for (qint64 n = 1; n < part.size; ++n) {
        const qsizetype offset = part.offsets[static_cast<std::size_t>(n)];
        if (offset >= 0)
            byOffset.emplace_back(offset, n);
    }
    if (byOffset.empty())
        fail(QStringLiteral("part %1 has no objects").arg(partNumber));
    // Pairs sort by offset first, so objects come in file order.
    std::sort(byOffset.begin(), byOffset.end());
    part.headerEnd = byOffset.front().first;
    // An offset under 5 would fall inside the "%PDF-" prefix; no object may reach the table.
    if (part.headerEnd < 5 || byOffset.back().first >= part.xrefAt)
        fail(QStringLiteral("part %1 has objects outside the file").arg(partNumber));
    part.indexOf.assign(static_cast<std::size_t>(part.size), 0);
    part.objects.reserve(byOffset.size());
    for (std::size_t i = 0; i < byOffset.size(); ++i) {
        PartObject o;
        o.number = byOffset[i].second;
        o.begin = byOffset[i].first;
        // An object runs to the next object's offset and the last one to the table, so bytes
        // between objects travel with the one before.
        o.end = i + 1 < byOffset.size() ? byOffset[i + 1].first : part.xrefAt;
        // Equal offsets leave an empty range.
        if (o.end <= o.begin)
            fail(QStringLiteral("part %1 has two objects at one place").arg(partNumber));
        readObject(part, o);
        part.indexOf[static_cast<std::size_t>(o.number)] = part.objects.size();
        part.objects.push_back(std::move(o));
    }
    for (const PartObject& o : part.objects) {
        // Every reference must name an object of this part, or renumbering
        // would point it into another one.
        for (std::size_t i = 3; i + 2 < o.bodyEnd; ++i) {
            // Each number, number, R triple in a body must name 1 to /Size - 1; body tokens start
            // at index 3.
            if (!isWord(data, o.tokens[i + 2], "R"))
                continue;
            const std::optional<qint64> n = unsignedOf(data, o.tokens[i]);
            if (n && unsignedOf(data, o.tokens[i + 1]) && (*n <= 0 || *n >= part.size))
                fail(QStringLiteral("part %1 refers to object %2, which it does not have").arg(partNumber).arg(*n));
        }
    }

    // The lookup is made only for its check, which throws when /Info names no object of this part.
    if (part.info)
        part.object(part.info->number); // the document info is one of its objects

    // The page tree's root, through the catalog.
    const PartObject& catalog = part.object(part.root.number);
    // Index 3 is the first body token, which must open the catalog's dictionary.
    const std::vector<Entry> catalogEntries = entriesOf(data, catalog.tokens, 3);
    const std::optional<Reference> pages = referenceOf(data, catalog.tokens, find(catalogEntries, "/Pages"));
    if (!pages)
        fail(QStringLiteral("part %1 has no page tree").arg(partNumber));
    part.pagesRoot = pages->number;
    const PartObject& tree = part.object(part.pagesRoot);
    const std::vector<Entry> treeEntries = entriesOf(data, tree.tokens, 3);
    const Entry* type = find(treeEntries, "/Type");
    const Entry* kids = find(treeEntries, "/Kids");
    const Entry* count = find(treeEntries, "/Count");
    // The root must be /Type /Pages with a /Kids array, a /Count of one number and no /Parent,
    // since a later part's root is given one when joined.
    if (!type || textOf(data, tree.tokens[type->first]) != "/Pages" || !kids
        || tree.tokens[kids->first].kind != Token::ArrayOpen || !count || count->last - count->first != 1
        || !unsignedOf(data, tree.tokens[count->first]) || find(treeEntries, "/Parent"))
        fail(QStringLiteral("part %1 has a page tree the joiner does not take").arg(partNumber));
    part.pageCount = *unsignedOf(data, tree.tokens[count->first]);
}

struct Edit {
    qsizetype begin = 0; // replaces the part's bytes [begin, end)
    qsizetype end = 0;
    QByteArray text;
};

QByteArray referenceText(qint64 number, qint64 generation)
{
    return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " R";
}

// Qt names a font subset "Q" and five letters from its descriptor's object
// number; subsets in one file need names of their own, so a renumbered
// descriptor takes the letters of its new number.
QByteArray subsetTag(qint64 number)
{
    // Digits in base 26, lowest first, after Q: number 27 gives B, B, then A three times, so
    // "QBBAAA"; numbers 26^5 apart share a tag.
    QByteArray tag("Q");
    for (int i = 0; i < 5; ++i) {
        tag += char('A' + number % 26);
        number /= 26;
    }
    return tag;
}

bool isSubsetName(QByteArrayView name)
{
    // A slash, six capital letters and '+', as in "/ABCDEF+Font"; the six letters are what
    // subsetTag's output replaces.
    if (name.size() < 8 || name[0] != '/' || name[7] != '+')
        return false;
    for (qsizetype i = 1; i < 7; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

void appendPadded(QByteArray& out, qint64 value, qsizetype width)
{
    // Zeros on the left up to width: 1234 at width 10 gives "0000001234"; longer numbers are not
    // cut.
    const QByteArray digits = QByteArray::number(value);
    out.append(std::max<qsizetype>(0, width - digits.size()), '0');
    out.append(digits);
}

} // namespace

bool joinPdfParts(const QList<QByteArray>& parts, QByteArray& joined, QString* reason)
{
    try {
        if (parts.isEmpty())
            fail(QStringLiteral("nothing to join"));
        std::vector<Part> read(static_cast<std::size_t>(parts.size()));
        // Counts object 0 once for the whole output; each part's own object 0 is dropped.
        qint64 objects = 1; // object 0 heads the free list
        qint64 pages = 0;
        for (std::size_t k = 0; k < read.size(); ++k) {
            Part& part = read[k];
            part.data = QByteArrayView(parts[static_cast<qsizetype>(k)]);
            readTable(part, static_cast<int>(k) + 1);
            // E.g. a first part of /Size 10 gets shift 0 and brings objects to 10; a second part
            // gets shift 9, so its object 1 becomes 10.
            part.shift = objects - 1;
            objects += part.size - 1;
            pages += part.pageCount;
            if (objects > kMaxObjects || pages > kMaxObjects)
                fail(QStringLiteral("the parts hold too many objects"));
        }

        const Part& first = read.front();
        // The first part's shift is 0, so its tree root keeps its number in the output.
        const Reference firstRoot{first.pagesRoot, first.generations[static_cast<std::size_t>(first.pagesRoot)]};
        QByteArray out;
        qsizetype total = 0;
        for (const QByteArray& p : parts)
            total += p.size();
        // Room for all parts plus 20 bytes per table entry and the trailer.
        out.reserve(total + objects * 20 + 256);
        // Only the first part's header, up to its first object, is kept.
        out.append(first.data.first(first.headerEnd));
        // Numbers no part uses stay -1 and are written as free entries with generation 65535.
        std::vector<qsizetype> offsets(static_cast<std::size_t>(objects), -1);
        std::vector<qint64> generations(static_cast<std::size_t>(objects), 65535);
        std::vector<Edit> edits;
        for (std::size_t k = 0; k < read.size(); ++k) {
            const Part& part = read[k];
            const QByteArrayView data = part.data;
            for (const PartObject& o : part.objects) {
                edits.clear();
                const auto newNumber = [&part](qint64 n) { return n + part.shift; };
                const std::vector<Token>& t = o.tokens;
                // The first part keeps its numbers, so it gets no renumbering edits.
                if (part.shift != 0) {
                    edits.push_back({t[0].begin, t[0].end, QByteArray::number(newNumber(o.number))});
                    // Only the number of each reference is replaced, its generation kept; skipping
                    // two tokens after a match stops the generation and R from starting another
                    // triple.
                    for (std::size_t i = 3; i + 2 < o.bodyEnd; ++i) {
                        if (isWord(data, t[i + 2], "R") && unsignedOf(data, t[i]) && unsignedOf(data, t[i + 1])) {
                            edits.push_back({t[i].begin, t[i].end, QByteArray::number(newNumber(*unsignedOf(data, t[i])))});
                            i += 2;
                        }
                    }
                }
                // tokens[3] exists because readObject refuses an empty body.
                const bool isDict = t[3].kind == Token::DictOpen;
                if (isDict && o.number == part.pagesRoot) {
                    const std::vector<Entry> entries = entriesOf(data, t, 3);
                    if (k == 0) {
                        // The later parts' trees become kids of the first one.
                        const Entry* kids = find(entries, "/Kids");
                        const Entry* count = find(entries, "/Count");
                        QByteArray more;
                        for (std::size_t j = 1; j < read.size(); ++j) {
                            const Part& later = read[j];
                            more += ' ' + referenceText(later.pagesRoot + later.shift,
                                                  later.generations[static_cast<std::size_t>(later.pagesRoot)]);
                            more += '\n';
                        }
                        // readTable checked /Kids and /Count, so both entries exist; the new kids
                        // go just before the ']' closing /Kids, and /Count becomes the page total
                        // of every part.
                        const qsizetype close = t[kids->last - 1].begin;
                        edits.push_back({close, close, more});
                        edits.push_back({t[count->first].begin, t[count->first].end, QByteArray::number(pages)});
                    } else {
                        // Right after "<<"; readTable made sure this root had no /Parent, and
                        // references come later in the body, so this edit overlaps none.
                        const qsizetype open = t[3].end;
                        edits.push_back({open, open, "\n/Parent " + referenceText(firstRoot.number, firstRoot.generation)});
                    }
                } else if (isDict && part.shift != 0) {
                    // Renamed subsets in shifted parts: the six letters after the slash take the
                    // tag of the descriptor's new number.
                    const std::vector<Entry> entries = entriesOf(data, t, 3);
                    const Entry* type = find(entries, "/Type");
                    const Entry* name = find(entries, "/FontName");
                    if (type && textOf(data, t[type->first]) == "/FontDescriptor" && name
                        && t[name->first].kind == Token::Name && isSubsetName(textOf(data, t[name->first]))) {
                        const qsizetype at = t[name->first].begin + 1;
                        edits.push_back({at, at + 6, subsetTag(newNumber(o.number))});
                    }
                }
                // The copy below walks forward through the object's bytes, so edits must come in
                // rising order of position.
                std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
                const std::size_t n = static_cast<std::size_t>(newNumber(o.number));
                // The object's new offset and its own generation go into the new table under its
                // new number.
                offsets[n] = out.size();
                generations[n] = part.generations[static_cast<std::size_t>(o.number)];
                qsizetype pos = o.begin;
                for (const Edit& e : edits) {
                    out.append(data.sliced(pos, e.begin - pos));
                    out.append(e.text);
                    pos = e.end;
                }
                out.append(data.sliced(pos, o.end - pos));
            }
        }
        // The table must start on a line of its own.
        if (!out.endsWith('\n'))
            out.append('\n');

        const qsizetype xref = out.size();
        // One subsection from 0 covering every number of the joined file.
        out.append("xref\n0 " + QByteArray::number(objects) + '\n');
        for (std::size_t n = 0; n < offsets.size(); ++n) {
            // Each entry exactly 20 bytes: offset, generation, n or f, and a
            // two-byte end of line.
            if (offsets[n] < 0) {
                out.append("0000000000 65535 f \n");
            } else {
                appendPadded(out, offsets[n], 10);
                out.append(' ');
                appendPadded(out, generations[n], 5);
                out.append(" n \n");
            }
        }
        // The trailer names the first part's catalog and info; those of later parts are still
        // copied, but the trailer names none of them.
        out.append("trailer\n<<\n/Size " + QByteArray::number(objects) + '\n');
        if (first.info)
            out.append("/Info " + referenceText(first.info->number, first.info->generation) + '\n');
        out.append("/Root " + referenceText(first.root.number, first.root.generation) + "\n>>\nstartxref\n");
        out.append(QByteArray::number(xref) + "\n%%EOF\n");
        joined = std::move(out);
        return true;
    } catch (const BadPart& bad) {
        if (reason)
            *reason = bad.why;
        return false;
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = QStringLiteral("out of memory");
        return false;
    }
}
