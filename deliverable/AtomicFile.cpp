#include "deliverable/AtomicFile.h"

#include "records/VantrelError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <memory>
#include <mutex>

namespace {

constexpr QByteArrayView kPrefix = ".vantrel-";
constexpr QByteArrayView kSuffix = ".tmp";
constexpr int kRandomLength = 6;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(int error)
{
    throw EVantrelError(systemError(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return m_fd; }
    void reset(int fd) noexcept
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// --- Names -----------------------------------------------------------------

bool isAlnum(char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The pid a work file name carries, or 0 when the name is not one of ours.
pid_t pidOfWorkFile(QByteArrayView name) noexcept
{
    if (!name.startsWith(kPrefix) || !name.endsWith(kSuffix))
        return 0;
    const QByteArrayView middle = name.sliced(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // PID "-" RANDOM
    const qsizetype dash = middle.size() - kRandomLength - 1;
    if (dash < 1 || dash > 10 || middle[dash] != '-')
        return 0;
    for (qsizetype i = dash + 1; i < middle.size(); ++i) {
        if (!isAlnum(middle[i]))
            return 0;
    }
    long long pid = 0;
    for (qsizetype i = 0; i < dash; ++i) {
        if (middle[i] < '0' || middle[i] > '9')
            return 0;
        pid = pid * 10 + (middle[i] - '0');
    }
    return pid > 0 && pid <= 0x7FFFFFFF ? pid_t(pid) : 0;
}

QByteArray newWorkFileName()
{
    static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray name = kPrefix.toByteArray() + QByteArray::number(qint64(::getpid())) + '-';
    for (int i = 0; i < kRandomLength; ++i)
        name += kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))];
    return name + kSuffix.toByteArray();
}

// --- Stale work files ------------------------------------------------------

// A work file is stale when the process its name carries is gone and no
// process holds its lock: the lock covers a pid reused by another program, or
// a writer in another pid namespace sharing the folder.
bool removeIfStale(int dirFd, const QByteArray& name)
{
    const pid_t pid = pidOfWorkFile(name);
    if (pid == 0 || pid == ::getpid())
        return false;
    if (::kill(pid, 0) == 0 || errno != ESRCH)
        return false;
    const FileDescriptor fd(::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    return ::unlinkat(dirFd, name.constData(), 0) == 0;
}

int removeStale(int dirFd, const QString& folder)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".vantrel-*.tmp")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (removeIfStale(dirFd, QFile::encodeName(name)))
            ++removed;
    }
    return removed;
}

// --- Signals ---------------------------------------------------------------

// What the handler may touch: set before it is armed, read only by it.
volatile std::sig_atomic_t g_armed = 0;
int g_dirFd = -1;
char g_workName[64];

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe only: remove the work file, then die of the signal as the
// process would have without us.
void removeWorkFileAndDie(int signal)
{
    if (g_armed) {
        g_armed = 0;
        ::unlinkat(g_dirFd, g_workName, 0);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

// For the time of one replace: the signals that would kill the process
// remove a named work file first. Signals with a handler of the program's own,
// or ignored, are left alone: the process survives them and removes the file
// itself. A file-size limit makes the write fail (EFBIG) rather than kill.
class SaveSignals {
public:
    SaveSignals()
    {
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
            m_installed[i] = takeIfDefault(kFatalSignals[i], removeWorkFileAndDie, m_previous[i]);
        m_xfszIgnored = takeIfDefault(SIGXFSZ, SIG_IGN, m_previousXfsz);
    }
    ~SaveSignals()
    {
        disarm();
        for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
            if (m_installed[i])
                ::sigaction(kFatalSignals[i], &m_previous[i], nullptr);
        }
        if (m_xfszIgnored)
            ::sigaction(SIGXFSZ, &m_previousXfsz, nullptr);
    }
    SaveSignals(const SaveSignals&) = delete;
    SaveSignals& operator=(const SaveSignals&) = delete;

    // From here on a fatal signal removes dirFd/name (which may not exist yet).
    void arm(int dirFd, const QByteArray& name) noexcept
    {
        g_armed = 0;
        g_dirFd = dirFd;
        const size_t length = std::min(size_t(name.size()), sizeof g_workName - 1);
        std::memcpy(g_workName, name.constData(), length);
        g_workName[length] = '\0';
        std::atomic_signal_fence(std::memory_order_seq_cst); // the name is whole before the handler may use it
        g_armed = 1;
    }
    void disarm() noexcept { g_armed = 0; }

private:
    static bool takeIfDefault(int signal, void (*handler)(int), struct sigaction& previous)
    {
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL
            || (previous.sa_flags & SA_SIGINFO))
            return false;
        struct sigaction ours {};
        ours.sa_handler = handler;
        sigemptyset(&ours.sa_mask);
        return ::sigaction(signal, &ours, nullptr) == 0;
    }

    struct sigaction m_previous[std::size(kFatalSignals)] {};
    bool m_installed[std::size(kFatalSignals)] {};
    struct sigaction m_previousXfsz {};
    bool m_xfszIgnored = false;
};

