#pragma once
// Writes the recovery copy off the GUI thread: the GUI thread only copies
// the table's packed records (a snapshot); the text, the archive and the
// file are made on a thread of the writer's own, one write at a time.

#include "records/RecordStore.h"
#include "records/RegionalSettings.h"
#include "recovery/RecoveryStore.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <mutex>
#include <thread>

// The records of a moment, and what goes beside them.
struct TRecoverySnapshot {
    RegionalSettings regional;
    TRecordStore records;
    TRecoveryInfo info;
    quint64 generation = 0; // TRecoveryStore::generation() when taken
};

// The GEO_WELL text of records, as a save writes it: the save's writer on a
// table of its own. Any thread.
QByteArray recoveryText(const RegionalSettings& regional, TRecordStore records);

class TRecoveryWriter : public QObject {
    Q_OBJECT
public:
    // The store is not owned and must outlive the writer.
    explicit TRecoveryWriter(TRecoveryStore& store, QObject* parent = nullptr);
    // Waits for a write in progress.
    ~TRecoveryWriter() override;

    bool busy() const { return m_thread.joinable(); }
    // Starts writing; the writer must not be busy.
    void start(TRecoverySnapshot snapshot);
    // Waits for the write in progress and reports it (finished) now.
    void wait();

signals:
    // On the writer's own thread's owner (the GUI thread). written is false
    // when the copy was removed meanwhile; error is empty on success.
    void finished(bool written, const QString& error);

private:
    void deliver(quint64 job);

    TRecoveryStore& m_store;
    std::thread m_thread;
    quint64 m_job = 0;
    std::mutex m_resultMutex;
    bool m_written = false;
    QString m_error;
};
