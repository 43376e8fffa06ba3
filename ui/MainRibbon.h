#pragma once
// The window's ribbon filled with its commands: the Home and Options tabs,
// the quick access toolbar, and the application menu with its "Recent
// Documents" pane.

class QWidget;
class TApplicationMenu;
class TDocumentChecks;
class TEditCommands;
class TMainCommands;
class TRecentDocumentsPane;
class TRecentFiles;
class TRibbon;

void fillMainRibbon(TRibbon& ribbon, TApplicationMenu& menu, TRecentDocumentsPane& recentPane,
                    TRecentFiles& recentFiles, const TMainCommands& commands, const TEditCommands& edit);

// The commands' keys on window (shortcuts work only for actions that
// belong to a shown widget), and Alt+F dropping the application menu as the
// File menu would.
void addRibbonKeys(QWidget& window, TRibbon& ribbon, const TMainCommands& commands, const TEditCommands& edit);

// The Check command on the Home tab with its drop-down (the "Check before
// saving" tick), its key on window.
void addChecksGroup(QWidget& window, TRibbon& ribbon, const TDocumentChecks& checks);
