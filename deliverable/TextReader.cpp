#include "deliverable/TextReader.h"

#include "records/BusyScope.h"
#include "records/VantrelError.h"
#include "records/WellTable.h"

#include <algorithm>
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
    m_work.scratch.assign(maps.size(), {});
    m_work.converted.assign(maps.size(), {});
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

    if (text.size() >= m_threadedFrom && std::thread::hardware_concurrency() > 1 && readThreaded(text, maps))
        return;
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
    bool worthARow = false;
    try {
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
    if (!Fixed)
        SplitFields(record, m_delimiterChar, work.fields);
    const int currentYear = m_currentYear;
    for (size_t k = 0; k < maps.size(); ++k) {
        const Mapping& m = maps[k];
        QByteArrayView v;
        if (m.fixedColumns) {
            const qsizetype from = m.from - 1;
            if (from < record.size() && m.to >= m.from)
                v = record.sliced(from, std::min<qsizetype>(m.to - m.from + 1, record.size() - from));
        } else if (m.from >= 1 && static_cast<size_t>(m.from) <= work.fields.size()) {
            const FieldSpan f = work.fields[static_cast<size_t>(m.from - 1)];
            if (f.start <= f.end && f.end < record.size())
                v = record.sliced(f.start, f.end - f.start + 1);
        }
        if (!v.isEmpty() && v.back() == m_delimiterChar && m_delimiterChar != 0)
            v.chop(1);
        v = reduceQuoteRuns(v, work.scratch[k]);
        if (OnParsedValue)
            OnParsedValue(*this, m.field, v);
        v = trimControls(v);

        Value& value = out[k];
        value = Value{};
        if (v.isEmpty() || !m.field) {
            value.kind = v.isEmpty() ? Value::Null : Value::Text;
            value.text = v;
            continue;
        }
        value.kind = Value::Text;
        value.text = v;
        const FieldDef& def = m.field->def();
        if (def.type == FieldType::Date) {
            if (equalsIgnoringAsciiCase(v, def.name)) {
                value.kind = Value::Null;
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
                    value.kind = Value::Date;
                    value.date = date;
                }
            }
        } else if (def.type == FieldType::Float) {
            PreparedNumber p = PrepareNumberText(v, def.name);
            if (p.kind == PreparedNumber::Number) {
                value.kind = Value::Number;
                value.number = p.value;
            } else if (p.kind == PreparedNumber::Null) {
                value.kind = Value::Null;
            } else {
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
    DataSet.Cancel();
    ++m_leftOutCount;
    if (m_leftOut.size() < kKeptDetails)
        m_leftOut.push_back({recordNo, line, message});
}

void TSMImportFromText::storeRecord(const Value* values, const std::vector<Mapping>& maps, int recordNo, int line)
{
    try {
        DataSet.Append();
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
                if (field->def().type == FieldType::Text && val.text.size() > field->def().size) {
                    ++pendingCutCount;
                    if (m_cut.size() + m_pendingCuts.size() < kKeptDetails)
                        m_pendingCuts.push_back({recordNo, line, field->FieldName(), val.text.toByteArray()});
                }
                field->SetAsString(val.text);
                break;
            }
        }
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

// Records as the converting thread hands them over, a few thousand at a
// time. Texts that the conversion changed are held in the batch.
struct TSMImportFromText::Batch {
    struct Record {
        int recordNo;
        int line;
        enum Outcome { Store, Skip, Refuse } outcome;
        QString message;
    };
    std::vector<Record> records;
    std::vector<Value> values; // the mappings' count per record
    QByteArray held;
};

bool TSMImportFromText::readThreaded(const QByteArray& text, const std::vector<Mapping>& maps)
{
    constexpr std::size_t kBatchRecords = 4096;
    constexpr std::size_t kBatchesAhead = 4; // bounds the memory the converter runs ahead with
    const std::size_t mapCount = maps.size();
    const char* const textBegin = text.constData();
    const char* const textEnd = textBegin + text.size();

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Batch>> ready;
    std::vector<std::unique_ptr<Batch>> spent; // emptied, for the converter to fill again
    bool finished = false;
    bool stop = false;
    std::exception_ptr failure;

    const auto convertAll = [&] {
        try {
            Converter work;
            work.scratch.assign(mapCount, {});
            work.converted.assign(mapCount, {});
            TRecordSplitter splitter(text, m_delimiterChar);
            RecordSpan span;
            int recordNo = 0;
            const auto freshBatch = [&] {
                auto b = std::make_unique<Batch>();
                b->records.reserve(kBatchRecords);
                b->values.reserve(kBatchRecords * mapCount);
                return b;
            };
            auto batch = freshBatch();
            const auto handOver = [&] {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return ready.size() < kBatchesAhead || stop; });
                if (stop)
                    return false;
                ready.push_back(std::move(batch));
                changed.notify_all();
                if (!spent.empty()) {
                    batch = std::move(spent.back());
                    spent.pop_back();
                    lock.unlock();
                } else {
                    lock.unlock();
                    batch = freshBatch();
                }
                return true;
            };
            while (splitter.next(span)) {
                ++recordNo;
                const std::size_t first = batch->values.size();
                batch->values.resize(first + mapCount);
                Value* values = batch->values.data() + first;
                Batch::Record record{recordNo, span.line, Batch::Record::Store, {}};
                try {
                    if (!convertRecord(QByteArrayView(text).sliced(span.start, span.length), maps, work, values))
                        record.outcome = Batch::Record::Skip;
                } catch (const EVantrelError& e) {
                    record.outcome = Batch::Record::Refuse;
                    record.message = e.message();
                }
                if (record.outcome == Batch::Record::Store) {
                    for (std::size_t k = 0; k < mapCount; ++k) {
                        Value& v = values[k];
                        if (v.kind == Value::Text && !v.text.isEmpty()
                            && (v.text.data() < textBegin || v.text.data() + v.text.size() > textEnd)) {
                            v.heldAt = batch->held.size();
                            batch->held.append(v.text);
                        }
                    }
                } else {
                    batch->values.resize(first);
                }
                batch->records.push_back(std::move(record));
                if (batch->records.size() == kBatchRecords && !handOver())
                    return;
            }
            if (!batch->records.empty())
                handOver();
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    };

    std::thread converter;
    try {
        converter = std::thread(convertAll);
    } catch (const std::system_error&) {
        return false;
    }
    // However this ends, the converter is told to stop and is waited for.
    struct Joiner {
        std::thread& thread;
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        ~Joiner()
        {
            {
                const std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    } const joiner{converter, mutex, changed, stop};

    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !ready.empty() || finished; });
            if (ready.empty()) {
                if (failure)
                    std::rethrow_exception(failure);
                break;
            }
            batch = std::move(ready.front());
            ready.pop_front();
            changed.notify_all();
        }
        std::size_t at = 0;
        for (const Batch::Record& record : batch->records) {
            switch (record.outcome) {
            case Batch::Record::Skip: ++m_skipped; break;
            case Batch::Record::Refuse: refuseRecord(record.recordNo, record.line, record.message); break;
            case Batch::Record::Store: {
                Value* values = batch->values.data() + at;
                for (std::size_t k = 0; k < mapCount; ++k)
                    if (values[k].heldAt >= 0)
                        values[k].text = QByteArrayView(batch->held).sliced(values[k].heldAt, values[k].text.size());
                at += mapCount;
                storeRecord(values, maps, record.recordNo, record.line);
                break;
            }
            }
        }
        batch->records.clear();
        batch->values.clear();
        batch->held.resize(0);
        const std::lock_guard lock(mutex);
        spent.push_back(std::move(batch));
    }
    return true;
}
