#pragma once
// The table's stored rows, packed: each record takes only the bytes its
// values need (a null or empty field takes none, a depth usually two), in an
// arena of chunks, and a row is a 4-byte offset into it. A million of the
// shortest records take about 11 MB instead of 88 MB as fixed rows.
//
// Records are read back as WellRecord values; the description of one points
// into the arena and stays valid until the store changes.

#include "records/WellRecord.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Consecutive rows: first, first + 1, ... first + count - 1.
struct TRowRun {
    int first = 0;
    int count = 0;
};

// A record's identity for bookmarks: never the same for two records of one
// store, also after the store was emptied; 0 is none.
using TRecordId = std::uint64_t;

// A field of a stored record: a text field's bytes in the store (valid
// until it changes), a date's Julian day, or a measurement.
struct TStoredField {
    bool null = true;
    QByteArrayView text;
    std::int32_t julianDay = WellRecord::kNullDate;
    double number = 0;
};

// The same of an unpacked record; a short text points into the record.
TStoredField fieldOf(const WellRecord& record, int field);

class TRecordStore {
public:
    // The arena is addressed by 32-bit offsets; a store that reaches
    // arenaLimit bytes moves its live records into a new arena (replaced
    // records leave their old bytes behind until then).
    static constexpr std::size_t kMaxArenaBytes = std::size_t(1) << 32;
    explicit TRecordStore(std::size_t arenaLimit = kMaxArenaBytes);
    // Bytes a row takes besides its packed record.
    static constexpr std::size_t kSlotBytes = sizeof(std::uint32_t);

    TRecordStore(TRecordStore&&) noexcept = default;
    TRecordStore& operator=(TRecordStore&&) noexcept = default;
    // A copy of every row, ids included: the slots, and the arena's chunks,
    // which are only ever appended to, so the full ones are shared and only
    // the last is copied (a million records in a few milliseconds). Either
    // store may change afterwards, also on another thread, without the other.
    TRecordStore copy() const;

    int size() const { return static_cast<int>(m_slots.size()); }
    bool empty() const { return m_slots.empty(); }
    void reserve(std::size_t rows) { m_slots.reserve(rows); }
    // Drops every row; release also gives back the memory of the slots.
    void clear(bool release);

    WellRecord record(int row) const;
    TRecordId id(int row) const;
    bool isNull(int row, int field) const;
    // One field without unpacking the record.
    TStoredField fieldAt(int row, int field) const;
    // Hints that row's record is wanted soon (sorts read rows out of order);
    // its slot is read for that, so ask for the slot earlier still.
    void prefetch(int row) const { __builtin_prefetch(bytesAt(m_slots[static_cast<std::size_t>(row)])); }
    void prefetchSlot(int row) const { __builtin_prefetch(&m_slots[static_cast<std::size_t>(row)]); }

    // Returns the new record's id.
    TRecordId insert(int row, const WellRecord& record);
    // A record packed by packRecord without an id, as the last row.
    void appendPacked(const unsigned char* packed, std::size_t size);
    // The record keeps its id.
    void replace(int row, const WellRecord& record);
    void erase(int row);
    // rows ascending, without repeats, all in range.
    void eraseRows(const std::vector<int>& rows);

    // A stored record's packed bytes, in place: valid until the store changes.
    QByteArrayView packedAt(int row) const;
    // The same without finding its end first (read it with packedFields).
    const unsigned char* packedBytesAt(int row) const { return bytesAt(m_slots[static_cast<std::size_t>(row)]); }
    // Puts packed records (as packedAt gave them, one after another in
    // packed) back as rows: runs ascending by first row, each row the index
    // it takes once every earlier one is in, so the rows eraseRows removed
    // come back where they were. Records that carried an id keep it.
    void insertPacked(const std::vector<TRowRun>& runs, QByteArrayView packed);

    std::size_t bytesReserved() const;

private:
    static constexpr int kChunkBits = 18;
    static constexpr std::size_t kChunkSize = std::size_t(1) << kChunkBits;

    const unsigned char* bytesAt(std::uint32_t offset) const
    {
        return m_chunks[offset >> kChunkBits].get() + (offset & (kChunkSize - 1));
    }
    std::size_t arenaBytes() const { return m_chunks.size() * kChunkSize; }
    // Where field's bytes start in row's record, and how many there are;
    // nullptr when the field is null.
    const unsigned char* locate(int row, int field, std::size_t& size) const;
    // Packs record (with an id of its own unless 0) into the arena; its offset.
    std::uint32_t store(const WellRecord& record, TRecordId ownId);
    // Copies packed bytes to the arena's end; false when the arena is full.
    bool appendBytes(const unsigned char* packed, std::size_t size, std::uint32_t& offset);
    // Moves the live records into a fresh arena.
    void compact();

    std::vector<std::uint32_t> m_slots;
    // Shared with copies; bytes below the fill mark never change.
    std::vector<std::shared_ptr<unsigned char[]>> m_chunks;
    std::size_t m_used = kChunkSize; // in the last chunk
    std::size_t m_arenaLimit;
    // A record that never moved has the id m_idBase + its offset; a record
    // that did carries its id. The base moves past every id given so far
    // whenever offsets start again.
    TRecordId m_idBase = 1;
};

// The packed form, for the store and its tests: at most kMaxPackedSize
// bytes. ownId 0 packs no id.
inline constexpr std::size_t kMaxPackedSize = 2 + 1 + 8 + 29 + 4 + 4 * 9 + 3 + 0xFFFE;
std::size_t packRecord(const WellRecord& record, TRecordId ownId, unsigned char* out);
// Fills every field of out and the record's own id (0 when it has none);
// returns the packed size.
std::size_t unpackRecord(const unsigned char* packed, WellRecord& out, TRecordId& ownId);
// The size of a packed record, read from its bytes without unpacking it.
std::size_t packedRecordSize(const unsigned char* packed);
// A short text field's bytes (Global_ID, Field_Pt_Name, Status, Sheen) read
// in place from a packed record; empty when null or empty.
QByteArrayView packedShortText(const unsigned char* packed, int field);

// Where each field's bytes lie in a packed record, found in one pass over
// its head: a text's characters, a date's or a measurement's packed bytes
// (read them with packedJulianDay and packedHundredths / packedNumber);
// nullptr for a null field. Scans of many records read fields in place
// this way instead of unpacking each record.
struct TPackedFields {
    const unsigned char* at[kWellFieldCount];
    std::uint16_t size[kWellFieldCount];
};
void packedFields(const unsigned char* packed, TPackedFields& out);
std::int32_t packedJulianDay(const unsigned char* p, std::size_t size);
double packedNumber(const unsigned char* p);
// A measurement stored as a whole number of hundredths (nearly all are):
// true and that number; false for one kept as its eight bytes.
bool packedHundredths(const unsigned char* p, std::int64_t& hundredths);
