/*
 * Tests TEntryPrefetch, which reads a deliverable archive's entry ahead of time and hands the
 * bytes over through take, only when the path taken still names the same, unchanged file. The
 * fixture writes archives into a temporary folder with TDeliverableArchive::WriteEntry. The
 * parameterised cases change the file between building the prefetch and taking from it, then check
 * whether bytes come back and that they match a fresh ReadEntry. Other tests cover paths with
 * nothing to read, a broken archive whose error must surface at take, and
 * TVantrelDM::OpenDeliverable using an attached prefetch only while it still holds.
 */
#include "deliverable/DeliverableArchive.h"
#include "deliverable/EntryPrefetch.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One record line, while kSecond holds two. The record count after an open shows which text was
// read, and the longer kSecond also changes the file size.
const QByteArray kFirst = "T0600100001\tMW-1\tDRY\t4/5/2016\t\t\t\t\t\t\r\n";
const QByteArray kSecond = "T0600100002\tMW-2\tDRY\t4/6/2016\t\t\t\t\t\t\r\n"
                           "T0600100003\tMW-3\tDRY\t4/7/2016\t\t\t\t\t\t\r\n";

class EntryPrefetchTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Writes text as the archive's entry and returns the full path, so cases can create files
    // inline.
    QString archive(const char* name, const QByteArray& text) const
    {
        const QString file = path(name);
        TDeliverableArchive::WriteEntry(file, text);
        return file;
    }
};

// What happens to the file between the read ahead and the take, and what the
// take must then give: the bytes read ahead only while the file is the one read.
struct TakeCase {
    const char* name;
    // Runs after the prefetch was built from readAhead. It may change, replace or remove that
    // file, and it returns the path to pass to take.
    std::function<QString(EntryPrefetchTest&, const QString& readAhead)> before; // returns the path taken
    bool taken;
};

class EntryPrefetchTakeTest : public EntryPrefetchTest, public ::testing::WithParamInterface<TakeCase> {};

// Whatever the case, a second take of the same path must give nothing, since the bytes are handed
// over once.
TEST_P(EntryPrefetchTakeTest, GivesTheBytesOnlyForTheFileReadAhead)
{
    const QString file = archive("a.zip", kFirst);
    TEntryPrefetch prefetch(file);
    const QString taken = GetParam().before(*this, file);
    const std::optional<QByteArray> bytes = prefetch.take(taken);
    ASSERT_EQ(bytes.has_value(), GetParam().taken);
    if (bytes) {
        // The bytes handed over must equal what a read of the taken path gives now.
        EXPECT_EQ(*bytes, TDeliverableArchive::ReadEntry(taken));
    }
    // Taken once only.
    EXPECT_FALSE(prefetch.take(taken).has_value());
}

// Each case is named through info.param.name. SameFileOtherSpelling inserts '/./' into the folder
// path, so take must compare files rather than path strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryPrefetchTakeTest,
    ::testing::Values(
        TakeCase{"SameFile", [](EntryPrefetchTest&, const QString& f) { return f; }, true},
        TakeCase{"SameFileOtherSpelling",
                 [](EntryPrefetchTest& t, const QString&) { return t.dir.path() + QStringLiteral("/./a.zip"); }, true},
        TakeCase{"OtherFile", [](EntryPrefetchTest& t, const QString&) { return t.archive("b.zip", kFirst); }, false},
        TakeCase{"RewrittenLonger",
                 [](EntryPrefetchTest&, const QString& f) {
                     TDeliverableArchive::WriteEntry(f, kSecond);
                     return f;
                 },
                 false},
        TakeCase{"SameSizeNewTime",
                 [](EntryPrefetchTest&, const QString& f) {
                     QFile file(f);
                     EXPECT_TRUE(file.open(QIODevice::ReadWrite));
                     // Same bytes and size, with only the modification time moved a minute ahead.
                     // A check on size alone would miss this change.
                     EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
                     return f;
                 },
                 false},
        TakeCase{"Removed",
                 [](EntryPrefetchTest&, const QString& f) {
                     EXPECT_TRUE(QFile::remove(f));
                     return f;
                 },
                 false}),
    [](const ::testing::TestParamInfo<TakeCase>& info) { return std::string(info.param.name); });

TEST_F(EntryPrefetchTest, NothingToReadAheadGivesNothing)
{
    // An empty path, a path to nothing and a folder each have no entry to read, so take gives
    // nothing rather than raising.
    for (const QString& name : {QString(), path("missing.zip"), dir.path()}) {
        TEntryPrefetch prefetch(name);
        EXPECT_FALSE(prefetch.take(name).has_value()) << name.toStdString();
    }
}

TEST_F(EntryPrefetchTest, RaisesTheReadsOwnError)
{
    const QString file = path("broken.zip");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A zip local-header signature followed by junk, so the file looks like an archive at first
    // and fails only on reading.
    f.write("PK\x03\x04 this is no archive");
    f.close();
    QString expected;
    try {
        TDeliverableArchive::ReadEntry(file);
        FAIL() << "the broken archive was read";
    } catch (const EVantrelError& e) {
        expected = e.message();
    }
    // The error met while reading ahead is kept and raised again by take, with the same message a
    // direct ReadEntry gives.
    TEntryPrefetch prefetch(file);
    try {
        prefetch.take(file);
        FAIL() << "the broken archive was read ahead";
    } catch (const EVantrelError& e) {
        EXPECT_EQ(e.message(), expected);
    }
}

// The open takes the bytes read ahead, and reads a file of its own when the
// prefetch was for another file or the file changed.
TEST_F(EntryPrefetchTest, OpenUsesTheReadAheadOnlyWhileItStillHolds)
{
    TVantrelDM dm(RegionalSettings("M/d/yyyy", '.', 2016));
    const QString file = archive("a.zip", kFirst);
    {
        TEntryPrefetch prefetch(file);
        dm.setEntryPrefetch(&prefetch);
        dm.OpenDeliverable(file);
        EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 1);
        // Taken: the next open of the same file reads it again.
        TDeliverableArchive::WriteEntry(file, kSecond);
        // The first open consumed the prefetch, so this open must read the rewritten two-record
        // file itself.
        dm.OpenDeliverable(file);
        EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 2);
        // Detached before the prefetch goes out of scope, so the module holds no pointer to a
        // destroyed object.
        dm.setEntryPrefetch(nullptr);
    }
    {
        TEntryPrefetch prefetch(file);
        dm.setEntryPrefetch(&prefetch);
        // The prefetch read the two-record file before this rewrite. The open must notice the
        // change and read the one-record file anew instead of using the stale bytes.
        TDeliverableArchive::WriteEntry(file, kFirst);
        dm.OpenDeliverable(file);
        EXPECT_EQ(dm.kbmVANTREL.RecordCount(), 1);
        dm.setEntryPrefetch(nullptr);
    }
}

} // namespace
