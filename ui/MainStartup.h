#pragma once
// Making the main window at start-up. A settings file that cannot be read
// does not lock the user out: its error is shown, then the user may start
// with default settings, the file kept aside under another name.

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class IUserDialogs;
class TMainForm;
class TVantrelDM;

// "vantrel.xml.unreadable-2024-05-17" beside the file, or with "-2", "-3"...
// added when that name is taken.
QString unreadableSettingsPath(const QString& settingsPath, const QDate& day);

// The window, or none when it could not be made (the error shown) or the
// user would not start with default settings. recoveryFolder: where the
// window keeps recovery copies; empty for none.
std::unique_ptr<TMainForm> createMainForm(TVantrelDM& dm, IUserDialogs& dialogs, const QString& settingsPath,
                                          const QStringList& arguments, const QString& recoveryFolder = QString(),
                                          const QDate& today = QDate::currentDate());
