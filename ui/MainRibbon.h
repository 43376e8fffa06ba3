#pragma once
// The window's ribbon filled with its commands: the Home and Options tabs,
// the quick access toolbar, and the application menu with its "Recent
// Documents" pane.

class TApplicationMenu;
class TEditCommands;
class TMainCommands;
class TRecentDocumentsPane;
class TRecentFiles;
class TRibbon;

void fillMainRibbon(TRibbon& ribbon, TApplicationMenu& menu, TRecentDocumentsPane& recentPane,
                    TRecentFiles& recentFiles, const TMainCommands& commands, const TEditCommands& edit);
