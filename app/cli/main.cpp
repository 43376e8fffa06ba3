// vantrel-cli: checks and converts deliverables with the editor's own core.

#include "app/cli/CliCommands.h"
#include "records/RegionalSettings.h"

#include <QCoreApplication>
#include <memory>
#ifdef VANTREL_CLI_PRINT
#include <QApplication>
#endif

int main(int argc, char* argv[])
{
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    std::unique_ptr<QCoreApplication> app;
#ifdef VANTREL_CLI_PRINT
    if (cliCommandNeedsGui(raw)) {
        // Printing needs fonts, not a display; the chart's scene needs
        // the widgets' application object.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
#endif
    if (!app)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args, RegionalSettings::fromSystem());
}
