// The editor's start: splash, application, data module, main window, then
// the event loop until the main window closes. Recovery copies live in the
// user's data folder; the window offers those of earlier runs once shown.

#include "app/Splash.h"
#include "app/StartupTrace.h"
#include "deliverable/EntryPrefetch.h"
#include "records/RegionalSettings.h"
#include "records/VantrelDataModule.h"
#include "recovery/RecoveryStore.h"
#include "settings/SettingsFile.h"
#include "ui/CommandIcons.h"
#include "ui/Main.h"
#include "ui/MainStartup.h"
#include "ui/UserDialogs.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <memory>
#include <optional>

int main(int argc, char* argv[])
{
    traceStartupStep("main");
    QApplication app(argc, argv);
    traceStartupStep("application");
    // The file named on the command line is read while the window is built.
    std::optional<TEntryPrefetch> prefetch;
    if (QApplication::arguments().size() > 1)
        prefetch.emplace(QApplication::arguments().at(1));
    // The splash comes first: widgets need the application object, nothing else.
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    auto* splash = new TSplashForm;
    Q_UNUSED(splash); // frees itself when it closes

    QApplication::setApplicationName(QStringLiteral("Vantrel Editor"));
    QApplication::setWindowIcon(applicationIcon());
    installWaitCursor();

    traceStartupStep("splash");
    TVantrelDM dm(RegionalSettings::fromSystem());
    if (prefetch)
        dm.setEntryPrefetch(&*prefetch);
    TQtUserDialogs qtDialogs;
    // Every box closes the splash first, so none opens hidden under it.
    THookedUserDialogs dialogs(qtDialogs, closeSplashNow);
    // A settings file that cannot be read is shown, and the user may start
    // with default settings; otherwise the start ends here.
    std::unique_ptr<TMainForm> mainForm =
        createMainForm(dm, dialogs, defaultSettingsFilePath(), QApplication::arguments(), TRecoveryStore::defaultFolder());
    traceStartupStep("window made");
    dm.setEntryPrefetch(nullptr);
    prefetch.reset();
    if (!mainForm) {
        delete SplashForm;
        return 1;
    }
    if (SplashForm)
        SplashForm->FCanClose = true;
    traceFirstRecordsPainted(*mainForm);
    mainForm->show();
    const int code = QApplication::exec();
    delete SplashForm;
    return code;
}
