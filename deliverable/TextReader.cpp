/*
 * Reads delimited or fixed-column well text into a TWellTable, one table record per non-blank text
 * record. Records are cut by TRecordSplitter, which keeps line feeds inside quoted sections. Each
 * record's mapped values come either from SplitFields or from column ranges. convertRecord turns
 * every value into Null, Text, Number or Date. A record is then stored through Append and Post, or
 * packed and appended in runs when every field is mapped. Large texts are read by two threads: a
 * worker splits and converts batches, the calling thread converts too, and it alone stores the
 * batches in record order. Counters and capped detail lists report stored, skipped, refused and
 * cut values.
 */
#include "deliverable/TextReader.h"

#include "records/BusyScope.h"
#include "records/VantrelError.h"
#include "records/WellTable.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <climits>
#include <cstring>

namespace {
constexpr char kQuote = '"';
// Marks the last quote of the text as not looked up yet; the search then runs once per text and
// its result is reused.
constexpr qsizetype kNotSearched = TRecordSplitter::kNotSearched;

// Outside a quoted section, a quote opens one only when another quote
// follows on its line, or, at the start of a field, anywhere later. Any
// other quote is an ordinary character (inch marks: 6" casing).
bool opensQuotedSection(QByteArrayView t, qsizetype i, bool atFieldStart, qsizetype& lastQuote)
{
    // At a field start, any later quote in the whole text opens a section, even one on a later
    // line, so a field may span lines; lastQuote keeps the one search.
    if (atFieldStart) {
        if (lastQuote == kNotSearched)
            lastQuote = t.lastIndexOf(kQuote);
        return lastQuote > i;
    }
    // Elsewhere only a quote before the line's end opens, so in `6" casing` with no other quote on
    // the line the mark stays literal.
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
    // Blank means only bytes 00..20, so a line holding just a carriage return or spaces is no
    // record.
    return trimControls(v).isEmpty();
}

// Reduces every run of two or more quotes to one.
QByteArrayView reduceQuoteRuns(QByteArrayView v, std::string& scratch)
{
    // Scans first, so that a value without a doubled quote comes back as the same view and nothing
    // is copied.
    bool hasRun = false;
    for (qsizetype i = 1; i < v.size(); ++i)
        if (v[i] == kQuote && v[i - 1] == kQuote) {
            hasRun = true;
            break;
        }
    if (!hasRun)
        return v;
    // The result lives in scratch and stays valid until scratch is used again; convertRecord gives
    // each mapping its own. For example `a""""b` becomes `a"b`.
    scratch.clear();
    for (qsizetype i = 0; i < v.size(); ++i)
        if (!(v[i] == kQuote && i > 0 && v[i - 1] == kQuote))
            scratch.push_back(v[i]);
    return QByteArrayView(scratch.data(), static_cast<qsizetype>(scratch.size()));
}

bool parsePositive(QByteArrayView s, int& out)
{
    // Accepts 1 to 9 digits without a sign, so the value fits in an int; "0" passes too.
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

// Only a view is kept, so the text must stay alive for as long as next is called.
TRecordSplitter::TRecordSplitter(QByteArrayView text, char delimiter) : m_text(text), m_delimiter(delimiter) {}

bool TRecordSplitter::next(RecordSpan& record)
{
    const QByteArrayView t = m_text;
    const qsizetype n = t.size();
    const char* base = t.data();
    // Each pass finds one record. Blank records are consumed, with their lines counted, and the
    // loop goes on, so false comes only at the end of the text.
    while (m_pos < n) {
        const qsizetype start = m_pos;
        qsizetype stop = n;
        qsizetype next = n;
        // Outside a quoted section only line feeds and quotes matter, inside
        // one only quotes: jump between them.
        qsizetype i = start;
        bool quoted = false; // line feeds can only hide in quoted sections
        for (;;) {
            // The quote search stops at the line's end, so a quote on a later line cannot hold the
            // record open.
            const auto* lf = static_cast<const char*>(std::memchr(base + i, '\n', size_t(n - i)));
            const qsizetype lineEnd = lf ? lf - base : n;
            const auto* quote = static_cast<const char*>(std::memchr(base + i, kQuote, size_t(lineEnd - i)));
            if (!quote) {
                if (lf) {
                    // The record ends before the line feed, and before a carriage return just
                    // ahead of it; next resumes after the line feed. Without a line feed, stop and
                    // next stay at the text's end.
                    stop = (lineEnd > start && t[lineEnd - 1] == '\r') ? lineEnd - 1 : lineEnd;
                    next = lineEnd + 1;
                }
                break;
            }
            const qsizetype q = quote - base;
            // A quote is at a field start when it begins the record or follows the delimiter.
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
            // An unclosed section runs the record to the end of the text, with stop and next both
            // n.
            if (!closed)
                break; // the record runs to the end of the text
            // The search for the line's end goes on after the closing quote, past any line feeds
            // the section hid.
            i = j;
        }
        const QByteArrayView text = t.sliced(start, stop - start);
        const int line = m_line;
        // The record's line is that of its first line. Line feeds inside quoted sections still
        // advance the counter: with `a,"b\nc",d\ne` the record "e" gets the first record's line
        // plus two.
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

// Collects every span at once; the reader itself takes records one at a time through the splitter.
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
    // Fields are inclusive index pairs into r. An empty field has start one past end, for example
    // {len, len-1}.
    fields.clear();
    const qsizetype len = r.size();
    // Fast path: "a,,b" gives {0,0}, {2,1}, {3,3}, and "a," gives {0,0}, {2,1}.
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
    // secondOfPair marks the second quote of a doubled pair, so that it neither closes the section
    // nor starts another pair.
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
                // Opens by the splitter's own rule; lastQuote is searched at most once per record.
                inside = opensQuotedSection(r, i, i == 0 || r[i - 1] == d, lastQuote);
            }
        }
        const bool last = i == len - 1;
        if ((c == d && !inside) || last) {
            const qsizetype e = last ? (c == d ? i - 1 : i) : i - 1;
            // One leading quote or delimiter is skipped and one trailing quote is dropped. For
            // example `"x,y",z` gives x,y and z. Doubled quotes inside stay and are reduced later
            // by reduceQuoteRuns.
            const qsizetype start = s + ((s < len && (r[s] == kQuote || r[s] == d)) ? 1 : 0);
            const qsizetype end = e - ((e >= 0 && r[e] == kQuote) ? 1 : 0);
            fields.push_back({start, end});
            s = e + 1;
            if (s < len && r[s] == d)
                ++s;
        }
    }
    // A final delimiter gives an empty last field, as in the fast path.
    if (len > 0 && r[len - 1] == d)
        fields.push_back({len, len - 1});
}

