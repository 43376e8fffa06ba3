#include "gridview/ColumnSort.h"

#include "gridview/GridCompare.h"
#include "gridview/MergeSort.h"
#include "records/WellTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>

#include <sys/mman.h>

namespace {
constexpr std::size_t kLeaf = 32; // shorter ranges are sorted by insertion
constexpr std::size_t kPrefetch = 16;

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Scratch room for the keys of a large sort, not cleared. Tens of
// megabytes are asked for at every sort and given back after it: in huge
// pages where the system offers them, fresh memory costs far fewer faults,
// and the radix sort's scattered writes miss the address cache less.
struct TScratchFree {
    std::size_t bytes = 0; // mapped; 0 when allocated with new
    void operator()(void* p) const noexcept;
};
template <class T> using TScratch = std::unique_ptr<T[], TScratchFree>;

void TScratchFree::operator()(void* p) const noexcept
{
    if (bytes)
        munmap(p, bytes);
    else
        ::operator delete[](p);
}

template <class T> TScratch<T> scratchFor(std::size_t n)
{
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(T);
    if (bytes >= 4 * kHugePage) {
        const std::size_t mapped = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            madvise(p, mapped, MADV_HUGEPAGE);
            return TScratch<T>(static_cast<T*>(p), TScratchFree{mapped});
        }
    }
    return TScratch<T>(static_cast<T*>(::operator new[](bytes)), TScratchFree{0});
}

// Stable insertion sort of a short range by the key bytes from `depth` on.
template <class Key> void insertionByBytes(Key* a, std::size_t n, int depth, int direction)
{
    const auto size = static_cast<std::size_t>(Key::kBytes - depth);
    for (std::size_t i = 1; i < n; ++i) {
        if (direction * std::memcmp(a[i].bytes + depth, a[i - 1].bytes + depth, size) >= 0)
            continue;
        const Key moving = a[i];
        std::size_t j = i;
        do {
            a[j] = a[j - 1];
            --j;
        } while (j > 0 && direction * std::memcmp(moving.bytes + depth, a[j - 1].bytes + depth, size) < 0);
        a[j] = moving;
    }
}

// The first byte from `depth` on where some key differs from the first
// one; Key::kBytes when none does.
template <class Key> int sharedBytesFrom(const Key* keys, std::size_t n, int depth)
{
    int shared = Key::kBytes;
    for (std::size_t i = 1; i < n && shared > depth; ++i) {
        int k = depth;
        while (k < shared && keys[i].bytes[k] == keys[0].bytes[k])
            ++k;
        shared = k;
    }
    return shared;
}

// Stable most-significant-byte radix sort: each byte deals the range into
// buckets in order, and only buckets with more than one key go on. The
// keys move whole, streaming through memory instead of reaching into it,
// between the range and a spare range of the same size; `dataIsHome` says
// whether `data` is the caller's range, where the result must end.
template <class Key> void radixByBytes(Key* data, Key* spare, bool dataIsHome, std::size_t n, int depth, int direction)
{
    while (n > 1 && depth < Key::kBytes) {
        if (n <= kLeaf) {
            insertionByBytes(data, n, depth, direction);
            break;
        }
        std::array<std::size_t, 256> count{};
        for (std::size_t i = 0; i < n; ++i)
            ++count[data[i].bytes[depth]];
        if (count[data[0].bytes[depth]] == n) {
            // One bucket: skip every byte the keys share in one pass, not a
            // counting pass each (words repeat in descriptions).
            depth = sharedBytesFrom(data, n, depth + 1);
            continue;
        }
        std::array<std::size_t, 256> start{};
        std::size_t at = 0;
        for (int k = 0; k < 256; ++k) {
            const auto b = static_cast<std::size_t>(direction > 0 ? k : 255 - k);
            start[b] = at;
            at += count[b];
        }
        std::array<std::size_t, 256> next = start;
        for (std::size_t i = 0; i < n; ++i)
            spare[next[data[i].bytes[depth]]++] = data[i];
        for (std::size_t b = 0; b < 256; ++b) {
            if (count[b] > 1)
                radixByBytes(spare + start[b], data + start[b], !dataIsHome, count[b], depth + 1, direction);
            else if (count[b] == 1 && dataIsHome)
                data[start[b]] = spare[start[b]];
        }
        return;
    }
    if (!dataIsHome)
        std::copy(data, data + n, spare);
}

