#include "gridview/SortKey.h"

#include "gridview/GridCompare.h"
#include "records/WellTable.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kShortText = 12; // the longest short text field
constexpr int kLengthAt = 1 + kShortText;
constexpr int kSmallAt = kLengthAt + 1; // two bytes, the first character's bit highest
static_assert(kSmallAt + 2 <= TSortKey::kBytes);

void putBigEndian(unsigned char* out, std::uint64_t v)
{
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(v & 0xFF);
        v >>= 8;
    }
}

// Doubles ordered as unsigned integers: negative ones flipped whole,
// positive ones with the sign bit set. -0 and +0 become equal.
std::uint64_t orderedBits(double v)
{
    if (v == 0)
        v = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// A short text key's upper-case bytes. They serve for numeric endings as
// well as the stored text: the notation's one letter, the exponent, reads
// the same in either case.
const char* foldedText(const TSortKey& k)
{
    return reinterpret_cast<const char*>(k.bytes + 1);
}
} // namespace

TSortKey makeSortKey(const TWellTable& table, std::uint32_t row, int field)
{
    TSortKey key;
    std::memset(key.bytes, 0, sizeof key.bytes);
    key.row = row;
    key.pos = 0;
    const TGridValue v = gridValueAt(table, static_cast<int>(row), field);
    key.bytes[0] = static_cast<unsigned char>(v.kind);
    switch (v.kind) {
    case TGridValue::Null: break;
    case TGridValue::Text: {
        const auto n = static_cast<int>(v.text.size());
        if (field != fiGW_Meas_Desc) {
            unsigned small = 0;
            for (int i = 0; i < n; ++i) {
                const char folded = foldCp1252(v.text[i]);
                key.bytes[1 + i] = static_cast<unsigned char>(folded);
                if (folded != v.text[i])
                    small |= 1u << (15 - i);
            }
            key.bytes[kLengthAt] = static_cast<unsigned char>(n);
            key.bytes[kSmallAt] = static_cast<unsigned char>(small >> 8);
            key.bytes[kSmallAt + 1] = static_cast<unsigned char>(small & 0xFF);
        } else {
            for (int i = 0; i < n && i < TSortKey::kBytes - 1; ++i)
                key.bytes[1 + i] = static_cast<unsigned char>(foldCp1252(v.text[i]));
        }
        break;
    }
    case TGridValue::Number: putBigEndian(key.bytes + 1, orderedBits(v.number)); break;
    case TGridValue::Date: putBigEndian(key.bytes + 1, static_cast<std::uint64_t>(v.day) ^ 0x8000000000000000ULL); break;
    }
    return key;
}

int compareSortKeysOrdinary(const TWellTable& table, int field, const TSortKey& a, const TSortKey& b)
{
    const int c = std::memcmp(a.bytes, b.bytes, sizeof a.bytes);
    if (c != 0)
        return sign(c);
    // Descriptions with the same beginning: the whole texts decide.
    if (field == fiGW_Meas_Desc && a.bytes[0] == TGridValue::Text)
        return OrdinaryCompare(gridValueAt(table, static_cast<int>(a.row), field),
                               gridValueAt(table, static_cast<int>(b.row), field));
    return 0;
}

int compareSortKeys(const TWellTable& table, int field, const TSortKey& a, const TSortKey& b)
{
    if (field != fiField_Pt_Name || a.bytes[0] != TGridValue::Text || b.bytes[0] != TGridValue::Text)
        return compareSortKeysOrdinary(table, field, a, b);
    const int l1 = a.bytes[kLengthAt];
    const int l2 = b.bytes[kLengthAt];
    if (l1 == 0 || l2 == 0 || l1 == l2)
        return compareSortKeysOrdinary(table, field, a, b);
    // The shorter text gives its last character, a number only as a digit;
    // the longer one its ending from that position on.
    const bool aShorter = l1 < l2;
    const TSortKey& shorter = aShorter ? a : b;
    const TSortKey& longer = aShorter ? b : a;
    const int ls = std::min(l1, l2);
    const int ll = std::max(l1, l2);
    const char last = foldedText(shorter)[ls - 1];
    if (last < '0' || last > '9')
        return compareSortKeysOrdinary(table, field, a, b);
    const auto ending = numericEndingValue(QByteArrayView(foldedText(longer) + (ls - 1), ll - ls + 1));
    if (!ending)
        return compareSortKeysOrdinary(table, field, a, b);
    const double digit = last - '0';
    const int shorterFirst = (digit > *ending) - (digit < *ending);
    return aShorter ? shorterFirst : -shorterFirst;
}
