#pragma once
// Records and files hold single-byte Windows-1252 text; these convert at the
// boundaries (the UI, UTF-8 and UTF-16 input).

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace cp1252 {
// Characters that Windows-1252 lacks become '?'.
QByteArray fromUnicode(QStringView text);
QString toUnicode(QByteArrayView bytes);
} // namespace cp1252
