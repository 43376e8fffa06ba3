#pragma once
// Every box and file dialog the program shows goes through this interface
// (the window's commands, the grid's refusals and questions, the print
// preview), so tests drive them with a scripted double while the program
// shows real dialogs. It needs no widgets: the print component and the
// window's parts take it alike, and ui/UserDialogs.h holds the real boxes.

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
    // An information box with OK.
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    // An information box with OK under a title of its own ("Report Properties").
    virtual void showTitledInformation(QWidget* parent, const QString& title, const QString& text) = 0;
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
    // Save Chart...: a PNG, SVG or PDF file.
    virtual QString chartFileName(QWidget* parent, const QString& initialPath) = 0;
};
