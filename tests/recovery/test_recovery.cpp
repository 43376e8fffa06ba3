// Recovery copies in the core: when they are written, what they hold, and
// how copies of running and of dead editors are told apart.

#include "deliverable/DeliverableArchive.h"
#include "deliverable/TextWriter.h"
#include "records/BusyScope.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "recovery/DocumentRecovery.h"
#include "recovery/RecoveryScheduler.h"
#include "recovery/RecoveryStore.h"
#include "recovery/RecoveryWriter.h"
#include "tests/support/ManualClock.h"
#include "tests/support/WellRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The same settings as the data module tests, so the M/d/yyyy dates in the rows parse.
RegionalSettings regional()
{
    return RegionalSettings(QStringLiteral("M/d/yyyy"), '.', 2016);
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are included and folders left out. The list is sorted by name, so expected
    // lists must be given in that order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray copyText(const TRecoveryCopy& copy)
{
    // Reads back the text entry stored in the copy's archive.
    return TDeliverableArchive::ReadEntry(copy.archivePath);
}

// A process of its own writes a copy and is then killed, as a crashed editor is.
QString copyOfKilledProcess(const QString& folder, const QByteArray& text, const TRecoveryInfo& info)
{
    // The pipe carries the child's store id back to the parent, which has no other way to learn
    // it.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    // The child writes its copy, then kills itself with SIGKILL. No destructor runs, so its lock
    // and copy stay behind as a crash would leave them. _exit only runs if kill returns.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        TRecoveryStore store(folder);
        store.write(text, info, store.generation());
        const QByteArray id = store.ownId().toUtf8() + '\n';
        (void)!::write(pipeFds[1], id.constData(), size_t(id.size()));
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    ::close(pipeFds[1]);
    char buffer[64] = {};
    // The buffer is zeroed and reads at most 63 bytes, so the id must fit and arrive in one read.
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Returns an empty id unless the child sent one and died of SIGKILL. Callers treat an empty id
    // as setup failure.
    if (got <= 0 || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return {};
    // trimmed drops the newline the child appended.
    return QString::fromUtf8(buffer, got).trimmed();
}

// The pid of a process that has ended.
pid_t deadPid()
{
    // waitpid reaps the child, so the pid returned belongs to a process that has ended.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QDateTime at(const char* iso)
{
    // Converted to UTC so it compares equal to times read back from the store and from file dates.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

// ---------------------------------------------------------------- scheduler

struct SchedulerCase {
    const char* name;
    // All times are in milliseconds after the clock's start. writes lists the times at which
    // writeDue is expected to fire.
    std::vector<qint64> changes; // ms after the start
    std::vector<qint64> clears;
    qint64 until;
    std::vector<qint64> writes;
};

class RecoverySchedulerTest : public ::testing::TestWithParam<SchedulerCase> {};

TEST_P(RecoverySchedulerTest, WritesAfterAQuietTimeAndAtTheLongestWait)
{
    const SchedulerCase& c = GetParam();
    ManualClock clock;
    // The scheduler reads time only from the ManualClock, so writeDue fires during clock.advance
    // calls, not on its own.
    TRecoveryScheduler scheduler(clock);
    const qint64 start = clock.now();
    std::vector<qint64> writes;
    // Records the elapsed time of each write, for comparison with the expected list.
    QObject::connect(&scheduler, &TRecoveryScheduler::writeDue, [&] { writes.push_back(clock.now() - start); });

    std::vector<std::pair<qint64, bool>> events; // time, is a change
    for (qint64 t : c.changes)
        events.emplace_back(t, true);
    for (qint64 t : c.clears)
        events.emplace_back(t, false);
    // Changes are pushed before clears, so the stable sort keeps a change ahead of a clear at the
    // same time.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (const auto& [t, isChange] : events) {
        // Advances by the gap from the current time to the event, letting any due write fire
        // before the event.
        clock.advance(start + t - clock.now());
        if (isChange)
            scheduler.changed();
        else
            scheduler.clear();
    }
    clock.advance(start + c.until - clock.now());
    EXPECT_EQ(writes, c.writes);
}

std::vector<qint64> everySecondUntil(qint64 end)
{
    std::vector<qint64> out;
    for (qint64 t = 0; t <= end; t += 1000)
        out.push_back(t);
    return out;
}

// From the cases: a write comes 5000 ms after the last change. Unbroken editing is still written
// every 60000 ms. A clear drops the pending write, and a change after a clear, or after a write,
// starts the 5000 ms wait again; for example, a change at 3000 after a clear at 2000 writes at
// 8000.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecoverySchedulerTest,
    ::testing::Values(SchedulerCase{"one change", {0}, {}, 20000, {5000}},
                      SchedulerCase{"not before the quiet time", {0}, {}, 4999, {}},
                      SchedulerCase{"each change restarts the quiet time", {0, 3000, 7000}, {}, 20000, {12000}},
                      SchedulerCase{"continuous editing every second", everySecondUntil(125000), {}, 125000,
                                    {60000, 120000}},
                      SchedulerCase{"a change after a write waits again", {0, 6000}, {}, 20000, {5000, 11000}},
                      SchedulerCase{"saved before the quiet time", {0}, {2000}, 20000, {}},
                      SchedulerCase{"a change after a save", {0, 3000}, {2000}, 20000, {8000}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Characters other than letters and digits become '_', since test names take only those
        // and underscores.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// ---------------------------------------------------------------- store

class RecoveryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only the path inside the temporary folder; the store is given this path and some tests
    // create it first.
    QString folder() const { return dir.filePath(QStringLiteral("recovery")); }
};

TEST_F(RecoveryStoreTest, ACopyReadsBackAndGoesWhenRemoved)
{
    TRecoveryStore store(folder());
    EXPECT_FALSE(store.hasOwnCopy());
    // A path with non-ASCII letters and a time with milliseconds, to check both come back
    // unchanged.
    const TRecoveryInfo info{QStringLiteral("/home/u/wells d\u00e9j\u00e0.zip"), at("2024-03-05T10:11:12.345Z")};
    ASSERT_TRUE(store.write("A\tMW-1\r\n", info, store.generation()));
    ASSERT_TRUE(store.hasOwnCopy());
    const TRecoveryCopy copy = store.ownCopy();
    EXPECT_EQ(copyText(copy), QByteArray("A\tMW-1\r\n"));
    const TRecoveryInfo back = TRecoveryStore::readInfo(copy);
    EXPECT_EQ(back.originalPath, info.originalPath);
    EXPECT_EQ(back.savedAt, info.savedAt);

    // A second write replaces the first.
    ASSERT_TRUE(store.write("B\tMW-2\r\n", {QString(), info.savedAt}, store.generation()));
    EXPECT_EQ(copyText(copy), QByteArray("B\tMW-2\r\n"));
    EXPECT_TRUE(TRecoveryStore::readInfo(copy).originalPath.isEmpty());

    // A write taken before a removal does not bring the copy back.
    const quint64 before = store.generation();
    store.removeOwnCopy();
    EXPECT_FALSE(store.hasOwnCopy());
    EXPECT_FALSE(store.write("C\r\n", info, before));
    EXPECT_FALSE(QFileInfo::exists(copy.archivePath));
    EXPECT_FALSE(QFileInfo::exists(copy.infoPath));
    // Only the lock is left while the store lives, and nothing after.
    EXPECT_EQ(filesIn(folder()), QStringList{store.ownId() + QStringLiteral(".lock")});
}

TEST_F(RecoveryStoreTest, TwoRunningEditorsKeepTheirOwnCopies)
{
    TRecoveryStore first(folder());
    TRecoveryStore second(folder());
    // Each store in one folder gets its own id, even within a single process.
    EXPECT_NE(first.ownId(), second.ownId());
    const QDateTime now = at("2024-03-05T10:00:00Z");
    ASSERT_TRUE(first.write("first\r\n", {QStringLiteral("/a.zip"), now}, first.generation()));
    ASSERT_TRUE(second.write("second\r\n", {QStringLiteral("/b.zip"), now}, second.generation()));
    EXPECT_EQ(copyText(first.ownCopy()), QByteArray("first\r\n"));
    EXPECT_EQ(copyText(second.ownCopy()), QByteArray("second\r\n"));
    // Neither is offered while both run, not even to a third.
    EXPECT_TRUE(first.claimOrphans().empty());
    EXPECT_TRUE(second.claimOrphans().empty());
    TRecoveryStore third(folder());
    EXPECT_TRUE(third.claimOrphans().empty());
    EXPECT_TRUE(first.hasOwnCopy());
    EXPECT_TRUE(second.hasOwnCopy());
}

TEST_F(RecoveryStoreTest, TheCopyOfAKilledEditorIsClaimedByOneEditorAtATime)
{
    QDir().mkpath(folder());
    const TRecoveryInfo info{QStringLiteral("/data/wells.zip"), at("2024-03-05T09:00:00Z")};
    const QString id = copyOfKilledProcess(folder(), "A\tMW-1\r\n", info);
    ASSERT_FALSE(id.isEmpty());

    TRecoveryStore first(folder());
    TRecoveryStore second(folder());
    const std::vector<TRecoveryCopy> claimed = first.claimOrphans();
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].id, id);
    EXPECT_EQ(copyText(claimed[0]), QByteArray("A\tMW-1\r\n"));
    EXPECT_EQ(TRecoveryStore::readInfo(claimed[0]).originalPath, info.originalPath);
    // Two editors started together do not both offer it.
    EXPECT_TRUE(second.claimOrphans().empty());
    first.release(claimed[0]);
    ASSERT_EQ(second.claimOrphans().size(), 1u);
}

TEST_F(RecoveryStoreTest, ClaimedCopiesComeOldestFirst)
{
    QDir().mkpath(folder());
    const QString newer = copyOfKilledProcess(folder(), "new\r\n", {QString(), at("2024-03-05T12:00:00Z")});
    const QString older = copyOfKilledProcess(folder(), "old\r\n", {QString(), at("2024-03-04T12:00:00Z")});
    TRecoveryStore store(folder());
    const std::vector<TRecoveryCopy> claimed = store.claimOrphans();
    ASSERT_EQ(claimed.size(), 2u);
    // The older copy was made second yet comes first, so the order follows the saved time, not
    // creation.
    EXPECT_EQ(claimed[0].id, older);
    EXPECT_EQ(claimed[1].id, newer);
}

TEST_F(RecoveryStoreTest, AnAdoptedCopyIsReplacedByLaterWritesAndRemovedWithThem)
{
    QDir().mkpath(folder());
    const QString id = copyOfKilledProcess(folder(), "old\r\n", {QStringLiteral("/w.zip"), at("2024-03-05T09:00:00Z")});
    TRecoveryStore store(folder());
    const QString ownBefore = store.ownId();
    const std::vector<TRecoveryCopy> claimed = store.claimOrphans();
    ASSERT_EQ(claimed.size(), 1u);
    // Adopting takes over the claimed id and deletes the store's own earlier lock. Later writes go
    // to the adopted copy's files.
    store.adopt(claimed[0]);
    EXPECT_EQ(store.ownId(), id);
    EXPECT_TRUE(store.hasOwnCopy());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(ownBefore + QStringLiteral(".lock"))));
    ASSERT_TRUE(store.write("new\r\n", {QStringLiteral("/w.zip"), at("2024-03-05T10:00:00Z")}, store.generation()));
    EXPECT_EQ(copyText(claimed[0]), QByteArray("new\r\n"));
    // Still held: no other editor offers it.
    TRecoveryStore other(folder());
    // The adopting store holds the copy, so it is not offered elsewhere.
    EXPECT_TRUE(other.claimOrphans().empty());
    store.removeOwnCopy();
    EXPECT_FALSE(QFileInfo::exists(claimed[0].archivePath));
}

