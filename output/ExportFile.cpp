#include "output/ExportFile.h"

#include "deliverable/AtomicFile.h"
#include "records/VantrelError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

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

} // namespace

TExportFile::TExportFile(const QString& path, const QString& failureText)
    : m_path(path), m_failureText(failureText)
{
    QFileInfo info(path);
    // Through a link, write the file it names; renaming over the link would
    // replace the link itself.
    m_target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    info = QFileInfo(m_target);
    if (info.exists() && info.isDir())
        fail(systemMessage(EISDIR));
    // Renaming over a read-only file would succeed; its own bits decide.
    if (info.exists() && (!info.permissions().testFlag(QFileDevice::WriteOwner) || !info.isWritable()))
        fail(systemMessage(EACCES));
    // The deliverable save's work file: unnamed where the file system allows
    // it, otherwise named so that one left by a killed export is tidied by
    // the next save or export into the folder; the target keeps its mode,
    // owner and group.
    try {
        m_work = std::make_unique<atomicFile::Writer>(m_target);
    } catch (const EVantrelError& e) {
        fail(e.message());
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
    try {
        m_work->write(bytes);
    } catch (const EVantrelError& e) {
        fail(e.message());
    }
}

void TExportFile::commit()
{
    flushBuffer();
    try {
        m_work->commit();
    } catch (const EVantrelError& e) {
        fail(e.message());
    }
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