template <class Key> bool sameBytes(const Key& a, const Key& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Descriptions that begin alike (equal keys, side by side after the radix
// sort) are told apart by their next characters, sixteen at a time, dealt
// by the same radix sort: each text is read once per sixteen characters
// instead of at every comparison. Texts whose characters are all alike but
// for case are left to the whole comparison.
// A description's sort key with its next sixteen characters carried along:
// the radix sort then orders the first thirty-one characters in streaming
// passes, and only ties beyond them read the records again.
struct TDescriptionKey {
    static constexpr int kBytes = 2 * TSortKey::kBytes;
    unsigned char bytes[kBytes];
    std::uint32_t row;
    std::uint32_t pos;
};

// The folded characters of a text from `offset` on, zeros after its end.
void foldChunk(unsigned char* out, QByteArrayView text, qsizetype offset)
{
    std::memset(out, 0, TSortKey::kBytes);
    for (qsizetype c = offset; c < text.size() && c < offset + TSortKey::kBytes; ++c)
        out[c - offset] = static_cast<unsigned char>(foldCp1252(text[c]));
}

// Orders runs of equal keys by the description's characters from `offset`
// on, sixteen at a time.
void orderDescriptionTies(TSortKey* keys, std::size_t n, const TWellTable& table, int direction,
                          int offset = TSortKey::kBytes - 1)
{
    std::vector<TSortKey> next;
    std::vector<TSortKey> spare;
    std::size_t first = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && sameBytes(keys[first], keys[i]))
            continue;
        const std::size_t count = i - first;
        TSortKey* group = keys + first;
        first = i;
        if (count < 2 || (offset == TSortKey::kBytes - 1 && group[0].bytes[0] != TGridValue::Text))
            continue;
        // The group's texts from `offset` on, folded; an ended text reads
        // as zeros, so it comes first, as the shorter text does.
        next.assign(group, group + count);
        bool anyLeft = false;
        for (std::size_t j = 0; j < count; ++j) {
            TSortKey& k = next[j];
            // The records are read in sort order, far apart: ask for them early.
            if (j + kPrefetch < count)
                table.prefetchRecord(static_cast<int>(next[j + kPrefetch].row));
            const QByteArrayView text = gridValueAt(table, static_cast<int>(k.row), fiGW_Meas_Desc).text;
            foldChunk(k.bytes, text, offset);
            anyLeft = anyLeft || text.size() > offset;
        }
        if (!anyLeft) {
            // The whole texts: this level's bytes are characters, not a key.
            const auto byText = [&](const TSortKey& a, const TSortKey& b) {
                return direction * sign(OrdinaryCompare(gridValueAt(table, static_cast<int>(a.row), fiGW_Meas_Desc),
                                                        gridValueAt(table, static_cast<int>(b.row), fiGW_Meas_Desc))) < 0;
            };
            std::stable_sort(group, group + count, byText);
            continue;
        }
        spare.resize(count);
        radixByBytes(next.data(), spare.data(), true, count, 0, direction);
        orderDescriptionTies(next.data(), count, table, direction, offset + TSortKey::kBytes);
        // Back in place, with the key bytes the group shares.
        const TSortKey common = group[0];
        for (std::size_t j = 0; j < count; ++j) {
            group[j] = next[j];
            std::memcpy(group[j].bytes, common.bytes, sizeof common.bytes);
        }
    }
}

