/*
 * Checks each record of a well table against the rules, keeping one problem mask per row and
 * running counts of errors and warnings. Field rules look at one record alone; the duplicate rule
 * groups rows by a folded key of Global_ID, Field_Pt_Name and date, found through an
 * open-addressing hash index over parallel per-group vectors of hash, first row and member count.
 * checkAll builds all of this in row order; afterwards the table's insert, remove, change and
 * reset signals update it row by row. In each group the lowest row is the original and every other
 * member carries the duplicate bit.
 */
#include "checks/RecordChecker.h"

#include "records/CodeLists.h"
#include "records/Cp1252.h"
#include "records/WellTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// Must stay the slot that kSlots gives to Duplicate.
constexpr int kDuplicateSlot = 0;
constexpr TProblemMask kDuplicateBit = 1u << kDuplicateSlot;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Upper case of a Windows-1252 letter; other bytes stay.
struct CaseFold {
    // Maps each byte to itself except lower-case letters, which map to their upper-case byte; an
    // upper-case byte stays, so folded texts compare without regard to case.
    unsigned char map[256];
    constexpr CaseFold() : map()
    {
        for (int c = 0; c < 256; ++c)
            map[c] = static_cast<unsigned char>(c);
        for (int c = 'a'; c <= 'z'; ++c)
            map[c] = static_cast<unsigned char>(c - 32);
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7)
                map[c] = static_cast<unsigned char>(c - 32);
        map[0x9A] = 0x8A; // s caron
        map[0x9C] = 0x8C; // oe
        map[0x9E] = 0x8E; // z caron
        map[0xFF] = 0x9F; // y diaeresis
    }
};
constexpr CaseFold kFold;

// An all-blank text leaves an empty view.
QByteArrayView trimmedBlanks(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

// The duplicate key: both names folded and trimmed, zero-padded, their
// lengths, and the date; compared as 32 bytes.
struct Key {
    // Global_ID folds into bytes from 0, Field_Pt_Name from 12, their lengths go to 22 and 23, and
    // the Julian day from 24.
    alignas(8) unsigned char bytes[32];
};

void putName(unsigned char* out, unsigned char& len, const char* text, int size)
{
    if (size == WellRecord::kNullLen) {
        // A null name gets length 0xFF and an empty one 0, so their keys differ.
        len = 0xFF;
        return;
    }
    const QByteArrayView t = trimmedBlanks(QByteArrayView(text, size));
    for (qsizetype i = 0; i < t.size(); ++i)
        out[i] = kFold.map[static_cast<unsigned char>(t[i])];
    len = static_cast<unsigned char>(t.size());
}

Key keyOf(const WellRecord& r)
{
    Key k;
    // Zeroing first makes every unused byte equal, so memcmp and hashOf see only names, lengths
    // and date.
    std::memset(k.bytes, 0, sizeof k.bytes);
    putName(k.bytes, k.bytes[22], r.globalId, r.len[0]);
    putName(k.bytes + 12, k.bytes[23], r.fieldPtName, r.len[1]);
    std::memcpy(k.bytes + 24, &r.julianDay, sizeof r.julianDay);
    return k;
}

quint64 hashOf(const Key& k)
{
    // Mixes the four 8-byte words in turn, then a final multiply and shift; equal keys always hash
    // equal, but unequal keys can collide, so findOrAddGroup still compares keys.
    quint64 h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 4; ++i) {
        quint64 w;
        std::memcpy(&w, k.bytes + 8 * i, sizeof w);
        h ^= w;
        h *= 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
    }
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 29);
}

QByteArrayView textOf(const char* text, int len)
{
    return len == WellRecord::kNullLen ? QByteArrayView() : QByteArrayView(text, len);
}

// The list's code that text names in other letter case, or null.
const char* codeInOtherCase(std::span<const CodeListRow> list, QByteArrayView text)
{
    // Only the text is folded and empty codes are skipped: text 'act' matches a code stored as
    // 'ACT'.
    for (const CodeListRow& row : list) {
        const QByteArrayView code(row.code);
        if (code.size() != text.size() || code.isEmpty())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < code.size() && same; ++i)
            same = kFold.map[static_cast<unsigned char>(text[i])] == static_cast<unsigned char>(code[i]);
        if (same)
            return row.code;
    }
    return nullptr;
}

bool isCode(std::span<const CodeListRow> list, QByteArrayView text)
{
    return std::any_of(list.begin(), list.end(), [&](const CodeListRow& row) { return text == QByteArrayView(row.code); });
}

