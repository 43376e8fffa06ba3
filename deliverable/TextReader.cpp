#include "deliverable/TextReader.h"

#include "records/BusyScope.h"
#include "records/VantrelError.h"
#include "records/WellTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr char kQuote = '"';
constexpr qsizetype kNotSearched = TRecordSplitter::kNotSearched;

// Outside a quoted section, a quote opens one only when another quote
// follows on its line, or, at the start of a field, anywhere later. Any
// other quote is an ordinary character (inch marks: 6" casing).
bool opensQuotedSection(QByteArrayView t, qsizetype i, bool atFieldStart, qsizetype& lastQuote)
{
    if (atFieldStart) {
        if (lastQuote == kNotSearched)
            lastQuote = t.lastIndexOf(kQuote);
        return lastQuote > i;
    }
    for (qsizetype j = i + 1; j < t.size(); ++j) {
        if (t[j] == kQuote)
            return true;
        if (t[j] == '\n')
            return false;
    }
    return false;
}

bool isBlank(QByteArrayView v)
{
    return trimControls(v).isEmpty();
}

// Reduces every run of two or more quotes to one.
QByteArrayView reduceQuoteRuns(QByteArrayView v, std::string& scratch)
{
    bool hasRun = false;
    for (qsizetype i = 1; i < v.size(); ++i)
        if (v[i] == kQuote && v[i - 1] == kQuote) {
            hasRun = true;
            break;
        }
    if (!hasRun)
        return v;
    scratch.clear();
    for (qsizetype i = 0; i < v.size(); ++i)
        if (!(v[i] == kQuote && i > 0 && v[i - 1] == kQuote))
            scratch.push_back(v[i]);
    return QByteArrayView(scratch.data(), static_cast<qsizetype>(scratch.size()));
}

bool parsePositive(QByteArrayView s, int& out)
{
    if (s.isEmpty() || s.size() > 9)
        return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}
} // namespace

TRecordSplitter::TRecordSplitter(QByteArrayView text, char delimiter) : m_text(text), m_delimiter(delimiter) {}

bool TRecordSplitter::next(RecordSpan& record)
{
    const QByteArrayView t = m_text;
    const qsizetype n = t.size();
    const char* base = t.data();
    while (m_pos < n) {
        const qsizetype start = m_pos;
        qsizetype stop = n;
        qsizetype next = n;
        // Outside a quoted section only line feeds and quotes matter, inside
        // one only quotes: jump between them.
        qsizetype i = start;
        bool quoted = false; // line feeds can only hide in quoted sections
        for (;;) {
            const auto* lf = static_cast<const char*>(std::memchr(base + i, '\n', size_t(n - i)));
            const qsizetype lineEnd = lf ? lf - base : n;
            const auto* quote = static_cast<const char*>(std::memchr(base + i, kQuote, size_t(lineEnd - i)));
            if (!quote) {
                if (lf) {
                    stop = (lineEnd > start && t[lineEnd - 1] == '\r') ? lineEnd - 1 : lineEnd;
                    next = lineEnd + 1;
                }
                break;
            }
            const qsizetype q = quote - base;
            const bool fieldStart = q == start || t[q - 1] == m_delimiter;
            if (!opensQuotedSection(t, q, fieldStart, m_lastQuote)) {
                i = q + 1;
                continue;
            }
            // Inside: a doubled quote keeps the section open, a single one closes it.
            quoted = true;
            qsizetype j = q + 1;
            bool closed = false;
            while (j < n) {
                const auto* c = static_cast<const char*>(std::memchr(base + j, kQuote, size_t(n - j)));
                if (!c)
                    break;
                const qsizetype at = c - base;
                if (at + 1 < n && t[at + 1] == kQuote) {
                    j = at + 2;
                    continue;
                }
                j = at + 1;
                closed = true;
                break;
            }
            if (!closed)
                break; // the record runs to the end of the text
            i = j;
        }
        const QByteArrayView text = t.sliced(start, stop - start);
        const int line = m_line;
        if (quoted)
            m_line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        ++m_line;
        m_pos = next;
        if (!isBlank(text)) {
            record = {start, stop - start, line};
            return true;
        }
    }
    return false;
}

std::vector<RecordSpan> SplitRecords(QByteArrayView t, char delimiter)
{
    std::vector<RecordSpan> out;
    TRecordSplitter splitter(t, delimiter);
    RecordSpan record;
    while (splitter.next(record))
        out.push_back(record);
    return out;
}

