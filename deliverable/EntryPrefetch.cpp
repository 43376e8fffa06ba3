#include "deliverable/EntryPrefetch.h"

#include "deliverable/DeliverableArchive.h"

#include <QFileInfo>
#include <system_error>

TEntryPrefetch::TEntryPrefetch(const QString& path)
{
    m_stamp = stampOf(path);
    if (m_stamp.canonicalPath.isEmpty())
        return;
    try {
        m_read = std::async(std::launch::async, [path] { return TDeliverableArchive::ReadEntry(path); });
    } catch (const std::system_error&) {
        // No thread to be had: the open reads the file itself.
        m_stamp = {};
    }
}

TEntryPrefetch::~TEntryPrefetch()
{
    if (m_read.valid())
        m_read.wait();
}

TEntryPrefetch::FileStamp TEntryPrefetch::stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    return {info.canonicalFilePath(), info.size(), info.lastModified()};
}

std::optional<QByteArray> TEntryPrefetch::take(const QString& path)
{
    if (!m_read.valid())
        return std::nullopt;
    std::future<QByteArray> read = std::move(m_read);
    // Stamped before the read's result is looked at: a file replaced while it
    // was read has another stamp now, and is read again by the caller.
    if (stampOf(path) != m_stamp) {
        read.wait();
        return std::nullopt;
    }
    try {
        QByteArray bytes = read.get();
        if (stampOf(path) != m_stamp)
            return std::nullopt;
        return bytes;
    } catch (...) {
        // The file's error, unless the file changed under the read.
        if (stampOf(path) != m_stamp)
            return std::nullopt;
        throw;
    }
}
