/*
 * Builds the main window and recovers from an unreadable settings file by moving the file aside
 * under a free dated name and trying again once. Failures of the EVantrelError or std::exception
 * kinds are shown through the dialogs and end in a null window. A refusal to start with default
 * settings also ends in a null window.
 */
#include "ui/MainStartup.h"

#include "records/VantrelError.h"
#include "ui/Main.h"
#include "ui/MainSettings.h"
#include "ui/UserDialogs.h"

#include <QFile>
#include <QFileInfo>

QString unreadableSettingsPath(const QString& settingsPath, const QDate& day)
{
    const QString base = settingsPath + QStringLiteral(".unreadable-") + day.toString(Qt::ISODate);
    QString path = base;
    // Counts up from 2 until a name is free: if the base name exists, base-2 is tried, then
    // base-3.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QLatin1Char('-') + QString::number(n);
    return path;
}

namespace {

std::unique_ptr<TMainForm> makeForm(TVantrelDM& dm, IUserDialogs& dialogs, const QString& settingsPath,
                                    const QStringList& arguments, const QString& recoveryFolder)
{
    // An empty folder selects the constructor without a recovery setup.
    if (recoveryFolder.isEmpty())
        return std::make_unique<TMainForm>(dm, &dialogs, settingsPath, arguments);
    return std::make_unique<TMainForm>(dm, &dialogs, settingsPath, arguments, TRecoverySetup{recoveryFolder, nullptr});
}

} // namespace

std::unique_ptr<TMainForm> createMainForm(TVantrelDM& dm, IUserDialogs& dialogs, const QString& settingsPath,
                                          const QStringList& arguments, const QString& recoveryFolder,
                                          const QDate& today)
{
    try {
        // The inner handler takes only the settings error. Anything thrown inside it, including
        // the rename failure or a second settings error from the retry, goes to the outer
        // handlers, so the retry happens at most once.
        try {
            return makeForm(dm, dialogs, settingsPath, arguments, recoveryFolder);
        } catch (const ESettingsFileError& e) {
            dialogs.showError(nullptr, withClosingPeriod(e.message()));
            // With no file left to set aside, there is nothing a retry could change.
            if (!QFileInfo::exists(settingsPath))
                return nullptr;
            const QString kept = unreadableSettingsPath(settingsPath, today);
            const QString question =
                QStringLiteral("Start with default settings? The unreadable file will be kept as '%1'.")
                    .arg(QFileInfo(kept).fileName());
            if (dialogs.askYesNo(nullptr, question, IUserDialogs::Answer::Yes) != IUserDialogs::Answer::Yes)
                return nullptr;
            // Moved, never deleted: the user may want what it held.
            QFile file(settingsPath);
            if (!file.rename(kept))
                throw EVantrelError(QStringLiteral("The settings file \"%1\" could not be renamed to \"%2\": %3")
                                        .arg(settingsPath, kept, file.errorString()));
            return makeForm(dm, dialogs, settingsPath, arguments, recoveryFolder);
        }
    } catch (const EVantrelError& e) {
        dialogs.showError(nullptr, withClosingPeriod(e.message()));
    } catch (const std::exception& e) {
        dialogs.showError(nullptr, withClosingPeriod(QString::fromLocal8Bit(e.what())));
    }
    return nullptr;
}
