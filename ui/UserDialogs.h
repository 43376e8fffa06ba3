#pragma once
// Every box and file dialog the window's commands show goes through this
// interface, so tests drive each command with a scripted double while the
// program shows real dialogs.

#include <QString>

class QWidget;

class IUserDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~IUserDialogs() = default;

    // The application's error box: title "Vantrel Editor", error icon, OK.
    virtual void showError(QWidget* parent, const QString& message) = 0;
    // A warning box with Yes, No and Cancel; closing it without a choice is Cancel.
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text) = 0;
    // A question box with Yes and No, Yes the default; closing it without a
    // choice is No.
    virtual Answer askYesNo(QWidget* parent, const QString& text) = 0;
    // An information box with OK.
    virtual void showInformation(QWidget* parent, const QString& text) = 0;

    // The file dialogs answer the chosen full path, or an empty text when
    // cancelled. initialPath is a folder, or a file whose folder and name
    // the dialog starts with.
    virtual QString openFileName(QWidget* parent, const QString& initialPath) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& initialPath) = 0;
    virtual QString exportFileName(QWidget* parent, const QString& initialPath) = 0;
};

// The real boxes and dialogs.
class TQtUserDialogs : public IUserDialogs {
public:
    void showError(QWidget* parent, const QString& message) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    Answer askYesNo(QWidget* parent, const QString& text) override;
    void showInformation(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& initialPath) override;
    QString saveFileName(QWidget* parent, const QString& initialPath) override;
    QString exportFileName(QWidget* parent, const QString& initialPath) override;
};

// The file type filters of the three dialogs, in Qt's form.
namespace fileFilters {
QString open();
QString save();
QString exportTypes();
} // namespace fileFilters

// A name typed without an extension gets the one of the file type selected
// in the Export dialog ("Tab-Delimited (*.tab)" gives ".tab"); a name with
// an extension is kept as typed.
QString withSelectedExtension(const QString& path, const QString& selectedFilter);
