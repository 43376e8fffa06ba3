#pragma once
// The document's commands without widgets: asking to save, New, Open, Save,
// Save As and Export, and the recovery copy's life. It works on TVantrelDM,
// asks through IUserDialogs and tells the window around it what changed
// through IDocumentView, so it is tested without a window.

#include "recovery/RecoveryScheduler.h"
#include "recovery/RecoveryStore.h"

#include <QString>
#include <memory>

enum class TExportKind;
class IUserDialogs;
class QWidget;
class TDocumentRecovery;
class TVantrelDM;

// What the document's commands need of the window around them.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;

    // Hands a value still in a cell editor to the table.
    virtual void commitEditor() = 0;
    // The records were replaced: the grid's pick lists refilled.
    virtual void refreshPickLists() = 0;
    // An opened or recovered document is seen from its first row.
    virtual void showFirstRow() = 0;
    // Writes the grid as the export; returns what to tell the user (rows a
    // workbook could not hold), or an empty text.
    virtual QString exportGrid(const QString& path, TExportKind kind) = 0;
    // The document's file name in the title (empty: none).
    virtual void showDocumentName(const QString& fileName) = 0;
    virtual void addRecentFile(const QString& path) = 0;
    virtual void removeRecentFile(const QString& path) = 0;
    // What the last open left out or cut: cleared, or told for an opened file.
    virtual void clearOpenReport() = 0;
    virtual void showOpenReport(const QString& path) = 0;
    // "Saved NAME" or "Exported NAME" for a while.
    virtual void showDone(const QString& what, const QString& path) = 0;
    // The document was saved to path by name (Save, Save As).
    virtual void documentSaved(const QString& path) = 0;
    virtual void updateCommandStates() = 0;
    // Asked before a deliverable is saved (the checks' question); false
    // stops the save and keeps the document as it is.
    virtual bool maySaveDeliverable() { return true; }
};

class TDocumentWorkflow {
public:
    // dialogParent: the window the boxes and file dialogs belong to.
    TDocumentWorkflow(TVantrelDM& dm, IUserDialogs& dialogs, IDocumentView& view, QWidget* dialogParent);
    ~TDocumentWorkflow();

    // True when the caller may go on and discard or replace the document.
    bool QuerySaveChanges();
    // Raises an error for a file that is not a deliverable.
    void OpenFile(const QString& path);
    // Saves a deliverable or writes an export, chosen by the path's last
    // three characters. False when the window stopped a deliverable's save.
    bool SaveToFile(const QString& path);
    void SetCurrentFile(const QString& path);

    // The commands, each after its question where it has one.
    void newDocument();
    void open();
    // Open's steps once a file is chosen (from the dialog or a drop).
    void openChosenFile(const QString& path);
    void openRecent(const QString& path);
    void save();
    // The Save As command; false when its dialog was cancelled or the
    // save was stopped.
    bool saveAs(const QString& initialPath);
    void exportDocument();
    // A value in a cell editor and a pending record become part of the
    // records, as before Save, Export and Print.
    void commitPending();

    // Whether Save has to ask for a name although FileName names a file:
    // the records shown no longer come from that file (after New or an
    // open that failed).
    bool saveNeedsName() const { return m_saveNeedsName; }
    bool canSaveInPlace() const;

    // The recovery copy kept in folder (raises when the folder cannot be
    // used), ended with endRecovery or the workflow.
    void startRecovery(const QString& folder, std::unique_ptr<IRecoveryClock> clock);
    void endRecovery();
    // Null without recovery copies.
    TDocumentRecovery* recovery() const { return m_recovery.get(); }
    // Loads a copy of an earlier run as the document of its original file.
    void recover(const TRecoveryCopy& copy, const TRecoveryInfo& info);

private:
    // Asks before an existing file other than the document's own is
    // replaced; true when the save may go on.
    bool mayReplace(const QString& path);

    TVantrelDM& m_dm;
    IUserDialogs& m_dialogs;
    IDocumentView& m_view;
    QWidget* m_dialogParent;
    bool m_saveNeedsName = false;
    std::unique_ptr<TDocumentRecovery> m_recovery;
};
