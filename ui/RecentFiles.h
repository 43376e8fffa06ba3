#pragma once
// The recent files list: full paths, entry 0 the most recent, no limit on
// the count. Paths are kept exactly as given. Pins are per run only.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TRecentFiles : public QObject {
    Q_OBJECT
    // The property the main window's saver binds (as "ExtraPaneItems.Text");
    // writing it replaces the list and clears every pin.
    Q_PROPERTY(QStringList ExtraPaneItems READ paths WRITE setPaths NOTIFY changed)

public:
    explicit TRecentFiles(QObject* parent = nullptr);

    const QStringList& paths() const { return m_paths; }
    void setPaths(const QStringList& paths);
    int count() const { return int(m_paths.size()); }
    const QString& path(int index) const { return m_paths.at(index); }

    bool isPinned(int index) const { return m_pinned.at(index); }
    void setPinned(int index, bool pinned);

    // The list part of SetCurrentFile: nothing for a path with no file;
    // otherwise the first entry equal to it (with case) is dropped and the
    // path goes on top.
    void SetCurrentFile(const QString& path);
    // Drops every entry equal to the path with a-z upper-cased, last first.
    void RemoveRecentFile(const QString& path);
    // Drops every entry whose file is gone, last first.
    void PruneRecentFiles();

signals:
    void changed();

private:
    void removeAt(int index);

    QStringList m_paths;
    QList<bool> m_pinned;
};

// The text an entry shows: the file name without folder and extension.
QString recentFileDisplayName(const QString& path);
// The accelerator of entry index: "1".."9", then "A".."Z"; none after that.
QString recentFileAccelerator(int index);
