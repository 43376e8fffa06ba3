#pragma once
// The GEO_WELL text: value rules shared by the reader and the writer.

#include "records/AsciiText.h"
#include "records/IsoDate.h"
#include "records/RegionalSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <optional>

enum TSMIDateOrder { doMDY, doDMY, doYMD, doYDM, doDYM, doMYD };

// The order of day, month and year in the regional short date pattern.
TSMIDateOrder RegionalDateOrder(const QString& shortDatePattern, char dateSeparator);
TSMIDateOrder RegionalDateOrder(const RegionalSettings& regional);
// The pattern the date reading matches against, e.g. "MM/DD/YYYY HH:NN:SS".
const char* datePattern(TSMIDateOrder order);

// Reads a date in the parts order of the pattern; a time that follows is
// checked and dropped. nullopt: the parts form no date (whatever time
// follows), or a part is no integer, or the time is no time of day.
std::optional<QDate> RecognizeDate(QByteArrayView value, TSMIDateOrder order, int currentYear);
// The same by fitting the pattern to the value, for every value; RecognizeDate
// reads the usual shapes directly and gives what this gives for them.
std::optional<QDate> recognizeDateByPattern(QByteArrayView value, TSMIDateOrder order, int currentYear);


// Number reading: a number, no value, or text left for the field to convert.
struct PreparedNumber {
    enum Kind { Number, Null, Text } kind;
    double value = 0;
    QByteArray text;
};
PreparedNumber PrepareNumberText(QByteArrayView value, QByteArrayView fieldName);

// A measurement as the file carries it: the shortest form with at most 15
// significant digits when that reads back to the stored value, else the
// shortest form that does.
void appendFileNumber(QByteArray& out, double value);
// The same at p (room for 32 bytes); returns the end.
char* writeFileNumber(char* p, double value);

// The text after byte-order-mark handling: UTF-16 (either order) and UTF-8
// with a mark become Windows-1252; anything else is taken as it is.
QByteArray decodeDeliverableText(const QByteArray& raw);

// Characters 00..20 off both ends.
QByteArrayView trimControls(QByteArrayView v);
