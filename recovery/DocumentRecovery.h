#pragma once
// Keeps the open document's recovery copy: written a while after changes
// (TRecoveryScheduler), off the GUI thread (TRecoveryWriter), removed as
// soon as the document has no unsaved changes and when the program ends
// normally. Also loads a copy that an earlier run left behind.

#include "recovery/RecoveryScheduler.h"
#include "recovery/RecoveryStore.h"
#include "recovery/RecoveryWriter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TVantrelDM;

class TDocumentRecovery : public QObject {
    Q_OBJECT
public:
    // Copies live in folder; a null clock is the system's. Throws
    // EVantrelError when the folder cannot be used.
    TDocumentRecovery(TVantrelDM& dm, const QString& folder, std::unique_ptr<IRecoveryClock> clock = {},
                      QObject* parent = nullptr);
    // The program's normal end: the copy goes.
    ~TDocumentRecovery() override;

    TRecoveryStore& store() { return m_store; }
    const TRecoveryScheduler& scheduler() const { return m_scheduler; }
    bool writing() const { return m_writer.busy(); }
    // Finishes a write in progress and reports it.
    void waitForWrite();

    // The path a copy records for the document (empty: never saved). By
    // default the data module's FileName; the window knows when the records
    // no longer belong to that file (after New).
    std::function<QString()> documentPath;

    // Loads a claimed copy as the document: its records, FileName the path
    // it records, unsaved. The copy becomes this editor's own, removed once
    // the document is saved or discarded. Throws when it cannot be read;
    // the copy then stays claimed and the document is empty.
    void recover(const TRecoveryCopy& copy, const TRecoveryInfo& info);

signals:
    void copyWritten();
    void writeFailed(const QString& message);

private:
    void tableChanged();
    void dirtyChanged(bool dirty);
    void writeDue();
    void writeFinished(bool written, const QString& error);

    TVantrelDM& m_dm;
    TRecoveryStore m_store;
    std::unique_ptr<IRecoveryClock> m_clock;
    TRecoveryScheduler m_scheduler;
    TRecoveryWriter m_writer;
    // A write fell due while one was running.
    bool m_writeAgain = false;
};
