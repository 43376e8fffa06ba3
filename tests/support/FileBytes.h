#pragma once
// A file's bytes for comparing in a test: "(no file)" when it cannot be
// read, so a missing file never passes for an empty one.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}
