/*
 * Shows a modal message box titled with the application's name and returns the standard button the
 * user clicked. Passing NoButton as the default leaves the choice of default button to Qt.
 */
#include "ui/MessageBoxes.h"

QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, QStringLiteral("Vantrel Editor"), text, buttons, parent, fixedDialogFlags(true));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}
