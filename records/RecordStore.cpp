#include "records/RecordStore.h"

#include "records/VantrelError.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

// Packed record:
//   2 bytes  lengths of Global_ID (bits 0-3), Field_Pt_Name (4-7), Status
//            (8-10) and Sheen (11-12), all ones for null; bit 13: a date
//            follows; bit 14: a description follows; bit 15: a flag byte
//            follows
//   1 byte   flags, only where bit 15 says so: measurements present (bits
//            0-3), the date takes four bytes (bit 4)
//   texts    Global_ID, Field_Pt_Name, Status, Sheen, as long as stored
//   date     Julian day, three bytes (four when flagged), little-endian
//   numbers  the present measurements, eight bytes each
//   desc     its length (one byte, or 0xFF and two more), then its bytes
// Most records from a deliverable have no measurement or a small date, so
// they take no flag byte and a three-byte date.
namespace {
constexpr int kLenBits[4] = {4, 4, 3, 2};
constexpr int kLenShift[4] = {0, 4, 8, 11};
constexpr std::uint16_t kHasDate = 1u << 13;
constexpr std::uint16_t kHasDesc = 1u << 14;
constexpr std::uint16_t kHasFlags = 1u << 15;
constexpr std::uint8_t kWideDate = 1u << 4;
constexpr std::int32_t kNarrowDateEnd = 1 << 24;

unsigned lenMask(int slot)
{
    return (1u << kLenBits[slot]) - 1;
}
} // namespace

std::size_t packRecord(const WellRecord& r, unsigned char* out)
{
    std::uint16_t head = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const unsigned len = r.len[slot] == WellRecord::kNullLen ? lenMask(slot) : r.len[slot];
        Q_ASSERT(r.len[slot] == WellRecord::kNullLen || len < lenMask(slot));
        head |= std::uint16_t(len << kLenShift[slot]);
    }
    const bool hasDate = r.julianDay != WellRecord::kNullDate;
    const bool wideDate = hasDate && (r.julianDay < 0 || r.julianDay >= kNarrowDateEnd);
    const std::uint8_t present = std::uint8_t(~r.measNull & 0x0F);
    const std::uint8_t flags = std::uint8_t(present | (wideDate ? kWideDate : 0));
    if (hasDate)
        head |= kHasDate;
    if (r.descLen != WellRecord::kNullDesc)
        head |= kHasDesc;
    if (flags)
        head |= kHasFlags;

    unsigned char* p = out;
    *p++ = std::uint8_t(head);
    *p++ = std::uint8_t(head >> 8);
    if (flags)
        *p++ = flags;
    for (int slot = 0; slot < 4; ++slot) {
        if (r.len[slot] != WellRecord::kNullLen) {
            std::memcpy(p, r.shortText(slot), r.len[slot]);
            p += r.len[slot];
        }
    }
    if (hasDate) {
        const auto jd = static_cast<std::uint32_t>(r.julianDay);
        const int bytes = wideDate ? 4 : 3;
        for (int i = 0; i < bytes; ++i)
            *p++ = std::uint8_t(jd >> (8 * i));
    }
    for (int m = 0; m < 4; ++m) {
        if (present & (1u << m)) {
            std::memcpy(p, &r.meas[m], sizeof(double));
            p += sizeof(double);
        }
    }
    if (head & kHasDesc) {
        if (r.descLen < 0xFF) {
            *p++ = std::uint8_t(r.descLen);
        } else {
            *p++ = 0xFF;
            *p++ = std::uint8_t(r.descLen);
            *p++ = std::uint8_t(r.descLen >> 8);
        }
        if (r.descLen > 0)
            std::memcpy(p, r.desc, r.descLen);
        p += r.descLen;
    }
    return static_cast<std::size_t>(p - out);
}

std::size_t unpackRecord(const unsigned char* packed, WellRecord& r)
{
    const unsigned char* p = packed;
    const std::uint16_t head = std::uint16_t(p[0] | (p[1] << 8));
    p += 2;
    const std::uint8_t flags = (head & kHasFlags) ? *p++ : 0;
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
    r.julianDay = WellRecord::kNullDate;
    if (head & kHasDate) {
        const int bytes = (flags & kWideDate) ? 4 : 3;
        std::uint32_t jd = 0;
        for (int i = 0; i < bytes; ++i)
            jd |= std::uint32_t(p[i]) << (8 * i);
        p += bytes;
        r.julianDay = static_cast<std::int32_t>(jd);
    }
    r.measNull = std::uint8_t(~flags & 0x0F);
    for (int m = 0; m < 4; ++m) {
        if (flags & (1u << m)) {
            std::memcpy(&r.meas[m], p, sizeof(double));
            p += sizeof(double);
        } else {
            r.meas[m] = 0;
        }
    }
    r.descLen = WellRecord::kNullDesc;
    r.desc = nullptr;
    if (head & kHasDesc) {
        std::uint16_t len = *p++;
        if (len == 0xFF) {
            len = std::uint16_t(p[0] | (p[1] << 8));
            p += 2;
        }
        r.descLen = len;
        r.desc = len > 0 ? reinterpret_cast<const char*>(p) : nullptr;
        p += len;
    }
    return static_cast<std::size_t>(p - packed);
}

