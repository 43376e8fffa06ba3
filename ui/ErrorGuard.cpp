/*
 * Shows an error message in a critical box with a single OK button.
 */
#include "ui/ErrorGuard.h"

#include "ui/MessageBoxes.h"

void showErrorBox(QWidget* parent, const QString& message)
{
    showMessageBox(parent, QMessageBox::Critical, withClosingPeriod(message), QMessageBox::Ok);
}