// Runs of equal description keys (their first thirty-one characters alike)
// ordered by the characters after them. Runs are mostly of two or three
// records far apart, so their texts are read in one pass over all of them,
// each record asked for well ahead, before any run is sorted.
void orderWideDescriptionTies(TDescriptionKey* keys, std::size_t n, const TWellTable& table, int direction)
{
    constexpr int kOffset = TDescriptionKey::kBytes - 1;
    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
        bool anyLeft = false; // a text goes on past kOffset
    };
    std::vector<Run> runs;
    std::size_t tied = 0;
    for (std::size_t first = 0, i = 1; i <= n; ++i) {
        if (i < n && sameBytes(keys[first], keys[i]))
            continue;
        if (i - first >= 2 && keys[first].bytes[0] == TGridValue::Text) {
            runs.push_back({first, i - first, false});
            tied += i - first;
        }
        first = i;
    }
    if (runs.empty())
        return;
    // The tied keys in order, each with its text's characters from kOffset on.
    std::vector<TSortKey> next(tied);
    std::size_t t = 0;
    for (const Run& run : runs)
        for (std::size_t j = 0; j < run.count; ++j, ++t) {
            next[t].row = keys[run.first + j].row;
            next[t].pos = keys[run.first + j].pos;
        }
    constexpr std::size_t kSlotAhead = 2 * kPrefetch;
    t = 0;
    for (Run& run : runs) {
        for (std::size_t j = 0; j < run.count; ++j, ++t) {
            if (t + kSlotAhead < tied)
                table.prefetchSlot(static_cast<int>(next[t + kSlotAhead].row));
            if (t + kPrefetch < tied)
                table.prefetchRecord(static_cast<int>(next[t + kPrefetch].row));
            const QByteArrayView text = gridValueAt(table, static_cast<int>(next[t].row), fiGW_Meas_Desc).text;
            foldChunk(next[t].bytes, text, kOffset);
            run.anyLeft = run.anyLeft || text.size() > kOffset;
        }
    }
    std::vector<TSortKey> spare;
    t = 0;
    for (const Run& run : runs) {
        TSortKey* group = next.data() + t;
        t += run.count;
        if (run.anyLeft) {
            spare.resize(run.count);
            radixByBytes(group, spare.data(), true, run.count, 0, direction);
            orderDescriptionTies(group, run.count, table, direction, kOffset + TSortKey::kBytes);
        } else {
            // The whole texts: they differ only past a NUL or in letter case.
            std::stable_sort(group, group + run.count, [&](const TSortKey& a, const TSortKey& b) {
                return direction * sign(OrdinaryCompare(gridValueAt(table, static_cast<int>(a.row), fiGW_Meas_Desc),
                                                        gridValueAt(table, static_cast<int>(b.row), fiGW_Meas_Desc))) < 0;
            });
        }
        for (std::size_t j = 0; j < run.count; ++j) {
            keys[run.first + j].row = group[j].row;
            keys[run.first + j].pos = group[j].pos;
        }
    }
}

// Field point names repeat: a well has many measurements. The merge sort
// by the name comparison (which parses numeric endings) then runs over the
// distinct names only, and the keys are dealt out by their name's place.
// Names that compare equal share a place, so their keys keep their order,
// as in a stable sort. False, keys untouched, when most names differ.
bool sortByDistinctNames(TSortKey* keys, std::size_t n, const TWellTable& table, int direction)
{
    const std::size_t limit = n / 4;
    // Open addressing on the key bytes, which hold a whole short text.
    std::size_t capacity = 64;
    while (capacity < 2 * limit + 2)
        capacity *= 2;
    capacity = std::min<std::size_t>(capacity, 1u << 16);
    std::vector<std::uint32_t> slotOf(capacity, 0); // a name's index + 1
    std::vector<std::size_t> firstOf;            // a key of each distinct name
    std::vector<std::uint32_t> nameOf(n);
    const auto hashOf = [](const TSortKey& k) {
        std::uint64_t a, b;
        std::memcpy(&a, k.bytes, 8);
        std::memcpy(&b, k.bytes + 8, 8);
        std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
        return static_cast<std::size_t>(h ^ (h >> 31));
    };
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = hashOf(keys[i]) & (capacity - 1);
        while (true) {
            const std::uint32_t id = slotOf[at];
            if (id == 0) {
                if (firstOf.size() >= limit || 2 * (firstOf.size() + 1) > capacity)
                    return false;
                firstOf.push_back(i);
                slotOf[at] = static_cast<std::uint32_t>(firstOf.size());
                nameOf[i] = static_cast<std::uint32_t>(firstOf.size() - 1);
                break;
            }
            if (sameBytes(keys[firstOf[id - 1]], keys[i])) {
                nameOf[i] = id - 1;
                break;
            }
            at = (at + 1) & (capacity - 1);
        }
    }
    const std::size_t names = firstOf.size();
    std::vector<std::uint32_t> order(names);
    for (std::size_t d = 0; d < names; ++d)
        order[d] = static_cast<std::uint32_t>(d);
    stableMergeSort(order, [&](std::uint32_t a, std::uint32_t b) {
        const int c = direction * compareSortKeys(table, fiField_Pt_Name, keys[firstOf[a]], keys[firstOf[b]]);
        return c != 0 ? c : (a > b) - (a < b);
    });
    // A name's place: equal to the one before it when the two compare equal.
    std::vector<std::uint32_t> place(names);
    std::uint32_t at = 0;
    for (std::size_t r = 0; r < names; ++r) {
        if (r > 0 && compareSortKeys(table, fiField_Pt_Name, keys[firstOf[order[r - 1]]], keys[firstOf[order[r]]]) != 0)
            ++at;
        place[order[r]] = at;
    }
    std::vector<std::size_t> start(static_cast<std::size_t>(at) + 2, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++start[place[nameOf[i]] + 1];
    for (std::size_t p = 1; p < start.size(); ++p)
        start[p] += start[p - 1];
    // The keys are in their old order, so each place keeps it.
    std::vector<TSortKey> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[start[place[nameOf[i]]]++] = keys[i];
    std::copy(out.begin(), out.end(), keys);
    return true;
}

