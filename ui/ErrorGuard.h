#pragma once
// Command handlers run inside this guard, so no exception crosses the event
// loop: an error ends the command and shows the application's error box.

#include "records/VantrelError.h"

#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

void showErrorBox(QWidget* parent, const QString& message);

// Receives the message of an error that ended a command, its closing
// period already added.
using ErrorReporter = std::function<void(const QString& message)>;

template <typename Command>
bool runGuarded(const ErrorReporter& report, Command&& command)
{
    try {
        std::forward<Command>(command)();
        return true;
    } catch (const EVantrelError& e) {
        report(withClosingPeriod(e.message()));
    } catch (const std::exception& e) {
        report(withClosingPeriod(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

template <typename Command>
bool runGuarded(QWidget* parent, Command&& command)
{
    return runGuarded(ErrorReporter([parent](const QString& message) { showErrorBox(parent, message); }),
                      std::forward<Command>(command));
}
