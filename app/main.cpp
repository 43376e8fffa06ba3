// The editor's start: splash, application, data module, main window, then
// the event loop until the main window closes. Recovery copies live in the
// user's data folder; the window offers those of earlier runs once shown.

#include "app/Splash.h"
#include "records/RegionalSettings.h"
#include "records/VantrelDataModule.h"
#include "recovery/RecoveryStore.h"
#include "settings/SettingsFile.h"
#include "ui/CommandIcons.h"
#include "ui/ErrorGuard.h"
#include "ui/Main.h"
#include "ui/UserDialogs.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The splash comes first: widgets need the application object, nothing else.
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    auto* splash = new TSplashForm;
    Q_UNUSED(splash); // frees itself when it closes

    QApplication::setApplicationName(QStringLiteral("Vantrel Editor"));
    QApplication::setWindowIcon(applicationIcon());
    installWaitCursor();

    TVantrelDM dm(RegionalSettings::fromSystem());
    TQtUserDialogs dialogs;
    std::unique_ptr<TMainForm> mainForm;
    // A settings file that cannot be read stops the start with its message.
    const bool created = runGuarded(nullptr, [&] {
        mainForm = std::make_unique<TMainForm>(dm, &dialogs, defaultSettingsFilePath(), QApplication::arguments(),
                                               TRecoverySetup{TRecoveryStore::defaultFolder(), nullptr});
    });
    if (!created) {
        delete SplashForm;
        return 1;
    }
    if (SplashForm)
        SplashForm->FCanClose = true;
    mainForm->show();
    const int code = QApplication::exec();
    delete SplashForm;
    return code;
}
