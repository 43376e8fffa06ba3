#pragma once
// The recovery copies that ended editors left, offered once the main window
// shows: TRecoveryPrompt asks about each, a recovered copy becomes the
// document, and a file named on the command line waits for the answers.

#include "recovery/RecoveryStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class IUserDialogs;
class QWidget;
class TDocumentWorkflow;
class TVantrelDM;

class TRecoveryOffer : public QObject {
    Q_OBJECT
public:
    // The document's recovery must be running.
    TRecoveryOffer(TDocumentWorkflow& document, TVantrelDM& dm, IUserDialogs& dialogs, QWidget& window);

    // Claims the copies nobody holds. True when there are some: the command
    // line's file (arguments as QCoreApplication gives them) then waits.
    bool claim(const QStringList& arguments);
    // The window shows: the questions come over it once it is on the
    // screen, the first time only.
    void windowShown();

signals:
    // A copy's records are in; what the window does now is told, not taken
    // for an unreadable copy.
    void recovered();
    // The questions are answered and the waiting file, if any, opened.
    void finished();

private:
    void ask();
    template <typename Step>
    bool guarded(Step&& step);

    TDocumentWorkflow& m_document;
    TVantrelDM& m_dm;
    IUserDialogs& m_dialogs;
    QWidget& m_window;
    std::vector<TRecoveryCopy> m_copies;
    QString m_startFile;
    bool m_shown = false;
};
