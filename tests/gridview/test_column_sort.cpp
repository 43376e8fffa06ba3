#include "gridview/ColumnSort.h"
#include "gridview/GridCompare.h"
#include "records/WellTable.h"

#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Values chosen so that the grid's comparison is a strict weak order on
// them (the numbers of MW-1 .. MW-60 decide): any correct stable sort then
// gives exactly one answer. Ties, case variants, nulls and descriptions that
// only their ends tell apart are frequent on purpose.
void fillTable(TWellTable& table, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* const ids[] = {"A", "a", "AB", "Ab", "B1", "b1", "\xc9T", "\xe9t", "T0612", "T061", "Z", ""};
    const char* const statuses[] = {"ACT", "act", "DRY", "INACT", "AB"};
    const QByteArray common(30, 'w');
    table.Open();
    for (int i = 0; i < count; ++i) {
        table.Append();
        QByteArray id = ids[pick(12)];
        if (pick(3) == 0)
            id += QByteArray::number(pick(50));
        table.Field(fiGlobal_ID).SetAsString(id);
        QByteArray name = (pick(4) == 0 ? "mw-" : "MW-") + QByteArray::number(1 + pick(60));
        table.Field(fiField_Pt_Name).SetAsString(name);
        table.Field(fiStatus).SetAsString(statuses[pick(5)]);
        table.Field(fiGW_Meas_Date).SetAsDate(QDate(2000, 1, 1).addDays(pick(400)));
        if (pick(4))
            table.Field(fiDTW).SetAsFloat(pick(2000) / 100.0 - 5);
        if (pick(3))
            table.Field(fiTot_Depth).SetAsFloat(pick(7) * 10.0);
        switch (pick(4)) {
        case 0: break; // no description
        case 1: table.Field(fiGW_Meas_Desc).SetAsString(QByteArray("clear ") + QByteArray::number(pick(30))); break;
        case 2: table.Field(fiGW_Meas_Desc).SetAsString(common + char('a' + pick(3))); break;
        default: table.Field(fiGW_Meas_Desc).SetAsString(common.toUpper() + char('A' + pick(3))); break;
        }
        if (pick(2))
            table.Field(fiSheen).SetAsString(pick(2) ? "Y" : "N");
        table.Post();
    }
}

std::vector<std::uint32_t> referenceOrder(const TWellTable& table, std::vector<std::uint32_t> rows,
                                          const std::vector<TSortColumn>& columns)
{
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (const TSortColumn& c : columns) {
            const int r = cxGrid1DBTableView1DataControllerCompare(c.field, gridValueAt(table, int(a), c.field),
                                                                   gridValueAt(table, int(b), c.field));
            if (r != 0)
                return (c.order == Qt::DescendingOrder ? -r : r) < 0;
        }
        return false;
    });
    return rows;
}

const std::vector<std::vector<TSortColumn>> kColumnSets = {
    {{fiGlobal_ID, Qt::AscendingOrder}, {fiField_Pt_Name, Qt::AscendingOrder}, {fiGW_Meas_Date, Qt::AscendingOrder}},
    {{fiGlobal_ID, Qt::DescendingOrder}},
    {{fiField_Pt_Name, Qt::AscendingOrder}},
    {{fiField_Pt_Name, Qt::DescendingOrder}, {fiGlobal_ID, Qt::AscendingOrder}},
    {{fiStatus, Qt::AscendingOrder}, {fiDTW, Qt::DescendingOrder}, {fiGW_Meas_Desc, Qt::AscendingOrder}},
    {{fiGW_Meas_Desc, Qt::DescendingOrder}, {fiSheen, Qt::AscendingOrder}},
    {{fiSheen, Qt::AscendingOrder}, {fiTot_Depth, Qt::AscendingOrder}, {fiGW_Meas_Date, Qt::DescendingOrder}},
    {{fiGW_Meas_Date, Qt::AscendingOrder}},
};
} // namespace

