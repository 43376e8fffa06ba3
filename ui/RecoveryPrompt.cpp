/*
 * Walks the claimed copies in order: each readable one is asked about, a yes loads it through the
 * caller's recover, and once one has loaded the rest are only released back to the store. A copy
 * is moved to the store's discarded folder if its info cannot be read, it holds no deliverable
 * entry, it is declined, or its load throws. Every EVantrelError is caught and shown rather than
 * thrown. Old discarded copies are pruned at the end.
 */
#include "ui/RecoveryPrompt.h"

#include "deliverable/DeliverableArchive.h"
#include "records/VantrelError.h"
#include "ui/UserDialogs.h"

#include <QFileInfo>
#include <QLocale>

TRecoveryPrompt::TRecoveryPrompt(TRecoveryStore& store, IUserDialogs& dialogs, QWidget* parent)
    : m_store(store), m_dialogs(dialogs), m_parent(parent)
{
}

QString TRecoveryPrompt::question(const TRecoveryInfo& info)
{
    // Example: originalPath 'C:/work/plan.x' is named as 'plan.x' in quotes; an empty path reads
    // as an untitled document.
    const QString name = info.originalPath.isEmpty()
                             ? QStringLiteral("an untitled document")
                             : QLatin1Char('\'') + QFileInfo(info.originalPath).fileName() + QLatin1Char('\'');
    const QString time = QLocale::system().toString(info.savedAt.toLocalTime(), QLocale::ShortFormat);
    return QStringLiteral("Vantrel Editor closed without saving changes to %1 (%2). Recover them?").arg(name, time);
}

bool TRecoveryPrompt::run(std::vector<TRecoveryCopy> copies, const Recover& recover, const QDateTime& now)
{
    bool recovered = false;
    for (const TRecoveryCopy& copy : copies) {
        // After a recovery the remaining copies are released unasked, so they stay for the next
        // start.
        if (recovered) {
            m_store.release(copy);
            continue;
        }
        TRecoveryInfo info;
        try {
            info = TRecoveryStore::readInfo(copy);
            // A missing deliverable entry raises the same error type as an unreadable info, so
            // both take one path.
            if (!TDeliverableArchive::HasEntry(copy.archivePath))
                throw EVantrelError(QStringLiteral("%1 is not a deliverable").arg(copy.archivePath));
        } catch (const EVantrelError& e) {
            putAsideUnreadable(copy, e.message(), now);
            continue;
        }
        // Yes is the default; any other answer puts the copy aside.
        if (m_dialogs.askYesNo(m_parent, question(info), IUserDialogs::Answer::Yes) != IUserDialogs::Answer::Yes) {
            putAside(copy, now);
            continue;
        }
        try {
            recover(copy, info);
            recovered = true;
        } catch (const EVantrelError& e) {
            putAsideUnreadable(copy, e.message(), now);
        }
    }
    try {
        m_store.pruneDiscarded(now);
    } catch (const EVantrelError&) {
        // Tidying only; the next start tries again.
    }
    return recovered;
}

// Returns false with error set when discard throws; the copy is then released instead.
bool TRecoveryPrompt::putAside(const TRecoveryCopy& copy, const QDateTime& now, QString& error)
{
    try {
        m_store.discard(copy, now);
        return true;
    } catch (const EVantrelError& e) {
        // Left where it is, for the next start to offer again.
        m_store.release(copy);
        error = e.message();
        return false;
    }
}

void TRecoveryPrompt::putAside(const TRecoveryCopy& copy, const QDateTime& now)
{
    QString error;
    if (!putAside(copy, now, error))
        m_dialogs.showError(m_parent, error);
}

void TRecoveryPrompt::putAsideUnreadable(const TRecoveryCopy& copy, const QString& reason, const QDateTime& now)
{
    QString error;
    // One message per unreadable copy: where it went on success, or both the reason and the move's
    // failure.
    if (putAside(copy, now, error))
        m_dialogs.showError(m_parent, QStringLiteral("A recovery copy could not be read and was moved to %1: %2")
                                          .arg(m_store.discardedFolder(), reason));
    else
        m_dialogs.showError(m_parent, QStringLiteral("A recovery copy could not be read (%1), nor moved aside: %2")
                                          .arg(reason, error));
}
