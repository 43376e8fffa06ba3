#include "deliverable/AtomicFile.h"
#include "records/VantrelError.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("left over");
}

// A process id that certainly runs no process now: a child that has ended
// and been reaped.
pid_t deadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

QString workName(qint64 pid, const char* random)
{
    return QStringLiteral(".vantrel-%1-%2.tmp").arg(pid).arg(QLatin1String(random));
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList listing() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }

    QTemporaryDir m_dir;
};

TEST_F(AtomicFileTest, WorkFileNames)
{
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".vantrel-1234-aB3xYz.tmp", true},
        {".vantrel-2147483647-000000.tmp", true},
        {".vantrel-0-aB3xYz.tmp", false},          // no process has id 0
        {".vantrel-2147483648-aB3xYz.tmp", false}, // beyond any pid
        {".vantrel-1234-aB3xY.tmp", false},        // five random characters
        {".vantrel-12a4-aB3xYz.tmp", false},
        {".vantrel--aB3xYz.tmp", false},
        {".vantrel-1234-aB3x-z.tmp", false},
        {"vantrel-1234-aB3xYz.tmp", false},
        {".vantrel-1234-aB3xYz.tmp~", false},
        {".wells.zip.aB3xYz", false}, // another program's work file
    };
    for (const auto& c : cases)
        EXPECT_EQ(atomicFile::isWorkFileName(c.name), c.ours) << c.name;
}

TEST_F(AtomicFileTest, ReplaceRemovesOnlyWorkFilesOfEndedProcesses)
{
    const pid_t dead = deadPid();
    const QString stale = workName(dead, "abcdef");
    const QString staleToo = workName(dead, "ghijkl");
    const QString mine = workName(::getpid(), "abcdef");
    const QString init = workName(1, "abcdef");
    const QString notOurs = QStringLiteral(".wells.zip.abcdef");
    const QString odd = workName(dead, "abc");
    // Dead by its pid but still locked: a writer in another pid namespace.
    const QString locked = workName(dead, "locked");
    for (const QString& name : {stale, staleToo, mine, init, notOurs, odd, locked})
        touch(path(name));
    const int lockFd = ::open(QFile::encodeName(path(locked)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);

    atomicFile::replace(path(QStringLiteral("target.zip")), "new");

    QStringList expected{QStringLiteral("target.zip"), mine, init, notOurs, odd, locked};
    expected.sort();
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(fileBytes(path(QStringLiteral("target.zip"))), QByteArray("new"));

    ::close(lockFd);
    EXPECT_EQ(atomicFile::removeStaleWorkFiles(m_dir.path()), 1); // the lock is gone now
    EXPECT_FALSE(QFile::exists(path(locked)));
}

TEST_F(AtomicFileTest, BothKindsOfWorkFileReplaceAndLeaveNothing)
{
    const QString target = path(QStringLiteral("data.bin"));
    for (auto kind : {atomicFile::WorkFile::Automatic, atomicFile::WorkFile::Named}) {
        atomicFile::replace(target, "first", kind);
        atomicFile::replace(target, "second", kind);
        EXPECT_EQ(fileBytes(target), QByteArray("second"));
        EXPECT_EQ(listing(), QStringList{QStringLiteral("data.bin")});
        QFile::remove(target);
    }
}

TEST_F(AtomicFileTest, FailureNamesTheSystemReason)
{
    // The folder is missing: nothing can be created.
    try {
        atomicFile::replace(path(QStringLiteral("missing/data.bin")), "x");
        ADD_FAILURE() << "no error";
    } catch (const EVantrelError& e) {
        EXPECT_EQ(e.message(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
}

// A save interrupted with Ctrl-C or terminated removes its work file as it
// dies. The named kind is used, as on file systems without unnamed files; the
// write of 48 MiB keeps the work file on disk for most of each round.
TEST_F(AtomicFileTest, InterruptedSaveRemovesItsWorkFile)
{
    const QString target = path(QStringLiteral("big.bin"));
    const QByteArray data(48 * 1024 * 1024, 'x');
    int rounds = 0;
    for (int signal : {SIGINT, SIGTERM}) {
        for (int delayMs : {5, 20, 60, 150}) {
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(ready[0]);
                const ssize_t ignored = ::write(ready[1], "r", 1);
                (void)ignored;
                for (;;)
                    atomicFile::replace(target, data, atomicFile::WorkFile::Named);
            }
            ::close(ready[1]);
            char c = 0;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
            ::close(ready[0]);
            QThread::msleep(static_cast<unsigned long>(delayMs));
            ::kill(child, signal);
            int status = 0;
            ::waitpid(child, &status, 0);
            // It died of the signal, as without the handler.
            ASSERT_TRUE(WIFSIGNALED(status)) << signal << " after " << delayMs << " ms";
            EXPECT_EQ(WTERMSIG(status), signal);
            const QStringList left = listing();
            EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral("big.bin")})
                << signal << " after " << delayMs << " ms: " << left.join(QLatin1Char(' ')).toStdString();
            if (left.contains(QStringLiteral("big.bin"))) {
                EXPECT_EQ(QFileInfo(target).size(), data.size());
            }
            ++rounds;
        }
    }
    EXPECT_EQ(rounds, 8);
}

TEST_F(AtomicFileTest, FileSizeLimitFailsTheSaveInsteadOfKillingTheProcess)
{
    // With SIGXFSZ at its default a write beyond the limit would kill the
    // editor; the save fails with the reason instead and the file stays.
    const QString target = path(QStringLiteral("limited.bin"));
    atomicFile::replace(target, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        try {
            atomicFile::replace(target, QByteArray(256 * 1024, 'x'));
        } catch (const EVantrelError& e) {
            _exit(e.message() == QString::fromLocal8Bit(std::strerror(EFBIG)) ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: another message, 3: no limit";
    EXPECT_EQ(fileBytes(target), QByteArray("old"));
    EXPECT_EQ(listing(), QStringList{QStringLiteral("limited.bin")});
}

TEST_F(AtomicFileTest, SignalsWithHandlersOfTheProgramAreLeftAlone)
{
    // A program that handles SIGTERM itself keeps its handler during a save.
    static volatile std::sig_atomic_t got = 0;
    struct sigaction own {}, previous {};
    own.sa_handler = [](int) { got = 1; };
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &own, &previous), 0);
    atomicFile::replace(path(QStringLiteral("a.bin")), "a");
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, own.sa_handler);
    ::raise(SIGTERM);
    EXPECT_EQ(got, 1);
    ::sigaction(SIGTERM, &previous, nullptr);
    // Whatever the save takes over it gives back.
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    atomicFile::replace(path(QStringLiteral("a.bin")), "b");
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler);
}

} // namespace
