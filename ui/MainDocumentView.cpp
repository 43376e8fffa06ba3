/*
 * Implements IDocumentView by passing each request to one of the window's parts, which Parts holds
 * by reference, so the document workflow never reaches the widgets itself. Most methods are a
 * single call. The open report combines parts, because it reads the data module's left-out and cut
 * counts, and the save notice consults the settings store.
 */
#include "ui/MainDocumentView.h"

#include "records/VantrelDataModule.h"
#include "settings/Preferences.h"
#include "settings/rsStorage.h"
#include "ui/DocumentChecks.h"
#include "ui/GridOutput.h"
#include "ui/MainStatusBar.h"
#include "ui/OpenReport.h"
#include "ui/RecentFiles.h"
#include "ui/Ribbon.h"
#include "ui/WellGrid.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <utility>

TMainDocumentView::TMainDocumentView(Parts parts)
    : m(std::move(parts))
{
}

void TMainDocumentView::commitEditor()
{
    m.grid.commitEditor();
}

void TMainDocumentView::refreshPickLists()
{
    // The data module's walk here; the collation of a large file's values
    // goes on while the grid is shown (TPickList).
    std::vector<TColumnTexts> texts = m.dm.fieldTexts({fiGlobal_ID, fiField_Pt_Name});
    m.grid.refillPickLists(std::move(texts[0]), std::move(texts[1]));
}

void TMainDocumentView::showFirstRow()
{
    m.grid.showFirstRow();
}

QString TMainDocumentView::exportGrid(const QString& path, TExportKind kind)
{
    return m.output.exportGrid(path, kind);
}

void TMainDocumentView::showDocumentName(const QString& fileName)
{
    m.ribbon.setDocumentName(fileName);
}

void TMainDocumentView::addRecentFile(const QString& path)
{
    m.recentFiles.SetCurrentFile(path);
}

void TMainDocumentView::removeRecentFile(const QString& path)
{
    m.recentFiles.RemoveRecentFile(path);
}

void TMainDocumentView::clearOpenReport()
{
    m.openReport.clear();
}

void TMainDocumentView::showOpenReport(const QString& path)
{
    // The report shows only the file's name, not its folder.
    m.openReport.showReport(QFileInfo(path).fileName(), m.dm.leftOutCount(), m.dm.leftOutRecords(),
                            m.dm.cutValueCount(), m.dm.cutValues());
}

void TMainDocumentView::showDone(const QString& what, const QString& path)
{
    m.status.showDone(what, path);
}

void TMainDocumentView::documentSaved(const QString& path)
{
    // The key is "\<section>\PasteFilePathToClipboardOnSave". A store that holds no such value
    // counts as on, so the saved path is copied by default.
    const QString key = QStringLiteral("\\") + QLatin1String(kPreferencesSection)
                        + QStringLiteral("\\PasteFilePathToClipboardOnSave");
    if (m.settings.ReadBool(key, true))
        QGuiApplication::clipboard()->setText(path);
}

void TMainDocumentView::updateCommandStates()
{
    m.updateCommandStates();
}

bool TMainDocumentView::maySaveDeliverable()
{
    return m.checks.confirmSave();
}