bool isActive(QByteArrayView status)
{
    // Exactly three bytes, any case: 'Act' counts, 'ACT ' does not.
    return status.size() == 3 && kFold.map[static_cast<unsigned char>(status[0])] == 'A' &&
           kFold.map[static_cast<unsigned char>(status[1])] == 'C' &&
           kFold.map[static_cast<unsigned char>(status[2])] == 'T';
}

bool measured(const WellRecord& r, int field)
{
    // A clear bit in measNull at the field's measurement slot means the value is present.
    return !((r.measNull >> kWellFields[static_cast<size_t>(field)].slot) & 1);
}

double measure(const WellRecord& r, int field)
{
    return r.meas[kWellFields[static_cast<size_t>(field)].slot];
}

TProblemMask bit(TCheckRule rule, int field)
{
    // Each call below passes a pair that kSlots holds, so the shift is by 0..12.
    return static_cast<TProblemMask>(1u << slotOf(rule, field));
}

QString fieldName(int field)
{
    return QString::fromLatin1(kWellFields[static_cast<size_t>(field)].name);
}
} // namespace

TRecordChecker::TRecordChecker(const TWellTable& table, QObject* parent) : QObject(parent), m_table(table)
{
    setToday(QDate::currentDate());
    m_placeName = [](int row) { return QStringLiteral("record %1").arg(row + 1); };
    // Each handler returns at once until checkAll has set m_following.
    connect(&table, &TWellTable::rowsInserted, this, &TRecordChecker::rowsInserted);
    connect(&table, &TWellTable::rowsRemoved, this, &TRecordChecker::rowsRemoved);
    connect(&table, &TWellTable::rowChanged, this, &TRecordChecker::rowChanged);
    connect(&table, &TWellTable::resetDone, this, &TRecordChecker::resetDone);
}

TRecordChecker::~TRecordChecker() = default;

void TRecordChecker::setToday(QDate today)
{
    // Julian days are stored so fieldProblems compares integers; masks already computed keep their
    // verdicts until rows are checked again.
    m_today = today;
    m_todayDay = static_cast<int>(today.toJulianDay());
    m_oldLimitDay = static_cast<int>(today.addYears(-100).toJulianDay());
}

void TRecordChecker::setPlaceName(std::function<QString(int)> placeName)
{
    m_placeName = std::move(placeName);
}

void TRecordChecker::clear()
{
    m_masks.clear();
    m_groupOf.clear();
    m_groupHash.clear();
    m_groupFirst.clear();
    m_groupCount.clear();
    m_index.clear();
    m_errors = m_warnings = 0;
}

void TRecordChecker::checkAll()
{
    clear();
    m_following = true;
    const int n = m_table.RecordCount();
    m_masks.assign(static_cast<size_t>(n), 0);
    m_groupOf.assign(static_cast<size_t>(n), kNoGroup);
    m_groupHash.reserve(static_cast<size_t>(n));
    m_groupFirst.reserve(static_cast<size_t>(n));
    m_groupCount.reserve(static_cast<size_t>(n));
    // Smallest power of two from 1024 that is at least twice the row count, keeping the index at
    // most half full; 3000 rows pass 1024, 2048 and 4096 (all below 6000) and get 8192.
    size_t capacity = 1024;
    while (capacity < static_cast<size_t>(n) * 2)
        capacity *= 2;
    m_index.assign(capacity, 0);
    // Rows join in ascending order, so each key's first row becomes its group's first and later
    // rows get the duplicate bit without any swap.
    for (int row = 0; row < n; ++row)
        checkRow(row, false);
    emit problemsChanged();
}

