/*
 * Packs well records into a variable-length byte form, laid out as described below, and keeps them
 * in an arena of fixed-size chunks. A vector of offsets (m_slots) gives the row order. Bytes are
 * never changed in place: insert and replace append new bytes and repoint the slot, and erase only
 * drops the slot. Unused bytes stay until compact rewrites the live records into a fresh arena
 * when the limit is reached. A record's id is m_idBase plus its offset unless its bytes carry
 * their own id. compact and clear raise m_idBase so new offsets cannot repeat an earlier id.
 */
#include "records/RecordStore.h"

#include "records/VantrelError.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>

// Packed record:
//   2 bytes  lengths of Global_ID (bits 0-3), Field_Pt_Name (4-7), Status
//            (8-10) and Sheen (11-12), all ones for null; bit 13: a date
//            follows; bit 14: a description follows; bit 15: a flag byte
//            follows
//   1 byte   flags, only where bit 15 says so: measurements present (bits
//            0-3), the date takes four bytes (bit 4), an id follows (bit 5)
//   id       eight bytes, for a record that moved
//   texts    Global_ID, Field_Pt_Name, Status, Sheen, as long as stored
//   date     days since 1 Jan 1900 in two bytes, or the Julian day in four
//   numbers  the present measurements: hundredths as a varint, or 0 and the
//            eight bytes of a value that is not a whole number of them
//   desc     its length (one byte, or 0xFF and two more), then its bytes
// All little-endian. A record from a deliverable that has no measurements
// and a date from 1900 to 2079 takes no flag byte.
namespace {
// Length bits per short text. All ones marks null, so Global_ID and Field_Pt_Name hold up to 14
// bytes, Status up to 6 and Sheen up to 2.
constexpr int kLenBits[4] = {4, 4, 3, 2};
constexpr int kLenShift[4] = {0, 4, 8, 11};
constexpr std::uint16_t kHasDate = 1u << 13;
constexpr std::uint16_t kHasDesc = 1u << 14;
constexpr std::uint16_t kHasFlags = 1u << 15;
constexpr std::uint8_t kWideDate = 1u << 4;
constexpr std::uint8_t kOwnId = 1u << 5;
constexpr std::int32_t kDayBase = 2415021; // 1 Jan 1900
constexpr std::int32_t kNarrowDays = 1 << 16;

unsigned lenMask(int slot)
{
    return (1u << kLenBits[slot]) - 1;
}

std::uint16_t headOf(const unsigned char* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Example: kDayBase+65535 fits in two bytes, while kDayBase+65536 or any day before kDayBase takes
// four.
bool narrowDate(std::int32_t julianDay)
{
    return julianDay >= kDayBase && julianDay - kDayBase < kNarrowDays;
}

void putLittle(unsigned char*& p, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *p++ = std::uint8_t(v >> (8 * i));
}

std::uint64_t getLittle(const unsigned char* p, std::size_t bytes)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}

// Measurements are rounded to hundredths when posted, so nearly every value
// is k / 100 for a small k; anything else (-0, NaN, huge) keeps its bytes.
bool hundredths(double value, std::int64_t& k)
{
    if (!std::isfinite(value) || std::signbit(value) != (value < 0))
        return false;
    const double scaled = value * 100.0;
    if (std::fabs(scaled) >= 9.0e15)
        return false;
    k = std::llround(scaled);
    return double(k) / 100.0 == value;
}

void putNumber(unsigned char*& p, double value)
{
    std::int64_t k = 0;
    if (!hundredths(value, k)) {
        *p++ = 0;
        std::memcpy(p, &value, sizeof value);
        p += sizeof value;
        return;
    }
    // Zigzag, then one more so that 0 is left for the escape.
    std::uint64_t v = ((std::uint64_t(k) << 1) ^ std::uint64_t(k >> 63)) + 1;
    while (v >= 0x80) {
        *p++ = std::uint8_t(v | 0x80);
        v >>= 7;
    }
    *p++ = std::uint8_t(v);
}

// The escape byte takes nine bytes in all; otherwise bytes are counted up to the first one whose
// high bit is clear.
std::size_t numberSize(const unsigned char* p)
{
    if (*p == 0)
        return 1 + sizeof(double);
    std::size_t n = 1;
    while (p[n - 1] & 0x80)
        ++n;
    return n;
}

// A measurement kept as hundredths: a zigzag varint biased by one, so that
// a first byte of 0 marks the eight raw bytes of a double instead.
std::int64_t readHundredths(const unsigned char* p)
{
    std::uint64_t v = 0;
    int shift = 0;
    for (;; shift += 7) {
        v |= std::uint64_t(*p & 0x7F) << shift;
        if (!(*p++ & 0x80))
            break;
    }
    // Removes the bias of one, then undoes the zigzag; for example, 2469 gives z=2468, which gives
    // 1234.
    const std::uint64_t z = v - 1;
    return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
}

double getNumber(const unsigned char* p)
{
    double value = 0;
    if (*p == 0) {
        std::memcpy(&value, p + 1, sizeof value);
        return value;
    }
    return double(readHundredths(p)) / 100.0;
}

std::size_t dateSize(std::uint16_t head, std::uint8_t flags)
{
    if (!(head & kHasDate))
        return 0;
    return (flags & kWideDate) ? 4 : 2;
}

// Four bytes hold the Julian day itself; two bytes hold its offset from kDayBase.
std::int32_t getDate(const unsigned char* p, std::size_t size)
{
    if (size == 4)
        return static_cast<std::int32_t>(getLittle(p, 4));
    return kDayBase + static_cast<std::int32_t>(getLittle(p, 2));
}

// Past the head, flags and own id; the flags through flags.
const unsigned char* skipPrefix(const unsigned char* p, std::uint16_t head, std::uint8_t& flags)
{
    p += 2;
    flags = (head & kHasFlags) ? *p++ : 0;
    if (flags & kOwnId)
        p += 8;
    return p;
}
} // namespace

