#pragma once
// A value's sort key, copied beside its row index so that a sort of a
// million rows compares neighbouring memory instead of reaching into the
// table. Comparing two keys gives the same sign as the grid's comparison of
// the values (cxGrid1DBTableView1DataControllerCompare).

#include <cstdint>

class TWellTable;
struct WellRecord;

struct TSortKey {
    // Ordinary order as bytes: the kind (no value first), then for a short
    // text field its upper-case bytes, its length and its bytes; for the
    // description its first upper-case bytes (the whole texts, read from
    // the table, decide a tie); for a number or date an order-keeping
    // encoding.
    static constexpr int kBytes = 26;
    unsigned char bytes[kBytes];
    std::uint32_t row = 0; // in the table
    std::uint32_t pos = 0; // free for the sort's own use (the order before it)
};

TSortKey makeSortKey(const WellRecord& record, std::uint32_t row, int field);
// Same sign as cxGrid1DBTableView1DataControllerCompare on the field's values.
int compareSortKeys(const TWellTable& table, int field, const TSortKey& a, const TSortKey& b);
// Same sign as OrdinaryCompare: a total order, for grouping.
int compareSortKeysOrdinary(const TWellTable& table, int field, const TSortKey& a, const TSortKey& b);
