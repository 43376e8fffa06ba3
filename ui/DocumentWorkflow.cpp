#include "ui/DocumentWorkflow.h"

#include "output/GridExport.h"
#include "records/BusyScope.h"
#include "records/VantrelDataModule.h"
#include "records/VantrelError.h"
#include "recovery/DocumentRecovery.h"
#include "ui/UserDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

void setCurrentFolderTo(const QString& file)
{
    QDir::setCurrent(QFileInfo(file).absolutePath());
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

} // namespace

TDocumentWorkflow::TDocumentWorkflow(TVantrelDM& dm, IUserDialogs& dialogs, IDocumentView& view, QWidget* dialogParent)
    : m_dm(dm), m_dialogs(dialogs), m_view(view), m_dialogParent(dialogParent)
{
}

TDocumentWorkflow::~TDocumentWorkflow() = default;

bool TDocumentWorkflow::canSaveInPlace() const
{
    return !m_saveNeedsName && QFileInfo(m_dm.FileName()).isFile();
}

bool TDocumentWorkflow::QuerySaveChanges()
{
    if (!m_dm.IsDirty())
        return true;
    const QString question = QStringLiteral("Do you wish to save the current file before proceeding?  "
                                            "If you select \"No\" then your changes will be lost.");
    switch (m_dialogs.askYesNoCancel(m_dialogParent, question)) {
    case IUserDialogs::Answer::Yes:
        // A value still in a cell editor is part of what is saved.
        m_view.commitEditor();
        if (canSaveInPlace()) {
            // Errors the user wants to correct first keep the document, as Cancel does.
            if (!m_view.maySaveDeliverable())
                return false;
            {
                const BusyScope busy;
                m_dm.SaveDeliverable(m_dm.FileName());
            }
            m_view.showDone(QStringLiteral("Saved "), m_dm.FileName());
            return true;
        }
        // Cancelling the Save As dialog keeps the document: the caller stops.
        return saveAs(m_saveNeedsName ? m_dm.FileName() : QDir::currentPath());
    case IUserDialogs::Answer::No:
        return true;
    case IUserDialogs::Answer::Cancel:
        break;
    }
    return false;
}

void TDocumentWorkflow::OpenFile(const QString& path)
{
    // The test below empties the table; a preference the read cannot use
    // must fail the open while the document is still there, and say how
    // to repair it.
    try {
        m_dm.checkSettingsForRead();
    } catch (const EVantrelError& e) {
        throw EVantrelError(e.message() + QStringLiteral(" Open Preferences and press OK to store valid values."));
    }
    bool failed = false;
    {
        // One wait cursor over the test, the read and the lists; boxes come
        // after it.
        const BusyScope busy;
        if (!m_dm.IsValidDeliverable(path)) {
            // The test emptied the table when the file exists.
            if (QFileInfo::exists(path)) {
                m_saveNeedsName = true;
                m_view.clearOpenReport();
            }
            m_view.removeRecentFile(path);
            throw EVantrelError(QStringLiteral("The file '") + path +
                                QStringLiteral("' does not appear to be a valid Vantrel data file."));
        }
        m_view.clearOpenReport();
        bool opened = false;
        try {
            m_dm.OpenDeliverable(path);
            opened = true;
            m_saveNeedsName = false;
            m_view.refreshPickLists();
            SetCurrentFile(path);
        } catch (const std::exception&) {
            failed = true;
            if (!opened)
                m_saveNeedsName = true;
        }
    }
    if (!failed)
        m_view.showFirstRow(); // an opened file is seen from its beginning
    if (failed)
        m_dialogs.showInformation(m_dialogParent, QStringLiteral("The file ") + path +
                                                      QStringLiteral(" could not be opened.  It appears to be an invalid Vantrel file."));
    else
        m_view.showOpenReport(path);
    m_view.updateCommandStates();
}

void TDocumentWorkflow::commitPending()
{
    m_view.commitEditor();
    if (m_dm.kbmVANTREL.IsPending())
        m_dm.kbmVANTREL.Post();
}