// out needs room for the largest packed record; callers pass a buffer of kMaxPackedSize bytes.
// Returns the number of bytes written. An ownId of 0 writes no id.
std::size_t packRecord(const WellRecord& r, TRecordId ownId, unsigned char* out)
{
    std::uint16_t head = 0;
    for (int slot = 0; slot < 4; ++slot) {
        // A null text is written as the all-ones length and takes no bytes.
        const unsigned len = r.len[slot] == WellRecord::kNullLen ? lenMask(slot) : r.len[slot];
        Q_ASSERT(r.len[slot] == WellRecord::kNullLen || len < lenMask(slot));
        head |= std::uint16_t(len << kLenShift[slot]);
    }
    const bool hasDate = r.julianDay != WellRecord::kNullDate;
    const bool wideDate = hasDate && !narrowDate(r.julianDay);
    // A set measNull bit means null, so the inverted bits 0-3 mark the measurements present.
    const std::uint8_t present = std::uint8_t(~r.measNull & 0x0F);
    // The flag byte is written only when nonzero. A record with no measurements, a two-byte date
    // and no own id is just its head, its texts and its date.
    const std::uint8_t flags = std::uint8_t(present | (wideDate ? kWideDate : 0) | (ownId ? kOwnId : 0));
    if (hasDate)
        head |= kHasDate;
    if (r.descLen != WellRecord::kNullDesc)
        head |= kHasDesc;
    if (flags)
        head |= kHasFlags;

    unsigned char* p = out;
    putLittle(p, head, 2);
    if (flags)
        *p++ = flags;
    if (ownId)
        putLittle(p, ownId, 8);
    for (int slot = 0; slot < 4; ++slot) {
        if (r.len[slot] != WellRecord::kNullLen) {
            std::memcpy(p, r.shortText(slot), r.len[slot]);
            p += r.len[slot];
        }
    }
    if (hasDate) {
        if (wideDate)
            putLittle(p, static_cast<std::uint32_t>(r.julianDay), 4);
        else
            putLittle(p, static_cast<std::uint32_t>(r.julianDay - kDayBase), 2);
    }
    for (int m = 0; m < 4; ++m)
        if (present & (1u << m))
            putNumber(p, r.meas[m]);
    if (head & kHasDesc) {
        // A length of 255 or more takes 0xFF plus two bytes, so a length of exactly 255 takes
        // three bytes.
        if (r.descLen < 0xFF) {
            *p++ = std::uint8_t(r.descLen);
        } else {
            *p++ = 0xFF;
            putLittle(p, r.descLen, 2);
        }
        if (r.descLen > 0)
            std::memcpy(p, r.desc, r.descLen);
        p += r.descLen;
    }
    return static_cast<std::size_t>(p - out);
}

