#pragma once
// Message boxes and fixed dialogs as the window manager should frame them:
// a title and, where the box has one, a close box; never minimise or
// maximise buttons, which a window manager adds to a dialog unless told.

#include "settings/WidgetPlacement.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// A modal box titled "Vantrel Editor"; answers the button clicked, or the
// box's escape button when it was closed without a choice.
QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
