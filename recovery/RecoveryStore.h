#pragma once
// The recovery copies of unsaved documents, in one folder: each running
// editor keeps at most one copy, named by an id of its own, so two editors
// never write the same files.
//
// A copy is three files: ID.zip (the records as a deliverable), ID.json (the
// document's path and the time of the copy) and ID.lock, which its editor
// holds locked (flock) while it runs. A copy whose lock nobody holds was left
// by an editor that ended without removing it: a crash, a kill, a power cut.
// Copies the user declined go to discarded/ and are kept there 14 days.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

// What is kept beside a copy's records.
struct TRecoveryInfo {
    QString originalPath; // empty for a document never saved
    QDateTime savedAt;    // when the records were taken, UTC
};

// A copy in the folder, by its files.
struct TRecoveryCopy {
    QString id;
    QString archivePath;
    QString infoPath;
};

class TRecoveryStore {
public:
    static constexpr int kKeepDiscardedDays = 14;

    // The folder is made when missing; this editor's lock is taken at once.
    // Throws EVantrelError when the folder cannot be made or the lock file
    // cannot be created.
    explicit TRecoveryStore(const QString& folder);
    // Releases the locks. Removes no copy: ending normally is the owner's
    // call (removeOwnCopy); the lock file goes when no copy of ours is left.
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    // QStandardPaths::AppLocalDataLocation + "/recovery".
    static QString defaultFolder();

    const QString& folder() const { return m_folder; }
    QString discardedFolder() const;
    QString ownId() const;
    TRecoveryCopy ownCopy() const;
    bool hasOwnCopy() const;

    // Bumped by each removal: a write taken before it must not land after it.
    quint64 generation() const { return m_generation.load(); }
    // Writes text (GEO_WELL text) as this editor's copy, through the
    // deliverable archive's crash-safe write, and info beside it. Does
    // nothing and answers false when the copy was removed since generation
    // was read. Any thread; throws EVantrelError.
    bool write(const QByteArray& text, const TRecoveryInfo& info, quint64 generation);
    // Removes this editor's copy (not its lock); waits for a write in progress.
    void removeOwnCopy();

    // The copies of editors no longer running, oldest first, each now held
    // by this store (locked) until it is released, adopted, discarded or
    // removed. Also tidies lone files that such editors left.
    std::vector<TRecoveryCopy> claimOrphans();
    // Throws EVantrelError when the info file is missing or unreadable.
    static TRecoveryInfo readInfo(const TRecoveryCopy& copy);
    // A claimed copy becomes this editor's own: later writes replace it, and
    // removeOwnCopy removes it.
    void adopt(const TRecoveryCopy& copy);
    // Moves a claimed copy to discarded/, dated now, and lets it go.
    void discard(const TRecoveryCopy& copy, const QDateTime& now);
    // Lets a claimed copy go, as it is, for a later start.
    void release(const TRecoveryCopy& copy);
    // Removes what was discarded more than kKeepDiscardedDays before now;
    // answers how many files.
    int pruneDiscarded(const QDateTime& now);

private:
    class Lock;
    TRecoveryCopy copyOf(const QString& id) const;
    QString lockPath(const QString& id) const;
    void removeLockFile(const QString& id);

    QString m_folder;
    mutable std::mutex m_mutex; // the own copy's files and id
    QString m_ownId;
    std::unique_ptr<Lock> m_ownLock;
    std::atomic<quint64> m_generation{0};
    std::map<QString, std::unique_ptr<Lock>> m_claimed;
};
