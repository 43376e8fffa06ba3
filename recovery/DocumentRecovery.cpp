/*
 * Keeps a recovery copy of the open document while it has unsaved changes. Table changes and the
 * module's dirty signal tell a scheduler that something changed. When it says a write is due, a
 * snapshot goes to a writer: the records with any changed pending record, the regional settings,
 * the document path, the UTC time and the store generation. A write asked for while the writer is
 * busy is remembered and started when it finishes. Going clean, or destruction, removes this
 * object's own copy.
 */
#include "recovery/DocumentRecovery.h"

#include "records/VantrelDataModule.h"

#include <QDateTime>

namespace {
std::unique_ptr<IRecoveryClock> orSystemClock(std::unique_ptr<IRecoveryClock> clock)
{
    return clock ? std::move(clock) : std::make_unique<TTimerRecoveryClock>();
}
} // namespace

TDocumentRecovery::TDocumentRecovery(TVantrelDM& dm, const QString& folder, std::unique_ptr<IRecoveryClock> clock,
                                     QObject* parent)
    : QObject(parent)
    , documentPath([&dm] { return dm.FileName(); })
    , m_dm(dm)
    , m_store(folder)
    , m_clock(orSystemClock(std::move(clock)))
    , m_scheduler(*m_clock)
    , m_writer(m_store)
{
    const TWellTable* table = &m_dm.kbmVANTREL;
    connect(table, &TWellTable::rowsInserted, this, &TDocumentRecovery::tableChanged);
    connect(table, &TWellTable::rowsRemoved, this, &TDocumentRecovery::tableChanged);
    connect(table, &TWellTable::rowChanged, this, &TDocumentRecovery::tableChanged);
    connect(table, &TWellTable::resetDone, this, &TDocumentRecovery::tableChanged);
    // Unposted field edits count too, because copyOfRecords includes a changed pending record.
    connect(table, &TWellTable::pendingFieldChanged, this, &TDocumentRecovery::tableChanged);
    connect(&m_dm, &TVantrelDM::dirtyChanged, this, &TDocumentRecovery::dirtyChanged);
    connect(&m_scheduler, &TRecoveryScheduler::writeDue, this, &TDocumentRecovery::writeDue);
    connect(&m_writer, &TRecoveryWriter::finished, this, &TDocumentRecovery::writeFinished);
    // A document with changes already (none at start-up) is copied too.
    if (m_dm.IsDirty())
        m_scheduler.changed();
}

TDocumentRecovery::~TDocumentRecovery()
{
    // The finished signal no longer reaches this object while it is being destroyed.
    disconnect(&m_writer, nullptr, this, nullptr);
    m_writer.wait();
    m_store.removeOwnCopy();
}

void TDocumentRecovery::waitForWrite()
{
    m_writer.wait();
}

void TDocumentRecovery::tableChanged()
{
    if (m_dm.IsDirty())
        m_scheduler.changed();
}

void TDocumentRecovery::dirtyChanged(bool dirty)
{
    if (dirty) {
        m_scheduler.changed();
        return;
    }
    // Saved, or the changes were discarded: nothing left to recover.
    m_scheduler.clear();
    m_writeAgain = false;
    m_store.removeOwnCopy();
}

void TDocumentRecovery::writeDue()
{
    if (!m_dm.IsDirty())
        return;
    if (m_writer.busy()) {
        // A single flag suffices: the one later write snapshots every change made meanwhile.
        m_writeAgain = true;
        return;
    }
    TRecoverySnapshot snapshot{m_dm.kbmVANTREL.regional(), m_dm.kbmVANTREL.copyOfRecords(),
                               {documentPath(), QDateTime::currentDateTimeUtc()}, m_store.generation()};
    m_writer.start(std::move(snapshot));
}

void TDocumentRecovery::writeFinished(bool written, const QString& error)
{
    if (!error.isEmpty())
        emit writeFailed(error);
    else if (written)
        emit copyWritten();
    if (m_writeAgain) {
        m_writeAgain = false;
        // writeDue checks the dirty flag again, so nothing is written if the document was saved
        // meanwhile.
        writeDue();
    }
}

void TDocumentRecovery::recover(const TRecoveryCopy& copy, const TRecoveryInfo& info)
{
    m_dm.RecoverDeliverable(copy.archivePath, info.originalPath);
    m_store.adopt(copy);
}