TEST_F(RecoveryStoreTest, DiscardedCopiesAreKeptFourteenDays)
{
    QDir().mkpath(folder());
    copyOfKilledProcess(folder(), "A\r\n", {QString(), at("2024-03-01T09:00:00Z")});
    TRecoveryStore store(folder());
    const std::vector<TRecoveryCopy> claimed = store.claimOrphans();
    ASSERT_EQ(claimed.size(), 1u);
    const QDateTime now = at("2024-03-01T10:00:00Z");
    // Discarding moves the archive to the discarded folder as id.zip and dates it now. The pruning
    // below works from that date.
    store.discard(claimed[0], now);
    EXPECT_FALSE(QFileInfo::exists(claimed[0].archivePath));
    const QDir discarded(store.discardedFolder());
    const QString moved = discarded.filePath(claimed[0].id + QStringLiteral(".zip"));
    ASSERT_TRUE(QFileInfo::exists(moved));
    EXPECT_EQ(TDeliverableArchive::ReadEntry(moved), QByteArray("A\r\n"));
    EXPECT_EQ(QFileInfo(moved).lastModified().toUTC(), now);
    // Neither offered again nor locked by anyone.
    EXPECT_TRUE(TRecoveryStore(folder()).claimOrphans().empty());
    // The discarded copy's details and lock are gone from the main folder; only the store's own
    // lock remains.
    EXPECT_EQ(filesIn(folder()), QStringList{store.ownId() + QStringLiteral(".lock")});

    const struct {
        qint64 hours;
        bool kept;
    } cases[] = {{1, true}, {13 * 24, true}, {14 * 24 - 1, true}, {14 * 24 + 1, false}, {30 * 24, false}};
    for (const auto& c : cases) {
        const QString name = discarded.filePath(QStringLiteral("aged-%1.zip").arg(c.hours));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // a later flush would date it again
        // Backdates the file by the case's hours.
        ASSERT_TRUE(file.setFileTime(now.addSecs(-c.hours * 3600), QFileDevice::FileModificationTime));
    }
    // Returns how many files it deleted: the two older than fourteen days here.
    EXPECT_EQ(store.pruneDiscarded(now), 2);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(discarded.filePath(QStringLiteral("aged-%1.zip").arg(c.hours))), c.kept) << c.hours;
    // The copy discarded above is dated now, so it survives.
    EXPECT_TRUE(QFileInfo::exists(moved));
}

