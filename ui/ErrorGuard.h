#pragma once
// The application's error box, which TQtUserDialogs::showError shows. Command
// handlers run inside runGuarded (records/ErrorReporter.h), so no exception
// crosses the event loop; their reporter shows errors through IUserDialogs.

#include "records/ErrorReporter.h"

#include <QString>

class QWidget;

// Title "Vantrel Editor", error icon, OK; the message gets its closing period.
void showErrorBox(QWidget* parent, const QString& message);