// A named work file is removed when the replace does not complete.
class NamedWorkFile {
public:
    NamedWorkFile(int dirFd, QByteArray name) : m_dirFd(dirFd), m_name(std::move(name)) {}
    ~NamedWorkFile()
    {
        if (!m_name.isEmpty())
            ::unlinkat(m_dirFd, m_name.constData(), 0);
    }
    NamedWorkFile(const NamedWorkFile&) = delete;
    NamedWorkFile& operator=(const NamedWorkFile&) = delete;
    const QByteArray& name() const { return m_name; }
    void release() { m_name.clear(); }

private:
    int m_dirFd;
    QByteArray m_name;
};

void writeAll(int fd, QByteArrayView data)
{
    const char* at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, at, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        at += wrote;
        left -= wrote;
    }
}

} // namespace

mode_t atomicFile::newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool atomicFile::isWorkFileName(QByteArrayView name)
{
    return pidOfWorkFile(name) != 0;
}

int atomicFile::removeStaleWorkFiles(const QString& folder)
{
    const FileDescriptor dirFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return 0;
    return removeStale(dirFd.get(), folder);
}

namespace {
// The signal handler knows one work file, so writers on different threads
// (a save, and the recovery copy written in the background) take turns.
// Recursive: one thread may still hold two, as before.
std::recursive_mutex g_writerTurn;
} // namespace

struct atomicFile::Writer::State {
    // First, so the turn is given up only after everything else is undone.
    std::unique_lock<std::recursive_mutex> turn{g_writerTurn};
    FileDescriptor dirFd;
    QByteArray base;
    struct stat old {};
    bool exists = false;
    SaveSignals guard;
    FileDescriptor fd;
    std::unique_ptr<NamedWorkFile> named;
};

atomicFile::Writer::Writer(const QString& target, WorkFile kind) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    s.base = QFile::encodeName(info.fileName());

    s.dirFd.reset(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (s.dirFd.get() < 0)
        fail(errno);
    removeStale(s.dirFd.get(), folder);

    if (::fstatat(s.dirFd.get(), s.base.constData(), &s.old, 0) == 0)
        s.exists = true;
    else if (errno != ENOENT)
        fail(errno);

    if (kind == WorkFile::Automatic)
        s.fd.reset(::openat(s.dirFd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (s.fd.get() < 0) {
        for (int attempt = 0; attempt < 100 && s.fd.get() < 0; ++attempt) {
            const QByteArray name = newWorkFileName();
            s.guard.arm(s.dirFd.get(), name);
            s.fd.reset(::openat(s.dirFd.get(), name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
            if (s.fd.get() >= 0)
                s.named = std::make_unique<NamedWorkFile>(s.dirFd.get(), name);
            else if (errno != EEXIST)
                fail(errno);
        }
        if (s.fd.get() < 0)
            fail(EEXIST);
    }
    // Held until the process ends or the file is renamed: tells the next save
    // that this file is still being written.
    ::flock(s.fd.get(), LOCK_EX | LOCK_NB);
}

atomicFile::Writer::~Writer() = default;

void atomicFile::Writer::write(QByteArrayView data)
{
    writeAll(m_state->fd.get(), data);
}

void atomicFile::Writer::commit()
{
    State& s = *m_state;
    if (s.exists) {
        // Root saving a user's file gives it back to the user; others can at
        // least keep the group when they belong to it.
        if (::fchown(s.fd.get(), s.old.st_uid, s.old.st_gid) != 0)
            (void)::fchown(s.fd.get(), uid_t(-1), s.old.st_gid);
    }
    if (::fchmod(s.fd.get(), s.exists ? s.old.st_mode & 07777 : newFileMode()) != 0)
        fail(errno);
    if (::fsync(s.fd.get()) != 0)
        fail(errno);

    if (!s.named) {
        // The unnamed file gets a name only for the moment before the rename.
        const QByteArray name = newWorkFileName();
        s.guard.arm(s.dirFd.get(), name);
        bool linked = ::linkat(s.fd.get(), "", s.dirFd.get(), name.constData(), AT_EMPTY_PATH) == 0;
        if (!linked) {
            const QByteArray proc = "/proc/self/fd/" + QByteArray::number(s.fd.get());
            linked = ::linkat(AT_FDCWD, proc.constData(), s.dirFd.get(), name.constData(), AT_SYMLINK_FOLLOW) == 0;
        }
        if (!linked)
            fail(errno);
        s.named = std::make_unique<NamedWorkFile>(s.dirFd.get(), name);
    }
    if (::renameat(s.dirFd.get(), s.named->name().constData(), s.dirFd.get(), s.base.constData()) != 0)
        fail(errno);
    s.named->release();
    s.guard.disarm();
    // The rename itself reaches the disk with the folder.
    ::fsync(s.dirFd.get());
}

void atomicFile::replace(const QString& target, QByteArrayView data, WorkFile kind)
{
    Writer writer(target, kind);
    writer.write(data);
    writer.commit();
}