bool TDocumentWorkflow::SaveToFile(const QString& path)
{
    // The last three characters decide between an export and a deliverable.
    const std::optional<TExportKind> exportKind = exportKindForPath(path);
    commitPending();

    if (exportKind) {
        QString note;
        {
            const BusyScope busy;
            note = m_view.exportGrid(path, *exportKind);
        }
        m_view.showDone(QStringLiteral("Exported "), path);
        // What a workbook could not hold is told once the wait is over.
        if (!note.isEmpty())
            m_dialogs.showInformation(m_dialogParent, note);
    } else {
        if (!m_view.maySaveDeliverable()) {
            m_view.updateCommandStates();
            return false;
        }
        m_dm.setFileName(path);
        {
            const BusyScope busy;
            m_dm.SaveDeliverable(path);
        }
        m_saveNeedsName = false;
        SetCurrentFile(path);
        m_view.showDone(QStringLiteral("Saved "), path);
        m_view.documentSaved(m_dm.FileName());
    }
    m_view.updateCommandStates();
    return true;
}

void TDocumentWorkflow::SetCurrentFile(const QString& path)
{
    m_view.showDocumentName(QFileInfo(path).fileName());
    if (QFileInfo::exists(path))
        m_view.addRecentFile(path);
}

void TDocumentWorkflow::newDocument()
{
    if (!QuerySaveChanges())
        return;
    m_dm.ResetTable();
    m_view.clearOpenReport();
    // FileName still names the previous file, which no longer holds what
    // the grid shows.
    m_saveNeedsName = true;
}

void TDocumentWorkflow::open()
{
    if (!QuerySaveChanges())
        return;
    const QString path = m_dialogs.openFileName(m_dialogParent, QDir::currentPath());
    if (!path.isEmpty())
        openChosenFile(path);
}

void TDocumentWorkflow::openChosenFile(const QString& path)
{
    OpenFile(path);
    setCurrentFolderTo(path);
}

void TDocumentWorkflow::openRecent(const QString& path)
{
    if (QuerySaveChanges())
        OpenFile(path);
}

void TDocumentWorkflow::save()
{
    if (canSaveInPlace())
        SaveToFile(m_dm.FileName());
    else
        saveAs(m_saveNeedsName ? m_dm.FileName() : QDir::currentPath());
}

bool TDocumentWorkflow::mayReplace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    // Saving the document over its own file is what Save does: no question.
    if (!m_saveNeedsName && samePath(path, m_dm.FileName()))
        return true;
    const QString question = QStringLiteral("'%1' already exists. Replace it?").arg(QFileInfo(path).fileName());
    return m_dialogs.askYesNo(m_dialogParent, question, IUserDialogs::Answer::No) == IUserDialogs::Answer::Yes;
}

bool TDocumentWorkflow::saveAs(const QString& initialPath)
{
    QString path = m_dialogs.saveFileName(m_dialogParent, initialPath.isEmpty() ? QDir::currentPath() : initialPath);
    // No is as if the dialog had been cancelled.
    if (!path.isEmpty() && !mayReplace(path))
        path.clear();
    const bool saved = !path.isEmpty() && SaveToFile(path);
    if (saved)
        setCurrentFolderTo(path);
    m_view.updateCommandStates();
    return saved;
}

void TDocumentWorkflow::exportDocument()
{
    const QString path = m_dialogs.exportFileName(m_dialogParent, QDir::currentPath());
    if (!path.isEmpty() && mayReplace(path)) {
        SaveToFile(path);
        setCurrentFolderTo(path);
    }
}

void TDocumentWorkflow::startRecovery(const QString& folder, std::unique_ptr<IRecoveryClock> clock)
{
    m_recovery = std::make_unique<TDocumentRecovery>(m_dm, folder, std::move(clock));
    // After New the records belong to no file yet.
    m_recovery->documentPath = [this] { return m_saveNeedsName ? QString() : m_dm.FileName(); };
}

void TDocumentWorkflow::endRecovery()
{
    m_recovery.reset();
}

void TDocumentWorkflow::recover(const TRecoveryCopy& copy, const TRecoveryInfo& info)
{
    m_view.clearOpenReport();
    {
        const BusyScope busy;
        m_recovery->recover(copy, info);
    }
    // Save writes to the recorded file (or asks for a name, as for any
    // document whose file is missing).
    m_saveNeedsName = false;
    m_view.showDocumentName(info.originalPath.isEmpty() ? QString() : QFileInfo(info.originalPath).fileName());
}