// The radix sort, the merge of two halves sorted on two threads (shared
// from 64 rows here) and the runs handed to the next column give what a
// plain stable sort by the comparison gives.
TEST(ColumnSort, AgreesWithAStableSortByTheComparison)
{
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
    fillTable(table, 3000, 1);
    std::vector<std::uint32_t> all(static_cast<size_t>(table.RecordCount()));
    std::iota(all.begin(), all.end(), 0u);
    std::vector<std::uint32_t> some; // as after a filter: a subset in table order
    for (std::uint32_t r = 0; r < all.size(); r += 3)
        some.push_back(r);
    for (size_t set = 0; set < kColumnSets.size(); ++set) {
        for (const std::vector<std::uint32_t>* rows : {&all, &some}) {
            const std::vector<std::uint32_t> expected = referenceOrder(table, *rows, kColumnSets[set]);
            for (const std::size_t sharedFrom : {kSortSharedFrom, std::size_t(64)}) {
                std::vector<std::uint32_t> got = *rows;
                sortRowsByColumns(got, table, kColumnSets[set], sharedFrom);
                ASSERT_EQ(got, expected) << "column set " << set << ", " << rows->size() << " rows, shared from "
                                         << sharedFrom;
            }
        }
    }
}

// Descriptions sorted on two threads, each taking a share of the first
// characters' buckets and the ties among them, give the stable order for
// every spread of first characters: none, one for all, a few, many.
TEST(ColumnSort, DescriptionsOnTwoThreadsAgreeWithAStableSort)
{
    const char* const words[] = {"water", "clear", "turbid", "purged", "three", "volumes", "odor", "slight",
                                 "casing", "intact", "cap", "replaced", "sampled", "after", "rain", "silt"};
    const QByteArray common = QByteArray("sheen on bailer after purge ").repeated(2);
    const struct {
        const char* what;
        std::function<QByteArray(std::mt19937&)> make;
    } cases[] = {
        {"every description empty", [](std::mt19937&) { return QByteArray(); }},
        {"all alike", [&](std::mt19937&) { return common; }},
        {"alike but for the last character", [&](std::mt19937& rng) { return common + char('a' + rng() % 5); }},
        {"alike but for the case of the first",
         [&](std::mt19937& rng) { return (rng() % 2 ? QByteArray("S") : QByteArray("s")) + common.mid(1) + char('a' + rng() % 3); }},
        {"one first character in three", [&](std::mt19937& rng) { return QByteArray(1, "AbZ"[rng() % 3]) + common; }},
        // Around the sixteen characters a key holds and the sixteen carried
        // with it: texts ending there, or told apart there by case or by
        // characters that sort before a blank.
        {"alike up to the carried characters, then ending or not",
         [&](std::mt19937& rng) {
             const int length = 12 + int(rng() % 26);
             QByteArray d = common.left(length);
             if (rng() % 3 == 0)
                 d[int(rng() % std::uint32_t(length))] = "\x01\tW"[rng() % 3];
             return d;
         }},
        {"random words of two letters in either case", [&](std::mt19937& rng) {
             QByteArray d;
             while (d.size() < 28 + int(rng() % 10))
                 d += QByteArray(rng() % 2 ? "ab " : "AB ") + char('a' + rng() % 2);
             return d;
         }},
        // Buckets whose keys share many bytes after the first, and part at different depths.
        {"standard phrases with long shared beginnings", [&](std::mt19937& rng) {
             const char* const phrases[] = {"Water level measured, no sheen", "Water level measured, sheen seen",
                                            "Water level measured", "Well dry", "Well dry, cap replaced",
                                            "WATER LEVEL MEASURED, NO SHEEN"};
             return QByteArray(phrases[rng() % 6]) + QByteArray(int(rng() % 3), '!');
         }},
        {"random words", [&](std::mt19937& rng) {
             QByteArray d;
             while (d.size() < 30 + int(rng() % 30))
                 d += QByteArray(words[rng() % 16]) + ' ';
             return rng() % 7 ? d.trimmed() : QByteArray();
         }},
    };
    for (const auto& c : cases) {
        TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
        table.Open();
        std::mt19937 rng(5);
        for (int i = 0; i < 2000; ++i) {
            table.Append();
            table.Field(fiGlobal_ID).SetAsString("G" + QByteArray::number(i % 97));
            table.Field(fiField_Pt_Name).SetAsString("MW-1");
            table.Field(fiStatus).SetAsString("ACT");
            table.Field(fiGW_Meas_Date).SetAsDate(QDate(2016, 1, 1));
            const QByteArray d = c.make(rng);
            if (!d.isEmpty())
                table.Field(fiGW_Meas_Desc).SetAsString(d);
            table.Post();
        }
        std::vector<std::uint32_t> rows(static_cast<size_t>(table.RecordCount()));
        std::iota(rows.begin(), rows.end(), 0u);
        std::shuffle(rows.begin(), rows.end(), rng); // as after another column's sort
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // Alone, and with a column after it that orders its ties.
            for (const std::vector<TSortColumn>& columns :
                 {std::vector<TSortColumn>{{fiGW_Meas_Desc, order}},
                  std::vector<TSortColumn>{{fiGW_Meas_Desc, order}, {fiGlobal_ID, Qt::AscendingOrder}}}) {
                const std::vector<std::uint32_t> expected = referenceOrder(table, rows, columns);
                for (const std::size_t sharedFrom : {kSortSharedFrom, std::size_t(64)}) {
                    std::vector<std::uint32_t> got = rows;
                    sortRowsByColumns(got, table, columns, sharedFrom);
                    ASSERT_EQ(got, expected) << c.what << ", order " << order << ", " << columns.size()
                                             << " columns, shared from " << sharedFrom;
                }
            }
        }
    }
}

