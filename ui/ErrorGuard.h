#pragma once
// Command handlers run inside this guard, so no exception crosses the event
// loop: an error ends the command and shows the application's error box.

#include "records/ErrorReporter.h"

#include <QString>
#include <utility>

class QWidget;

void showErrorBox(QWidget* parent, const QString& message);

template <typename Command>
bool runGuarded(QWidget* parent, Command&& command)
{
    return runGuarded(ErrorReporter([parent](const QString& message) { showErrorBox(parent, message); }),
                      std::forward<Command>(command));
}