TEST_F(RecoveryStoreTest, LoneFilesOfEndedEditorsAreTidiedAndThoseOfRunningOnesKept)
{
    QDir().mkpath(folder());
    const QDir d(folder());
    // The leading number is a process id. The dead one has ended; the alive one is this test's own
    // process.
    const QString dead = QString::number(deadPid()) + QStringLiteral("-deadbeef");
    const QString alive = QString::number(::getpid()) + QStringLiteral("-aliveone");
    for (const QString& name : {dead + QStringLiteral(".lock"), dead + QStringLiteral(".json"),
                                alive + QStringLiteral(".lock")}) {
        QFile file(d.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TRecoveryStore store(folder());
    // Files with no archive are never offered. Those of an ended process are deleted.
    EXPECT_TRUE(store.claimOrphans().empty());
    EXPECT_FALSE(d.exists(dead + QStringLiteral(".lock")));
    EXPECT_FALSE(d.exists(dead + QStringLiteral(".json")));
    // Its editor may be about to lock it.
    EXPECT_TRUE(d.exists(alive + QStringLiteral(".lock")));
}

TEST_F(RecoveryStoreTest, DetailsThatCannotBeReadAreAnError)
{
    const QDir d(QDir(dir.path()).filePath(QStringLiteral("x")));
    QDir().mkpath(d.path());
    // Fields in order: id, archive path and details path. Only the details file is read here.
    const TRecoveryCopy copy{QStringLiteral("1-a"), d.filePath(QStringLiteral("1-a.zip")), d.filePath(QStringLiteral("1-a.json"))};
    EXPECT_THROW(TRecoveryStore::readInfo(copy), EVantrelError); // missing
    // Malformed JSON, a non-text path, an unparsable saved time and a top-level array all throw,
    // as a missing file does.
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("{\"path\": 3, \"saved\": \"2024-03-01T00:00:00Z\"}"),
                                    QByteArray("{\"path\": \"/a.zip\", \"saved\": \"yesterday\"}"), QByteArray("[]")}) {
        QFile file(copy.infoPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_THROW(TRecoveryStore::readInfo(copy), EVantrelError) << bytes.constData();
    }
}

// ---------------------------------------------------------------- snapshot

class RecoverySnapshotTest : public ::testing::Test {
protected:
    // A table on its own, outside a data module. appendWell posts one row from its field values in
    // order.
    TWellTable table{regional()};
    void SetUp() override
    {
        table.Open();
        appendWell(table, {"A", "MW-1", "DRY", "4/5/2016"});
        appendWell(table, {"B", "MW-2", "DRY", "4/6/2016", "12.5", "two words"});
    }
    // Builds the copy's text from a copy of the rows, using the table's regional settings.
    QByteArray text() { return recoveryText(table.regional(), table.copyOfRecords()); }
};

TEST_F(RecoverySnapshotTest, TheCopyIsWhatASaveWrites)
{
    EXPECT_EQ(text(), TSMExportToText(table).WriteToText());
    // Each row is ten tab-separated columns ended by CRLF. Null fields leave their columns empty,
    // and 12.5 lands in the sixth.
    EXPECT_EQ(text(), QByteArray("A\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\tN\r\n"
                                 "B\tMW-2\tDRY\t4/6/2016\t\t12.5\t\t\ttwo words\tN\r\n"));
}

TEST_F(RecoverySnapshotTest, AChangedPendingRecordIsInItsPlaceAndTheTableUntouched)
{
    const struct {
        const char* name;
        std::function<void()> start;
        QByteArray expected;
    } cases[] = {
        {"edited", [&] { table.First(); table.Edit(); table.Field(fiGlobal_ID).SetAsString("A2"); },
         "A2\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\tN\r\nB\tMW-2\tDRY\t4/6/2016\t\t12.5\t\t\ttwo words\tN\r\n"},
        {"inserted", [&] { table.Last(); table.Insert(); table.Field(fiGlobal_ID).SetAsString("C"); },
         "A\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\tN\r\nC\t\t\t\t\t\t\t\t\t\r\nB\tMW-2\tDRY\t4/6/2016\t\t12.5\t\t\ttwo words\tN\r\n"},
        {"unchanged edit", [&] { table.First(); table.Edit(); },
         "A\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\tN\r\nB\tMW-2\tDRY\t4/6/2016\t\t12.5\t\t\ttwo words\tN\r\n"},
    };
    for (const auto& c : cases) {
        c.start();
        EXPECT_EQ(text(), c.expected) << c.name;
        EXPECT_TRUE(table.IsPending()) << c.name;
        EXPECT_EQ(table.RecordCount(), 2) << c.name;
        table.Cancel();
    }
}

TEST_F(RecoverySnapshotTest, ACopiedStoreKeepsRowsAndIdsAndStandsAlone)
{
    // 3000 rows with long text spill into further arena chunks, so the copy is checked across
    // chunk boundaries.
    for (int i = 0; i < 3000; ++i) // more than one chunk of the arena
        appendWell(table, {"ID-LONG-VALUE", "FIELD-POINT-NAME", "DRY", "4/5/2016", "1.25",
                           "a description long enough to fill the arena quickly, more or less"});
    const TRecordStore copy = table.copyOfRecords();
    ASSERT_EQ(copy.size(), table.RecordCount());
    // Sampling every 97th row keeps the check short while still crossing chunks.
    for (int row = 0; row < copy.size(); row += 97) {
        EXPECT_EQ(copy.id(row), table.idAt(row));
        for (int f = 0; f < kWellFieldCount; ++f)
            EXPECT_EQ(copy.fieldAt(row, f).text, table.fieldAt(row, f).text);
    }
    table.First();
    // Deleting from the table leaves the copy's rows, including A, in place.
    table.Delete();
    EXPECT_EQ(copy.size(), table.RecordCount() + 1);
    EXPECT_EQ(QByteArray(copy.fieldAt(0, fiGlobal_ID).text.toByteArray()), QByteArray("A"));
}

TEST_F(RecoverySnapshotTest, AStoreAndItsCopyGrowApartOnTwoThreads)
{
    for (int i = 0; i < 2000; ++i)
        appendWell(table, {"ID-LONG-VALUE", "FIELD-POINT-NAME", "DRY", "4/5/2016", "1.25",
                           "a description long enough to fill the arena quickly, more or less"});
    TRecordStore copy = table.copyOfRecords();
    const int before = copy.size();
    // Both append past the chunk they shared the start of, at the same time.
    std::thread other([&] {
        // r is taken from row 0 and given a 200-byte description. desc outlives the loop that
        // inserts it.
        WellRecord r = copy.record(0);
        const std::string desc(200, 'c');
        r.desc = desc.data();
        r.descLen = static_cast<std::uint16_t>(desc.size());
        for (int i = 0; i < 3000; ++i)
            copy.insert(copy.size(), r);
    });
    for (int i = 0; i < 3000; ++i)
        appendWell(table, {"T", "N", "DRY", "4/5/2016", "", "a description of the table's own"});
    other.join();
    ASSERT_EQ(copy.size(), before + 3000);
    ASSERT_EQ(table.RecordCount(), before + 3000);
    // Rows from before the split still match; the rows added on each side hold only their own
    // text.
    for (int row = 0; row < before; row += 53)
        EXPECT_EQ(copy.fieldAt(row, fiGW_Meas_Desc).text, table.fieldAt(row, fiGW_Meas_Desc).text) << row;
    EXPECT_EQ(copy.fieldAt(before + 2999, fiGW_Meas_Desc).text, QByteArrayView(std::string(200, 'c')));
    EXPECT_EQ(table.fieldAt(before + 2999, fiGW_Meas_Desc).text, QByteArrayView("a description of the table's own"));
}

// ---------------------------------------------------------------- the open document

class DocumentRecoveryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVantrelDM dm{regional()};
    ManualClock* clock = nullptr;
    // recovery is declared after dm, so it is destroyed first, before the data module it watches.
    std::unique_ptr<TDocumentRecovery> recovery;

    void SetUp() override
    {
        // The recovery object owns the clock; the raw pointer is kept only to drive it.
        auto owned = std::make_unique<ManualClock>();
        clock = owned.get();
        recovery = std::make_unique<TDocumentRecovery>(dm, dir.filePath(QStringLiteral("recovery")), std::move(owned));
    }
    // Time passes; a write it starts is waited for.
    void wait(qint64 ms)
    {
        clock->advance(ms);
        // A write started by the advance runs in the background, so it is waited for before any
        // check.
        recovery->waitForWrite();
    }
    bool hasCopy() { return recovery->store().hasOwnCopy(); }
};

