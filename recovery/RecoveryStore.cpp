#include "recovery/RecoveryStore.h"

#include "deliverable/AtomicFile.h"
#include "deliverable/DeliverableArchive.h"
#include "records/VantrelError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kArchiveSuffix = QStringLiteral(".zip");
const QString kInfoSuffix = QStringLiteral(".json");
const QString kLockSuffix = QStringLiteral(".lock");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// "PID-RANDOM": the pid tells whether a lone lock file may be tidied, the
// random part keeps a reused pid from meeting an older copy.
QString newId()
{
    static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString id = QString::number(qint64(::getpid())) + QLatin1Char('-');
    for (int i = 0; i < 8; ++i)
        id += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars - 1))]);
    return id;
}

bool processGone(const QString& id)
{
    bool ok = false;
    const qint64 pid = id.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid > 0x7FFFFFFF)
        return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QByteArray infoBytes(const TRecoveryInfo& info)
{
    QJsonObject o;
    o.insert(QStringLiteral("path"), info.originalPath);
    o.insert(QStringLiteral("saved"), info.savedAt.toUTC().toString(Qt::ISODateWithMs));
    return QJsonDocument(o).toJson();
}

} // namespace

// A lock file held open with an exclusive flock for as long as this lives.
class TRecoveryStore::Lock {
public:
    ~Lock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // A new lock file of our own; throws when it cannot be made.
    static std::unique_ptr<Lock> create(const QString& path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw EVantrelError(QStringLiteral("Cannot create %1: %2").arg(path, systemError()));
        std::unique_ptr<Lock> lock(new Lock(fd));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            throw EVantrelError(QStringLiteral("Cannot lock %1: %2").arg(path, systemError()));
        return lock;
    }

    // The lock of a file nobody holds (made when missing), or null when a
    // running editor holds it. The file locked must still be the one named
    // path: one unlinked meanwhile by its ending owner proves nothing.
    static std::unique_ptr<Lock> take(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return nullptr;
        std::unique_ptr<Lock> lock(new Lock(fd));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return nullptr;
        struct stat held {}, named {};
        if (::fstat(fd, &held) != 0 || ::stat(name.constData(), &named) != 0 || held.st_dev != named.st_dev
            || held.st_ino != named.st_ino)
            return nullptr;
        return lock;
    }

private:
    explicit Lock(int fd) : m_fd(fd) {}
    int m_fd;
};

TRecoveryStore::TRecoveryStore(const QString& folder) : m_folder(QDir(folder).absolutePath())
{
    if (!QDir().mkpath(m_folder))
        throw EVantrelError(QStringLiteral("Cannot make the folder %1").arg(m_folder));
    m_ownId = newId();
    m_ownLock = Lock::create(lockPath(m_ownId));
}

TRecoveryStore::~TRecoveryStore()
{
    std::lock_guard lock(m_mutex);
    m_claimed.clear();
    if (!QFileInfo::exists(copyOf(m_ownId).archivePath))
        removeLockFile(m_ownId);
    m_ownLock.reset();
}

QString TRecoveryStore::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("recovery"));
}

QString TRecoveryStore::discardedFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("discarded"));
}

QString TRecoveryStore::ownId() const
{
    std::lock_guard lock(m_mutex);
    return m_ownId;
}

TRecoveryCopy TRecoveryStore::ownCopy() const
{
    std::lock_guard lock(m_mutex);
    return copyOf(m_ownId);
}

bool TRecoveryStore::hasOwnCopy() const
{
    return QFileInfo::exists(ownCopy().archivePath);
}

TRecoveryCopy TRecoveryStore::copyOf(const QString& id) const
{
    const QDir dir(m_folder);
    return {id, dir.filePath(id + kArchiveSuffix), dir.filePath(id + kInfoSuffix)};
}

QString TRecoveryStore::lockPath(const QString& id) const
{
    return QDir(m_folder).filePath(id + kLockSuffix);
}

void TRecoveryStore::removeLockFile(const QString& id)
{
    QFile::remove(lockPath(id));
}

bool TRecoveryStore::write(const QByteArray& text, const TRecoveryInfo& info, quint64 generation)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation.load())
        return false;
    const TRecoveryCopy copy = copyOf(m_ownId);
    // The details first: records are never without them. A kill between the
    // two leaves the previous records under a time a moment too late.
    atomicFile::replace(copy.infoPath, infoBytes(info));
    if (QFileInfo::exists(copy.archivePath)) {
        try {
            TDeliverableArchive::CheckArchive(copy.archivePath);
        } catch (const EVantrelError&) {
            // Only we write this file; whatever damaged it, a new one will do.
            QFile::remove(copy.archivePath);
        }
    }
    TDeliverableArchive::WriteEntry(copy.archivePath, text);
    return true;
}

void TRecoveryStore::removeOwnCopy()
{
    ++m_generation;
    std::lock_guard lock(m_mutex);
    const TRecoveryCopy copy = copyOf(m_ownId);
    QFile::remove(copy.archivePath);
    QFile::remove(copy.infoPath);
}

