#include "deliverable/TextWriter.h"

#include "deliverable/TextFormat.h"
#include "records/BusyScope.h"
#include "records/VantrelError.h"
#include "records/WellTable.h"

#include <QDate>

#include <cstring>
#include <future>
#include <system_error>
#include <thread>

namespace {
// A text value needs quotes when it would otherwise not read back.
bool needsQuotes(QByteArrayView v)
{
    if (v.isEmpty())
        return false;
    if (v.front() == '"' || v.back() == '"')
        return true;
    for (char c : v)
        if (c == '\t' || c == '\r' || c == '\n')
            return true;
    return false;
}

// The text must not begin with the bytes of a byte-order mark, or reading
// it again would decode it as UTF-8 or UTF-16.
bool looksLikeByteOrderMark(QByteArrayView v)
{
    return v.startsWith("\xEF\xBB\xBF") || v.startsWith("\xFF\xFE") || v.startsWith("\xFE\xFF");
}

// Writes at p; room for 2 * size + 2 bytes.
char* writeFileText(char* p, QByteArrayView v, bool forceQuotes = false)
{
    if (!forceQuotes && !needsQuotes(v)) {
        if (!v.isEmpty())
            std::memcpy(p, v.data(), static_cast<size_t>(v.size()));
        return p + v.size();
    }
    *p++ = '"';
    for (char c : v) {
        if (c == '"')
            *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    return p;
}

// The most one row can take: quoted texts doubled, numbers, the date.
constexpr qsizetype kMaxRow = 2 * (12 + 10 + 5 + 240 + 2) + 5 * 2 + 4 * 32 + RegionalSettings::kMaxDateLength + 9 + 16;
} // namespace

void appendFileText(QByteArray& out, QByteArrayView v)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * v.size() + 2);
    out.resize(writeFileText(out.data() + at, v) - out.constData());
}

TSMExportToText::TSMExportToText(TWellTable& dataSet) : DataSet(dataSet) {}

namespace {

// The rows [from, to) as text. Reads the table only, so two threads can
// each format a part of it.
QByteArray formatRows(const TWellTable& t, int from, int to, char separator, QByteArrayView recordSeparator)
{
    QByteArray out;
    if (from >= to)
        return out;
    const RegionalSettings& regional = t.regional();
    const qsizetype rowRoom = kMaxRow + recordSeparator.size();
    out.resize(static_cast<qsizetype>(to - from) * 110 + rowRoom);
    qsizetype used = 0;
    for (int row = from; row < to; ++row) {
        if (out.size() - used < rowRoom)
            out.resize(qMax(out.size() * 3 / 2, used + rowRoom));
        char* p = out.data() + used;
        const WellRecord rec = t.recordAt(row);
        for (int f = 0; f < kWellFieldCount; ++f) {
            if (f > 0)
                *p++ = separator;
            if (rec.isNull(f)) // the unpacked record knows; no second walk of its bytes
                continue;
            const FieldDef& def = kWellFields[f];
            switch (def.type) {
            case FieldType::Text:
                if (f == fiGW_Meas_Desc)
                    p = writeFileText(p, QByteArrayView(rec.desc, rec.descLen));
                else {
                    const QByteArrayView text(rec.shortText(def.slot), rec.len[def.slot]);
                    p = writeFileText(p, text, row == 0 && f == 0 && looksLikeByteOrderMark(text));
                }
                break;
            case FieldType::Date: p = regional.writeDate(p, QDate::fromJulianDay(rec.julianDay)); break;
            case FieldType::Float: p = writeFileNumber(p, rec.meas[def.slot]); break;
            }
        }
        std::memcpy(p, recordSeparator.data(), static_cast<size_t>(recordSeparator.size()));
        p += recordSeparator.size();
        used = p - out.constData();
    }
    out.resize(used);
    return out;
}

// Below this many rows a second thread costs more than it saves.
constexpr int kSharedFormatFrom = 20000;

} // namespace

QByteArray TSMExportToText::WriteToText()
{
    BusyScope busy;
    TWellTable& t = DataSet;
    const TDisabledControls controls(t); // the grid must not follow the walk

    const TBookmark current = t.GetBookmark();
    t.First(); // completes a pending edit, or throws its refusal
    const int rows = t.RecordCount();
    if (rows == 0)
        return {};
    // Large tables are formatted in two halves at once; the second half's
    // thread is waited for before anything leaves, also when this one throws.
    QByteArray out;
    const char separator = Separator;
    const QByteArray recordSeparator = RecordSeparator;
    if (rows >= kSharedFormatFrom && std::thread::hardware_concurrency() > 1) {
        const int half = rows / 2;
        std::future<QByteArray> second;
        try {
            second = std::async(std::launch::async, [&t, half, rows, separator, &recordSeparator] {
                return formatRows(t, half, rows, separator, recordSeparator);
            });
        } catch (const std::system_error&) {
            second = {};
        }
        if (second.valid()) {
            out = formatRows(t, 0, half, separator, recordSeparator);
            const QByteArray rest = second.get();
            out.reserve(out.size() + rest.size());
            out += rest;
        } else {
            out = formatRows(t, 0, rows, separator, recordSeparator);
        }
    } else {
        out = formatRows(t, 0, rows, separator, recordSeparator);
    }
    if (current.isValid()) {
        try {
            t.GotoBookmark(current);
        } catch (const EVantrelError&) {
            // The remembered record was the pending one just dropped: stay on the first.
        }
    }
    return out;
}
