#include "ui/MainCommands.h"

#include "ui/CommandIcons.h"

#include <QAction>

namespace {

QAction* makeCommand(QObject* owner, const char* name, const QString& caption, const QString& hint,
                     const QString& category)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    // Buttons show the caption whole, "..." included.
    action->setIconText(caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setProperty(kCategoryProperty, category);
    action->setIcon(commandIcon(action->objectName()));
    // No command but Help has a shortcut; none shows one in a menu.
    action->setShortcutVisibleInContextMenu(false);
    return action;
}

} // namespace

TMainCommands::TMainCommands(QObject* parent)
    : QObject(parent)
{
    const QString file = QStringLiteral("File");
    FileNewLargeButton = makeCommand(this, "FileNewLargeButton", QStringLiteral("New"), QStringLiteral("New"), file);
    FileOpenLargeButton =
        makeCommand(this, "FileOpenLargeButton", QStringLiteral("Open..."), QStringLiteral("Open"), file);
    FileSaveLargeButton = makeCommand(this, "FileSaveLargeButton", QStringLiteral("Save"), QStringLiteral("Save"), file);
    FileSaveAsLargeButton =
        makeCommand(this, "FileSaveAsLargeButton", QStringLiteral("Save As..."), QStringLiteral("Save As"), file);
    ExportLargeButton = makeCommand(this, "ExportLargeButton", QStringLiteral("Export..."), QStringLiteral("Export"), file);
    PrintLargeButton = makeCommand(this, "PrintLargeButton", QStringLiteral("Print..."), QStringLiteral("Print"), file);
    FileExitLargeButton = makeCommand(this, "FileExitLargeButton", QStringLiteral("Exit"), QStringLiteral("Exit"), file);

    const QString general = QStringLiteral("Default");
    HelpLargeButton =
        makeCommand(this, "HelpLargeButton", QStringLiteral("Help"), QStringLiteral("Vantrel Editor Help"), general);
    HelpLargeButton->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works wherever the focus is, the application menu included.
    HelpLargeButton->setShortcutContext(Qt::ApplicationShortcut);
    AboutLargeButton =
        makeCommand(this, "AboutLargeButton", QStringLiteral("About..."), QStringLiteral("About Vantrel Editor"), general);

    const QString appearance = QStringLiteral("Appearance");
    SilverSchemeLargeButton = makeCommand(this, "SilverSchemeLargeButton", QStringLiteral("Silver"),
                                          QStringLiteral("Silver"), appearance);
    BlueSchemeLargeButton =
        makeCommand(this, "BlueSchemeLargeButton", QStringLiteral("Blue"), QStringLiteral("Blue"), appearance);
    BlackSchemeLargeButton =
        makeCommand(this, "BlackSchemeLargeButton", QStringLiteral("Black"), QStringLiteral("Black"), appearance);

    PreferencesLargeButton = makeCommand(this, "PreferencesLargeButton", QStringLiteral("Preferences"),
                                         QStringLiteral("Preferences"), QStringLiteral("Settings"));
}

QList<QAction*> TMainCommands::all() const
{
    return {FileNewLargeButton,      FileOpenLargeButton,   FileSaveLargeButton,    FileSaveAsLargeButton,
            ExportLargeButton,       PrintLargeButton,      FileExitLargeButton,    HelpLargeButton,
            AboutLargeButton,        SilverSchemeLargeButton, BlueSchemeLargeButton, BlackSchemeLargeButton,
            PreferencesLargeButton};
}
