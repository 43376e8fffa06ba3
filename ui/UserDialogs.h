#pragma once
// The real boxes and file dialogs behind IUserDialogs, and what the dialogs'
// file types are. The interface itself lives in dialogs/, below every part
// that asks the user something.

#include "dialogs/IUserDialogs.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// The real boxes and dialogs. The file dialogs are the platform's where
// the desktop offers one; Qt's own dialog opens at least kFileDialogSize and
// keeps the size and view the user left it in for the rest of the run.
class TQtUserDialogs : public IUserDialogs {
public:
    static constexpr QSize kFileDialogSize{900, 600};

    void showError(QWidget* parent, const QString& message) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    void showInformation(QWidget* parent, const QString& text) override;
    void showTitledInformation(QWidget* parent, const QString& title, const QString& text) override;
    Answer askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) override;
    bool askOkCancel(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& initialPath) override;
    QString saveFileName(QWidget* parent, const QString& initialPath) override;
    QString exportFileName(QWidget* parent, const QString& initialPath) override;
    QString chartFileName(QWidget* parent, const QString& initialPath) override;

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
    void showTitledInformation(QWidget* parent, const QString& title, const QString& text) override;
    Answer askYesNo(QWidget* parent, const QString& text, Answer defaultAnswer) override;
    bool askOkCancel(QWidget* parent, const QString& text) override
    {
        before();
        return m_inner.askOkCancel(parent, text);
    }
    QString openFileName(QWidget* parent, const QString& initialPath) override;
    QString saveFileName(QWidget* parent, const QString& initialPath) override;
    QString exportFileName(QWidget* parent, const QString& initialPath) override;
    QString chartFileName(QWidget* parent, const QString& initialPath) override;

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
QString chartTypes();
} // namespace fileFilters

// A name typed without an extension gets the one of the file type selected
// in the Export dialog ("Tab-Delimited (*.tab)" gives ".tab"); a name with
// an extension is kept as typed.
QString withSelectedExtension(const QString& path, const QString& selectedFilter);