// Short texts are copied into r. r.desc points into the packed bytes and is valid only while those
// bytes live. Returns the number of bytes read.
std::size_t unpackRecord(const unsigned char* packed, WellRecord& r, TRecordId& ownId)
{
    const std::uint16_t head = headOf(packed);
    std::uint8_t flags = 0;
    const unsigned char* p = skipPrefix(packed, head, flags);
    // The id sits in the eight bytes that skipPrefix just passed over.
    ownId = (flags & kOwnId) ? getLittle(p - 8, 8) : 0;
    for (int slot = 0; slot < 4; ++slot) {
        const unsigned len = (head >> kLenShift[slot]) & lenMask(slot);
        if (len == lenMask(slot)) {
            r.len[slot] = WellRecord::kNullLen;
            continue;
        }
        r.len[slot] = std::uint8_t(len);
        std::memcpy(r.shortText(slot), p, len);
        p += len;
    }
    const std::size_t dateBytes = dateSize(head, flags);
    r.julianDay = dateBytes ? getDate(p, dateBytes) : WellRecord::kNullDate;
    p += dateBytes;
    // Measurements whose flag bit is clear become null, with their value set to 0.
    r.measNull = std::uint8_t(~flags & 0x0F);
    for (int m = 0; m < 4; ++m) {
        r.meas[m] = 0;
        if (flags & (1u << m)) {
            r.meas[m] = getNumber(p);
            p += numberSize(p);
        }
    }
    r.descLen = WellRecord::kNullDesc;
    r.desc = nullptr;
    if (head & kHasDesc) {
        std::uint16_t len = *p++;
        if (len == 0xFF) {
            len = std::uint16_t(getLittle(p, 2));
            p += 2;
        }
        r.descLen = len;
        r.desc = len > 0 ? reinterpret_cast<const char*>(p) : nullptr;
        p += len;
    }
    return static_cast<std::size_t>(p - packed);
}

// Walks the same fields as unpackRecord without copying them; readers use it to step from one
// packed record to the next.
std::size_t packedRecordSize(const unsigned char* packed)
{
    const std::uint16_t head = headOf(packed);
    std::uint8_t flags = 0;
    const unsigned char* p = skipPrefix(packed, head, flags);
    for (int slot = 0; slot < 4; ++slot) {
        const unsigned len = (head >> kLenShift[slot]) & lenMask(slot);
        if (len != lenMask(slot))
            p += len;
    }
    p += dateSize(head, flags);
    for (int m = 0; m < 4; ++m)
        if (flags & (1u << m))
            p += numberSize(p);
    if (head & kHasDesc) {
        std::size_t len = *p++;
        if (len == 0xFF) {
            len = getLittle(p, 2);
            p += 2;
        }
        p += len;
    }
    return static_cast<std::size_t>(p - packed);
}

// Returns an empty view for fields that are not short texts and for a null text. A stored empty
// text gives a zero-length view at a real address, which stays apart from null.
QByteArrayView packedShortText(const unsigned char* packed, int field)
{
    const FieldDef& d = kWellFields[static_cast<std::size_t>(field)];
    if (d.type != FieldType::Text || field == fiGW_Meas_Desc)
        return {};
    const std::uint16_t head = headOf(packed);
    std::uint8_t flags = 0;
    const unsigned char* p = skipPrefix(packed, head, flags);
    for (int slot = 0; slot < 4; ++slot) {
        const unsigned len = (head >> kLenShift[slot]) & lenMask(slot);
        const bool null = len == lenMask(slot);
        if (d.slot == slot)
            return null ? QByteArrayView() : QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(len));
        if (!null)
            p += len;
    }
    return {};
}

// Fills a pointer and size for each field, pointing into packed. Null fields get nullptr and size
// 0. The description's pointer lies past its length prefix.
void packedFields(const unsigned char* packed, TPackedFields& out)
{
    const std::uint16_t head = headOf(packed);
    std::uint8_t flags = 0;
    const unsigned char* p = skipPrefix(packed, head, flags);
    // Fields of the four text slots, in packing order.
    constexpr int kSlotField[4] = {fiGlobal_ID, fiField_Pt_Name, fiStatus, fiSheen};
    for (int slot = 0; slot < 4; ++slot) {
        const unsigned len = (head >> kLenShift[slot]) & lenMask(slot);
        const int field = kSlotField[slot];
        if (len == lenMask(slot)) {
            out.at[field] = nullptr;
            out.size[field] = 0;
            continue;
        }
        out.at[field] = p;
        out.size[field] = std::uint16_t(len);
        p += len;
    }
    const std::size_t dateBytes = dateSize(head, flags);
    out.at[fiGW_Meas_Date] = dateBytes ? p : nullptr;
    out.size[fiGW_Meas_Date] = std::uint16_t(dateBytes);
    p += dateBytes;
    for (int m = 0; m < 4; ++m) {
        const int field = fiDTFProd + m;
        if (flags & (1u << m)) {
            const std::size_t n = numberSize(p);
            out.at[field] = p;
            out.size[field] = std::uint16_t(n);
            p += n;
        } else {
            out.at[field] = nullptr;
            out.size[field] = 0;
        }
    }
    out.at[fiGW_Meas_Desc] = nullptr;
    out.size[fiGW_Meas_Desc] = 0;
    if (head & kHasDesc) {
        std::uint16_t len = *p++;
        if (len == 0xFF) {
            len = std::uint16_t(getLittle(p, 2));
            p += 2;
        }
        out.at[fiGW_Meas_Desc] = p;
        out.size[fiGW_Meas_Desc] = len;
    }
}

