#pragma once
// Numbers written in text: the notation the grid compares and sorts by.
// Qt Core only.

#include <QByteArrayView>
#include <QStringView>
#include <optional>

// True when the whole text is a floating-point number in the standard
// notation: optional sign, digits with an optional "." fraction, optional
// exponent. No blanks, no thousands separators, no INF or NAN.
bool IsNumeric(QByteArrayView text);
bool IsNumeric(QStringView text);
// The number such a text holds, "." as decimal point; nothing when the text
// is not numeric or its value lies outside the range of a double.
std::optional<double> numericValue(QByteArrayView text);