// Stable sort of keys[0, n) by one column, ties by their position.
void sortKeyRange(TSortKey* keys, std::size_t n, const TWellTable& table, int field, int direction)
{
    if (field != fiField_Pt_Name) {
        const TScratch<TSortKey> buffer = scratchFor<TSortKey>(n);
        radixByBytes(keys, buffer.get(), true, n, sharedBytesFrom(keys, n, 0), direction);
        if (field == fiGW_Meas_Desc)
            orderDescriptionTies(keys, n, table, direction);
        return;
    }
    if (sortByDistinctNames(keys, n, table, direction))
        return;
    stableMergeSort(keys, n, [&](const TSortKey& a, const TSortKey& b) {
        const int c = compareSortKeys(table, field, a, b);
        return c != 0 ? direction * c : (a.pos > b.pos) - (a.pos < b.pos);
    });
}

// Runs one job on a second thread and one here; where no thread can be
// had, both here. The thread only borrows `first`, so it is still whole when
// starting the thread fails; a future from std::async waits in its
// destructor, so `first` outlives the thread even when `second` throws.
template <typename A, typename B> void runBoth(A&& first, B&& second)
{
    std::future<void> other;
    try {
        other = std::async(std::launch::async, [&first] { first(); });
    } catch (const std::system_error&) {
        first();
        second();
        return;
    }
    second();
    other.get();
}

// Stable sort of description keys[0, n), ties by their position.
void sortDescriptionKeys(TDescriptionKey* keys, std::size_t n, const TWellTable& table, int direction)
{
    std::vector<TDescriptionKey> buffer(n);
    radixByBytes(keys, buffer.data(), true, n, sharedBytesFrom(keys, n, 0), direction);
    buffer = {};
    orderWideDescriptionTies(keys, n, table, direction);
}

