/*
 * Finds and replaces query text in the grid's cells by the text each cell shows. TTextFinder
 * builds a Windows-1252 case-folding table once. setQuery folds the query and works out, as a bit
 * mask, which searched fields could match at all. next, count and ordinal then read stored records
 * in place through matchingFields, which formats dates and depths through a per-scan memo and
 * compares them with textMatches, and large scans split their records between this thread and one
 * more. replaceInRecords checks each record again with matches, builds the new texts with replaced
 * and posts them through the table.
 */
#include "editing/FindText.h"

#include "editing/PasteRecords.h"
#include "gridview/GridRowView.h"
#include "records/Cp1252.h"
#include "records/UndoHistory.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <cmath>
#include <future>
#include <system_error>

TTextFinder::TTextFinder(const TWellTable& table, const TGridRowView& view) : m_table(table), m_view(view)
{
    // Each byte goes to Unicode, is case-folded and comes back; a byte keeps itself when the
    // result is not one byte, or is a '?' standing in for an unmappable character, so 'A' maps to
    // 'a' and '7' to '7'.
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QByteArray lower = cp1252::fromUnicode(cp1252::toUnicode(QByteArrayView(&c, 1)).toCaseFolded());
        m_fold[std::size_t(b)] = lower.size() == 1 && (lower[0] != '?' || c == '?') ? static_cast<unsigned char>(lower[0])
                                                                                      : static_cast<unsigned char>(b);
    }
}

void TTextFinder::setQuery(TFindQuery query)
{
    m_query = std::move(query);
    // The query is folded once here; cell bytes are folded one at a time as they are compared.
    m_folded = m_query.text;
    for (char& c : m_folded)
        c = char(m_fold[static_cast<unsigned char>(c)]);
    // m_firstByte is kept only when exactly one of the 256 bytes folds to the query's first folded
    // byte and that byte is the first byte itself: for "5x" only '5' folds to '5', so memchr can
    // look for it; for "ab" both 'a' and 'A' fold to 'a', so it stays -1.
    m_firstByte = -1;
    if (!m_folded.isEmpty()) {
        const auto first = static_cast<unsigned char>(m_folded[0]);
        int preimages = 0;
        for (int b = 0; b < 256; ++b)
            preimages += m_fold[std::size_t(b)] == first ? 1 : 0;
        if (preimages == 1 && m_fold[first] == first)
            m_firstByte = first;
    }
    // The query is checked unfolded against digits and the regional separators: with ',' as
    // decimal separator, "12.5" cannot appear in a depth's text and "3-1" cannot appear in a
    // date's, so those fields are left out of every scan.
    const char decimal = m_table.regional().decimalSeparator();
    const char dateSep = m_table.regional().dateSeparator();
    const auto onlyOf = [&](auto allowed) {
        return std::all_of(m_query.text.begin(), m_query.text.end(), [&](char c) { return (c >= '0' && c <= '9') || allowed(c); });
    };
    for (int f = 0; f < kWellFieldCount; ++f) {
        switch (kWellFields[std::size_t(f)].type) {
        case FieldType::Text: m_possible[std::size_t(f)] = true; break;
        case FieldType::Float: m_possible[std::size_t(f)] = onlyOf([&](char c) { return c == '-' || c == decimal; }); break;
        case FieldType::Date: m_possible[std::size_t(f)] = onlyOf([&](char c) { return c == dateSep; }); break;
        }
    }
    // Field numbers outside [0, kWellFieldCount) and impossible fields are dropped; a field listed
    // twice in the query sets its bit once.
    m_scanMask = 0;
    for (int field : m_query.fields)
        if (field >= 0 && field < kWellFieldCount && m_possible[std::size_t(field)])
            m_scanMask |= 1u << field;
}

QByteArrayView TTextFinder::cellText(int tableRow, int field, QByteArray& buffer) const
{
    // Text fields are shown as stored; dates and depths are formatted into the caller's buffer,
    // which the returned view then points into, so the buffer must outlive the view.
    if (kWellFields[std::size_t(field)].type == FieldType::Text)
        return m_table.fieldAt(tableRow, field).text;
    buffer.clear();
    m_table.appendDisplayTextAt(buffer, tableRow, field);
    return buffer;
}

