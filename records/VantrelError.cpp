/*
 * Adds a closing period when a message's last character sorts after '.'.
 */
#include "records/VantrelError.h"

QString withClosingPeriod(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