// The date order is taken once, from the table's regional settings, when the reader is built.
TSMImportFromText::TSMImportFromText(TWellTable& dataSet, bool fixed)
    : DataSet(dataSet), Fixed(fixed), m_dateOrder(RegionalDateOrder(dataSet.regional()))
{
}

void TSMImportFromText::setFieldDelimiter(TSMIFieldDelimiter delimiter, char custom)
{
    m_delimiter = delimiter;
    switch (delimiter) {
    // fdNone leaves the delimiter at 0; convertRecord's trailing-delimiter chop ignores a 0
    // delimiter.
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
    // Each line reads Name=TextA-B (1-based, inclusive columns) or Name=FieldN (a 1-based field);
    // the keyword's letter case is ignored. Any other line is dropped without a word, and so is a
    // bad range. For example "Depth=Text11-18" gives from 11 and to 18.
    std::vector<Mapping> maps;
    for (const QByteArray& line : Mappings) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArrayView expr = trimControls(QByteArrayView(line).sliced(eq + 1));
        if (expr.isEmpty())
            continue;
        Mapping m;
        // The name is looked up untrimmed. An unknown name leaves field null; its value is still
        // read, counts for the skip rule, and is never stored.
        m.name = line.left(eq);
        m.field = DataSet.FindField(m.name);
        if (m.field)
            m.fieldName = QByteArrayView(m.field->def().name);
        if (expr.size() > 4 && equalsIgnoringAsciiCase(expr.first(4), "Text")) {
            const QByteArrayView range = expr.sliced(4);
            const qsizetype dash = range.indexOf('-');
            // A dash and digits on both sides are required, so "Text5" alone is dropped.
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
    // All counters and detail lists are reset, so they describe this text only. StoredLines, when
    // set, receives each stored record's line in store order.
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
    // One scratch and one converted buffer per mapping keep every value's view valid for the whole
    // record.
    m_work.scratch.assign(maps.size(), {});
    m_work.converted.assign(maps.size(), {});
    m_values.assign(maps.size(), {});

    // The grid redraws once at the end, and the table ends on its first record.
    const TDisabledControls controls(DataSet);
    // ToFirst is declared after controls, so it is destroyed first: First runs while the controls
    // are still disabled. A failing First cancels rather than throwing from a destructor.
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

    // readThreaded returns false only when its thread cannot start, before anything is stored, so
    // the sequential read below then covers the whole text.
    if (text.size() >= m_threadedFrom && std::thread::hardware_concurrency() > 1 && readThreaded(text, maps))
        return;
    // Records are taken one at a time: a list of them all would cost more
    // than the text itself when the lines are short.
    TRecordSplitter splitter(text, m_delimiterChar);
    RecordSpan span;
    int recordNo = 0;
    while (splitter.next(span)) {
        // recordNo counts non-blank records from 1, while span.line is the text line the record
        // starts on.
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
    // The cap of twice the text is measured in record slots; the final cap keeps the result an
    // int.
    const qsizetype byText = 2 * text.size() / qsizetype(TRecordStore::kSlotBytes);
    return static_cast<int>(std::min({lineFeeds + 1, byText, qsizetype(INT_MAX / 2)}));
}

void TSMImportFromText::readRecord(QByteArrayView record, const RecordSpan& span, int recordNo,
                                   const std::vector<Mapping>& maps)
{
    bool worthARow = false;
    try {
        // There are three outcomes: refused with its error message, skipped as empty, or stored.
        worthARow = convertRecord(record, maps, m_work, m_values.data());
    } catch (const EVantrelError& e) {
        refuseRecord(recordNo, span.line, e.message());
        return;
    }
    if (!worthARow) {
        ++m_skipped;
        return;
    }
    storeRecord(m_values.data(), maps, recordNo, span.line);
}

bool TSMImportFromText::convertRecord(QByteArrayView record, const std::vector<Mapping>& maps, Converter& work,
                                      Value* out)
{
    // With Fixed set no split is made, and work.fields is left as it was.
    if (!Fixed)
        SplitFields(record, m_delimiterChar, work.fields);
    const int currentYear = m_currentYear;
    for (size_t k = 0; k < maps.size(); ++k) {
        const Mapping& m = maps[k];
        QByteArrayView v;
        if (m.fixedColumns) {
            // Columns are 1-based and the range is cut at the record's end: Text3-5 on "abcdef"
            // gives "cde", and Text3-9 gives "cdef".
            const qsizetype from = m.from - 1;
            if (from < record.size() && m.to >= m.from)
                v = record.sliced(from, std::min<qsizetype>(m.to - m.from + 1, record.size() - from));
        } else if (m.from >= 1 && static_cast<size_t>(m.from) <= work.fields.size()) {
            const FieldSpan f = work.fields[static_cast<size_t>(m.from - 1)];
            // An empty field, whose start lies past its end, leaves v empty.
            if (f.start <= f.end && f.end < record.size())
                v = record.sliced(f.start, f.end - f.start + 1);
        }
        // A trailing delimiter is dropped: Text1-5 on "12.5,7" gives "12.5," and then "12.5".
        if (!v.isEmpty() && v.back() == m_delimiterChar && m_delimiterChar != 0)
            v.chop(1);
        v = reduceQuoteRuns(v, work.scratch[k]);
        // The callback sees the value after quote reduction but before trimming. In a threaded
        // read it is also called from the worker thread.
        if (OnParsedValue)
            OnParsedValue(*this, m.field, v);
        v = trimControls(v);

        Value& value = out[k];
        value = Value{};
        // An unmapped value stays Text only so that it counts for the skip rule.
        if (v.isEmpty() || !m.field) {
            value.kind = v.isEmpty() ? Value::Null : Value::Text;
            value.text = v;
            continue;
        }
        value.kind = Value::Text;
        value.text = v;
        const FieldDef& def = m.field->def();
        if (def.type == FieldType::Date) {
            // A value equal to the field's own name, as in a header row, becomes Null.
            if (equalsIgnoringAsciiCase(v, m.fieldName)) {
                value.kind = Value::Null;
            } else {
                QDate date;
                // ISO forms are tried first, and an ISO-shaped but impossible date refuses the
                // whole record. Other forms use the regional order. An unrecognised value stays
                // Text and later goes to SetAsString.
                const IsoDateResult iso = recognizeIsoDate(v, date);
                if (iso == IsoDateResult::Invalid)
                    throw EVantrelError(QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(v)));
                if (iso == IsoDateResult::NotIso) {
                    if (const auto d = RecognizeDate(v, m_dateOrder, currentYear))
                        date = *d;
                }
                if (date.isValid()) {
                    value.kind = Value::Date;
                    value.date = date;
                }
            }
        } else if (def.type == FieldType::Float) {
            PreparedNumber p = PrepareNumberText(v, m.fieldName);
            if (p.kind == PreparedNumber::Number) {
                value.kind = Value::Number;
                value.number = p.value;
            } else if (p.kind == PreparedNumber::Null) {
                value.kind = Value::Null;
            } else {
                // The prepared text is moved into this mapping's converted buffer, because p dies
                // at the end of this branch and the view must outlive it.
                work.converted[k] = std::move(p.text);
                value.text = work.converted[k];
            }
        }
    }
    // Skip rule: a record counts when some value, as text, is neither empty nor "0".
    return std::any_of(out, out + maps.size(), [](const Value& val) {
        switch (val.kind) {
        case Value::Null: return false;
        case Value::Date: return true;
        case Value::Number: return val.number != 0;
        case Value::Text: return !val.text.isEmpty() && val.text != "0";
        }
        return false;
    });
}

void TSMImportFromText::refuseRecord(int recordNo, int line, const QString& message)
{
    // Cancel discards whatever Append began, so no half-filled record stays in the table.
    DataSet.Cancel();
    ++m_leftOutCount;
    // Every refusal is counted, but details are kept only for the first kKeptDetails.
    if (m_leftOut.size() < kKeptDetails)
        m_leftOut.push_back({recordNo, line, message});
}

void TSMImportFromText::storeRecord(const Value* values, const std::vector<Mapping>& maps, int recordNo, int line)
{
    try {
        DataSet.Append();
        // Cuts wait here until Post succeeds, so a refused record adds neither cut details nor a
        // cut count.
        m_pendingCuts.clear();
        qsizetype pendingCutCount = 0;
        for (size_t k = 0; k < maps.size(); ++k) {
            TWellField* field = maps[k].field;
            if (!field)
                continue;
            const Value& val = values[k];
            switch (val.kind) {
            case Value::Null: field->Clear(); break;
            case Value::Date: field->SetAsDate(val.date); break;
            case Value::Number: field->SetAsFloat(val.number); break;
            case Value::Text:
                if (val.text.isEmpty()) {
                    field->Clear();
                    break;
                }
                // Text longer than a Text field's size counts as a cut; the detail keeps the full
                // text. The cap counts details already kept plus those pending.
                if (field->def().type == FieldType::Text && val.text.size() > field->def().size) {
                    ++pendingCutCount;
                    if (m_cut.size() + m_pendingCuts.size() < kKeptDetails)
                        m_pendingCuts.push_back({recordNo, line, field->FieldName(), val.text.toByteArray()});
                }
                field->SetAsString(val.text);
                break;
            }
        }
        // Post may throw; then the catch refuses the record and the counters below stay untouched.
        DataSet.Post();
        ++m_stored;
        if (StoredLines)
            StoredLines->push_back(line);
        m_cutCount += pendingCutCount;
        m_cut.insert(m_cut.end(), m_pendingCuts.begin(), m_pendingCuts.end());
    } catch (const EVantrelError& e) {
        refuseRecord(recordNo, line, e.message());
    }
}

// A run of records, split by the converting thread and converted by
// whichever thread claims it first; this thread stores batches in order.
// Texts that the conversion changed are held in the batch.
struct TSMImportFromText::Batch {
    struct Record {
        int recordNo;
        int line;
        // Packed: built and checked, its bytes in packed. Store: through
        // Append and Post with its values.
        enum Outcome { Store, Packed, Skip, Refuse } outcome;
        QString message;
        // The record's byte count in packed; packed records lie there back to back in record
        // order.
        std::uint32_t packedSize = 0;
        int cuts = 0; // values the table cuts, for a packed record
    };
    std::vector<RecordSpan> spans;
    int firstRecordNo = 1;
    bool claimed = false;
    bool converted = false;
    std::vector<Record> records;
    // storeBatch walks this in steps of the mapping count, one step per Store record.
    std::vector<Value> values; // the mappings' count per Store record
    // Copies of the values whose text lies outside the source text; Value::heldAt gives each one's
    // offset.
    QByteArray held;
    std::vector<unsigned char> packed;
    std::vector<CutValue> cuts; // of packed records, in order; the first kKeptDetails
};

bool TSMImportFromText::everyFieldMapped(const std::vector<Mapping>& maps) const
{
    // True only when each of the kWellFieldCount fields has some mapping; a field mapped twice
    // changes nothing.
    std::array<bool, kWellFieldCount> mapped{};
    for (const Mapping& m : maps)
        if (m.field)
            mapped[static_cast<std::size_t>(m.field->index())] = true;
    return std::all_of(mapped.begin(), mapped.end(), [](bool b) { return b; });
}

bool TSMImportFromText::packRecordInto(const Value* values, const std::vector<Mapping>& maps, Batch& batch,
                                       int recordNo, int line)
{
    // Every field is mapped, so what Append puts in a new record is
    // overwritten, as the values are set in the mappings' order.
    WellRecord r;
    int cuts = 0;
    const std::size_t cutsBefore = batch.cuts.size();
    for (std::size_t k = 0; k < maps.size(); ++k) {
        const TWellField* field = maps[k].field;
        if (!field)
            continue;
        const int f = field->index();
        const FieldDef& def = kWellFields[static_cast<std::size_t>(f)];
        const Value& val = values[k];
        // An empty text counts as null, as it does in storeRecord's Clear.
        const bool null = val.kind == Value::Null || (val.kind == Value::Text && val.text.isEmpty());
        if (null) {
            r.clear(f);
        } else if (val.kind == Value::Date && def.type == FieldType::Date) {
            r.julianDay = TWellTable::storedJulianDay(val.date);
        } else if (val.kind == Value::Number && def.type == FieldType::Float) {
            r.setMeasurement(f, val.number);
        } else if (val.kind == Value::Text && def.type == FieldType::Text) {
            // setText's true result marks a cut; the detail keeps the untruncated text.
            if (r.setText(f, val.text.data(), static_cast<std::size_t>(val.text.size()))) {
                ++cuts;
                if (batch.cuts.size() < kKeptDetails)
                    batch.cuts.push_back({recordNo, line, field->FieldName(), val.text.toByteArray()});
            }
        } else {
            // A kind that does not fit the field's type, such as unrecognised date text, undoes
            // this record's cuts. The record stays Store and goes through storeRecord.
            batch.cuts.resize(cutsBefore);
            return false;
        }
    }
    try {
        // PostRules and the required-field check run in the converting thread. A failure undoes
        // the cuts and rethrows, and convertBatch marks the record Refuse.
        PostRules(r);
        if (const int missing = TWellTable::missingRequiredField(r); missing >= 0)
            throw EVantrelError(TWellTable::requiredFieldMessage(missing));
    } catch (const EVantrelError&) {
        batch.cuts.resize(cutsBefore);
        throw;
    }
    const std::size_t at = batch.packed.size();
    // Room for the record's packed form: its description is the most of it.
    const std::size_t room = kMaxPackedSize - 0xFFFE + (r.descLen == WellRecord::kNullDesc ? 0 : r.descLen);
    batch.packed.resize(at + room);
    const std::size_t size = packRecord(r, 0, batch.packed.data() + at);
    // The buffer first grows by the room the record may need, then shrinks to the bytes packRecord
    // wrote.
    batch.packed.resize(at + size);
    // This is the record that convertBatch pushed for this span.
    Batch::Record& rec = batch.records.back();
    rec.outcome = Batch::Record::Packed;
    rec.packedSize = static_cast<std::uint32_t>(size);
    rec.cuts = cuts;
    return true;
}

void TSMImportFromText::convertBatch(Batch& batch, const std::vector<Mapping>& maps, Converter& work, bool packed,
                                     QByteArrayView text)
{
    const std::size_t mapCount = maps.size();
    const char* const textBegin = text.data();
    const char* const textEnd = textBegin + text.size();
    batch.records.reserve(batch.spans.size());
    int recordNo = batch.firstRecordNo;
    for (const RecordSpan& span : batch.spans) {
        // Value slots are taken before the outcome is known, and given back below for any record
        // that is not Store.
        const std::size_t first = batch.values.size();
        batch.values.resize(first + mapCount);
        Value* values = batch.values.data() + first;
        // Each record starts as Store. Only a successful pack makes it Packed, so packRecordInto's
        // false result needs no handling here.
        batch.records.push_back({recordNo, span.line, Batch::Record::Store, {}});
        Batch::Record& record = batch.records.back();
        try {
            if (!convertRecord(text.sliced(span.start, span.length), maps, work, values))
                record.outcome = Batch::Record::Skip;
            else if (packed)
                packRecordInto(values, maps, batch, recordNo, span.line);
        } catch (const EVantrelError& e) {
            record.outcome = Batch::Record::Refuse;
            record.message = e.message();
        }
        ++recordNo;
        if (record.outcome != Batch::Record::Store) {
            batch.values.resize(first);
            continue;
        }
        for (std::size_t k = 0; k < mapCount; ++k) {
            Value& v = values[k];
            // A text outside the source lies in a scratch or converted buffer, which the next
            // record overwrites, so it is copied to held. Only the offset is kept, because held
            // may move as it grows.
            if (v.kind == Value::Text && !v.text.isEmpty() && (v.text.data() < textBegin || v.text.data() + v.text.size() > textEnd)) {
                v.heldAt = batch.held.size();
                batch.held.append(v.text);
            }
        }
    }
    // Spans are cleared so the batch can be refilled once it is spent.
    batch.spans.clear();
}

void TSMImportFromText::storeBatch(Batch& batch, const std::vector<Mapping>& maps)
{
    const std::size_t mapCount = maps.size();
    // Packed records go to the table in runs, between the others.
    std::vector<std::uint32_t> sizes;
    std::size_t runFrom = 0;   // the run's first record
    std::size_t packedAt = 0;  // its first byte
    std::size_t cutAt = 0;
    // flush stores the packed records runFrom..to in one appendPacked call. With P P S P P,
    // indices 0-1 go first, then the Store record, then 3-4.
    const auto flush = [&](std::size_t to) {
        while (runFrom < to) {
            sizes.clear();
            for (std::size_t i = runFrom; i < to; ++i)
                sizes.push_back(batch.records[i].packedSize);
            const int before = DataSet.RecordCount();
            QString failure;
            try {
                DataSet.appendPacked(batch.packed.data() + packedAt, sizes.data(), static_cast<int>(sizes.size()));
            } catch (const EVantrelError& e) {
                failure = e.message();
            }
            // The stored count comes from the table, so records appended before a throw are still
            // credited.
            const auto stored = static_cast<std::size_t>(DataSet.RecordCount() - before);
            for (std::size_t i = runFrom; i < runFrom + stored; ++i) {
                const Batch::Record& r = batch.records[i];
                ++m_stored;
                if (StoredLines)
                    StoredLines->push_back(r.line);
                m_cutCount += r.cuts;
                for (int c = 0; c < r.cuts; ++c, ++cutAt)
                    if (cutAt < batch.cuts.size() && m_cut.size() < kKeptDetails)
                        m_cut.push_back(batch.cuts[cutAt]);
                packedAt += r.packedSize;
            }
            runFrom += stored;
            // The record the table refused is left out with appendPacked's message. Its bytes and
            // cuts are skipped so the rest stays aligned, and the loop retries the remainder.
            if (runFrom < to) {
                // The table could not take this one; it is left out, as a failed Post leaves it.
                const Batch::Record& r = batch.records[runFrom];
                refuseRecord(r.recordNo, r.line, failure);
                cutAt += static_cast<std::size_t>(r.cuts);
                packedAt += r.packedSize;
                ++runFrom;
            }
        }
    };
    std::size_t at = 0;
    for (std::size_t i = 0; i < batch.records.size(); ++i) {
        const Batch::Record& record = batch.records[i];
        if (record.outcome == Batch::Record::Packed)
            continue;
        flush(i);
        // The next packed run starts after this record.
        runFrom = i + 1;
        switch (record.outcome) {
        case Batch::Record::Packed: break;
        case Batch::Record::Skip: ++m_skipped; break;
        case Batch::Record::Refuse: refuseRecord(record.recordNo, record.line, record.message); break;
        case Batch::Record::Store: {
            // at advances only for Store records, which matches convertBatch's layout.
            Value* values = batch.values.data() + at;
            for (std::size_t k = 0; k < mapCount; ++k)
                if (values[k].heldAt >= 0)
                    values[k].text = QByteArrayView(batch.held).sliced(values[k].heldAt, values[k].text.size());
            at += mapCount;
            storeRecord(values, maps, record.recordNo, record.line);
            break;
        }
        }
    }
    flush(batch.records.size());
}

// What the threads of a read share, under its mutex.
struct TSMImportFromText::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    // Batches leave only from the front, once converted, so storing follows record order.
    std::deque<std::unique_ptr<Batch>> queue; // in record order, split and not yet stored
    std::vector<std::unique_ptr<Batch>> spent; // stored, for the splitter to fill again
    bool splitDone = false;
    // Set by Joiner; the worker leaves at its next check.
    bool stop = false;
    // The worker's exception; the calling thread rethrows it.
    std::exception_ptr failure;

    // The first batch nobody converts yet, claimed; nullptr when none.
    Batch* claim()
    {
        // The first unclaimed batch is taken, so the earliest records convert first, which is what
        // the in-order storing waits for.
        for (const auto& b : queue)
            if (!b->claimed) {
                b->claimed = true;
                return b.get();
            }
        return nullptr;
    }
    std::size_t unclaimed() const
    {
        return static_cast<std::size_t>(std::count_if(queue.begin(), queue.end(), [](const auto& b) { return !b->claimed; }));
    }
};

bool TSMImportFromText::readThreaded(const QByteArray& text, const std::vector<Mapping>& maps)
{
    constexpr std::size_t kBatchRecords = 4096;
    constexpr std::size_t kBatchesAhead = 6; // bounds the memory the threads run ahead with
    constexpr std::size_t kSplitAhead = 2;   // split batches left for this thread to take
    // Packing requires PostRules and a mapping for every field; otherwise every record goes
    // through Append and Post.
    const bool packed = PostRules && everyFieldMapped(maps);
    Shared shared;

    // Splits batches ahead and converts the first one nobody has claimed.
    const auto work = [&] {
        try {
            // The worker has its own Converter; m_work belongs to the calling thread.
            Converter scratch;
            scratch.scratch.assign(maps.size(), {});
            scratch.converted.assign(maps.size(), {});
            TRecordSplitter splitter(text, m_delimiterChar);
            int recordNo = 1;
            std::unique_lock lock(shared.mutex);
            for (;;) {
                if (shared.stop)
                    break;
                // Splitting comes first while fewer than kSplitAhead batches are unclaimed and the
                // queue is short of kBatchesAhead.
                if (!shared.splitDone && shared.unclaimed() < kSplitAhead && shared.queue.size() < kBatchesAhead) {
                    std::unique_ptr<Batch> batch;
                    // A spent batch is reused and keeps its vectors' capacity.
                    if (!shared.spent.empty()) {
                        batch = std::move(shared.spent.back());
                        shared.spent.pop_back();
                    }
                    // Splitting runs unlocked; only this thread uses the splitter.
                    lock.unlock();
                    if (!batch)
                        batch = std::make_unique<Batch>();
                    batch->spans.reserve(kBatchRecords);
                    RecordSpan span;
                    while (batch->spans.size() < kBatchRecords && splitter.next(span))
                        batch->spans.push_back(span);
                    batch->firstRecordNo = recordNo;
                    recordNo += static_cast<int>(batch->spans.size());
                    // A short batch means the text is exhausted. When the last batch was exactly
                    // full, the next split is empty: it is not queued and it sets splitDone.
                    const bool last = batch->spans.size() < kBatchRecords;
                    lock.lock();
                    if (!batch->spans.empty())
                        shared.queue.push_back(std::move(batch));
                    shared.splitDone = last;
                    shared.changed.notify_all();
                    continue;
                }
                if (Batch* mine = shared.claim()) {
                    lock.unlock();
                    convertBatch(*mine, maps, scratch, packed, text);
                    lock.lock();
                    mine->converted = true;
                    shared.changed.notify_all();
                    continue;
                }
                // With nothing left to split or claim, the worker ends; converted batches still
                // queued are stored by the calling thread.
                if (shared.splitDone)
                    break;
                shared.changed.wait(lock);
            }
        } catch (...) {
            const std::lock_guard lock(shared.mutex);
            // splitDone is set so that the calling thread's wait ends, finds the failure and
            // rethrows it.
            shared.failure = std::current_exception();
            shared.splitDone = true;
            shared.changed.notify_all();
        }
    };

    std::thread splitter;
    try {
        splitter = std::thread(work);
    } catch (const std::system_error&) {
        // Nothing has been stored yet, so the caller reads sequentially.
        return false;
    }
    // However this ends, the other thread is told to stop and is waited for.
    struct Joiner {
        std::thread& thread;
        Shared& shared;
        ~Joiner()
        {
            {
                const std::lock_guard lock(shared.mutex);
                shared.stop = true;
            }
            shared.changed.notify_all();
            thread.join();
        }
    } const joiner{splitter, shared};

    Converter& scratch = m_work;
    for (;;) {
        std::unique_ptr<Batch> batch;
        Batch* mine = nullptr;
        {
            std::unique_lock lock(shared.mutex);
            // Waits for a failure, a converted front batch to store, an unclaimed batch to
            // convert, or the end of all work.
            shared.changed.wait(lock, [&] {
                return shared.failure || (!shared.queue.empty() && shared.queue.front()->converted) ||
                       shared.unclaimed() > 0 || (shared.splitDone && shared.queue.empty());
            });
            if (shared.failure)
                std::rethrow_exception(shared.failure);
            // Storing the front comes before converting, which keeps the order and frees queue
            // room for the worker.
            if (!shared.queue.empty() && shared.queue.front()->converted) {
                batch = std::move(shared.queue.front());
                shared.queue.pop_front();
                shared.changed.notify_all();
            } else if (!(mine = shared.claim())) {
                break; // split, converted and stored, every one
            }
        }
        if (mine) {
            // Rather than wait for the other thread, convert one here.
            convertBatch(*mine, maps, scratch, packed, QByteArrayView(text));
            const std::lock_guard lock(shared.mutex);
            mine->converted = true;
            shared.changed.notify_all();
            continue;
        }
        // Stored outside the lock, so the worker keeps splitting and converting meanwhile.
        storeBatch(*batch, maps);
        // Cleared without giving up capacity, then handed back through spent for the worker to
        // refill.
        batch->records.clear();
        batch->values.clear();
        batch->held.resize(0);
        batch->packed.clear();
        batch->cuts.clear();
        batch->claimed = batch->converted = false;
        const std::lock_guard lock(shared.mutex);
        shared.spent.push_back(std::move(batch));
        shared.changed.notify_all();
    }
    return true;
}
