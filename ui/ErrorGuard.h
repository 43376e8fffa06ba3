#pragma once
// Command handlers run inside this guard, so no exception crosses the event
// loop: an error ends the command and shows the application's error box.

#include "records/VantrelError.h"

#include <QString>
#include <exception>
#include <utility>

class QWidget;

void showErrorBox(QWidget* parent, const QString& message);

template <typename Command>
bool runGuarded(QWidget* parent, Command&& command)
{
    try {
        std::forward<Command>(command)();
        return true;
    } catch (const EVantrelError& e) {
        showErrorBox(parent, e.message());
    } catch (const std::exception& e) {
        showErrorBox(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
