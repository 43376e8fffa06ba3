// The editor's start: settings, the data module, then a window on its table
// showing the deliverable named on the command line.

#include "records/VantrelDataModule.h"
#include "settings/SettingsFile.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"
#include "ui/ErrorGuard.h"
#include "ui/WaitCursor.h"
#include "ui/WellTableModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QTableView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel Editor"));
    installWaitCursor();

    // The settings are read here; a file that cannot be parsed stops the start.
    TrsXMLData settingsFile(defaultSettingsFilePath());
    TrsStorage settings(&settingsFile);
    if (!runGuarded(nullptr, [&] { settings.open(); }))
        return 1;
    // The preferences' section is the current one while the editor runs.
    settings.setRootSection(QStringLiteral("PreferencesForm.rsPropSaver"));

    TVantrelDM dm(RegionalSettings::fromSystem());
    dm.setSettingsReader(&settings);

    WellTableModel model(dm.kbmVANTREL);
    QTableView view;
    view.setModel(&model);
    view.setWindowTitle(QStringLiteral("Vantrel Editor"));
    view.resize(1100, 600);
    view.show();

    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        const QString file = args.at(1);
        // A file that is not a deliverable is ignored without a message.
        if (QFileInfo(file).isFile() && dm.IsValidDeliverable(file)) {
            runGuarded(&view, [&] { dm.OpenDeliverable(file); });
            view.setWindowTitle(QStringLiteral("%1 - Vantrel Editor").arg(QFileInfo(file).fileName()));
        }
    }
    return QApplication::exec();
}