// Enough descriptions that the sort's scratch room comes from its own
// mapping: the order is the stable one, checked pair by pair (a stable sort
// by a strict weak order is the one order where each row either compares
// before the next or ties with it and came first).
TEST(ColumnSort, ALargeDescriptionSortIsOrderedAndStable)
{
    const char* const words[] = {"water", "clear", "turbid", "purged", "three", "volumes", "odor", "slight"};
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
    table.Open();
    std::mt19937 rng(11);
    constexpr int kRows = 215000; // 40-byte keys: over 8 MB
    table.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        table.Append();
        table.Field(fiGlobal_ID).SetAsString("G");
        table.Field(fiField_Pt_Name).SetAsString("MW-1");
        table.Field(fiStatus).SetAsString("DRY");
        table.Field(fiGW_Meas_Date).SetAsDate(QDate(2016, 1, 1));
        QByteArray d;
        while (d.size() < 36)
            d += QByteArray(words[rng() % 8]) + (rng() % 5 ? " " : "  ");
        table.Field(fiGW_Meas_Desc).SetAsString(d);
        table.Post();
    }
    std::vector<std::uint32_t> rows(static_cast<size_t>(kRows));
    std::iota(rows.begin(), rows.end(), 0u);
    std::shuffle(rows.begin(), rows.end(), rng);
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        std::vector<std::uint32_t> got = rows;
        sortRowsByColumns(got, table, {{fiGW_Meas_Desc, order}});
        std::vector<std::uint32_t> placeBefore(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            placeBefore[rows[i]] = static_cast<std::uint32_t>(i);
        std::vector<std::uint32_t> sortedRows = got;
        std::sort(sortedRows.begin(), sortedRows.end());
        ASSERT_EQ(sortedRows, [&] {
            std::vector<std::uint32_t> all(rows.size());
            std::iota(all.begin(), all.end(), 0u);
            return all;
        }()) << "not a permutation";
        for (std::size_t i = 1; i < got.size(); ++i) {
            int c = cxGrid1DBTableView1DataControllerCompare(fiGW_Meas_Desc, gridValueAt(table, int(got[i - 1]), fiGW_Meas_Desc),
                                                             gridValueAt(table, int(got[i]), fiGW_Meas_Desc));
            if (order == Qt::DescendingOrder)
                c = -c;
            ASSERT_TRUE(c < 0 || (c == 0 && placeBefore[got[i - 1]] < placeBefore[got[i]]))
                << "rows " << got[i - 1] << " and " << got[i] << " at " << i << ", order " << order;
        }
    }
}