// The description sort on two threads: the radix sort's first level deals
// the keys here, and each thread sorts its share of the buckets, a run of
// them side by side, then orders the ties among them. A tie never spans two
// buckets, so the result is the one the sort on one thread gives.
void sortDescriptionKeysShared(TDescriptionKey* keys, std::size_t n, const TWellTable& table, int direction)
{
    // The first byte some keys differ in deals them; none when all are alike.
    const int depth = sharedBytesFrom(keys, n, 0);
    if (n <= kLeaf || depth >= TDescriptionKey::kBytes) {
        sortDescriptionKeys(keys, n, table, direction);
        return;
    }
    // Each thread counts and deals half of the keys; the first half's keys
    // go first in every bucket, so the deal stays stable.
    const std::size_t half = n / 2;
    std::array<std::size_t, 256> countFirst{};
    std::array<std::size_t, 256> countSecond{};
    const auto countKeys = [&](std::array<std::size_t, 256>& count, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            ++count[keys[i].bytes[depth]];
    };
    runBoth([&] { countKeys(countFirst, 0, half); }, [&] { countKeys(countSecond, half, n); });
    std::array<std::size_t, 256> count{};
    std::array<std::size_t, 256> start{};
    std::size_t at = 0;
    std::size_t split = n; // where the second thread's buckets begin
    int splitBucket = 256;
    for (int k = 0; k < 256; ++k) {
        const auto b = static_cast<std::size_t>(direction > 0 ? k : 255 - k);
        count[b] = countFirst[b] + countSecond[b];
        start[b] = at;
        if (split == n && at >= n / 2 && at > 0) {
            split = at;
            splitBucket = k;
        }
        at += count[b];
    }
    // Every key is written before it is read: no need to clear 40 bytes a key first.
    const TScratch<TDescriptionKey> spare = scratchFor<TDescriptionKey>(n);
    const auto deal = [&](std::array<std::size_t, 256> next, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            spare[next[keys[i].bytes[depth]]++] = keys[i];
    };
    std::array<std::size_t, 256> secondStart{};
    for (std::size_t b = 0; b < 256; ++b)
        secondStart[b] = start[b] + countFirst[b];
    runBoth([&] { deal(start, 0, half); }, [&] { deal(secondStart, half, n); });
    const auto sortBuckets = [&](int fromK, int toK, std::size_t from, std::size_t to) {
        for (int k = fromK; k < toK; ++k) {
            const auto b = static_cast<std::size_t>(direction > 0 ? k : 255 - k);
            if (count[b] > 1)
                radixByBytes(spare.get() + start[b], keys + start[b], false, count[b], depth + 1, direction);
            else if (count[b] == 1)
                keys[start[b]] = spare[start[b]];
        }
        orderWideDescriptionTies(keys + from, to - from, table, direction);
    };
    runBoth([&] { sortBuckets(0, splitBucket, 0, split); }, [&] { sortBuckets(splitBucket, 256, split, n); });
}

class TColumnSorter {
public:
    TColumnSorter(std::vector<std::uint32_t>& rows, const TWellTable& table, const std::vector<TSortColumn>& columns)
        : m_rows(rows), m_table(table), m_columns(columns)
    {
    }