TEST_F(DocumentRecoveryTest, EditsAreCopiedAfterAPauseAndTheCopyGoesWhenSaved)
{
    appendWell(dm.kbmVANTREL, {"A", "MW-1", "DRY", "4/5/2016"});
    wait(4999);
    EXPECT_FALSE(hasCopy());
    // The 5000th millisecond of quiet is what starts the write.
    wait(1);
    ASSERT_TRUE(hasCopy());
    EXPECT_EQ(copyText(recovery->store().ownCopy()), QByteArray("A\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\tN\r\n"));

    // A later edit replaces the copy's records.
    appendWell(dm.kbmVANTREL, {"B", "MW-2", "DRY", "4/6/2016"});
    wait(5000);
    EXPECT_TRUE(copyText(recovery->store().ownCopy()).contains("B\tMW-2"));

    // Saving removes the copy. With nothing unsaved, later time passes without a write.
    dm.SaveDeliverable(dir.filePath(QStringLiteral("w.zip")));
    EXPECT_FALSE(hasCopy());
    wait(60000);
    EXPECT_FALSE(hasCopy()); // nothing unsaved, nothing written
}

TEST_F(DocumentRecoveryTest, RecoveredRecordsAreUnsavedUnderTheirFileAndTheCopyIsKept)
{
    QDir().mkpath(dir.filePath(QStringLiteral("recovery")));
    const QString original = dir.filePath(QStringLiteral("wells.zip"));
    copyOfKilledProcess(dir.filePath(QStringLiteral("recovery")), "A\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\tN\r\n",
                        {original, at("2024-03-05T09:00:00Z")});
    const std::vector<TRecoveryCopy> claimed = recovery->store().claimOrphans();
    ASSERT_EQ(claimed.size(), 1u);
    // Recovering loads the rows as unsaved changes under the original file name and adopts the
    // copy's id. The copy stays until a save.
    recovery->recover(claimed[0], TRecoveryStore::readInfo(claimed[0]));
    EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 1);
    EXPECT_TRUE(dm.IsDirty());
    EXPECT_EQ(dm.FileName(), original);
    EXPECT_EQ(recovery->store().ownId(), claimed[0].id);
    EXPECT_TRUE(hasCopy());
    dm.SaveDeliverable(dm.FileName());
    EXPECT_FALSE(hasCopy());
    EXPECT_EQ(TDeliverableArchive::ReadEntry(original), QByteArray("A\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\tN\r\n"));
}

