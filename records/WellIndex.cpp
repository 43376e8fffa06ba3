/*
 * Groups the table's rows into wells by a folded key of Global_ID and Field_Pt_Name. build() makes
 * the whole index in one pass and is called lazily through ensureBuilt() from every const reader.
 * Until then m_stale is set and the change slots return early. Once built, the slots keep
 * m_wellOfRow, each well's ascending row list and both hash maps in step with the table's inserts,
 * removals and edits, emitting wellChanged for each well touched. A reset drops everything and
 * marks the index stale again.
 */
#include "records/WellIndex.h"

#include "records/WellTable.h"

#include <algorithm>

namespace {
// The ASCII blanks only; bytes at or above 0x80 are never blanks, whatever their sign as char.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Shrinks the view from both ends, so "  ab " gives "ab" and an empty or all-blank text gives an
// empty view.
QByteArrayView trimmedView(QByteArrayView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

// Lower case in Windows-1252: ASCII, the Latin-1 capitals (not the
// multiplication sign) and the four capitals of 0x80-0x9F.
char foldCase(char c)
{
    // Compared as an unsigned byte, so the Windows-1252 letters above 0x7F fall in 0xC0-0xDE
    // rather than among negative chars.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 32);
    // The Latin-1 capitals sit 32 below their small letters; 0xD7 is skipped so the multiplication
    // sign does not become the division sign.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 32);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A); // S caron
    case 0x8C: return static_cast<char>(0x9C); // OE
    case 0x8E: return static_cast<char>(0x9E); // Z caron
    case 0x9F: return static_cast<char>(0xFF); // Y diaeresis
    default: return c;
    }
}

void appendFolded(std::string& out, QByteArrayView text)
{
    for (const char c : trimmedView(text))
        out.push_back(foldCase(c));
}

// Reuses the caller's buffer. Example: Global_ID " MW-1 " and point "A" give the byte 4, then
// "mw-1a".
void makeKey(std::string& out, QByteArrayView globalId, QByteArrayView fieldPointName)
{
    out.clear();
    appendFolded(out, globalId);
    // Global_ID holds at most 12 characters, so its length fits one byte and
    // keeps "AB"+"C" apart from "A"+"BC".
    out.insert(out.begin(), static_cast<char>(out.size()));
    appendFolded(out, fieldPointName);
}

// Reads back the folded Global_ID that makeKey put after the length byte; every key has that byte,
// so key[0] exists.
QByteArrayView globalPart(const std::string& key)
{
    const auto n = static_cast<unsigned char>(key[0]);
    return QByteArrayView(key.data() + 1, n);
}
} // namespace

// Only a reference to the table is kept and its row signals drive every update, so the table must
// outlive the index.
TWellIndex::TWellIndex(const TWellTable& table, QObject* parent) : QObject(parent), m_table(table)
{
    connect(&table, &TWellTable::rowsInserted, this, &TWellIndex::onRowsInserted);
    connect(&table, &TWellTable::rowsAboutToBeRemoved, this, &TWellIndex::onRowsAboutToBeRemoved);
    connect(&table, &TWellTable::rowsRemoved, this, &TWellIndex::onRowsRemoved);
    connect(&table, &TWellTable::rowChanged, this, &TWellIndex::onRowChanged);
    connect(&table, &TWellTable::resetDone, this, &TWellIndex::onReset);
}

std::string TWellIndex::wellKey(QByteArrayView globalId, QByteArrayView fieldPointName)
{
    std::string key;
    makeKey(key, globalId, fieldPointName);
    return key;
}

