#pragma once
// A value's sort key, copied beside its row index so that a sort of a
// million rows compares neighbouring memory instead of reaching into the
// table. Comparing two keys gives the same sign as the grid's comparison of
// the values (cxGrid1DBTableView1DataControllerCompare).

#include <cstdint>

class TWellTable;

struct TSortKey {
    // Ordinary order as bytes: the kind (no value first), then for a short
    // text field its upper-case bytes, its length, and a bit per character
    // that says it was a small letter (a small letter sorts after its
    // capital, so these bits order texts that differ only in case as their
    // bytes do); for the description its first upper-case bytes (the whole
    // texts, read from the table, decide a tie); for a number or date an
    // order-keeping encoding. Sixteen bytes, so a million keys stream
    // through memory quickly.
    static constexpr int kBytes = 16;
    unsigned char bytes[kBytes];
    std::uint32_t row; // in the table
    std::uint32_t pos; // free for the sort's own use (the order before it)
};

TSortKey makeSortKey(const TWellTable& table, std::uint32_t row, int field);
// Same sign as cxGrid1DBTableView1DataControllerCompare on the field's values.
int compareSortKeys(const TWellTable& table, int field, const TSortKey& a, const TSortKey& b);
// Same sign as OrdinaryCompare: a total order, for grouping.
int compareSortKeysOrdinary(const TWellTable& table, int field, const TSortKey& a, const TSortKey& b);