std::vector<TRecoveryCopy> TRecoveryStore::claimOrphans()
{
    std::lock_guard guard(m_mutex);
    QSet<QString> ids;
    const QStringList names = QDir(m_folder).entryList(
        {QLatin1Char('*') + kArchiveSuffix, QLatin1Char('*') + kInfoSuffix, QLatin1Char('*') + kLockSuffix},
        QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        ids.insert(name.left(name.lastIndexOf(QLatin1Char('.'))));
    ids.remove(m_ownId);

    struct Found {
        TRecoveryCopy copy;
        QDateTime time;
    };
    std::vector<Found> found;
    for (const QString& id : std::as_const(ids)) {
        if (m_claimed.count(id) || id.startsWith(QLatin1Char('.')))
            continue;
        const TRecoveryCopy copy = copyOf(id);
        const bool hasRecords = QFileInfo::exists(copy.archivePath);
        // An editor makes its lock file a moment before it locks it: a lone
        // lock file is tidied only once its editor's process is gone.
        if (!hasRecords && !processGone(id))
            continue;
        std::unique_ptr<Lock> lock = Lock::take(lockPath(id));
        if (!lock)
            continue; // its editor is running
        if (!QFileInfo::exists(copy.archivePath)) {
            // Details without records, or a lock alone: nothing to offer.
            QFile::remove(copy.infoPath);
            removeLockFile(id);
            continue;
        }
        QDateTime time = QFileInfo(copy.archivePath).lastModified().toUTC();
        try {
            time = readInfo(copy).savedAt;
        } catch (const EVantrelError&) {
            // Offered all the same; the reader of the copy tells what is wrong.
        }
        m_claimed.emplace(id, std::move(lock));
        found.push_back({copy, time});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
    std::vector<TRecoveryCopy> out;
    out.reserve(found.size());
    for (Found& f : found)
        out.push_back(std::move(f.copy));
    return out;
}

TRecoveryInfo TRecoveryStore::readInfo(const TRecoveryCopy& copy)
{
    QFile file(copy.infoPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EVantrelError(QStringLiteral("Cannot read %1: %2").arg(copy.infoPath, file.errorString()));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(1 << 20), &error);
    const QJsonObject o = doc.object();
    const QJsonValue path = o.value(QStringLiteral("path"));
    TRecoveryInfo info;
    info.savedAt = QDateTime::fromString(o.value(QStringLiteral("saved")).toString(), Qt::ISODateWithMs);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !path.isString() || !info.savedAt.isValid())
        throw EVantrelError(QStringLiteral("%1 does not hold a recovery copy's path and time").arg(copy.infoPath));
    info.originalPath = path.toString();
    info.savedAt = info.savedAt.toUTC();
    return info;
}

void TRecoveryStore::adopt(const TRecoveryCopy& copy)
{
    std::lock_guard guard(m_mutex);
    auto it = m_claimed.find(copy.id);
    if (it == m_claimed.end())
        throw EVantrelError(QStringLiteral("The recovery copy %1 is not held").arg(copy.id));
    const TRecoveryCopy old = copyOf(m_ownId);
    QFile::remove(old.archivePath);
    QFile::remove(old.infoPath);
    removeLockFile(m_ownId);
    m_ownLock = std::move(it->second);
    m_claimed.erase(it);
    m_ownId = copy.id;
}

void TRecoveryStore::discard(const TRecoveryCopy& copy, const QDateTime& now)
{
    std::lock_guard guard(m_mutex);
    auto it = m_claimed.find(copy.id);
    if (it == m_claimed.end())
        throw EVantrelError(QStringLiteral("The recovery copy %1 is not held").arg(copy.id));
    const QDir discarded(discardedFolder());
    if (!QDir().mkpath(discarded.path()))
        throw EVantrelError(QStringLiteral("Cannot make the folder %1").arg(discarded.path()));
    // A copy of the same id discarded before keeps its files: this one gets
    // the time in its name.
    QString base = copy.id;
    if (discarded.exists(base + kArchiveSuffix) || discarded.exists(base + kInfoSuffix))
        base += QLatin1Char('-') + now.toUTC().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    for (const auto& [from, suffix] : {std::pair{copy.archivePath, kArchiveSuffix}, std::pair{copy.infoPath, kInfoSuffix}}) {
        if (!QFileInfo::exists(from))
            continue;
        const QString to = discarded.filePath(base + suffix);
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw EVantrelError(QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, systemError()));
        // Kept from the moment it was put aside, not from when it was written.
        QFile moved(to);
        if (moved.open(QIODevice::ReadWrite))
            moved.setFileTime(now, QFileDevice::FileModificationTime);
    }
    removeLockFile(copy.id);
    m_claimed.erase(it);
}

void TRecoveryStore::release(const TRecoveryCopy& copy)
{
    std::lock_guard guard(m_mutex);
    m_claimed.erase(copy.id);
}

int TRecoveryStore::pruneDiscarded(const QDateTime& now)
{
    const QDir discarded(discardedFolder());
    const QDateTime limit = now.addDays(-kKeepDiscardedDays);
    int removed = 0;
    const QFileInfoList files = discarded.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.lastModified() < limit && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    atomicFile::removeStaleWorkFiles(m_folder);
    return removed;
}
