#pragma once
// The editor's main window: assembles the ribbon, the grid and the status
// bar and wires the commands to them; the document's commands live in
// TDocumentWorkflow. Every box and file dialog goes through IUserDialogs.

#include "recovery/RecoveryScheduler.h"
#include "settings/rsStorage.h"
#include "settings/rsXMLData.h"
#include "ui/DocumentWorkflow.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

class TApplicationHelp;
class TGridOutput;
class TApplicationMenu;
class TdxSkinController;
class TMainCommands;
class TMainDocumentView;
class TEditCommands;
class TGridPaste;
class TFindBar;
class TMainSettings;
class TMainStatusBar;
class TChartPane;
class TRecentDocumentsPane;
class TRecentFiles;
class TRecoveryOffer;
class TOpenReportBar;
class TRibbon;
class TDocumentRecovery;
class TDocumentChecks;
class TVantrelDM;
class TWellGrid;
class IUserDialogs;

// Where the window keeps the document's recovery copies.
struct TRecoverySetup {
    QString folder;                        // empty: no recovery copies
    std::unique_ptr<IRecoveryClock> clock; // null: the system's
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // settingsFilePath: the settings file the store reads now and writes
    // when the window is destroyed. arguments: the command line, the
    // program first, as QCoreApplication::arguments() gives it.
    TMainForm(TVantrelDM& dm, IUserDialogs* dialogs, const QString& settingsFilePath,
              const QStringList& arguments = {}, QWidget* parent = nullptr);
    // With recovery copies: the document's copy is kept in recovery.folder,
    // and copies that earlier runs left are offered once the window shows
    // (a file on the command line opens after the questions).
    TMainForm(TVantrelDM& dm, IUserDialogs* dialogs, const QString& settingsFilePath, const QStringList& arguments,
              TRecoverySetup recovery, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The window's own part of the title.
    static QString caption();

    // The document's commands, under their given names (TDocumentWorkflow).
    bool QuerySaveChanges();
    void OpenFile(const QString& path);
    // Saves a deliverable or writes an export, chosen by the path's last
    // three characters. False when the user chose not to save a deliverable
    // the checks found errors in.
    bool SaveToFile(const QString& path);
    void SetCurrentFile(const QString& path);

    // The window's own commands and lists.
    void UpdateCommandStates();
    void RefreshPickLists();
    void RemoveRecentFile(const QString& path);
    void PruneRecentFiles();
    // Puts an existing file at the top of the recent files list.
    void addRecentFile(const QString& path);

    bool saveNeedsName() const { return m_document->saveNeedsName(); }
    bool newItemRowVisible() const { return m_newItemRowVisible; }
    const QString& helpFile() const { return FHelpFile; }
    // Null without recovery copies.
    TDocumentRecovery* recovery() const { return m_document->recovery(); }
    // The settings store the Preferences dialog and the window's parts read.
    TrsStorage& settingsStore() { return rsStorage1; }

    // The skin of the whole program ("Silver", "Blue" or "Black").
    void ApplySkin(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void FileNewLargeButtonClick();
    void FileOpenLargeButtonClick();
    void FileSaveLargeButtonClick();
    void FileSaveAsLargeButtonClick();
    void ExportLargeButtonClick();
    void PrintLargeButtonClick();
    void FileExitLargeButtonClick();
    void HelpLargeButtonClick();
    void AboutLargeButtonClick();
    void SilverSchemeLargeButtonClick();
    void BlueSchemeLargeButtonClick();
    void BlackSchemeLargeButtonClick();
    void PreferencesLargeButtonClick();
    void ChartLargeButtonClick();

    void cxGrid1DBTableView1CellClick();
    void cxGrid1DBTableView1Editing();
    void cxGrid1DBTableView1DataControllerDataChanged();
    void ApplicationMenuExtraPaneItemClick(int index);

private:
    void FormCreate(const QStringList& arguments);
    void createRecovery(TRecoverySetup setup);
    bool FormCloseQuery();

    void buildRibbon();
    void createGrid();
    void connectCommands();
    template <typename Handler>
    bool guarded(Handler&& handler);
    void reportError(const QString& message);

    // The window's parts, under their given names; each is a child of the
    // window, so tests find them with findChild.
    TVantrelDM& DM;
    TrsXMLData rsXMLData;
    TrsStorage rsStorage1;
    TMainCommands* Commands;
    TRibbon* Ribbon;
    TApplicationMenu* ApplicationMenu;
    TWellGrid* cxGrid1 = nullptr;
    // Undo and Redo, in the Home tab's Edit group.
    TEditCommands* EditCommands = nullptr;
    // Ctrl+V in the grid: the clipboard's cells as records.
    TGridPaste* GridPaste = nullptr;
    // Under the grid: find (Ctrl+F) and replace (Ctrl+H).
    TFindBar* FindBar = nullptr;
    // Exports and printing, with the print component kept for the whole run.
    TGridOutput* m_output = nullptr;
    // The user guide found at start-up (none when it is missing).
    TApplicationHelp* Help;
    // Tells, above the grid, what the last open left out or cut.
    TOpenReportBar* OpenReportBar = nullptr;
    // The record count and what commands did.
    TMainStatusBar* m_status = nullptr;
    // The checks before submission: the Check command, the problems pane,
    // their counts in the status bar and the question before a save.
    TDocumentChecks* Checks = nullptr;
    // The application-wide skin; ApplySkin is the one place that sets it.
    TdxSkinController* dxSkinController;
    // The recent files list and its rows in the application menu's pane.
    TRecentFiles* RecentFiles;
    TRecentDocumentsPane* RecentDocumentsPane;
    // The chart pane, made the first time the Chart command shows it.
    TChartPane* ChartPane = nullptr;

    IUserDialogs* m_dialogs;
    std::unique_ptr<TMainSettings> m_settings;
    QString FHelpFile;
    bool m_newItemRowVisible = false;
    // What the document's commands tell the window; made before, and gone
    // after, the workflow that tells it.
    std::unique_ptr<TMainDocumentView> m_documentView;
    std::unique_ptr<TDocumentWorkflow> m_document;
    // Copies of earlier runs, asked about once the window shows; none
    // without recovery copies.
    TRecoveryOffer* m_recoveryOffer = nullptr;
};
