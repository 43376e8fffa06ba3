#pragma once
// A scripted IUserDialogs: answers come from queues the test fills, and
// every box or dialog shown is recorded with its text or start path.

#include "dialogs/IUserDialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

class ScriptedDialogs : public IUserDialogs {
public:
    struct Shown {
        QString kind; // "error", "question", "yesno", "okcancel", "information", "open", "save", "export", "chart"
        QString text; // the message, or the dialog's start path
        QString title = {}; // a titled information box's title
    };

    // For askYesNoCancel (Cancel when empty), askYesNo (No when empty) and
    // askOkCancel (Yes is OK; Cancel when empty).
    QQueue<Answer> answers;
    QList<Answer> yesNoDefaults; // the default answer of each askYesNo, in order
    QQueue<QString> fileNames; // for the file dialogs; cancelled when empty
    QList<Shown> shown;

    QStringList kinds() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.kind;
        return out;
    }
    QString lastText(const QString& kind) const
    {
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            if (it->kind == kind)
                return it->text;
        return {};
    }

    void showError(QWidget*, const QString& message) override { shown.append({QStringLiteral("error"), message}); }
    Answer askYesNoCancel(QWidget*, const QString& text) override
    {
        shown.append({QStringLiteral("question"), text});
        return answers.isEmpty() ? Answer::Cancel : answers.dequeue();
    }
    void showInformation(QWidget*, const QString& text) override
    {
        shown.append({QStringLiteral("information"), text});
    }
    void showTitledInformation(QWidget*, const QString& title, const QString& text) override
    {
        shown.append({QStringLiteral("information"), text, title});
    }
    Answer askYesNo(QWidget*, const QString& text, Answer defaultAnswer) override
    {
        shown.append({QStringLiteral("yesno"), text});
        yesNoDefaults.append(defaultAnswer);
        return answers.isEmpty() ? Answer::No : answers.dequeue();
    }
    bool askOkCancel(QWidget*, const QString& text) override
    {
        shown.append({QStringLiteral("okcancel"), text});
        return !answers.isEmpty() && answers.dequeue() == Answer::Yes;
    }
    QString openFileName(QWidget*, const QString& initialPath) override { return file(QStringLiteral("open"), initialPath); }
    QString saveFileName(QWidget*, const QString& initialPath) override { return file(QStringLiteral("save"), initialPath); }
    QString exportFileName(QWidget*, const QString& initialPath) override
    {
        return file(QStringLiteral("export"), initialPath);
    }
    QString chartFileName(QWidget*, const QString& initialPath) override
    {
        return file(QStringLiteral("chart"), initialPath);
    }

private:
    QString file(const QString& kind, const QString& initialPath)
    {
        shown.append({kind, initialPath});
        return fileNames.isEmpty() ? QString() : fileNames.dequeue();
    }
};
