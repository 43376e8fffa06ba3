#pragma once
// Dates as other programs write them, read before and beside the regional
// short form.

#include <QByteArrayView>
#include <QDate>

// yyyy-M-d or yyyyMMdd, optionally followed by a blank or T and h:mm[:ss].
// Tri-state: not this form / the date / a form that names an impossible
// date or time, or a year below 100.
enum class IsoDateResult { NotIso, Valid, Invalid };
IsoDateResult recognizeIsoDate(QByteArrayView value, QDate& date);