namespace {
// A scan reads the whole record: its first two cache lines are asked for
// (a record of a deliverable is rarely longer).
void prefetchWhole(const TWellTable& table, int row)
{
    const unsigned char* p = table.packedBytesAt(row);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
}
} // namespace

// Whether a date's or a depth's text matches depends on its value alone, and
// a million records hold few distinct ones: each is formatted once per scan.
struct TTextFinder::ScanMemo {
    // A date's slot is its Julian day minus this; days before it, or 65,536 or more days after it,
    // are formatted every time instead of memoised.
    static constexpr std::int32_t kFirstDay = 2415021; // 1 Jan 1900
    static constexpr std::int64_t kHundredthsHalf = 1 << 15;
    // Each entry starts Unknown and becomes Yes or No the first time its value is formatted; a
    // memo belongs to one scan on one thread, as it is written without locks.
    enum : unsigned char { Unknown, No, Yes };
    std::vector<unsigned char> days = std::vector<unsigned char>(1 << 16, Unknown);
    // Covers k in [-32,768, 32,768), depths -327.68 to 327.67: a depth of 12.5 has k = 1,250 and
    // slot 1,250 + 32,768 = 34,018.
    std::vector<unsigned char> hundredths = std::vector<unsigned char>(2 * kHundredthsHalf, Unknown);
    QByteArray buffer;
};

std::uint32_t TTextFinder::matchingFields(const unsigned char* packed, ScanMemo& memo) const
{
    // A null pointer in at.at means the record holds no value for that field, which never matches.
    TPackedFields at;
    packedFields(packed, at);
    std::uint32_t out = 0;
    std::uint32_t todo = m_scanMask;
    while (todo) {
        const int field = std::countr_zero(todo);
        todo &= todo - 1;
        const unsigned char* p = at.at[field];
        if (!p)
            continue;
        bool hit = false;
        switch (kWellFields[std::size_t(field)].type) {
        case FieldType::Text:
            hit = textMatches(QByteArrayView(reinterpret_cast<const char*>(p), at.size[field]));
            break;
        case FieldType::Date: {
            const std::int32_t day = packedJulianDay(p, at.size[field]);
            const auto shown = [&] {
                memo.buffer.clear();
                m_table.regional().appendDate(memo.buffer, QDate::fromJulianDay(day));
                return textMatches(memo.buffer);
            };
            // Computed in 64 bits so a day far from kFirstDay cannot overflow the subtraction.
            const std::int64_t slot = std::int64_t(day) - ScanMemo::kFirstDay;
            if (slot < 0 || slot >= std::int64_t(memo.days.size())) {
                hit = shown();
                break;
            }
            unsigned char& known = memo.days[std::size_t(slot)];
            if (known == ScanMemo::Unknown)
                known = shown() ? ScanMemo::Yes : ScanMemo::No;
            hit = known == ScanMemo::Yes;
            break;
        }
        case FieldType::Float: {
            std::int64_t k = 0;
            const char decimal = m_table.regional().decimalSeparator();
            // A depth not read as whole hundredths is formatted from its value and compared
            // directly, without the memo.
            if (!packedHundredths(p, k)) {
                memo.buffer.clear();
                appendTwoDecimals(memo.buffer, packedNumber(p), decimal);
                hit = textMatches(memo.buffer);
                break;
            }
            const auto shown = [&] {
                char text[kMaxHundredthsText];
                const int n = writeHundredths(text, k, decimal);
                // A negative count from writeHundredths sends the text through appendTwoDecimals
                // on k / 100 instead.
                if (n >= 0)
                    return textMatches(QByteArrayView(text, n));
                memo.buffer.clear();
                appendTwoDecimals(memo.buffer, double(k) / 100.0, decimal);
                return textMatches(memo.buffer);
            };
            // Outside the memo's range each such depth is formatted anew.
            if (k < -ScanMemo::kHundredthsHalf || k >= ScanMemo::kHundredthsHalf) {
                hit = shown();
                break;
            }
            unsigned char& known = memo.hundredths[std::size_t(k + ScanMemo::kHundredthsHalf)];
            if (known == ScanMemo::Unknown)
                known = shown() ? ScanMemo::Yes : ScanMemo::No;
            hit = known == ScanMemo::Yes;
            break;
        }
        }
        if (hit)
            out |= 1u << field;
    }
    return out;
}

