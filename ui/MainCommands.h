#pragma once
// The window's commands, one QAction each: the ribbon, the quick
// access toolbar and the application menu all show the same action, so a
// command's enabled state is one. The window connects the handlers.

#include <QList>
#include <QObject>

class QAction;

class TMainCommands : public QObject {
    Q_OBJECT
public:
    explicit TMainCommands(QObject* parent);

    QAction* FileNewLargeButton;
    QAction* FileOpenLargeButton;
    QAction* FileSaveLargeButton;
    QAction* FileSaveAsLargeButton;
    QAction* ExportLargeButton;
    QAction* PrintLargeButton;
    QAction* FileExitLargeButton;
    QAction* HelpLargeButton;
    QAction* AboutLargeButton;
    QAction* SilverSchemeLargeButton;
    QAction* BlueSchemeLargeButton;
    QAction* BlackSchemeLargeButton;
    QAction* PreferencesLargeButton;
    // Shows or hides the chart pane (checked while it shows).
    QAction* ChartLargeButton;

    // In the order of the command table.
    QList<QAction*> all() const;

    // Save while something is unsaved or a record is pending; Save As and
    // Export while there is a record, pending ones included; Print while
    // there are records.
    void updateDocumentStates(bool open, bool dirty, bool pending, int records);
};

// The toolbar customisation category a command belongs to.
inline constexpr char kCategoryProperty[] = "category";
