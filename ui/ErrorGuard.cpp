#include "ui/ErrorGuard.h"

#include <QMessageBox>

void showErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QStringLiteral("Vantrel Editor"), withClosingPeriod(message), QMessageBox::Ok);
}