std::int32_t packedJulianDay(const unsigned char* p, std::size_t size)
{
    return getDate(p, size);
}

double packedNumber(const unsigned char* p)
{
    return getNumber(p);
}

// False for a value kept as a raw double. When both sides give true, they can be compared as
// integers.
bool packedHundredths(const unsigned char* p, std::int64_t& hundredths)
{
    if (*p == 0)
        return false;
    hundredths = readHundredths(p);
    return true;
}

// Reads from an unpacked record instead of walking packed bytes. A null field returns the
// TStoredField as default-built.
TStoredField fieldOf(const WellRecord& r, int field)
{
    TStoredField out;
    if (r.isNull(field))
        return out;
    out.null = false;
    const FieldDef& d = kWellFields[static_cast<std::size_t>(field)];
    switch (d.type) {
    case FieldType::Text:
        out.text = field == fiGW_Meas_Desc ? QByteArrayView(r.desc, r.descLen)
                                           : QByteArrayView(r.shortText(d.slot), r.len[d.slot]);
        break;
    case FieldType::Date: out.julianDay = r.julianDay; break;
    case FieldType::Float: out.number = r.meas[d.slot]; break;
    }
    return out;
}

// The limit is capped at kMaxArenaBytes.
TRecordStore::TRecordStore(std::size_t arenaLimit) : m_arenaLimit(std::min(arenaLimit, kMaxArenaBytes)) {}

// All chunks but the last are shared, not copied. Appends write only to the last chunk, so neither
// store writes to a shared chunk again.
TRecordStore TRecordStore::copy() const
{
    TRecordStore out(m_arenaLimit);
    out.m_slots = m_slots;
    out.m_chunks = m_chunks;
    // The last chunk is still appended to, by either store: each gets its own.
    if (!m_chunks.empty()) {
        out.m_chunks.back() = std::make_shared_for_overwrite<unsigned char[]>(kChunkSize);
        std::memcpy(out.m_chunks.back().get(), m_chunks.back().get(), m_used);
    }
    out.m_used = m_used;
    out.m_idBase = m_idBase;
    return out;
}

// Setting m_used to kChunkSize makes the next append open a new chunk. arenaBytes is read before
// the chunks are dropped, so ids given after the clear differ from earlier ones.
void TRecordStore::clear(bool release)
{
    m_slots.clear();
    if (release)
        m_slots.shrink_to_fit();
    m_idBase += arenaBytes();
    m_chunks.clear();
    m_used = kChunkSize;
}

// The description pointer in the result points into the arena and stays valid only until the
// chunks are replaced.
WellRecord TRecordStore::record(int row) const
{
    WellRecord r;
    TRecordId ownId = 0;
    unpackRecord(bytesAt(m_slots[static_cast<std::size_t>(row)]), r, ownId);
    return r;
}

// An own id sits at byte 3, after the two-byte head and the flag byte.
TRecordId TRecordStore::id(int row) const
{
    const std::uint32_t offset = m_slots[static_cast<std::size_t>(row)];
    const unsigned char* p = bytesAt(offset);
    if ((headOf(p) & kHasFlags) && (p[2] & kOwnId))
        return getLittle(p + 3, 8);
    return m_idBase + offset;
}

bool TRecordStore::isNull(int row, int field) const
{
    std::size_t size = 0;
    return locate(row, field, size) == nullptr;
}

