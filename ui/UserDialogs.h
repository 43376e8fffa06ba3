#pragma once
// Every box and file dialog the program shows goes through this interface
// (the window's commands, the grid's refusals and questions), so tests drive
// them with a scripted double while the program shows real dialogs.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

class IUserDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~IUserDialogs() = default;

    // The application's error box: title "Vantrel Editor", error icon, OK.
    virtual void showError(QWidget* parent, const QString& message) = 0;
    // A warning box with Yes, No and Cancel; closing it without a choice is Cancel.
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text) = 0;
    // An information box with OK.
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    // A question box with Yes and No, defaultAnswer (Yes or No) on Enter;
    // closing it without a choice is No.
    virtual Answer askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) = 0;
    // A question box with OK and Cancel, Cancel on Enter; true for OK.
    // Closing it without a choice is Cancel.
    virtual bool askOkCancel(QWidget* parent, const QString& text) = 0;

    // The file dialogs answer the chosen full path, or an empty text when
    // cancelled. initialPath is a folder, or a file whose folder and name
    // the dialog starts with.
    virtual QString openFileName(QWidget* parent, const QString& initialPath) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& initialPath) = 0;
    virtual QString exportFileName(QWidget* parent, const QString& initialPath) = 0;
};

// The real boxes and dialogs. The file dialogs are the platform's where
// the desktop offers one; Qt's own dialog opens at least kFileDialogSize and
// keeps the size and view the user left it in for the rest of the run.
class TQtUserDialogs : public IUserDialogs {
public:
    static constexpr QSize kFileDialogSize{900, 600};

    void showError(QWidget* parent, const QString& message) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    void showInformation(QWidget* parent, const QString& text) override;
    Answer askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) override;
    bool askOkCancel(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& initialPath) override;
    QString saveFileName(QWidget* parent, const QString& initialPath) override;
    QString exportFileName(QWidget* parent, const QString& initialPath) override;

private:
    struct FileDialogRun;
    QString runFileDialog(QWidget* parent, const FileDialogRun& run, QString* selectedFilter = nullptr);

    QSize m_fileDialogSize = kFileDialogSize;
    QByteArray m_fileDialogState;
};

// Hands every box and dialog on to another IUserDialogs after running a
// hook: start-up closes its always-on-top splash this way, so no box opens
// hidden under it.
class THookedUserDialogs : public IUserDialogs {
public:
    THookedUserDialogs(IUserDialogs& inner, std::function<void()> beforeEach)
        : m_inner(inner), m_beforeEach(std::move(beforeEach))
    {
    }

    void showError(QWidget* parent, const QString& message) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    void showInformation(QWidget* parent, const QString& text) override;
    Answer askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) override;
    bool askOkCancel(QWidget* parent, const QString& text) override
    {
        before();
        return m_inner.askOkCancel(parent, text);
    }
    QString openFileName(QWidget* parent, const QString& initialPath) override;
    QString saveFileName(QWidget* parent, const QString& initialPath) override;
    QString exportFileName(QWidget* parent, const QString& initialPath) override;

private:
    void before() const
    {
        if (m_beforeEach)
            m_beforeEach();
    }

    IUserDialogs& m_inner;
    std::function<void()> m_beforeEach;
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
