/*
 * Joins the file name onto Qt's generic configuration location; when Qt reports no such location,
 * the name stays relative.
 */
#include "settings/SettingsFile.h"

#include <QDir>
#include <QStandardPaths>

QString defaultSettingsFilePath()
{
    const QString name = QStringLiteral("vantrel.xml");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}