// Walks the fields in packing order until it reaches the requested one. It returns nullptr for
// null and sets size to the field's byte count. A description of length 0 returns a non-null
// pointer with size 0.
const unsigned char* TRecordStore::locate(int row, int field, std::size_t& size) const
{
    const unsigned char* const record = bytesAt(m_slots[static_cast<std::size_t>(row)]);
    const std::uint16_t head = headOf(record);
    std::uint8_t flags = 0;
    const unsigned char* p = skipPrefix(record, head, flags);
    const FieldDef& d = kWellFields[static_cast<std::size_t>(field)];
    // Fields are packed in this order: short texts, date, measurements, description.
    for (int slot = 0; slot < 4; ++slot) {
        const unsigned len = (head >> kLenShift[slot]) & lenMask(slot);
        const bool null = len == lenMask(slot);
        if (d.type == FieldType::Text && field != fiGW_Meas_Desc && d.slot == slot) {
            size = null ? 0 : len;
            return null ? nullptr : p;
        }
        if (!null)
            p += len;
    }
    const std::size_t dateBytes = dateSize(head, flags);
    if (d.type == FieldType::Date) {
        size = dateBytes;
        return dateBytes ? p : nullptr;
    }
    p += dateBytes;
    for (int m = 0; m < 4; ++m) {
        const bool present = flags & (1u << m);
        const std::size_t n = present ? numberSize(p) : 0;
        if (d.type == FieldType::Float && d.slot == m) {
            size = n;
            return present ? p : nullptr;
        }
        p += n;
    }
    size = 0;
    if (!(head & kHasDesc))
        return nullptr;
    std::size_t len = *p++;
    if (len == 0xFF) {
        len = getLittle(p, 2);
        p += 2;
    }
    size = len;
    return p;
}

TStoredField TRecordStore::fieldAt(int row, int field) const
{
    TStoredField out;
    std::size_t size = 0;
    const unsigned char* p = locate(row, field, size);
    if (!p)
        return out;
    out.null = false;
    switch (kWellFields[static_cast<std::size_t>(field)].type) {
    case FieldType::Text: out.text = QByteArrayView(reinterpret_cast<const char*>(p), static_cast<qsizetype>(size)); break;
    case FieldType::Date: out.julianDay = getDate(p, size); break;
    case FieldType::Float: out.number = getNumber(p); break;
    }
    return out;
}

// Opens a new chunk when the record does not fit in the rest of the current one, leaving that tail
// unused. It returns false, changing nothing, when another chunk would pass the limit.
bool TRecordStore::appendBytes(const unsigned char* packed, std::size_t size, std::uint32_t& offset)
{
    if (m_used + size > kChunkSize) {
        if (arenaBytes() + kChunkSize > m_arenaLimit)
            return false;
        m_chunks.push_back(std::make_shared_for_overwrite<unsigned char[]>(kChunkSize));
        m_used = 0;
    }
    // Chunk index in the high bits, position in the low kChunkBits; for example, chunk 2 at byte
    // 100 gives (2 << kChunkBits) | 100.
    offset = static_cast<std::uint32_t>(((m_chunks.size() - 1) << kChunkBits) | m_used);
    std::memcpy(m_chunks.back().get() + m_used, packed, size);
    m_used += size;
    return true;
}

std::uint32_t TRecordStore::store(const WellRecord& record, TRecordId ownId)
{
    // Packed on the stack first: the record may point into the arena that
    // a compaction replaces.
    unsigned char buffer[kMaxPackedSize];
    const std::size_t size = packRecord(record, ownId, buffer);
    std::uint32_t offset = 0;
    if (appendBytes(buffer, size, offset))
        return offset;
    // One compaction, then one more try; if that also fails, the error is thrown.
    compact();
    if (!appendBytes(buffer, size, offset))
        throw EVantrelError(QStringLiteral("Out of memory"));
    return offset;
}

// Re-packs every live record into a new arena and drops the bytes no slot refers to. Each record
// is written with its current id, so ids stay the same.
void TRecordStore::compact()
{
    // Offsets start again, so every record keeps its id in its bytes.
    TRecordStore fresh(m_arenaLimit);
    std::vector<std::uint32_t> offsets(m_slots.size());
    unsigned char buffer[kMaxPackedSize];
    WellRecord scratch;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        TRecordId ownId = 0;
        unpackRecord(bytesAt(m_slots[i]), scratch, ownId);
        const std::size_t size = packRecord(scratch, id(static_cast<int>(i)), buffer);
        // The live records alone fill the arena: the store stays as it was.
        if (!fresh.appendBytes(buffer, size, offsets[i]))
            throw EVantrelError(QStringLiteral("Out of memory"));
    }
    m_slots.swap(offsets);
    // Raised before the chunks are swapped, using the old arena's size. New records then get ids
    // beyond every earlier offset-based id.
    m_idBase += arenaBytes();
    m_chunks.swap(fresh.m_chunks);
    m_used = fresh.m_used;
}

