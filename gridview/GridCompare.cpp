/*
 * Compares grid cell values. Texts compare case-insensitively through the Windows-1252 fold table,
 * with a byte-wise tie-break. Numbers and dates compare as scalars, and values of different kinds
 * compare by kind order. Field_Pt_Name texts of unequal length compare by their numeric endings,
 * which numericEndingValue supplies. gridValueAt turns one stored field into the TGridValue these
 * comparisons take.
 */
#include "gridview/GridCompare.h"

#include "records/Numeric.h"
#include "records/WellTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
using cp1252Case::kFold;

int sign(int v)
{
    // Reduces any int to -1, 0 or 1, so memcmp's magnitude never reaches callers.
    return (v > 0) - (v < 0);
}

template <typename T> int compareScalars(T a, T b)
{
    // Three-way result without subtraction, so wide integers cannot overflow; for doubles with a
    // NaN both tests are false and the result is 0.
    return (a > b) - (a < b);
}

} // namespace

std::optional<double> numericEndingValue(QByteArrayView ending)
{
    // Up to 18 digits fit in a uint64 without overflow (10^18 < 2^64), so they are converted here;
    // longer endings, empty ones and any with a non-digit go to numericValue.
    if (ending.size() <= 18) {
        std::uint64_t v = 0;
        bool digitsOnly = true;
        for (char c : ending) {
            if (c < '0' || c > '9') {
                digitsOnly = false;
                break;
            }
            v = v * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (digitsOnly && !ending.isEmpty())
            return static_cast<double>(v);
    }
    return numericValue(ending);
}

int compareTexts(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char fa = kFold[static_cast<unsigned char>(a[i])];
        const unsigned char fb = kFold[static_cast<unsigned char>(b[i])];
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Equal when folded and of equal length: the raw bytes decide, so "mw" and "MW" stay unequal
    // and the order is total; n of zero here means both are empty.
    return n == 0 ? 0 : sign(std::memcmp(a.data(), b.data(), static_cast<size_t>(n)));
}

int OrdinaryCompare(const TGridValue& v1, const TGridValue& v2)
{
    // Null < Text < Number < Date by enum order, so no value sorts first when ascending.
    if (v1.kind != v2.kind)
        return v1.kind < v2.kind ? -1 : 1;
    switch (v1.kind) {
    case TGridValue::Null: return 0;
    case TGridValue::Text: return compareTexts(v1.text, v2.text);
    case TGridValue::Number: return compareScalars(v1.number, v2.number);
    case TGridValue::Date: return compareScalars(v1.day, v2.day);
    }
    return 0;
}

int cxGrid1DBTableView1DataControllerCompare(int field, const TGridValue& v1, const TGridValue& v2)
{
    if (field != fiField_Pt_Name || v1.kind != TGridValue::Text || v2.kind != TGridValue::Text)
        return OrdinaryCompare(v1, v2);
    const qsizetype l1 = v1.text.size();
    const qsizetype l2 = v2.text.size();
    // Empty names or names of equal length compare ordinarily.
    if (l1 == 0 || l2 == 0 || l1 == l2)
        return OrdinaryCompare(v1, v2);
    // The shorter text gives exactly one character.
    QByteArrayView t1, t2;
    // For "MW-2" against "MW-10": l1=4 and l2=5, so t1 is "2" and t2 is the last 2 characters,
    // "10"; 2 < 10 gives -1.
    if (l1 < l2) {
        t1 = v1.text.last(1);
        t2 = v2.text.last(l2 - l1 + 1);
    } else {
        t2 = v2.text.last(1);
        t1 = v1.text.last(l1 - l2 + 1);
    }
    const auto n1 = numericEndingValue(t1);
    // If either ending is not numeric, the whole texts decide by the ordinary comparison.
    if (!n1)
        return OrdinaryCompare(v1, v2);
    const auto n2 = numericEndingValue(t2);
    if (!n2)
        return OrdinaryCompare(v1, v2);
    return compareScalars(*n1, *n2);
}

TGridValue gridValueAt(const TWellTable& table, int row, int field)
{
    // Field by field: a whole record copied here would leave its texts behind.
    const TStoredField value = table.fieldAt(row, field);
    if (value.null)
        return TGridValue::null();
    // The field's declared type picks which member of TStoredField is read.
    switch (kWellFields[static_cast<size_t>(field)].type) {
    case FieldType::Text: return TGridValue::ofText(value.text);
    case FieldType::Date: return TGridValue::ofDate(value.julianDay);
    case FieldType::Float: return TGridValue::ofNumber(value.number);
    }
    return TGridValue::null();
}
