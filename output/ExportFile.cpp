#include "output/ExportFile.h"

#include "deliverable/AtomicFile.h"
#include "records/VantrelError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString exportFileName(const QString& chosenPath, const QString& extension)
{
    const QString ext = QLatin1Char('.') + extension.toLower();
    const qsizetype slash = std::max(chosenPath.lastIndexOf(QLatin1Char('/')), chosenPath.lastIndexOf(QDir::separator()));
    const qsizetype dot = chosenPath.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return chosenPath.left(dot) + ext;
    return chosenPath + ext;
}

QString exportTitle(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

namespace {

QString systemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QFile::Permissions newFilePermissions()
{
    const mode_t mode = atomicFile::newFileMode();
    QFile::Permissions p;
    if (mode & S_IRUSR) p |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & S_IWUSR) p |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & S_IRGRP) p |= QFile::ReadGroup;
    if (mode & S_IWGRP) p |= QFile::WriteGroup;
    if (mode & S_IROTH) p |= QFile::ReadOther;
    if (mode & S_IWOTH) p |= QFile::WriteOther;
    return p;
}

} // namespace

TExportFile::TExportFile(const QString& path, const QString& failureText)
    : m_path(path), m_failureText(failureText)
{
    QFileInfo info(path);
    // Through a link, write the file it names; renaming over the link would
    // replace the link itself.
    m_target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    info = QFileInfo(m_target);
    m_exists = info.exists();
    if (m_exists && info.isDir())
        fail(systemMessage(EISDIR));
    // Renaming over a read-only file would succeed; its own bits decide.
    if (m_exists && (!info.permissions().testFlag(QFileDevice::WriteOwner) || !info.isWritable()))
        fail(systemMessage(EACCES));
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        fail(systemMessage(ENOENT));

    // The work file has no name where the file system allows it; elsewhere it
    // is named as the deliverable saves name theirs, so one left by a killed
    // export is tidied by the next save or export into the folder.
    atomicFile::removeStaleWorkFiles(folder);
    m_work = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.vantrel-%1-XXXXXX.tmp").arg(::getpid()));
    if (!m_work->open()) {
        const int error = errno;
        fail(error != 0 ? systemMessage(error) : m_work->errorString());
    }
    m_buffer = std::make_unique<char[]>(size_t(kCapacity));
}

TExportFile::~TExportFile() = default;

void TExportFile::fail(const QString& reason) const
{
    throw EVantrelError(m_failureText.arg(QDir::toNativeSeparators(m_path), reason));
}

void TExportFile::writeNumber(qint64 value)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    write(QByteArrayView(p, end - p));
}

void TExportFile::flushBuffer()
{
    if (m_used == 0)
        return;
    writeThrough(QByteArrayView(m_buffer.get(), m_used));
    m_used = 0;
}

void TExportFile::writeThrough(QByteArrayView bytes)
{
    if (m_work->write(bytes.data(), bytes.size()) != bytes.size())
        fail(m_work->errorString());
}

void TExportFile::commit()
{
    flushBuffer();
    if (!m_work->flush())
        fail(m_work->errorString());
    const QFile::Permissions permissions = m_exists ? QFileInfo(m_target).permissions() : newFilePermissions();
    if (!m_work->setPermissions(permissions))
        fail(m_work->errorString());
    if (::fsync(m_work->handle()) != 0)
        fail(systemMessage(errno));
    m_work->close();
    if (::rename(QFile::encodeName(m_work->fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(systemMessage(errno));
    m_work->setAutoRemove(false); // it is the export now
}

qint64 TExportFileDevice::writeData(const char* data, qint64 size)
{
    if (!m_error.isEmpty())
        return -1;
    try {
        m_file.write(QByteArrayView(data, size));
    } catch (const EVantrelError& e) {
        m_error = e.message();
        return -1;
    }
    return size;
}
