#pragma once
// A command run so that no exception leaves it: an error ends the command
// and its message goes to a reporter, which decides how the user is told.
// Qt Core only; the window's guard (ui/ErrorGuard.h) reports through its
// dialogs.

#include "records/VantrelError.h"

#include <QString>
#include <exception>
#include <functional>
#include <utility>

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