TProblemMask TRecordChecker::fieldProblems(const WellRecord& r) const
{
    TProblemMask m = 0;
    if (r.julianDay != WellRecord::kNullDate) {
        // A null date skips both date rules; a day after today is future, otherwise one before the
        // limit is old, and the limit day itself passes.
        if (r.julianDay > m_todayDay)
            m |= bit(TCheckRule::FutureDate, fiGW_Meas_Date);
        else if (r.julianDay < m_oldLimitDay)
            m |= bit(TCheckRule::OldDate, fiGW_Meas_Date);
    }
    const bool hasProduct = measured(r, fiDTFProd), hasWater = measured(r, fiDTW), hasBottom = measured(r, fiTot_Depth);
    // Both values must be measured: DTW 12.5 with Tot_Depth 10 sets dtw-below-bottom, while a
    // missing Tot_Depth sets nothing.
    if (hasWater && hasBottom && measure(r, fiDTW) > measure(r, fiTot_Depth))
        m |= bit(TCheckRule::DtwBelowBottom, fiDTW);
    if (hasProduct && hasWater && measure(r, fiDTFProd) > measure(r, fiDTW))
        m |= bit(TCheckRule::ProductBelowWater, fiDTFProd);
    for (int field : {int(fiDTFProd), int(fiDTW), int(fiTot_Depth)})
        if (measured(r, field) && measure(r, field) < 0)
            m |= bit(TCheckRule::NegativeDepth, field);

    const QByteArrayView status = textOf(r.status, r.len[2]);
    // Status must match a code byte for byte even when empty; a blank Sheen is allowed.
    if (!isCode(statusCodes(), status))
        m |= bit(TCheckRule::UnknownStatus, fiStatus);
    const QByteArrayView sheen = textOf(r.sheen, r.len[3]);
    if (!sheen.isEmpty() && !isCode(sheenCodes(), sheen))
        m |= bit(TCheckRule::UnknownSheen, fiSheen);
    if (isActive(status) && !hasWater)
        m |= bit(TCheckRule::ActiveWithoutDtw, fiDTW);

    const QByteArrayView id = textOf(r.globalId, r.len[0]), name = textOf(r.fieldPtName, r.len[1]);
    // Tests the raw text, so ' MW-3' is flagged here yet still keys as 'MW-3'.
    if (!id.isEmpty() && (isBlank(id.front()) || isBlank(id.back())))
        m |= bit(TCheckRule::PaddedText, fiGlobal_ID);
    if (!name.isEmpty() && (isBlank(name.front()) || isBlank(name.back())))
        m |= bit(TCheckRule::PaddedText, fiField_Pt_Name);
    return m;
}

void TRecordChecker::setMask(int row, TProblemMask mask)
{
    TProblemMask& old = m_masks[static_cast<size_t>(row)];
    const TProblemMask errors = errorSlots();
    // Counts move by the change in set bits, so they count problems, not rows: going from slots
    // {1, 5} to {1, 2} adds one error and removes one warning. Mask writes go through here to keep
    // both right.
    m_errors += std::popcount(static_cast<unsigned>(mask & errors)) - std::popcount(static_cast<unsigned>(old & errors));
    m_warnings +=
        std::popcount(static_cast<unsigned>(mask & ~errors)) - std::popcount(static_cast<unsigned>(old & ~errors));
    old = mask;
}

void TRecordChecker::setDuplicateBit(int row, bool on)
{
    const TProblemMask m = m_masks[static_cast<size_t>(row)];
    setMask(row, static_cast<TProblemMask>(on ? (m | kDuplicateBit) : (m & ~kDuplicateBit)));
}

void TRecordChecker::growIndex()
{
    // Reinserts every group, including empty ones kept for reuse; entries hold group + 1 so 0
    // marks a free slot, and the power-of-two size lets & mask stand for modulo.
    std::vector<quint32> index(m_index.empty() ? 1024 : m_index.size() * 2, 0);
    const size_t mask = index.size() - 1;
    for (size_t g = 0; g < m_groupHash.size(); ++g) {
        size_t at = m_groupHash[g] & mask;
        while (index[at] != 0)
            at = (at + 1) & mask;
        index[at] = static_cast<quint32>(g + 1);
    }
    m_index.swap(index);
}

quint32 TRecordChecker::findOrAddGroup(const WellRecord& record, quint64 hash)
{
    // Growing before groups pass half the table means probing always reaches a free slot, so the
    // loop below ends.
    if ((m_groupHash.size() + 1) * 2 > m_index.size())
        growIndex();
    const size_t mask = m_index.size() - 1;
    const Key key = keyOf(record);
    quint32 unused = kNoGroup;
    size_t at = hash & mask;
    // Linear probing from hash & mask: other hashes are skipped, an empty group of this hash is
    // remembered, and a live one is compared by full key.
    for (; m_index[at] != 0; at = (at + 1) & mask) {
        const quint32 g = m_index[at] - 1;
        if (m_groupHash[g] != hash)
            continue;
        // An empty group's first row is stale, so it has no key to compare; it is reused only when
        // no live group matches.
        if (m_groupCount[g] == 0) {
            if (unused == kNoGroup)
                unused = g;
            continue;
        }
        // The same hash: compare the keys themselves with the group's first record.
        const Key other = keyOf(m_table.recordAt(static_cast<int>(m_groupFirst[g])));
        if (std::memcmp(key.bytes, other.bytes, sizeof key.bytes) == 0)
            return g;
    }
    if (unused != kNoGroup)
        return unused;
    // The new group's entry takes the free slot where probing stopped; joinGroup sets its first
    // row and count.
    m_groupHash.push_back(hash);
    m_groupFirst.push_back(0);
    m_groupCount.push_back(0);
    m_index[at] = static_cast<quint32>(m_groupHash.size());
    return static_cast<quint32>(m_groupHash.size() - 1);
}