void SplitFields(QByteArrayView r, char d, std::vector<FieldSpan>& fields)
{
    fields.clear();
    const qsizetype len = r.size();
    if (len > 0 && d != kQuote && !std::memchr(r.data(), kQuote, size_t(len))) {
        // Without quotes the splitter's rules come down to cutting at every
        // delimiter, with an empty last field after a final delimiter.
        qsizetype s = 0;
        for (;;) {
            const auto* hit = static_cast<const char*>(std::memchr(r.data() + s, d, size_t(len - s)));
            const qsizetype e = hit ? hit - r.data() : len;
            fields.push_back({s, e - 1});
            if (!hit)
                break;
            s = e + 1;
            if (s == len) {
                fields.push_back({len, len - 1});
                break;
            }
        }
        return;
    }
    qsizetype lastQuote = kNotSearched;
    bool inside = false;
    bool secondOfPair = false;
    qsizetype s = 0;
    for (qsizetype i = 0; i < len; ++i) {
        const char c = r[i];
        if (c == kQuote) {
            if (inside) {
                if (secondOfPair)
                    secondOfPair = false;
                else if (i + 1 < len && r[i + 1] == kQuote)
                    secondOfPair = true;
                else
                    inside = false;
            } else {
                inside = opensQuotedSection(r, i, i == 0 || r[i - 1] == d, lastQuote);
            }
        }
        const bool last = i == len - 1;
        if ((c == d && !inside) || last) {
            const qsizetype e = last ? (c == d ? i - 1 : i) : i - 1;
            const qsizetype start = s + ((s < len && (r[s] == kQuote || r[s] == d)) ? 1 : 0);
            const qsizetype end = e - ((e >= 0 && r[e] == kQuote) ? 1 : 0);
            fields.push_back({start, end});
            s = e + 1;
            if (s < len && r[s] == d)
                ++s;
        }
    }
    if (len > 0 && r[len - 1] == d)
        fields.push_back({len, len - 1});
}

TSMImportFromText::TSMImportFromText(TWellTable& dataSet, bool fixed)
    : DataSet(dataSet), Fixed(fixed), m_dateOrder(RegionalDateOrder(dataSet.regional()))
{
}

void TSMImportFromText::setFieldDelimiter(TSMIFieldDelimiter delimiter, char custom)
{
    m_delimiter = delimiter;
    switch (delimiter) {
    case fdNone: m_delimiterChar = 0; break;
    case fdCustom: m_delimiterChar = custom; break;
    case fdTab: m_delimiterChar = '\t'; break;
    case fdSemicolon: m_delimiterChar = ';'; break;
    case fdComma: m_delimiterChar = ','; break;
    case fdSpace: m_delimiterChar = ' '; break;
    }
}

std::vector<TSMImportFromText::Mapping> TSMImportFromText::prepareMappings() const
{
    std::vector<Mapping> maps;
    for (const QByteArray& line : Mappings) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArrayView expr = trimControls(QByteArrayView(line).sliced(eq + 1));
        if (expr.isEmpty())
            continue;
        Mapping m;
        m.name = line.left(eq);
        m.field = DataSet.FindField(m.name);
        if (expr.size() > 4 && equalsIgnoringAsciiCase(expr.first(4), "Text")) {
            const QByteArrayView range = expr.sliced(4);
            const qsizetype dash = range.indexOf('-');
            if (dash < 0 || !parsePositive(range.first(dash), m.from) || !parsePositive(range.sliced(dash + 1), m.to))
                continue;
            m.fixedColumns = true;
        } else if (expr.size() > 5 && equalsIgnoringAsciiCase(expr.first(5), "Field")) {
            if (!parsePositive(expr.sliced(5), m.from))
                continue;
        } else {
            continue;
        }
        maps.push_back(m);
    }
    return maps;
}

void TSMImportFromText::ReadFromText(const QByteArray& raw)
{
    ReadFromDecodedText(decodeDeliverableText(raw));
}

void TSMImportFromText::ReadFromDecodedText(const QByteArray& text)
{
    BusyScope busy;
    m_leftOut.clear();
    m_cut.clear();
    m_leftOutCount = m_cutCount = 0;
    m_stored = m_skipped = 0;
    if (StoredLines)
        StoredLines->clear();
    m_currentYear = DataSet.regional().currentYear();
    DataSet.reserve(DataSet.RecordCount() + tableRoomFor(text));
    const std::vector<Mapping> maps = prepareMappings();
    m_scratch.assign(maps.size(), {});
    m_converted.assign(maps.size(), {});
    m_values.assign(maps.size(), {});

    // The grid redraws once at the end, and the table ends on its first record.
    const TDisabledControls controls(DataSet);
    struct ToFirst {
        TWellTable& table;
        ~ToFirst()
        {
            try {
                table.First();
            } catch (const EVantrelError&) {
                table.Cancel();
            }
        }
    } const toFirst{DataSet};

    // Records are taken one at a time: a list of them all would cost more
    // than the text itself when the lines are short.
    TRecordSplitter splitter(text, m_delimiterChar);
    RecordSpan span;
    int recordNo = 0;
    while (splitter.next(span)) {
        ++recordNo;
        readRecord(QByteArrayView(text).sliced(span.start, span.length), span, recordNo, maps);
    }
}

