/*
 * Holds the recovery copies claimed at start until the main window first shows, then runs the
 * recovery questions over it. Afterwards it opens the file named on the command line if that still
 * applies. claim must come before windowShown for anything to be asked.
 */
#include "ui/RecoveryOffer.h"

#include "dialogs/IUserDialogs.h"
#include "records/ErrorReporter.h"
#include "records/VantrelDataModule.h"
#include "recovery/DocumentRecovery.h"
#include "ui/DocumentWorkflow.h"
#include "ui/RecoveryPrompt.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <utility>

TRecoveryOffer::TRecoveryOffer(TDocumentWorkflow& document, TVantrelDM& dm, IUserDialogs& dialogs, QWidget& window)
    : QObject(&window)
    , m_document(document)
    , m_dm(dm)
    , m_dialogs(dialogs)
    , m_window(window)
{
}

template <typename Step>
bool TRecoveryOffer::guarded(Step&& step)
{
    // Runs step through runGuarded with a reporter that shows any message as an error dialog over
    // the window.
    return runGuarded(ErrorReporter([this](const QString& message) { m_dialogs.showError(&m_window, message); }),
                      std::forward<Step>(step));
}

bool TRecoveryOffer::claim(const QStringList& arguments)
{
    m_copies = m_document.recovery()->store().claimOrphans();
    if (m_copies.empty())
        return false;
    // arguments[0] is the program; only the first argument after it is kept.
    if (arguments.size() > 1)
        m_startFile = arguments.at(1);
    return true;
}

void TRecoveryOffer::windowShown()
{
    if (m_shown)
        return;
    m_shown = true;
    if (!m_copies.empty())
        QTimer::singleShot(0, this, [this] { guarded([this] { ask(); }); });
}

void TRecoveryOffer::ask()
{
    TRecoveryPrompt prompt(m_document.recovery()->store(), m_dialogs, &m_window);
    // std::exchange hands the copies to the prompt and leaves m_copies empty.
    const bool recovered = prompt.run(std::exchange(m_copies, {}),
                                      [this](const TRecoveryCopy& copy, const TRecoveryInfo& info) {
                                          m_document.recover(copy, info);
                                          // Emitted under guarded, so a failure in a listener is
                                          // reported here instead of reaching the prompt as a
                                          // failed recovery.
                                          guarded([this] { emit this->recovered(); });
                                      },
                                      QDateTime::currentDateTimeUtc());
    // The start file is taken once. It opens only if it is a file, if QuerySaveChanges lets any
    // recovered changes go, and if it is a valid deliverable, checked in that order.
    const QString file = std::exchange(m_startFile, {});
    // As at any other start, a file that is no deliverable is ignored; the
    // recovered records are asked about before they give way.
    if (!file.isEmpty() && QFileInfo(file).isFile() && (!recovered || m_document.QuerySaveChanges())
        && m_dm.IsValidDeliverable(file))
        m_document.openChosenFile(file);
    // Sent whether or not a file opened.
    emit finished();
}