    // Sorts rows[lo, hi) by the columns from `column` on; the range is
    // already in order by the columns before it and keeps its ties. A
    // large range is shared with a second thread: each makes and sorts
    // half of the keys, the halves are merged, and each orders half of
    // the runs of equal values by the next columns.
    void sortRange(std::size_t lo, std::size_t hi, std::size_t column, bool shared = false)
    {
        if (hi - lo < 2 || column >= m_columns.size())
            return;
        if (hi - lo <= kLeaf) {
            sortShortRange(lo, hi, column);
            return;
        }
        const int field = m_columns[column].field;
        const int direction = m_columns[column].order == Qt::DescendingOrder ? -1 : 1;
        const std::size_t n = hi - lo;
        const std::size_t half = shared ? n / 2 : n;
        TScratch<TSortKey> keys = scratchFor<TSortKey>(n);
        // A description's key carries its next characters, taken while its
        // record is at hand, so the first level of ties reads no record again.
        const bool description = field == fiGW_Meas_Desc;
        // Filled whole by makeKeys: not cleared first.
        const TScratch<TDescriptionKey> wide = description ? scratchFor<TDescriptionKey>(n) : TScratch<TDescriptionKey>();
        const auto makeKeys = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                // Rows lie anywhere: the slot first, then the record it points to.
                if (i + 2 * kPrefetch < to)
                    m_table.prefetchSlot(static_cast<int>(m_rows[lo + i + 2 * kPrefetch]));
                if (i + kPrefetch < to)
                    m_table.prefetchRecord(static_cast<int>(m_rows[lo + i + kPrefetch]));
                if (!description) {
                    keys[i] = makeSortKey(m_table, m_rows[lo + i], field);
                    keys[i].pos = static_cast<std::uint32_t>(i);
                    continue;
                }
                // The plain key's bytes and the next characters, from one look at the record.
                TDescriptionKey& k = wide[i];
                k.row = m_rows[lo + i];
                k.pos = static_cast<std::uint32_t>(i);
                const TGridValue v = gridValueAt(m_table, static_cast<int>(k.row), field);
                std::memset(k.bytes, 0, sizeof k.bytes);
                k.bytes[0] = static_cast<unsigned char>(v.kind);
                if (v.kind == TGridValue::Text) {
                    const qsizetype chars = std::min<qsizetype>(v.text.size(), TDescriptionKey::kBytes - 1);
                    for (qsizetype c = 0; c < chars; ++c)
                        k.bytes[1 + c] = static_cast<unsigned char>(foldCp1252(v.text[c]));
                }
            }
        };
        // The description keys, sorted, back as plain keys for the next
        // columns; with none, straight to the rows (true: nothing follows).
        const auto takeWide = [&] {
            if (column + 1 >= m_columns.size()) {
                for (std::size_t i = 0; i < n; ++i)
                    m_rows[lo + i] = wide[i].row;
                return true;
            }
            for (std::size_t i = 0; i < n; ++i) {
                std::memcpy(keys[i].bytes, wide[i].bytes, TSortKey::kBytes);
                keys[i].row = wide[i].row;
                keys[i].pos = wide[i].pos;
            }
            return false;
        };
        // Equal key bytes are equal values, except for descriptions, whose
        // keys hold only their beginning.
        const auto allSame = [&] {
            if (field == fiGW_Meas_Desc)
                return false;
            for (std::size_t i = 1; i < n; ++i)
                if (!sameBytes(keys[0], keys[i]))
                    return false;
            return true;
        };
        if (shared) {
            runBoth([&] { makeKeys(0, half); }, [&] { makeKeys(half, n); });
            if (allSame()) {
                sortRange(lo, hi, column + 1, shared);
                return;
            }
            if (field == fiGW_Meas_Desc) {
                // Merging halves would read both texts of every tie at the
                // seam; the whole range reads each text once per level.
                sortDescriptionKeysShared(wide.get(), n, m_table, direction);
                if (takeWide())
                    return;
            } else if (field != fiField_Pt_Name || !sortByDistinctNames(keys.get(), n, m_table, direction)) {
                // Repeating names sort in one short pass over the whole range.
                runBoth([&] { sortKeyRange(keys.get(), half, m_table, field, direction); },
                        [&] { sortKeyRange(keys.get() + half, n - half, m_table, field, direction); });
                mergeHalves(keys, n, half, field, direction);
            }
        } else {
            makeKeys(0, n);
            if (allSame()) {
                sortRange(lo, hi, column + 1);
                return;
            }
            if (description) {
                sortDescriptionKeys(wide.get(), n, m_table, direction);
                if (takeWide())
                    return;
            } else {
                sortKeyRange(keys.get(), n, m_table, field, direction);
            }
        }
        for (std::size_t i = 0; i < n; ++i)
            m_rows[lo + i] = keys[i].row;
        if (column + 1 >= m_columns.size())
            return;
        if (!shared) {
            sortRuns(keys.get(), 0, n, lo, column);
            return;
        }
        // The split falls between two runs.
        std::size_t split = half;
        while (split < n && equalValues(field, keys[split - 1], keys[split]))
            ++split;
        runBoth([&] { sortRuns(keys.get(), 0, split, lo, column); }, [&] { sortRuns(keys.get(), split, n, lo, column); });
    }