TRecordStore::TRecordStore(std::size_t arenaLimit) : m_arenaLimit(std::min(arenaLimit, kMaxArenaBytes)) {}

void TRecordStore::clear(bool release)
{
    m_slots.clear();
    if (release)
        m_slots.shrink_to_fit();
    m_chunks.clear();
    m_used = kChunkSize;
}

WellRecord TRecordStore::record(int row) const
{
    const Slot& slot = m_slots[static_cast<std::size_t>(row)];
    WellRecord r;
    unpackRecord(bytesAt(slot.offset), r);
    r.id = slot.id;
    return r;
}

bool TRecordStore::isNull(int row, int field) const
{
    std::size_t size = 0;
    return locate(row, field, size) == nullptr;
}

const unsigned char* TRecordStore::locate(int row, int field, std::size_t& size) const
{
    const unsigned char* p = bytesAt(m_slots[static_cast<std::size_t>(row)].offset);
    const std::uint16_t head = std::uint16_t(p[0] | (p[1] << 8));
    p += 2;
    const std::uint8_t flags = (head & kHasFlags) ? *p++ : 0;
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
    const std::size_t dateBytes = (head & kHasDate) ? ((flags & kWideDate) ? 4 : 3) : 0;
    if (d.type == FieldType::Date) {
        size = dateBytes;
        return dateBytes ? p : nullptr;
    }
    p += dateBytes;
    for (int m = 0; m < 4; ++m) {
        const bool present = flags & (1u << m);
        if (d.type == FieldType::Float && d.slot == m) {
            size = present ? sizeof(double) : 0;
            return present ? p : nullptr;
        }
        if (present)
            p += sizeof(double);
    }
    size = 0;
    if (!(head & kHasDesc))
        return nullptr;
    std::size_t len = *p++;
    if (len == 0xFF) {
        len = std::size_t(p[0] | (p[1] << 8));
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
    case FieldType::Date: {
        std::uint32_t jd = 0;
        for (std::size_t i = 0; i < size; ++i)
            jd |= std::uint32_t(p[i]) << (8 * i);
        out.julianDay = static_cast<std::int32_t>(jd);
        break;
    }
    case FieldType::Float: std::memcpy(&out.number, p, sizeof out.number); break;
    }
    return out;
}

bool TRecordStore::appendBytes(const unsigned char* packed, std::size_t size, std::uint32_t& offset)
{
    if (m_used + size > kChunkSize) {
        if ((m_chunks.size() + 1) * kChunkSize > m_arenaLimit)
            return false;
        m_chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(kChunkSize));
        m_used = 0;
    }
    offset = static_cast<std::uint32_t>(((m_chunks.size() - 1) << kChunkBits) | m_used);
    std::memcpy(m_chunks.back().get() + m_used, packed, size);
    m_used += size;
    return true;
}

std::uint32_t TRecordStore::store(const WellRecord& record)
{
    // Packed on the stack first: the record may point into the arena that
    // a compaction replaces.
    unsigned char buffer[kMaxPackedSize];
    const std::size_t size = packRecord(record, buffer);
    std::uint32_t offset = 0;
    if (appendBytes(buffer, size, offset))
        return offset;
    compact();
    if (!appendBytes(buffer, size, offset))
        throw EVantrelError(QStringLiteral("Out of memory"));
    return offset;
}

void TRecordStore::compact()
{
    TRecordStore fresh(m_arenaLimit);
    std::vector<std::uint32_t> offsets(m_slots.size());
    WellRecord scratch;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const unsigned char* packed = bytesAt(m_slots[i].offset);
        // The live records alone fill the arena: the store stays as it was.
        if (!fresh.appendBytes(packed, unpackRecord(packed, scratch), offsets[i]))
            throw EVantrelError(QStringLiteral("Out of memory"));
    }
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i].offset = offsets[i];
    m_chunks.swap(fresh.m_chunks);
    m_used = fresh.m_used;
}

void TRecordStore::insert(int row, const WellRecord& record, std::uint32_t id)
{
    const std::uint32_t offset = store(record);
    m_slots.insert(m_slots.begin() + row, Slot{offset, id});
}

void TRecordStore::replace(int row, const WellRecord& record)
{
    const std::uint32_t offset = store(record);
    m_slots[static_cast<std::size_t>(row)].offset = offset;
}

void TRecordStore::erase(int row)
{
    m_slots.erase(m_slots.begin() + row);
}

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

std::size_t TRecordStore::bytesReserved() const
{
    return m_slots.capacity() * sizeof(Slot) + m_chunks.size() * kChunkSize;
}