void TRecordChecker::joinGroup(int row, quint32 g)
{
    quint32& first = m_groupFirst[g];
    m_groupOf[static_cast<size_t>(row)] = g;
    // Keeps first as the group's lowest row, free of the duplicate bit: with first row 7, row 3
    // joining marks row 7 and becomes first.
    if (m_groupCount[g]++ == 0) {
        first = static_cast<quint32>(row);
        setDuplicateBit(row, false);
    } else if (static_cast<quint32>(row) < first) {
        setDuplicateBit(static_cast<int>(first), true);
        first = static_cast<quint32>(row);
        setDuplicateBit(row, false);
    } else {
        setDuplicateBit(row, true);
    }
}

int TRecordChecker::nextMember(quint32 g, int from) const
{
    // Linear scan; with no member from from on it returns m_groupOf's size, so callers use it only
    // while the group has members left.
    const auto begin = m_groupOf.begin() + from;
    return static_cast<int>(std::find(begin, m_groupOf.end(), g) - m_groupOf.begin());
}

void TRecordChecker::leaveGroup(int row)
{
    const quint32 g = m_groupOf[static_cast<size_t>(row)];
    if (g == kNoGroup)
        return;
    m_groupOf[static_cast<size_t>(row)] = kNoGroup;
    setDuplicateBit(row, false);
    // A group left empty stays in the index with count 0 for findOrAddGroup to reuse.
    if (--m_groupCount[g] > 0 && m_groupFirst[g] == static_cast<quint32>(row)) {
        // Every other record of the key lies after the first.
        const int next = nextMember(g, row + 1);
        m_groupFirst[g] = static_cast<quint32>(next);
        setDuplicateBit(next, false);
    }
}

void TRecordChecker::checkRow(int row, bool known)
{
    const WellRecord record = m_table.recordAt(row);
    // The duplicate bit belongs to the groups, so it is carried over while the field rules run
    // again.
    const TProblemMask dup = static_cast<TProblemMask>(m_masks[static_cast<size_t>(row)] & kDuplicateBit);
    setMask(row, static_cast<TProblemMask>(fieldProblems(record) | dup));
    const quint64 hash = hashOf(keyOf(record));
    // known is true only for an edited row, which may already sit in a group.
    if (known) {
        const quint32 g = m_groupOf[static_cast<size_t>(row)];
        // A 64-bit hash that stayed the same means the key did.
        if (g != kNoGroup && m_groupHash[g] == hash)
            return;
        leaveGroup(row);
    }
    joinGroup(row, findOrAddGroup(record, hash));
}

void TRecordChecker::rowsInserted(int first, int last)
{
    if (!m_following)
        return;
    const size_t k = static_cast<size_t>(last - first + 1);
    m_masks.insert(m_masks.begin() + first, k, 0);
    m_groupOf.insert(m_groupOf.begin() + first, k, kNoGroup);
    // Unused groups move too; their first row means nothing until reused.
    const quint32 from = static_cast<quint32>(first), by = static_cast<quint32>(k);
    // First rows at or after the insertion shift by k to keep naming the same records: inserting 2
    // rows at 5 turns first 8 into 10 and leaves 4.
    for (quint32& f : m_groupFirst)
        f += f >= from ? by : 0;
    // A new row below a group's first takes over in joinGroup, which marks the old first.
    for (int row = first; row <= last; ++row)
        checkRow(row, false);
    emit problemsChanged();
}