// Folded exactly like a key's Global_ID part, so the result matches the keys of m_byGlobalId.
QByteArray TWellIndex::normalized(QByteArrayView text)
{
    std::string out;
    appendFolded(out, text);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

void TWellIndex::ensureBuilt() const
{
    if (m_stale)
        build();
}

// Never returns -1: an unknown key makes a new well. scratch is the caller's buffer, reused across
// rows.
int TWellIndex::wellForRow(int row, std::string& scratch) const
{
    makeKey(scratch, m_table.fieldAt(row, fiGlobal_ID).text, m_table.fieldAt(row, fiField_Pt_Name).text);
    const auto found = m_byKey.find(scratch);
    return found != m_byKey.end() ? found->second : addWell(scratch);
}

// The new well gets the next number and an empty row list for the caller to fill. It is also
// listed under its Global_ID part, so several field points under one Global_ID each appear there
// once.
int TWellIndex::addWell(const std::string& key) const
{
    const int well = static_cast<int>(m_wells.size());
    m_wells.push_back(Well{key, {}});
    m_byKey.emplace(key, well);
    const QByteArrayView global = globalPart(key);
    m_byGlobalId[std::string(global.data(), std::size_t(global.size()))].push_back(well);
    return well;
}

// Rows are visited in ascending order, so each well's row list comes out sorted, as addRow,
// dropRow and shiftRows need.
void TWellIndex::build() const
{
    m_wellOfRow.clear();
    m_wells.clear();
    m_byKey.clear();
    m_byGlobalId.clear();
    const int n = m_table.RecordCount();
    m_wellOfRow.resize(static_cast<std::size_t>(n));
    std::string key, previousKey;
    int previous = -1;
    for (int row = 0; row < n; ++row) {
        // A well's records usually come together: compare with the last key
        // before asking the hash.
        makeKey(key, m_table.fieldAt(row, fiGlobal_ID).text, m_table.fieldAt(row, fiField_Pt_Name).text);
        // Keeps the previous row's well when the keys match; previous < 0 marks the first row,
        // which always goes to the hash.
        int well = previous;
        if (previous < 0 || key != previousKey) {
            const auto found = m_byKey.find(key);
            well = found != m_byKey.end() ? found->second : addWell(key);
            previous = well;
            previousKey = key;
        }
        m_wellOfRow[static_cast<std::size_t>(row)] = well;
        m_wells[static_cast<std::size_t>(well)].rows.push_back(static_cast<std::uint32_t>(row));
    }
    m_stale = false;
}

int TWellIndex::wellCount() const
{
    ensureBuilt();
    return static_cast<int>(m_wells.size());
}

// Rows out of range give -1 rather than an error.
int TWellIndex::wellOfRow(int row) const
{
    ensureBuilt();
    if (row < 0 || row >= static_cast<int>(m_wellOfRow.size()))
        return -1;
    return m_wellOfRow[static_cast<std::size_t>(row)];
}

// -1 when no well has this key; a well that has lost all its rows is still found.
int TWellIndex::findWell(QByteArrayView globalId, QByteArrayView fieldPointName) const
{
    ensureBuilt();
    const auto found = m_byKey.find(wellKey(globalId, fieldPointName));
    return found == m_byKey.end() ? -1 : found->second;
}

// vector::at throws std::out_of_range for a number outside 0..wellCount()-1.
const std::vector<std::uint32_t>& TWellIndex::rowsOf(int well) const
{
    ensureBuilt();
    return m_wells.at(static_cast<std::size_t>(well)).rows;
}

// Read from the table at the well's first row, so it has that record's own letter case; a well
// without rows gives an empty array.
QByteArray TWellIndex::globalIdOf(int well) const
{
    const auto& rows = rowsOf(well);
    if (rows.empty())
        return {};
    return trimmedView(m_table.fieldAt(static_cast<int>(rows.front()), fiGlobal_ID).text).toByteArray();
}

QByteArray TWellIndex::fieldPointOf(int well) const
{
    const auto& rows = rowsOf(well);
    if (rows.empty())
        return {};
    return trimmedView(m_table.fieldAt(static_cast<int>(rows.front()), fiField_Pt_Name).text).toByteArray();
}

// The wanted text is folded like a key's Global_ID part. Wells left without rows are dropped. The
// rest are sorted by full key, which, with the same prefix, orders them by folded field point.
std::vector<int> TWellIndex::wellsOfGlobalId(QByteArrayView globalId) const
{
    ensureBuilt();
    std::string wanted;
    appendFolded(wanted, globalId);
    std::vector<int> out;
    const auto found = m_byGlobalId.find(wanted);
    if (found == m_byGlobalId.end())
        return out;
    for (const int w : found->second)
        if (!m_wells[static_cast<std::size_t>(w)].rows.empty())
            out.push_back(w);
    std::sort(out.begin(), out.end(), [this](int a, int b) {
        return m_wells[static_cast<std::size_t>(a)].key < m_wells[static_cast<std::size_t>(b)].key;
    });
    return out;
}

// Every row counts in records. An undated row counts only in withoutDate. Example: rows (no date),
// (date, no DTW), (date, DTW, DTFProd) give 3 records, 1 without a date, 1 without DTW and 1 with
// DTFProd.
TWellCounts TWellIndex::countsOf(int well) const
{
    TWellCounts c;
    for (const std::uint32_t r : rowsOf(well)) {
        const int row = static_cast<int>(r);
        ++c.records;
        if (m_table.isNullAt(row, fiGW_Meas_Date)) {
            ++c.withoutDate;
            continue;
        }
        if (m_table.isNullAt(row, fiDTW))
            ++c.withoutDtw;
        if (!m_table.isNullAt(row, fiDTFProd))
            ++c.withDtfProd;
    }
    return c;
}

void TWellIndex::addRow(int well, std::uint32_t row)
{
    auto& rows = m_wells[static_cast<std::size_t>(well)].rows;
    // lower_bound keeps the list ascending.
    rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
}

void TWellIndex::dropRow(int well, std::uint32_t row)
{
    auto& rows = m_wells[static_cast<std::size_t>(well)].rows;
    const auto at = std::lower_bound(rows.begin(), rows.end(), row);
    // Removes the row only if it is there, so dropping a missing row does nothing.
    if (at != rows.end() && *at == row)
        rows.erase(at);
}

// Rows at or after from move by the signed amount, worked in 64 bits so a negative shift stays
// exact before the cast back.
void TWellIndex::shiftRows(std::uint32_t from, std::int64_t by)
{
    // Each list is ascending, so only its tail moves.
    for (Well& w : m_wells) {
        auto at = std::lower_bound(w.rows.begin(), w.rows.end(), from);
        for (; at != w.rows.end(); ++at)
            *at = static_cast<std::uint32_t>(static_cast<std::int64_t>(*at) + by);
    }
}

void TWellIndex::onRowsInserted(int first, int last)
{
    // A stale index ignores changes; the next use rebuilds from the table.
    if (m_stale)
        return;
    const int count = last - first + 1;
    // Later rows move up first so the new numbers are free. Example: inserting rows 5-6 turns the
    // old row 5 into 7.
    shiftRows(static_cast<std::uint32_t>(first), count);
    // Placeholders for the new rows, filled in the loop.
    m_wellOfRow.insert(m_wellOfRow.begin() + first, static_cast<std::size_t>(count), -1);
    std::string scratch;
    std::vector<int> touched;
    for (int row = first; row <= last; ++row) {
        // The table already holds the new rows, so their keys are read from it.
        const int well = wellForRow(row, scratch);
        m_wellOfRow[static_cast<std::size_t>(row)] = well;
        addRow(well, static_cast<std::uint32_t>(row));
        touched.push_back(well);
    }
    // A well gaining several rows is reported once.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const int well : touched)
        emit wellChanged(well);
}

void TWellIndex::onRowsAboutToBeRemoved(int first, int last)
{
    // Cleared even when stale, so onRowsRemoved never reports wells from an earlier removal.
    m_removing.clear();
    if (m_stale)
        return;
    // Runs while the rows are still in the table and in m_wellOfRow, so their wells can be read.
    // They are reported only in onRowsRemoved, once the rows are gone.
    for (int row = first; row <= last; ++row) {
        const int well = m_wellOfRow[static_cast<std::size_t>(row)];
        dropRow(well, static_cast<std::uint32_t>(row));
        m_removing.push_back(well);
    }
}

void TWellIndex::onRowsRemoved(int first, int last)
{
    if (m_stale)
        return;
    // Removing rows 3-4 erases their slots, and the shift below turns row 7 into 5.
    m_wellOfRow.erase(m_wellOfRow.begin() + first, m_wellOfRow.begin() + last + 1);
    shiftRows(static_cast<std::uint32_t>(last + 1), -(last - first + 1));
    std::vector<int> touched;
    touched.swap(m_removing);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const int well : touched)
        emit wellChanged(well);
}

void TWellIndex::onRowChanged(int row)
{
    if (m_stale)
        return;
    std::string scratch;
    // An edit may change the row's key and move it to another well, perhaps one newly made by
    // wellForRow.
    const int before = m_wellOfRow[static_cast<std::size_t>(row)];
    const int after = wellForRow(row, scratch);
    if (after != before) {
        dropRow(before, static_cast<std::uint32_t>(row));
        addRow(after, static_cast<std::uint32_t>(row));
        m_wellOfRow[static_cast<std::size_t>(row)] = after;
        // The old well is reported only when the row left it; the row's current well is reported
        // every time.
        emit wellChanged(before);
    }
    emit wellChanged(after);
}

void TWellIndex::onReset()
{
    // Rebuilt on the next use, so a load nobody charts costs nothing here.
    m_stale = true;
    m_wellOfRow.clear();
    // Frees the per-row memory while the index waits for its rebuild.
    m_wellOfRow.shrink_to_fit();
    m_wells.clear();
    m_byKey.clear();
    m_byGlobalId.clear();
    // Sent after clearing, so a listener that reads the index at once rebuilds it from the reset
    // table.
    emit wellsReset();
}