// ownId 0 leaves the id to be derived from the new offset, which is also returned.
TRecordId TRecordStore::insert(int row, const WellRecord& record)
{
    const std::uint32_t offset = store(record, 0);
    m_slots.insert(m_slots.begin() + row, offset);
    return m_idBase + offset;
}

// The bytes are copied as they are, so an own id inside them is kept.
void TRecordStore::appendPacked(const unsigned char* packed, std::size_t size)
{
    std::uint32_t offset = 0;
    if (!appendBytes(packed, size, offset)) {
        compact();
        if (!appendBytes(packed, size, offset))
            throw EVantrelError(QStringLiteral("Out of memory"));
    }
    m_slots.push_back(offset);
}

// The new bytes carry the old id, so the row keeps its id though its offset changes.
void TRecordStore::replace(int row, const WellRecord& record)
{
    const TRecordId keep = id(row);
    const std::uint32_t offset = store(record, keep);
    m_slots[static_cast<std::size_t>(row)] = offset;
}

// Only the slot goes; its bytes stay in the arena until the next compaction.
void TRecordStore::erase(int row)
{
    m_slots.erase(m_slots.begin() + row);
}

// rows must be ascending and in range. A single pass starts at the first removed row; for example,
// slots [a,b,c,d] with rows [1,3] become [a,c].
void TRecordStore::eraseRows(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    std::size_t out = static_cast<std::size_t>(rows.front());
    std::size_t next = 0;
    for (std::size_t in = out; in < m_slots.size(); ++in) {
        if (next < rows.size() && static_cast<std::size_t>(rows[next]) == in) {
            ++next;
            continue;
        }
        m_slots[out++] = m_slots[in];
    }
    m_slots.resize(out);
}

QByteArrayView TRecordStore::packedAt(int row) const
{
    const unsigned char* p = bytesAt(m_slots[static_cast<std::size_t>(row)]);
    return QByteArrayView(reinterpret_cast<const char*>(p), static_cast<qsizetype>(packedRecordSize(p)));
}

// runs are ascending by first, counted in final row numbers. packed holds the runs' records back
// to back in the same order. Example: old [a,b,c] with run (first 1, count 2) of x,y gives
// [a,x,y,b,c].
void TRecordStore::insertPacked(const std::vector<TRowRun>& runs, QByteArrayView packed)
{
    std::size_t total = 0;
    for (const TRowRun& run : runs)
        total += static_cast<std::size_t>(run.count);
    // The bytes go to the arena's end first; the slots are then merged in
    // one pass, so a million rows back cost no more than a million appends.
    std::vector<std::uint32_t> offsets(total);
    const auto* p = reinterpret_cast<const unsigned char*>(packed.data());
    const auto* end = p + packed.size();
    for (std::size_t i = 0; i < total; ++i) {
        Q_ASSERT(p < end);
        const std::size_t size = packedRecordSize(p);
        if (!appendBytes(p, size, offsets[i])) {
            // Compaction moves the records already put back too: they are
            // not in the slots yet, so take the rest on a fresh arena's end
            // after the live rows, and the earlier ones again.
            compact();
            p = reinterpret_cast<const unsigned char*>(packed.data());
            // Starts again from the first record and includes record i, which the failed append
            // left unstored.
            for (std::size_t j = 0; j <= i; ++j) {
                const std::size_t n = packedRecordSize(p);
                if (!appendBytes(p, n, offsets[j]))
                    throw EVantrelError(QStringLiteral("Out of memory"));
                p += n;
            }
            continue;
        }
        p += size;
    }
    Q_UNUSED(end);
    std::vector<std::uint32_t> merged;
    merged.reserve(m_slots.size() + total);
    std::size_t from = 0, taken = 0;
    for (const TRowRun& run : runs) {
        // Rows before this run are the old ones.
        while (merged.size() < static_cast<std::size_t>(run.first))
            merged.push_back(m_slots[from++]);
        for (int k = 0; k < run.count; ++k)
            merged.push_back(offsets[taken++]);
    }
    while (from < m_slots.size())
        merged.push_back(m_slots[from++]);
    m_slots.swap(merged);
}

// Counts the slot vector's capacity plus the whole arena, including unused bytes.
std::size_t TRecordStore::bytesReserved() const
{
    return m_slots.capacity() * sizeof(std::uint32_t) + arenaBytes();
}
