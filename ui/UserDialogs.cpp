#include "ui/UserDialogs.h"

#include "ui/ErrorGuard.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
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
    return QStringLiteral("Comma-Separated Value (*.csv);;"
                          "Extensible Markup Language (*.xml);;"
                          "Hypertext Markup Language (*.htm);;"
                          "Tab-Delimited (*.tab);;"
                          "Microsoft Excel (*.xls)");
}
} // namespace fileFilters

QString withSelectedExtension(const QString& path, const QString& selectedFilter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    static const QRegularExpression pattern(QStringLiteral("\\(\\*(\\.[^ )]+)\\)"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    return match.hasMatch() ? path + match.captured(1) : path;
}

namespace {

// None of the dialogs asks before overwriting, and a typed name need not
// exist. An empty suffix leaves a typed name as it is.
QString runFileDialog(QWidget* parent, const QString& title, const QString& initialPath, QFileDialog::AcceptMode mode,
                      const QString& filters, const QString& defaultSuffix, QString* selectedFilter = nullptr)
{
    QFileDialog dialog(parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    const QFileInfo initial(initialPath);
    if (initialPath.isEmpty() || initial.isDir()) {
        dialog.setDirectory(initialPath);
    } else {
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void TQtUserDialogs::showError(QWidget* parent, const QString& message)
{
    showErrorBox(parent, message);
}

IUserDialogs::Answer TQtUserDialogs::askYesNoCancel(QWidget* parent, const QString& text)
{
    const auto button = QMessageBox::warning(parent, QStringLiteral("Vantrel Editor"), text,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

IUserDialogs::Answer TQtUserDialogs::askYesNo(QWidget* parent, const QString& text)
{
    const auto button = QMessageBox::question(parent, QStringLiteral("Vantrel Editor"), text,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void TQtUserDialogs::showInformation(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Vantrel Editor"), text, QMessageBox::Ok);
}

QString TQtUserDialogs::openFileName(QWidget* parent, const QString& initialPath)
{
    return runFileDialog(parent, QString(), initialPath, QFileDialog::AcceptOpen, fileFilters::open(), QStringLiteral("zip"));
}

QString TQtUserDialogs::saveFileName(QWidget* parent, const QString& initialPath)
{
    return runFileDialog(parent, QString(), initialPath, QFileDialog::AcceptSave, fileFilters::save(), QStringLiteral("zip"));
}

QString TQtUserDialogs::exportFileName(QWidget* parent, const QString& initialPath)
{
    // Without a typed extension the export type the user selected wins over
    // a ".zip" default, which would silently save a deliverable instead.
    QString selectedFilter;
    const QString path = runFileDialog(parent, QStringLiteral("Export"), initialPath, QFileDialog::AcceptSave, fileFilters::exportTypes(),
                                       QString(), &selectedFilter);
    return withSelectedExtension(path, selectedFilter);
}
