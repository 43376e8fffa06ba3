#include "editing/FindText.h"

#include "editing/PasteRecords.h"
#include "gridview/GridRowView.h"
#include "records/Cp1252.h"
#include "records/UndoHistory.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <algorithm>
#include <cmath>
#include <future>

TTextFinder::TTextFinder(const TWellTable& table, const TGridRowView& view) : m_table(table), m_view(view)
{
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
    m_folded = m_query.text;
    for (char& c : m_folded)
        c = char(m_fold[static_cast<unsigned char>(c)]);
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
}

QByteArrayView TTextFinder::cellText(int tableRow, int field, QByteArray& buffer) const
{
    if (kWellFields[std::size_t(field)].type == FieldType::Text)
        return m_table.fieldAt(tableRow, field).text;
    buffer.clear();
    m_table.appendDisplayTextAt(buffer, tableRow, field);
    return buffer;
}

namespace {
// "#.00" of a value that is a whole number of hundredths, as posted values
// are, with integer arithmetic; false for any other value.
bool appendHundredths(QByteArray& out, double value, char decimal)
{
    if (!(std::fabs(value) < 1e13))
        return false;
    const long long k = std::llround(value * 100.0);
    if (double(k) / 100.0 != value)
        return false;
    unsigned long long a = k < 0 ? 0ull - static_cast<unsigned long long>(k) : static_cast<unsigned long long>(k);
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + a % 10);
        a /= 10;
    } while (a > 0);
    while (n < 3)
        digits[n++] = '0';
    if (k < 0)
        out += '-';
    for (int i = n - 1; i >= 2; --i)
        if (!(i == 2 && n == 3 && digits[2] == '0'))
            out += digits[i];
    out += decimal;
    out += digits[1];
    out += digits[0];
    return true;
}
} // namespace

QByteArrayView TTextFinder::recordText(const WellRecord& record, int field, QByteArray& buffer) const
{
    const TStoredField value = fieldOf(record, field);
    if (value.null)
        return {};
    switch (kWellFields[std::size_t(field)].type) {
    case FieldType::Text: return value.text;
    case FieldType::Float: {
        buffer.clear();
        const char decimal = m_table.regional().decimalSeparator();
        if (!appendHundredths(buffer, value.number, decimal)) {
            buffer.clear();
            appendTwoDecimals(buffer, value.number, decimal);
        }
        return buffer;
    }
    case FieldType::Date:
        buffer.clear();
        m_table.regional().appendDate(buffer, QDate::fromJulianDay(value.julianDay));
        return buffer;
    }
    return {};
}

bool TTextFinder::textMatches(QByteArrayView text) const
{
    const QByteArrayView q = m_query.matchCase ? QByteArrayView(m_query.text) : QByteArrayView(m_folded);
    const qsizetype n = text.size(), m = q.size();
    if (m_query.wholeCell && n != m)
        return false;
    if (m > n || m == 0)
        return false;
    if (m_query.matchCase)
        return m_query.wholeCell ? text == q : text.indexOf(q) >= 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* p = reinterpret_cast<const unsigned char*>(q.data());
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
    if (!active() || !m_possible[std::size_t(field)] || tableRow < 0 || tableRow >= m_table.RecordCount())
        return false;
    QByteArray buffer;
    return textMatches(cellText(tableRow, field, buffer));
}

std::optional<TFindMatch> TTextFinder::next(TFindMatch from, bool backwards) const
{
    if (!active())
        return std::nullopt;
    const auto& records = m_view.records();
    const int positions = static_cast<int>(records.size());
    const int fields = static_cast<int>(m_query.fields.size());
    if (positions == 0)
        return std::nullopt;
    // Cells as one sequence: position * fields + index of the field.
    const long long cells = static_cast<long long>(positions) * fields;
    long long at;
    if (from.position < 0) {
        at = backwards ? cells : -1;
    } else {
        const auto it = std::find(m_query.fields.begin(), m_query.fields.end(), from.field);
        const int index = it == m_query.fields.end() ? (backwards ? fields : -1) : int(it - m_query.fields.begin());
        at = static_cast<long long>(std::min(from.position, positions - 1)) * fields + index;
    }
    QByteArray buffer;
    const auto& rows = records;
    WellRecord record;
    int unpacked = -1;
    constexpr int kAhead = 8;
    for (long long step = 1; step <= cells; ++step) {
        long long cell = backwards ? at - step : at + step;
        cell = ((cell % cells) + cells) % cells;
        const int position = int(cell / fields);
        const int field = m_query.fields[std::size_t(cell % fields)];
        if (!m_possible[std::size_t(field)])
            continue;
        if (position != unpacked) {
            // Records in the view's order lie anywhere: ask for the next ones early.
            const int ahead = backwards ? position - kAhead : position + kAhead;
            if (ahead >= 0 && ahead < positions)
                m_table.prefetchRecord(int(rows[std::size_t(ahead)]));
            record = m_table.recordAt(int(rows[std::size_t(position)]));
            unpacked = position;
        }
        if (textMatches(recordText(record, field, buffer)))
            return TFindMatch{position, field};
    }
    return std::nullopt;
}

int TTextFinder::countRange(int from, int to) const
{
    const auto& records = m_view.records();
    std::vector<int> fields;
    for (int field : m_query.fields)
        if (m_possible[std::size_t(field)])
            fields.push_back(field);
    const auto work = [&](int a, int b) {
        QByteArray buffer;
        int n = 0;
        std::vector<std::uint32_t> part(records.begin() + a, records.begin() + b);
        m_table.forEachRow(part, [&](std::uint32_t row) {
            const WellRecord record = m_table.recordAt(int(row));
            for (int field : fields)
                if (textMatches(recordText(record, field, buffer)))
                    ++n;
        });
        return n;
    };
    if (fields.empty())
        return 0;
    constexpr int kTwoThreadsFrom = 100000;
    if (to - from < kTwoThreadsFrom)
        return work(from, to);
    const int middle = from + (to - from) / 2;
    auto other = std::async(std::launch::async, work, middle, to);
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
    if (m_query.wholeCell)
        return replacement.toByteArray();
    const QByteArrayView q = m_query.matchCase ? QByteArrayView(m_query.text) : QByteArrayView(m_folded);
    const qsizetype m = q.size();
    QByteArray out;
    qsizetype i = 0;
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
    const bool wasDirty = dm.IsDirty();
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
        ++position;
        std::vector<int> fields;
        if (single)
            fields.push_back(onlyField);
        else
            for (int field : finder.query().fields)
                if (finder.matches(tableRow, field))
                    fields.push_back(field);
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [&](int f) { return !finder.matches(tableRow, f); }),
                     fields.end());
        if (fields.empty())
            continue;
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
                if (text.isEmpty() && current != fiSheen) {
                    f.Clear();
                } else if (f.def().type == FieldType::Float) {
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
            table.Cancel();
            ++result.refusedCount;
            if (result.refused.size() < 1000)
                result.refused.push_back({position, tableRow,
                                          current >= 0 ? QString::fromLatin1(kWellFields[std::size_t(current)].name) : QString(),
                                          e.message()});
        }
    }
    if (step)
        step->setName("Replace all (" + QByteArray::number(result.records) +
                      (result.records == 1 ? " record)" : " records)"));
    controls.reset();
    step.reset();
    if (result.records == 0)
        dm.restoreDirtyAfterNoChange(wasDirty);
    return result;
}