void TRecordChecker::rowsRemoved(int first, int last)
{
    if (!m_following)
        return;
    const quint32 k = static_cast<quint32>(last - first + 1);
    std::vector<quint32> lost;
    for (int row = first; row <= last; ++row) {
        // Zeroing takes the removed rows' problems out of the error and warning counts.
        setMask(row, 0);
        const quint32 g = m_groupOf[static_cast<size_t>(row)];
        if (g == kNoGroup)
            continue;
        --m_groupCount[g];
        // Groups whose first row goes are collected to get a new first after the erase.
        if (m_groupFirst[g] >= static_cast<quint32>(first) && m_groupFirst[g] <= static_cast<quint32>(last))
            lost.push_back(g);
    }
    m_masks.erase(m_masks.begin() + first, m_masks.begin() + last + 1);
    m_groupOf.erase(m_groupOf.begin() + first, m_groupOf.begin() + last + 1);
    const quint32 after = static_cast<quint32>(last);
    // Removing rows 3..5 turns first 9 into 6 and leaves 2; a lost first of 4 is not shifted but
    // replaced below.
    for (quint32& f : m_groupFirst)
        f -= f > after ? k : 0;
    std::sort(lost.begin(), lost.end());
    lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
    for (quint32 g : lost) {
        if (m_groupCount[g] == 0)
            continue;
        // The lost first was the group's lowest row, so every member left lay after last and now
        // starts at index first.
        const int next = nextMember(g, first);
        m_groupFirst[g] = static_cast<quint32>(next);
        setDuplicateBit(next, false);
    }
    emit problemsChanged();
}

void TRecordChecker::rowChanged(int row)
{
    if (!m_following)
        return;
    checkRow(row, true);
    emit problemsChanged();
}

void TRecordChecker::resetDone()
{
    // A reset may change any row, so all state is rebuilt.
    if (m_following)
        checkAll();
}

int TRecordChecker::duplicateOf(int row) const
{
    if (!(m_masks[static_cast<size_t>(row)] & kDuplicateBit))
        return -1;
    // The group's lowest row, the earliest record with the same key.
    return static_cast<int>(m_groupFirst[m_groupOf[static_cast<size_t>(row)]]);
}

QString TRecordChecker::message(int row, int slot) const
{
    const TCheckSlot& s = checkSlots()[static_cast<size_t>(slot)];
    const QString field = fieldName(s.field);
    auto text = [&](int f) { return cp1252::toUnicode(m_table.displayTextAt(row, f)); };
    const QString value = text(s.field);
    const QString today = QString::fromLatin1(m_table.regional().formatDate(m_today));
    switch (s.rule) {
    case TCheckRule::Duplicate:
        return QStringLiteral("Same Global_ID, Field_Pt_Name and GW_Meas_Date as %1 (%2, %3, %4)")
            .arg(m_placeName(duplicateOf(row)), text(fiGlobal_ID), text(fiField_Pt_Name), text(fiGW_Meas_Date));
    case TCheckRule::FutureDate:
        return QStringLiteral("GW_Meas_Date %1 is after today (%2)").arg(value, today);
    case TCheckRule::OldDate:
        return QStringLiteral("GW_Meas_Date %1 is more than 100 years before today (%2)").arg(value, today);
    case TCheckRule::DtwBelowBottom:
        return QStringLiteral("DTW %1 is greater than Tot_Depth %2").arg(value, text(fiTot_Depth));
    case TCheckRule::ProductBelowWater:
        return QStringLiteral("DTFProd %1 is greater than DTW %2").arg(value, text(fiDTW));
    case TCheckRule::NegativeDepth:
        return QStringLiteral("%1 %2 is below zero").arg(field, value);
    case TCheckRule::UnknownStatus:
    case TCheckRule::UnknownSheen: {
        const auto list = s.rule == TCheckRule::UnknownStatus ? statusCodes() : sheenCodes();
        const TStoredField stored = m_table.fieldAt(row, s.field);
        QString m = QStringLiteral("%1 '%2' is not a code of the %1 list").arg(field, value);
        // Folds the stored bytes against the list: Status 'act' with a list holding 'ACT' adds "
        // (the list has 'ACT')".
        if (const char* code = codeInOtherCase(list, stored.text))
            m += QStringLiteral(" (the list has '%1')").arg(QLatin1String(code));
        return m;
    }
    case TCheckRule::ActiveWithoutDtw:
        return QStringLiteral("Status %1 with no DTW").arg(text(fiStatus));
    case TCheckRule::PaddedText:
        return QStringLiteral("%1 '%2' has a blank at an end").arg(field, value);
    }
    // Reached only for a rule value outside the enum.
    return {};
}

std::vector<TCheckProblem> TRecordChecker::problemsOf(int row) const
{
    std::vector<TCheckProblem> out;
    const TProblemMask m = problemsAt(row);
    // One problem per set bit, in slot order, each with its rule, severity, field and message.
    for (int s = 0; s < kCheckSlotCount; ++s) {
        if (!(m & (1u << s)))
            continue;
        const TCheckSlot& slot = checkSlots()[static_cast<size_t>(s)];
        out.push_back({row, s, slot.rule, ruleInfo(slot.rule).severity, slot.field, message(row, s)});
    }
    return out;
}
