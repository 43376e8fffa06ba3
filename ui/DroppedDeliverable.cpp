#include "ui/DroppedDeliverable.h"

#include <QMimeData>
#include <QUrl>

QString droppedDeliverable(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ? path : QString();
}
