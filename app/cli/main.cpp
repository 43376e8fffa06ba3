// vantrel-cli: checks and converts deliverables with the editor's own core.

#include "app/cli/CliCommands.h"
#include "records/RegionalSettings.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args, RegionalSettings::fromSystem());
}
