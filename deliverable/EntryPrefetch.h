#pragma once
// A deliverable's entry read ahead on a worker thread: the editor starts
// reading the file named on its command line while it builds its window, and
// the open then takes the bytes instead of reading them again. The read's
// error, if any, is raised where the open would have raised it.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <future>
#include <optional>

class TEntryPrefetch {
public:
    // Starts reading path's entry at once; a path that is not a file starts nothing.
    explicit TEntryPrefetch(const QString& path);
    // Waits for a read still running: its thread never outlives the prefetch.
    ~TEntryPrefetch();
    TEntryPrefetch(const TEntryPrefetch&) = delete;
    TEntryPrefetch& operator=(const TEntryPrefetch&) = delete;

    // The entry's bytes when path is the file read ahead and the file has not
    // changed since (size and modification time); nothing otherwise, and the
    // caller reads the file itself. Taken once: a second take gives nothing.
    // Raises the read's EVantrelError as TDeliverableArchive::ReadEntry would.
    std::optional<QByteArray> take(const QString& path);

private:
    struct FileStamp {
        QString canonicalPath;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);

    FileStamp m_stamp;
    std::future<QByteArray> m_read;
};