TEST_F(DocumentRecoveryTest, TheNormalEndRemovesTheCopy)
{
    appendWell(dm.kbmVANTREL, {"A", "MW-1", "DRY", "4/5/2016"});
    wait(5000);
    ASSERT_TRUE(hasCopy());
    const QString folder = recovery->store().folder();
    // Destroying the recovery object removes its copy, details and lock, so the folder ends empty.
    recovery.reset();
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(QLatin1Char(' ')).toStdString();
}

// ---------------------------------------------------------------- wait cursor

TEST(BusyScopeThreads, OnlyTheHandlersThreadShowsTheWaitCursor)
{
    std::atomic<int> calls{0};
    // The handler is called on construction and destruction of a scope, so one scope on this
    // thread counts 2. The scope on another thread calls nothing.
    BusyScope::setHandler([&](bool) { ++calls; });
    std::thread([] { const BusyScope busy; }).join();
    EXPECT_EQ(calls.load(), 0);
    {
        const BusyScope busy;
    }
    EXPECT_EQ(calls.load(), 2);
    // Clears the handler so later tests do not reach the captured counter.
    BusyScope::setHandler({});
}

// ---------------------------------------------------------------- work files

TEST(AtomicFileThreads, SavesOnTwoThreadsAtOnceEachLandWhole)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.zip"));
    const QString b = dir.filePath(QStringLiteral("b.zip"));
    const auto saveMany = [](const QString& path, char fill) {
        // Each path is written 40 times with growing sizes, so the last, 20039 bytes long, must be
        // what reads back.
        for (int i = 0; i < 40; ++i)
            TDeliverableArchive::WriteEntry(path, QByteArray(20000 + i, fill));
    };
    std::thread other([&] { saveMany(a, 'a'); });
    saveMany(b, 'b');
    other.join();
    EXPECT_EQ(TDeliverableArchive::ReadEntry(a), QByteArray(20039, 'a'));
    EXPECT_EQ(TDeliverableArchive::ReadEntry(b), QByteArray(20039, 'b'));
    // No temporary or partial files are left next to the two archives.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("a.zip"), QStringLiteral("b.zip")}));
}
