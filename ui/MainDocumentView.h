#pragma once
// What the document's commands tell the main window (IDocumentView): the
// grid, the title, the recent files, the open report, the status bar, the
// checks' question before a save and the clipboard after it.

#include "ui/DocumentWorkflow.h"

#include <functional>

class TDocumentChecks;
class TGridOutput;
class TMainStatusBar;
class TOpenReportBar;
class TRecentFiles;
class TRibbon;
class TrsStorage;
class TVantrelDM;
class TWellGrid;

class TMainDocumentView : public IDocumentView {
public:
    // The window's parts it tells; each outlives the view.
    struct Parts {
        TVantrelDM& dm;
        TWellGrid& grid;
        TRibbon& ribbon;
        TRecentFiles& recentFiles;
        TOpenReportBar& openReport;
        TMainStatusBar& status;
        TDocumentChecks& checks;
        TGridOutput& output;
        TrsStorage& settings;
        std::function<void()> updateCommandStates;
    };
    explicit TMainDocumentView(Parts parts);

    void commitEditor() override;
    void refreshPickLists() override;
    void showFirstRow() override;
    QString exportGrid(const QString& path, TExportKind kind) override;
    void showDocumentName(const QString& fileName) override;
    void addRecentFile(const QString& path) override;
    void removeRecentFile(const QString& path) override;
    void clearOpenReport() override;
    void showOpenReport(const QString& path) override;
    void showDone(const QString& what, const QString& path) override;
    void documentSaved(const QString& path) override;
    void updateCommandStates() override;
    bool maySaveDeliverable() override;

private:
    Parts m;
};
