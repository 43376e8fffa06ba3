/*
 * Each write runs on a thread of its own. That thread builds the text, hands it to the store,
 * leaves the outcome under m_resultMutex and queues deliver back to the writer's own thread, which
 * joins the thread and emits finished; wait delivers at once instead.
 */
#include "recovery/RecoveryWriter.h"

#include "deliverable/TextWriter.h"
#include "records/VantrelError.h"
#include "records/WellTable.h"

#include <QMetaObject>

QByteArray recoveryText(const RegionalSettings& regional, TRecordStore records)
{
    TWellTable table(regional);
    table.Open();
    table.assignRecords(std::move(records));
    TSMExportToText writer(table);
    return writer.WriteToText();
}

TRecoveryWriter::TRecoveryWriter(TRecoveryStore& store, QObject* parent) : QObject(parent), m_store(store) {}

TRecoveryWriter::~TRecoveryWriter()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TRecoveryWriter::start(TRecoverySnapshot snapshot)
{
    Q_ASSERT(!busy());
    // Each start gets a new job number; a queued deliver that carries an older number does
    // nothing.
    const quint64 job = ++m_job;
    m_thread = std::thread([this, job, snapshot = std::move(snapshot)]() mutable {
        bool written = false;
        QString error;
        // Nothing may leave this thread: every failure becomes the message.
        try {
            const QByteArray text = recoveryText(snapshot.regional, std::move(snapshot.records));
            // False when removeOwnCopy bumped the generation after the snapshot was taken.
            written = m_store.write(text, snapshot.info, snapshot.generation);
        } catch (const EVantrelError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            error = QStringLiteral("Unknown error");
        }
        {
            const std::lock_guard lock(m_resultMutex);
            m_written = written;
            m_error = error;
        }
        // Dropped with the writer if it goes first; its destructor joined.
        QMetaObject::invokeMethod(this, [this, job] { deliver(job); }, Qt::QueuedConnection);
    });
}

void TRecoveryWriter::wait()
{
    deliver(m_job);
}

void TRecoveryWriter::deliver(quint64 job)
{
    // After wait has joined, the thread is no longer joinable, so the call still queued for the
    // same job returns here and finished comes once per write.
    if (job != m_job || !m_thread.joinable())
        return; // reported already
    m_thread.join();
    bool written = false;
    QString error;
    {
        const std::lock_guard lock(m_resultMutex);
        written = m_written;
        error = m_error;
    }
    emit finished(written, error);
}
