#pragma once
// The well record: its ten fields, and the record as the table hands it out
// and edits it (the table stores records packed, see RecordStore.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

enum class FieldType { Text, Date, Float };

enum WellFieldIndex : int {
    fiGlobal_ID,
    fiField_Pt_Name,
    fiStatus,
    fiGW_Meas_Date,
    fiDTFProd,
    fiDTW,
    fiRiser_Ht,
    fiTot_Depth,
    fiGW_Meas_Desc,
    fiSheen,
    kWellFieldCount
};

struct FieldDef {
    const char* name;
    FieldType type;
    int size;       // characters, for text fields
    bool required;
    int slot;       // short-text slot, measurement number, or -1
};

inline constexpr std::array<FieldDef, kWellFieldCount> kWellFields = {{
    {"Global_ID", FieldType::Text, 12, true, 0},
    {"Field_Pt_Name", FieldType::Text, 10, true, 1},
    {"Status", FieldType::Text, 5, true, 2},
    {"GW_Meas_Date", FieldType::Date, 0, true, -1},
    {"DTFProd", FieldType::Float, 0, false, 0},
    {"DTW", FieldType::Float, 0, false, 1},
    {"Riser_Ht", FieldType::Float, 0, false, 2},
    {"Tot_Depth", FieldType::Float, 0, false, 3},
    {"GW_Meas_Desc", FieldType::Text, 240, false, -1},
    {"Sheen", FieldType::Text, 2, false, 3},
}};

inline constexpr bool isMeasurement(int field) { return field >= fiDTFProd && field <= fiTot_Depth; }

// A record unpacked. Short texts live inline; the description points into
// the table (or the pending record's own copy). Null is kept apart from the
// empty text by the lengths.
struct WellRecord {
    static constexpr std::uint8_t kNullLen = 0xFF;
    static constexpr std::uint16_t kNullDesc = 0xFFFF;
    static constexpr std::int32_t kNullDate = INT32_MIN;

    char globalId[12];
    char fieldPtName[10];
    char status[5];
    char sheen[2];
    std::uint8_t len[4] = {kNullLen, kNullLen, kNullLen, kNullLen};
    std::uint8_t measNull = 0x0F;
    std::uint16_t descLen = kNullDesc;
    std::int32_t julianDay = kNullDate;
    double meas[4] = {0, 0, 0, 0};
    const char* desc = nullptr;

    char* shortText(int slot)
    {
        switch (slot) {
        case 0: return globalId;
        case 1: return fieldPtName;
        case 2: return status;
        default: return sheen;
        }
    }
    const char* shortText(int slot) const { return const_cast<WellRecord*>(this)->shortText(slot); }

    // The field without a value.
    void clear(int field)
    {
        const FieldDef& d = kWellFields[static_cast<size_t>(field)];
        if (field == fiGW_Meas_Desc) {
            descLen = kNullDesc;
            desc = nullptr;
        } else if (d.type == FieldType::Text) {
            len[d.slot] = kNullLen;
        } else if (d.type == FieldType::Date) {
            julianDay = kNullDate;
        } else {
            measNull = static_cast<std::uint8_t>(measNull | (1u << d.slot));
            meas[d.slot] = 0;
        }
    }
    // A text field's value, cut to the field's size; a description points
    // at the text given. Returns whether the text was cut.
    bool setText(int field, const char* text, std::size_t size)
    {
        const FieldDef& d = kWellFields[static_cast<size_t>(field)];
        const std::size_t n = size < std::size_t(d.size) ? size : std::size_t(d.size);
        if (field == fiGW_Meas_Desc) {
            desc = text;
            descLen = static_cast<std::uint16_t>(n);
        } else {
            if (n > 0)
                std::memcpy(shortText(d.slot), text, n);
            len[d.slot] = static_cast<std::uint8_t>(n);
        }
        return n < size;
    }
    // A measurement field's value.
    void setMeasurement(int field, double value)
    {
        const int slot = kWellFields[static_cast<size_t>(field)].slot;
        meas[slot] = value;
        measNull = static_cast<std::uint8_t>(measNull & ~(1u << slot));
    }

    bool isNull(int field) const
    {
        const FieldDef& d = kWellFields[static_cast<size_t>(field)];
        if (field == fiGW_Meas_Desc)
            return descLen == kNullDesc;
        switch (d.type) {
        case FieldType::Text: return len[d.slot] == kNullLen;
        case FieldType::Date: return julianDay == kNullDate;
        case FieldType::Float: return (measNull >> d.slot) & 1;
        }
        return true;
    }
};