TEST(ColumnSort, ShortAndEmptyRanges)
{
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
    fillTable(table, 40, 2);
    for (const size_t count : {size_t(0), size_t(1), size_t(2), size_t(31), size_t(32), size_t(33), size_t(40)}) {
        std::vector<std::uint32_t> rows(count);
        std::iota(rows.begin(), rows.end(), 0u);
        const auto expected = referenceOrder(table, rows, kColumnSets[0]);
        sortRowsByColumns(rows, table, kColumnSets[0], 0);
        EXPECT_EQ(rows, expected) << count << " rows";
    }
}

// Names for which the comparison is not transitive (Q8 < A10 < B05 < Q8):
// whatever order comes out, every row is in it exactly once.
TEST(ColumnSort, EndsWithAPermutationOnNamesThatDefeatTransitivity)
{
    const char* const pool[] = {"Q8", "A10", "B05", "Z9", "C100", "1e5", "X1.5", "-5", "B", "A1",
                                "MW-10", "MW-100", "MW-19", "7", "10", "P5", "Q10", "e1", "9e9999"};
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
    table.Open();
    std::mt19937 rng(9);
    for (int i = 0; i < 2500; ++i) {
        table.Append();
        table.Field(fiGlobal_ID).SetAsString(i % 2 ? "G" : "H");
        table.Field(fiField_Pt_Name).SetAsString(pool[rng() % std::size(pool)]);
        table.Field(fiStatus).SetAsString("ACT");
        table.Field(fiGW_Meas_Date).SetAsDate(QDate(2016, 1, 1).addDays(static_cast<int>(rng() % 9)));
        table.Post();
    }
    std::vector<std::uint32_t> expected(2500);
    std::iota(expected.begin(), expected.end(), 0u);
    for (const auto& columns : {std::vector<TSortColumn>{{fiField_Pt_Name, Qt::AscendingOrder}},
                                std::vector<TSortColumn>{{fiGlobal_ID, Qt::AscendingOrder}, {fiField_Pt_Name, Qt::DescendingOrder},
                                                         {fiGW_Meas_Date, Qt::AscendingOrder}}}) {
        for (const std::size_t sharedFrom : {kSortSharedFrom, std::size_t(64)}) {
            std::vector<std::uint32_t> rows = expected;
            sortRowsByColumns(rows, table, columns, sharedFrom);
            std::sort(rows.begin(), rows.end());
            ASSERT_EQ(rows, expected);
        }
    }
}

// Where no second thread can be started (a process limit reached), the
// shared sort does both halves here and still gives the stable order. The
// child process runs as an unprivileged user with room for itself only, so
// every thread start fails.
TEST(ColumnSort, SortsOnOneThreadWhenNoThreadCanStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching to a user with a process limit needs root";
    TWellTable table{RegionalSettings("M/d/yyyy", '.', 2016)};
    fillTable(table, 600, 3);
    std::vector<std::uint32_t> rows(static_cast<size_t>(table.RecordCount()));
    std::iota(rows.begin(), rows.end(), 0u);
    const std::vector<std::uint32_t> expected = referenceOrder(table, rows, kColumnSets[0]);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit one{1, 1};
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0)
            ::_exit(3);
        bool threadRefused = false;
        try {
            std::thread probe([] {});
            probe.join();
        } catch (const std::system_error&) {
            threadRefused = true;
        }
        if (!threadRefused)
            ::_exit(4);
        std::vector<std::uint32_t> got = rows;
        sortRowsByColumns(got, table, kColumnSets[0], 64);
        ::_exit(got == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died with signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "this system lets the process start threads all the same";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the one-thread sort gave another order";
}
