#pragma once
// Message boxes and fixed dialogs as the window manager should frame them:
// a title and, where the box has one, a close box; never minimise or
// maximise buttons, which a window manager adds to a dialog unless told.

#include <QMessageBox>
#include <QString>

class QWidget;

// Flags of a dialog the user neither resizes, minimises nor maximises.
inline Qt::WindowFlags fixedDialogFlags(bool closeBox)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

// A modal box titled "Vantrel Editor"; answers the button clicked, or the
// box's escape button when it was closed without a choice.
QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
