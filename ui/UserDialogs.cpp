/*
 * Gives IUserDialogs its real Qt message boxes and file dialogs, plus a wrapper that runs a hook
 * before passing each call on. Every file dialog goes through runFileDialog. It reopens
 * QFileDialog with the view state and size saved from the previous run, and saves them again when
 * the dialog closes, so the layout is remembered for the life of the object. Open and save fall
 * back to a ".zip" suffix; the export and chart dialogs add none and take the extension from the
 * chosen type through withSelectedExtension. THookedUserDialogs holds the inner IUserDialogs by
 * reference and owns no dialogs itself.
 */
#include "ui/UserDialogs.h"

#include "ui/ErrorGuard.h"
#include "ui/MessageBoxes.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>
#include <QRegularExpression>

namespace fileFilters {
QString open()
{
    return QStringLiteral("ZIP Files (*.zip)");
}

QString save()
{
    return QStringLiteral("Vantrel Files (*.zip)");
}

QString exportTypes()
{
    // Entries are joined by ";;", so each is a separate choice in the type box. Each holds a
    // single "(*.ext)" pattern, the form withSelectedExtension reads back.
    return QStringLiteral("Comma-Separated Value (*.csv);;"
                          "Extensible Markup Language (*.xml);;"
                          "Hypertext Markup Language (*.htm);;"
                          "Tab-Delimited (*.tab);;"
                          "Microsoft Excel (*.xls)");
}

QString chartTypes()
{
    return QStringLiteral("PNG Image (*.png);;"
                          "SVG Drawing (*.svg);;"
                          "PDF Document (*.pdf)");
}
} // namespace fileFilters

QString withSelectedExtension(const QString& path, const QString& selectedFilter)
{
    // An empty path, which is what a cancelled dialog returns, stays empty. A name with any suffix
    // is kept as typed: "wells.v2" keeps "v2" even when CSV is chosen.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // Captures the dot and extension inside "(*" and the closing parenthesis: "Tab-Delimited
    // (*.tab)" gives ".tab", so "report" becomes "report.tab". A filter whose parentheses hold
    // several space-separated patterns does not match, and the path comes back unchanged.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*(\\.[^ )]+)\\)"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    return match.hasMatch() ? path + match.captured(1) : path;
}

namespace {

// Qt's dialog starts its size, type and date columns too narrow for their
// texts ("Zip...ive"): room for typical ones. The platform's dialog has
// no such view and is left alone.
void widenDetailColumns(QFileDialog& dialog)
{
    // Looked up by Qt's object name. The guard returns when no such view exists or it has fewer
    // than the four detail columns, so resizeSection never gets a missing section.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->header() || view->header()->count() < 4)
        return;
    const QFontMetrics fm(view->font());
    // Each detail column gets the width of a typical text in the view's font plus two "M" widths;
    // the name column gets thirty "M" widths.
    const int pad = fm.horizontalAdvance(QStringLiteral("MM"));
    view->header()->resizeSection(0, fm.horizontalAdvance(QStringLiteral("M")) * 30);
    view->header()->resizeSection(1, fm.horizontalAdvance(QStringLiteral("1023.5 KiB")) + pad);
    view->header()->resizeSection(2, fm.horizontalAdvance(QStringLiteral("Zip Archive")) + pad);
    view->header()->resizeSection(3, fm.horizontalAdvance(QStringLiteral("31 Dec 2024 23:59:59")) + pad);
}

} // namespace

// Filled by brace lists in field order; the four-value form used by open and save leaves title
// empty.
struct TQtUserDialogs::FileDialogRun {
    QString initialPath;
    QFileDialog::AcceptMode mode;
    QString filters;
    QString defaultSuffix; // empty: a typed name is left as it is
    QString title = {};    // empty: Qt's own for the mode
};