int TSMImportFromText::tableRoomFor(QByteArrayView text)
{
    // A record ends at a line feed, so there are at most one more records
    // than line feeds. Never more room than twice the text, though: a text
    // of short lines the table refuses must not claim memory for records it
    // never stores, and a valid one that is denser than that lets the table
    // grow as it goes.
    qsizetype lineFeeds = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!p)
            break;
        ++lineFeeds;
        ++p;
    }
    const qsizetype byText = 2 * text.size() / qsizetype(TRecordStore::kSlotBytes);
    return static_cast<int>(std::min({lineFeeds + 1, byText, qsizetype(INT_MAX / 2)}));
}

void TSMImportFromText::readRecord(QByteArrayView record, const RecordSpan& span, int recordNo,
                                   const std::vector<Mapping>& maps)
{
    try {
        if (!Fixed)
            SplitFields(record, m_delimiterChar, m_fields);
        const int currentYear = m_currentYear;
        for (size_t k = 0; k < maps.size(); ++k) {
            const Mapping& m = maps[k];
            QByteArrayView v;
            if (m.fixedColumns) {
                const qsizetype from = m.from - 1;
                if (from < record.size() && m.to >= m.from)
                    v = record.sliced(from, std::min<qsizetype>(m.to - m.from + 1, record.size() - from));
            } else if (m.from >= 1 && static_cast<size_t>(m.from) <= m_fields.size()) {
                const FieldSpan f = m_fields[static_cast<size_t>(m.from - 1)];
                if (f.start <= f.end && f.end < record.size())
                    v = record.sliced(f.start, f.end - f.start + 1);
            }
            if (!v.isEmpty() && v.back() == m_delimiterChar && m_delimiterChar != 0)
                v.chop(1);
            v = reduceQuoteRuns(v, m_scratch[k]);
            if (OnParsedValue)
                OnParsedValue(*this, m.field, v);
            v = trimControls(v);

            Value& out = m_values[k];
            out = Value{};
            if (v.isEmpty() || !m.field) {
                out.kind = v.isEmpty() ? Value::Null : Value::Text;
                out.text = v;
                continue;
            }
            out.kind = Value::Text;
            out.text = v;
            const FieldDef& def = m.field->def();
            if (def.type == FieldType::Date) {
                if (equalsIgnoringAsciiCase(v, def.name)) {
                    out.kind = Value::Null;
                } else {
                    QDate date;
                    const IsoDateResult iso = recognizeIsoDate(v, date);
                    if (iso == IsoDateResult::Invalid)
                        throw EVantrelError(QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(v)));
                    if (iso == IsoDateResult::NotIso) {
                        if (const auto d = RecognizeDate(v, m_dateOrder, currentYear))
                            date = *d;
                    }
                    if (date.isValid()) {
                        out.kind = Value::Date;
                        out.date = date;
                    }
                }
            } else if (def.type == FieldType::Float) {
                PreparedNumber p = PrepareNumberText(v, def.name);
                if (p.kind == PreparedNumber::Number) {
                    out.kind = Value::Number;
                    out.number = p.value;
                } else if (p.kind == PreparedNumber::Null) {
                    out.kind = Value::Null;
                } else {
                    m_converted[k] = std::move(p.text);
                    out.text = m_converted[k];
                }
            }
        }
        // Skip rule: a record counts when some value, as text, is neither empty nor "0".
        const bool anyValue = std::any_of(m_values.begin(), m_values.end(), [](const Value& val) {
            switch (val.kind) {
            case Value::Null: return false;
            case Value::Date: return true;
            case Value::Number: return val.number != 0;
            case Value::Text: return !val.text.isEmpty() && val.text != "0";
            }
            return false;
        });
        if (!anyValue) {
            ++m_skipped;
            return;
        }

        DataSet.Append();
        m_pendingCuts.clear();
        qsizetype pendingCutCount = 0;
        for (size_t k = 0; k < maps.size(); ++k) {
            TWellField* field = maps[k].field;
            if (!field)
                continue;
            const Value& val = m_values[k];
            switch (val.kind) {
            case Value::Null: field->Clear(); break;
            case Value::Date: field->SetAsDate(val.date); break;
            case Value::Number: field->SetAsFloat(val.number); break;
            case Value::Text:
                if (val.text.isEmpty()) {
                    field->Clear();
                    break;
                }
                if (field->def().type == FieldType::Text && val.text.size() > field->def().size) {
                    ++pendingCutCount;
                    if (m_cut.size() + m_pendingCuts.size() < kKeptDetails)
                        m_pendingCuts.push_back({recordNo, span.line, field->FieldName(), val.text.toByteArray()});
                }
                field->SetAsString(val.text);
                break;
            }
        }
        DataSet.Post();
        ++m_stored;
        if (StoredLines)
            StoredLines->push_back(span.line);
        m_cutCount += pendingCutCount;
        m_cut.insert(m_cut.end(), m_pendingCuts.begin(), m_pendingCuts.end());
    } catch (const EVantrelError& e) {
        DataSet.Cancel();
        ++m_leftOutCount;
        if (m_leftOut.size() < kKeptDetails)
            m_leftOut.push_back({recordNo, span.line, e.message()});
    }
}