private:
    // Runs of equal values among keys[from, to) go on to the next column.
    void sortRuns(const TSortKey* keys, std::size_t from, std::size_t to, std::size_t lo, std::size_t column)
    {
        const int field = m_columns[column].field;
        std::size_t first = from;
        for (std::size_t i = from + 1; i <= to; ++i) {
            // The next columns read the records in this order: ask for them early.
            if (i + kPrefetch < to)
                m_table.prefetchRecord(static_cast<int>(keys[i + kPrefetch].row));
            if (i < to && equalValues(field, keys[i - 1], keys[i]))
                continue;
            sortRange(lo + first, lo + i, column + 1);
            first = i;
        }
    }

    // Stable merge of the two sorted halves: ties take the first half. For
    // a total order one thread merges from the front and the other from
    // the back, each writing its half of the result.
    // Merges keys[0, half) and keys[half, n); keys then holds the result.
    void mergeHalves(TScratch<TSortKey>& keys, std::size_t n, std::size_t half, int field, int direction) const
    {
        TScratch<TSortKey> merged = scratchFor<TSortKey>(n);
        const auto before = [&](const TSortKey& x, const TSortKey& y) { // x strictly before y
            if (field == fiField_Pt_Name)
                return direction * compareSortKeys(m_table, field, x, y) < 0;
            if (field == fiGW_Meas_Desc)
                return direction * compareSortKeysOrdinary(m_table, field, x, y) < 0;
            return direction * std::memcmp(x.bytes, y.bytes, sizeof x.bytes) < 0;
        };
        const auto fromFront = [&](std::size_t count) {
            std::size_t a = 0, b = half;
            for (std::size_t out = 0; out < count; ++out) {
                if (b < n && (a == half || before(keys[b], keys[a])))
                    merged[out] = keys[b++];
                else
                    merged[out] = keys[a++];
            }
        };
        const auto fromBack = [&](std::size_t count) {
            std::size_t a = half, b = n; // one past the next to take
            for (std::size_t out = n; out-- > n - count;) {
                if (a > 0 && (b == half || before(keys[b - 1], keys[a - 1])))
                    merged[out] = keys[--a];
                else
                    merged[out] = keys[--b];
            }
        };
        // The comparison of field point names is not a total order: two
        // ends could disagree about the middle, so one thread merges them.
        if (field == fiField_Pt_Name)
            fromFront(n);
        else
            runBoth([&] { fromFront(n / 2); }, [&] { fromBack(n - n / 2); });
        keys = std::move(merged);
    }

    bool equalValues(int field, const TSortKey& a, const TSortKey& b) const
    {
        switch (field) {
        case fiGW_Meas_Desc: return compareSortKeysOrdinary(m_table, field, a, b) == 0;
        case fiField_Pt_Name: return compareSortKeys(m_table, field, a, b) == 0;
        default: return sameBytes(a, b);
        }
    }

    int compareFrom(std::size_t column, std::uint32_t a, std::uint32_t b) const
    {
        for (std::size_t c = column; c < m_columns.size(); ++c) {
            const int field = m_columns[c].field;
            const int r = cxGrid1DBTableView1DataControllerCompare(field, gridValueAt(m_table, static_cast<int>(a), field),
                                                                   gridValueAt(m_table, static_cast<int>(b), field));
            if (r != 0)
                return m_columns[c].order == Qt::DescendingOrder ? -r : r;
        }
        return 0;
    }

    // Stable insertion by the whole comparison; every loop is bounded by
    // the range, so a comparison that is not transitive cannot upset it.
    void sortShortRange(std::size_t lo, std::size_t hi, std::size_t column)
    {
        for (std::size_t i = lo + 1; i < hi; ++i) {
            const std::uint32_t moving = m_rows[i];
            std::size_t j = i;
            while (j > lo && compareFrom(column, moving, m_rows[j - 1]) < 0) {
                m_rows[j] = m_rows[j - 1];
                --j;
            }
            m_rows[j] = moving;
        }
    }

    std::vector<std::uint32_t>& m_rows;
    const TWellTable& m_table;
    const std::vector<TSortColumn>& m_columns;
};
} // namespace

void sortKeysOrdinary(std::vector<TSortKey>& keys, const TWellTable& table, int field, int direction)
{
    std::vector<TSortKey> buffer(keys.size());
    radixByBytes(keys.data(), buffer.data(), true, keys.size(), 0, direction);
    buffer = {};
    if (field == fiGW_Meas_Desc)
        orderDescriptionTies(keys.data(), keys.size(), table, direction);
}

void sortRowsByColumns(std::vector<std::uint32_t>& rows, const TWellTable& table, const std::vector<TSortColumn>& columns,
                       std::size_t sharedFrom)
{
    const bool shared = rows.size() >= std::max<std::size_t>(sharedFrom, 2 * kLeaf) && std::thread::hardware_concurrency() > 1;
    TColumnSorter(rows, table, columns).sortRange(0, rows.size(), 0, shared);
}