bool TTextFinder::textMatches(QByteArrayView text) const
{
    // The query side was folded in setQuery; only the cell's bytes are folded here, through
    // m_fold, so a case-insensitive search allocates nothing.
    const QByteArrayView q = m_query.matchCase ? QByteArrayView(m_query.text) : QByteArrayView(m_folded);
    const qsizetype n = text.size(), m = q.size();
    // A whole-cell search needs equal lengths first; an empty query matches nothing, nor does a
    // cell shorter than the query.
    if (m_query.wholeCell && n != m)
        return false;
    if (m > n || m == 0)
        return false;
    if (m_query.matchCase)
        return m_query.wholeCell ? text == q : text.indexOf(q) >= 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* p = reinterpret_cast<const unsigned char*>(q.data());
    if (m_firstByte >= 0) {
        // Only one byte folds to the first: memchr finds where a match may start.
        const unsigned char* end = t + (n - m) + 1;
        for (const unsigned char* at = t; at < end; ++at) {
            at = static_cast<const unsigned char*>(std::memchr(at, m_firstByte, std::size_t(end - at)));
            if (!at)
                return false;
            // The first byte is known to match, so comparison starts at the second.
            qsizetype k = 1;
            while (k < m && m_fold[at[k]] == p[k])
                ++k;
            if (k == m)
                return true;
        }
        return false;
    }
    // Without a unique first byte every start is tried, its first byte folded and compared before
    // the rest.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (m_fold[t[i]] != p[0])
            continue;
        qsizetype k = 1;
        while (k < m && m_fold[t[i + k]] == p[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

bool TTextFinder::matches(int tableRow, int field) const
{
    // The field need only be a possible one, not one of the query's fields; rows outside the table
    // answer false rather than being read.
    if (!active() || !m_possible[std::size_t(field)] || tableRow < 0 || tableRow >= m_table.RecordCount())
        return false;
    QByteArray buffer;
    return textMatches(cellText(tableRow, field, buffer));
}

std::optional<TFindMatch> TTextFinder::next(TFindMatch from, bool backwards) const
{
    if (!active() || m_scanMask == 0)
        return std::nullopt;
    const auto& rows = m_view.records();
    const int positions = static_cast<int>(rows.size());
    const int fields = static_cast<int>(m_query.fields.size());
    if (positions == 0)
        return std::nullopt;
    // Cells as one sequence: position * fields + index of the field.
    const long long cells = static_cast<long long>(positions) * fields;
    // With 5 records and 3 fields there are 15 cells; from position 2 at field index 1 gives at =
    // 7, so a forward search starts at cell 8, position 2 index 2. A from.field not among the
    // fields becomes index -1 forwards or fields backwards, so the search starts at that record's
    // first or last field; from.position past the view is clamped to the last record.
    long long at;
    if (from.position < 0) {
        at = backwards ? cells : -1;
    } else {
        const auto it = std::find(m_query.fields.begin(), m_query.fields.end(), from.field);
        const int index = it == m_query.fields.end() ? (backwards ? fields : -1) : int(it - m_query.fields.begin());
        at = static_cast<long long>(std::min(from.position, positions - 1)) * fields + index;
    }
    // The first cell to look at; the search goes round to at itself.
    long long first = backwards ? at - 1 : at + 1;
    // The double modulo wraps both ways: a first of -1 becomes cells - 1, and cells becomes 0.
    first = ((first % cells) + cells) % cells;
    const int startPosition = int(first / fields);
    const int startIndex = int(first % fields);
    // The matching cell among a record's field indexes [lo, hi], in the
    // search's direction; -1 when none.
    const auto pick = [&](std::uint32_t mask, int lo, int hi) {
        if (backwards) {
            for (int i = hi; i >= lo; --i)
                if ((mask >> m_query.fields[std::size_t(i)]) & 1)
                    return i;
        } else {
            for (int i = lo; i <= hi; ++i)
                if ((mask >> m_query.fields[std::size_t(i)]) & 1)
                    return i;
        }
        return -1;
    };
    ScanMemo memo;
    const auto rowAt = [&](int position) { return int(rows[std::size_t(position)]); };
    // startMask is kept because the start record's cells before the start cell, in the search's
    // direction, are looked at last.
    const std::uint32_t startMask = matchingFields(m_table.packedBytesAt(rowAt(startPosition)), memo);
    int index = backwards ? pick(startMask, 0, startIndex) : pick(startMask, startIndex, fields - 1);
    if (index >= 0)
        return TFindMatch{startPosition, m_query.fields[std::size_t(index)]};
    // The other records, round the end: the k-th after the first record in
    // the search's direction, for k from 1. Records in the view's order lie
    // anywhere: their slots and bytes are asked for ahead.
    const int step = backwards ? -1 : 1;
    // Wraps round the view: with 5 records, starting at position 3 backwards, k = 4 gives -1, read
    // as position 4.
    const auto positionAt = [&](long long k) {
        long long p = startPosition + step * k;
        p %= positions;
        return int(p < 0 ? p + positions : p);
    };
    // The first k in [from, to) whose record has a match, or -1; gives up
    // (-1) once stop is set, looking every few hundred records.
    const auto scan = [&](int from, int to, ScanMemo& scanMemo, const std::atomic<bool>* stop) {
        // Each record's slot is asked for 16 records ahead and its bytes 8 ahead, in the same
        // wrapped order the scan reads them.
        constexpr int kSlotAhead = 16, kRecordAhead = 8;
        for (int k = from; k < to; ++k) {
            if (k + kSlotAhead < to)
                m_table.prefetchSlot(rowAt(positionAt(k + kSlotAhead)));
            if (k + kRecordAhead < to)
                prefetchWhole(m_table, rowAt(positionAt(k + kRecordAhead)));
            // The stop flag is read only when k is a multiple of 256, so a far scan stops within
            // 256 records of being told.
            if (stop && (k & 255) == 0 && stop->load(std::memory_order_relaxed))
                return -1;
            if (matchingFields(m_table.packedBytesAt(rowAt(positionAt(k))), scanMemo) != 0)
                return k;
        }
        return -1;
    };
    // Near records on this thread alone; beyond them, when many are left,
    // the rest is halved and the far half looked through on a second
    // thread, which stops as soon as the near half has a match.
    constexpr int kAloneUpTo = 32768;
    constexpr int kTwoThreadsFrom = 65536;
    const int nearEnd = std::min(positions, kAloneUpTo);
    // k = 0 is the start record, already searched; with at most 32,768 records nearEnd is
    // positions and this covers every other record.
    int found = scan(1, nearEnd, memo, nullptr);
    if (found < 0 && positions - nearEnd >= kTwoThreadsFrom) {
        // For 200,000 records the near scan ends at 32,768 and 167,232 are left: this thread takes
        // [32,768, 116,384), the second thread [116,384, 200,000), each with its own memo.
        const int middle = nearEnd + (positions - nearEnd) / 2;
        std::atomic<bool> nearFound{false};
        std::future<int> far;
        try {
            far = std::async(std::launch::async, [&] {
                ScanMemo farMemo;
                return scan(middle, positions, farMemo, &nearFound);
            });
        } catch (const std::system_error&) {
            // No second thread to be had: the far half after the near one, here.
        }
        found = scan(nearEnd, middle, memo, nullptr);
        // A near match wins because it comes first in the search's direction; the flag makes the
        // far scan give up, and far.get() still waits for that thread before its result is
        // dropped.
        nearFound.store(found >= 0, std::memory_order_relaxed);
        // When no thread could be started far is not valid, and the far half is scanned here only
        // if the near half found nothing.
        const int farFound = far.valid() ? far.get() : (found < 0 ? scan(middle, positions, memo, nullptr) : -1);
        if (found < 0)
            found = farFound;
    } else if (found < 0) {
        found = scan(nearEnd, positions, memo, nullptr);
    }
    if (found >= 0) {
        const int position = positionAt(found);
        // The scan returns only the record; its mask is computed again to pick its first matching
        // cell in the search's direction across all its fields.
        const std::uint32_t mask = matchingFields(m_table.packedBytesAt(rowAt(position)), memo);
        index = pick(mask, 0, fields - 1);
        if (index >= 0)
            return TFindMatch{position, m_query.fields[std::size_t(index)]};
    }
    // Back at the first record: its cells before the first one looked at.
    index = backwards ? pick(startMask, startIndex + 1, fields - 1) : pick(startMask, 0, startIndex - 1);
    if (index >= 0)
        return TFindMatch{startPosition, m_query.fields[std::size_t(index)]};
    return std::nullopt;
}

int TTextFinder::countRange(int from, int to) const
{
    // countRange does not check active() itself; count and ordinal do.
    if (m_scanMask == 0 || to <= from)
        return 0;
    const auto& records = m_view.records();
    const auto work = [&](int a, int b) {
        ScanMemo memo;
        int n = 0;
        constexpr int kSlotAhead = 16, kRecordAhead = 8;
        for (int p = a; p < b; ++p) {
            if (p + kSlotAhead < b)
                m_table.prefetchSlot(int(records[std::size_t(p + kSlotAhead)]));
            if (p + kRecordAhead < b)
                prefetchWhole(m_table, int(records[std::size_t(p + kRecordAhead)]));
            const std::uint32_t mask = matchingFields(m_table.packedBytesAt(int(records[std::size_t(p)])), memo);
            if (mask == 0)
                continue;
            // One is added for each entry of the query's fields whose bit is set.
            for (int field : m_query.fields)
                n += int((mask >> field) & 1);
        }
        return n;
    };
    constexpr int kTwoThreadsFrom = 100000;
    // Below 100,000 positions the range is counted here; otherwise the upper half goes to a second
    // thread while this one counts the lower half, and the sum waits for both.
    if (to - from < kTwoThreadsFrom)
        return work(from, to);
    const int middle = from + (to - from) / 2;
    std::future<int> other;
    try {
        other = std::async(std::launch::async, work, middle, to);
    } catch (const std::system_error&) {
        return work(from, to); // no second thread to be had
    }
    const int first = work(from, middle);
    return first + other.get();
}

int TTextFinder::count() const
{
    return active() ? countRange(0, m_view.recordCount()) : 0;
}

int TTextFinder::ordinal(TFindMatch at) const
{
    if (!active() || at.position < 0)
        return 0;
    // Matches in all earlier records, then the fields of at's record in query order up to and
    // including at.field, so a matching at counts itself: two before it gives 3. A field not among
    // the query's fields counts every match in the record.
    int n = countRange(0, at.position);
    const int tableRow = int(m_view.records()[std::size_t(at.position)]);
    for (int field : m_query.fields) {
        if (matches(tableRow, field))
            ++n;
        if (field == at.field)
            break;
    }
    return n;
}

QByteArray TTextFinder::replaced(QByteArrayView text, QByteArrayView replacement) const
{
    // With wholeCell the result is the replacement alone, whatever text held.
    if (m_query.wholeCell)
        return replacement.toByteArray();
    const QByteArrayView q = m_query.matchCase ? QByteArrayView(m_query.text) : QByteArrayView(m_folded);
    const qsizetype m = q.size();
    QByteArray out;
    qsizetype i = 0;
    // Left to right without overlap: after a hit the scan jumps past it, so "aa" in "aaa" gives
    // the replacement followed by "a". An empty query copies text unchanged.
    while (i < text.size()) {
        bool hit = i + m <= text.size() && m > 0;
        for (qsizetype k = 0; hit && k < m; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            hit = (m_query.matchCase ? c : m_fold[c]) == static_cast<unsigned char>(q[k]);
        }
        if (hit) {
            out += replacement;
            i += m;
        } else {
            // Bytes outside matches keep their own case; only the comparison folds.
            out += text[i++];
        }
    }
    return out;
}

TReplaceResult replaceInRecords(TVantrelDM& dm, const TTextFinder& finder, const std::vector<int>& tableRows,
                                QByteArrayView replacement, int onlyField)
{
    TReplaceResult result;
    TWellTable& table = dm.kbmVANTREL;
    table.CheckBrowseMode();
    // Saved so that a replace storing nothing can hand back the dirty state from before.
    const bool wasDirty = dm.IsDirty();
    // One cell of one record gets no named step and no disabled controls here; every other call
    // groups its posts under one step with the table's controls disabled.
    const bool single = onlyField >= 0 && tableRows.size() == 1;
    std::optional<TUndoStepScope> step;
    std::optional<TDisabledControls> controls;
    if (!single) {
        step.emplace(dm.undoHistory, "Replace all");
        controls.emplace(table);
    }
    QByteArray buffer;
    int position = 0;
    for (int tableRow : tableRows) {
        // Counts every given row, skipped ones too, so a refusal's position is its 1-based place
        // in tableRows.
        ++position;
        std::vector<int> fields;
        if (single)
            fields.push_back(onlyField);
        else
            for (int field : finder.query().fields)
                if (finder.matches(tableRow, field))
                    fields.push_back(field);
        // Every field, onlyField included, is checked again with matches, so a record whose cells
        // no longer match is skipped untouched.
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [&](int f) { return !finder.matches(tableRow, f); }),
                     fields.end());
        if (fields.empty())
            continue;
        // current names the field being set when the rules refuse it; it is -1 while texts are
        // built, during MoveTo and Edit, and at Post, so those refusals carry no field.
        int current = -1;
        try {
            // The new texts from the stored ones, before the record is edited.
            std::vector<QByteArray> texts;
            for (int field : fields)
                texts.push_back(finder.replaced(table.displayTextAt(tableRow, field), replacement));
            table.MoveTo(tableRow);
            table.Edit();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                current = fields[i];
                TWellField& f = table.Field(current);
                const QByteArray& text = texts[i];
                // An empty result clears the field, except Sheen, which goes on to be set from the
                // empty text, as setCell does for a paste.
                if (text.isEmpty() && current != fiSheen) {
                    f.Clear();
                } else if (f.def().type == FieldType::Float) {
                    // A text readPastedNumber cannot read refuses the whole record.
                    const auto value = readPastedNumber(text, table.regional());
                    if (!value)
                        throw EVantrelError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                                .arg(QString::fromLatin1(text), QString::fromLatin1(f.def().name)));
                    f.SetAsFloat(*value);
                } else {
                    f.SetAsString(text);
                }
            }
            current = -1;
            table.Post();
            if (result.firstRow < 0)
                result.firstRow = table.CurrentRow();
            ++result.records;
            result.cells += static_cast<int>(fields.size());
        } catch (const EVantrelError& e) {
            // Cancel drops every cell already set in this record, so it stays as it was; any
            // exception other than EVantrelError propagates out of the function.
            table.Cancel();
            ++result.refusedCount;
            // Every refusal is counted; only the first 1,000 are kept.
            if (result.refused.size() < 1000)
                result.refused.push_back({position, tableRow,
                                          current >= 0 ? QString::fromLatin1(kWellFields[std::size_t(current)].name) : QString(),
                                          e.message()});
        }
    }
    // Renamed once the count is known, as "Replace all (1 record)" or "Replace all (7 records)".
    if (step)
        step->setName("Replace all (" + QByteArray::number(result.records) +
                      (result.records == 1 ? " record)" : " records)"));
    // The controls are enabled again before the undo step closes.
    controls.reset();
    step.reset();
    if (result.records == 0)
        dm.restoreDirtyAfterNoChange(wasDirty);
    return result;
}
