/*
 * Registers a BusyScope handler that pushes Qt's wait cursor onto the override stack when busy and
 * pops one when not.
 */
#include "ui/WaitCursor.h"

#include "records/BusyScope.h"

#include <QCursor>
#include <QGuiApplication>

void installWaitCursor()
{
    BusyScope::setHandler([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}
