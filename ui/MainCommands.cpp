/*
 * Builds the window's commands once, each action owned by the TMainCommands object, and keeps
 * their enabled states in step with the document. makeCommand gives every action its caption,
 * hint, toolbar category and icon, and the icon is looked up by the action's object name.
 * setStandardShortcut then attaches the platform key and repeats it in the tool tip. Nothing else
 * here turns Save, Save As, Export or Print on or off, so updateDocumentStates has to be called
 * whenever the document's open, unsaved, pending or record-count state changes.
 */
#include "ui/MainCommands.h"

#include "ui/CommandIcons.h"

#include <QAction>

namespace {

// The name is both the object name and the icon key. The hint serves as tool tip and as status
// tip, and setStandardShortcut later rebuilds the tool tip from the status tip.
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
    // The application menu shows captions alone, never a shortcut.
    action->setShortcutVisibleInContextMenu(false);
    return action;
}

// The desktop's key for a standard command; where the platform names none
// (Qt's Windows scheme has no Save As or Quit), the Linux desktops' key.
// The tool tip tells the key: "Save As (Ctrl+Shift+S)".
void setStandardShortcut(QAction* action, QKeySequence::StandardKey key, const QKeySequence& fallback)
{
    // Where the desktop's scheme binds several keys, all of them are set, but only the first
    // appears in the tool tip.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        keys = {fallback};
    action->setShortcuts(keys);
    action->setToolTip(action->statusTip() + QStringLiteral(" (") +
                       keys.constFirst().toString(QKeySequence::NativeText) + QLatin1Char(')'));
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
    setStandardShortcut(FileNewLargeButton, QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    setStandardShortcut(FileOpenLargeButton, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    setStandardShortcut(FileSaveLargeButton, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    setStandardShortcut(FileSaveAsLargeButton, QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    setStandardShortcut(PrintLargeButton, QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P));
    setStandardShortcut(FileExitLargeButton, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Export has no standard key; Ctrl+E is the usual one for it.
    ExportLargeButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Export does not go through setStandardShortcut, so its tool tip is built here the same way,
    // for example "Export (Ctrl+E)".
    ExportLargeButton->setToolTip(QStringLiteral("Export (") +
                                  ExportLargeButton->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));

    const QString general = QStringLiteral("Default");
    HelpLargeButton =
        makeCommand(this, "HelpLargeButton", QStringLiteral("Help"), QStringLiteral("Vantrel Editor Help"), general);
    HelpLargeButton->setShortcut(QKeySequence(Qt::Key_F1));
    // Help's tool tip is fixed text rather than built from the key, so a change of key must change
    // this text as well.
    HelpLargeButton->setToolTip(QStringLiteral("Vantrel Editor Help (F1)"));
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

    ChartLargeButton = makeCommand(this, "ChartLargeButton", QStringLiteral("Chart"),
                                   QStringLiteral("Chart the current record's well"), QStringLiteral("View"));
    // Chart is the only checkable command here.
    ChartLargeButton->setCheckable(true);
}

QList<QAction*> TMainCommands::all() const
{
    // Lists each of the fourteen commands once. A command added to the constructor must also be
    // added here, or addRibbonKeys will not give it its key on the window.
    return {FileNewLargeButton,      FileOpenLargeButton,   FileSaveLargeButton,    FileSaveAsLargeButton,
            ExportLargeButton,       PrintLargeButton,      FileExitLargeButton,    HelpLargeButton,
            AboutLargeButton,        SilverSchemeLargeButton, BlueSchemeLargeButton, BlackSchemeLargeButton,
            PreferencesLargeButton,  ChartLargeButton};
}

void TMainCommands::updateDocumentStates(bool open, bool dirty, bool pending, int records)
{
    // Save needs an open document with unsaved changes, or a pending record whatever the open flag
    // says. For example, open with dirty and pending both false leaves Save off.
    FileSaveLargeButton->setEnabled((open && dirty) || pending);
    // Save As and Export need an open document with a pending record or at least one record. Open
    // with records 3 turns them on; open with records 0 and nothing pending turns them off.
    const bool hasContent = open && (pending || records > 0);
    FileSaveAsLargeButton->setEnabled(hasContent);
    ExportLargeButton->setEnabled(hasContent);
    // Print ignores pending records: open, records 0 and pending true leaves Print off while Save
    // As is on.
    PrintLargeButton->setEnabled(open && records != 0);
}
