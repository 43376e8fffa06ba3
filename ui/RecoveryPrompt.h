#pragma once
// The start-up questions about recovery copies that earlier runs left: one
// question per copy until one is recovered. Declined copies are put aside
// (discarded/, kept 14 days); an unreadable one is reported once and put
// aside too; copies left after a recovery wait for the next start.

#include "recovery/RecoveryStore.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class IUserDialogs;
class QWidget;

class TRecoveryPrompt {
public:
    // Loads a copy as the document; throws EVantrelError when it cannot.
    using Recover = std::function<void(const TRecoveryCopy&, const TRecoveryInfo&)>;

    TRecoveryPrompt(TRecoveryStore& store, IUserDialogs& dialogs, QWidget* parent);

    // "Vantrel Editor closed without saving changes to 'NAME' (TIME).
    // Recover them?", TIME in the locale's short form, local time.
    static QString question(const TRecoveryInfo& info);

    // Asks about each of copies (claimed by the store) in order; answers
    // whether one was recovered. Never throws: what fails is reported.
    bool run(std::vector<TRecoveryCopy> copies, const Recover& recover, const QDateTime& now);

private:
    void putAsideUnreadable(const TRecoveryCopy& copy, const QString& reason, const QDateTime& now);
    void putAside(const TRecoveryCopy& copy, const QDateTime& now);
    bool putAside(const TRecoveryCopy& copy, const QDateTime& now, QString& error);

    TRecoveryStore& m_store;
    IUserDialogs& m_dialogs;
    QWidget* m_parent;
};