// None of the dialogs asks before overwriting (the window asks, so its
// question can be scripted), and a typed name need not exist.
QString TQtUserDialogs::runFileDialog(QWidget* parent, const FileDialogRun& run, QString* selectedFilter)
{
    QFileDialog dialog(parent);
    // The view, the sidebar and the columns as the user last left them; the
    // state holds a folder too, so the start folder is set after it.
    if (!m_fileDialogState.isEmpty())
        dialog.restoreState(m_fileDialogState);
    else
        widenDetailColumns(dialog);
    // At least kFileDialogSize in each direction: a saved 800×700 opens at 900×700.
    dialog.resize(m_fileDialogSize.expandedTo(kFileDialogSize));
    if (!run.title.isEmpty())
        dialog.setWindowTitle(run.title);
    dialog.setAcceptMode(run.mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(run.filters);
    dialog.setDefaultSuffix(run.defaultSuffix);
    const QFileInfo initial(run.initialPath);
    // A directory, or no path, only sets the start folder. A file path opens its folder with the
    // name filled in: "/data/wells.zip" gives "/data" and "wells.zip".
    if (run.initialPath.isEmpty() || initial.isDir()) {
        dialog.setDirectory(run.initialPath);
    } else {
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Saved whether or not the user accepted, so a cancelled dialog still hands its size and view
    // to the next one.
    m_fileDialogSize = dialog.size();
    m_fileDialogState = dialog.saveState();
    // An empty string means the user cancelled; every caller passes it on unchanged.
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Written only on acceptance; on cancel the caller's string keeps its old value.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

void TQtUserDialogs::showError(QWidget* parent, const QString& message)
{
    showErrorBox(parent, message);
}

// Only Yes and No map to their own answers; any other button the box reports becomes Cancel.
IUserDialogs::Answer TQtUserDialogs::askYesNoCancel(QWidget* parent, const QString& text)
{
    const auto button = showMessageBox(parent, QMessageBox::Warning, text,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

void TQtUserDialogs::showInformation(QWidget* parent, const QString& text)
{
    showMessageBox(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void TQtUserDialogs::showTitledInformation(QWidget* parent, const QString& title, const QString& text)
{
    // A QMessageBox of its own rather than showMessageBox, so the caller's title is shown; the
    // result is not read.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent, fixedDialogFlags(true));
    box.exec();
}

IUserDialogs::Answer TQtUserDialogs::askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer)
{
    // The default button follows defaultAnswer, and is No unless Yes is asked. Any result other
    // than Yes is reported as No.
    const auto button = showMessageBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                                       defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

bool TQtUserDialogs::askOkCancel(QWidget* parent, const QString& text)
{
    // Cancel is the default button, and only Ok gives true.
    return showMessageBox(parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Cancel)
        == QMessageBox::Ok;
}

QString TQtUserDialogs::openFileName(QWidget* parent, const QString& initialPath)
{
    // Open and save both pass "zip" as the default suffix, so the dialog appends ".zip" to a name
    // typed without an extension.
    return runFileDialog(parent, {initialPath, QFileDialog::AcceptOpen, fileFilters::open(), QStringLiteral("zip")});
}

QString TQtUserDialogs::saveFileName(QWidget* parent, const QString& initialPath)
{
    return runFileDialog(parent, {initialPath, QFileDialog::AcceptSave, fileFilters::save(), QStringLiteral("zip")});
}

QString TQtUserDialogs::exportFileName(QWidget* parent, const QString& initialPath)
{
    // Without a typed extension the export type the user selected wins over
    // a ".zip" default, which would silently save a deliverable instead.
    QString selectedFilter;
    // No default suffix is given, so withSelectedExtension below decides the extension; the title
    // replaces Qt's own save title.
    const QString path = runFileDialog(
        parent, {initialPath, QFileDialog::AcceptSave, fileFilters::exportTypes(), QString(), QStringLiteral("Export")},
        &selectedFilter);
    return withSelectedExtension(path, selectedFilter);
}

QString TQtUserDialogs::chartFileName(QWidget* parent, const QString& initialPath)
{
    QString selectedFilter;
    // Same scheme as exportFileName: the chosen PNG, SVG or PDF type supplies a missing extension.
    const QString path = runFileDialog(
        parent,
        {initialPath, QFileDialog::AcceptSave, fileFilters::chartTypes(), QString(), QStringLiteral("Save Chart")},
        &selectedFilter);
    return withSelectedExtension(path, selectedFilter);
}

// Every forwarding method has the same shape. before() runs the hook if one was given, then the
// same arguments go to the inner dialogs and their result comes back unchanged.
void THookedUserDialogs::showError(QWidget* parent, const QString& message)
{
    before();
    m_inner.showError(parent, message);
}

IUserDialogs::Answer THookedUserDialogs::askYesNoCancel(QWidget* parent, const QString& text)
{
    before();
    return m_inner.askYesNoCancel(parent, text);
}

void THookedUserDialogs::showInformation(QWidget* parent, const QString& text)
{
    before();
    m_inner.showInformation(parent, text);
}

void THookedUserDialogs::showTitledInformation(QWidget* parent, const QString& title, const QString& text)
{
    before();
    m_inner.showTitledInformation(parent, title, text);
}

IUserDialogs::Answer THookedUserDialogs::askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer)
{
    before();
    return m_inner.askYesNo(parent, text, defaultAnswer);
}

QString THookedUserDialogs::openFileName(QWidget* parent, const QString& initialPath)
{
    before();
    return m_inner.openFileName(parent, initialPath);
}

QString THookedUserDialogs::saveFileName(QWidget* parent, const QString& initialPath)
{
    before();
    return m_inner.saveFileName(parent, initialPath);
}

QString THookedUserDialogs::exportFileName(QWidget* parent, const QString& initialPath)
{
    before();
    return m_inner.exportFileName(parent, initialPath);
}

QString THookedUserDialogs::chartFileName(QWidget* parent, const QString& initialPath)
{
    before();
    return m_inner.chartFileName(parent, initialPath);
}
