#pragma once
// Sorting the grid's rows by its sort columns without comparing a million
// rows a million times: a column whose comparison is a total order is
// sorted by its key bytes (a radix sort, no comparison at all), and only
// the runs of equal values go on to the next column. Field_Pt_Name, whose
// comparison is not transitive, is merge sorted, which stays safe with it.

#include "gridview/GridRowView.h"
#include "gridview/SortKey.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Stable: rows that compare equal by every column keep their order. From
// `sharedFrom` rows on, a second thread (where there is a second core)
// takes half of the work.
inline constexpr std::size_t kSortSharedFrom = 100000;
void sortRowsByColumns(std::vector<std::uint32_t>& rows, const TWellTable& table, const std::vector<TSortColumn>& columns,
                       std::size_t sharedFrom = kSortSharedFrom);

// Stable sort of one column's keys by the ordinary comparison (a total
// order), direction 1 or -1.
void sortKeysOrdinary(std::vector<TSortKey>& keys, const TWellTable& table, int field, int direction);
