#pragma once
// Two-decimal rounding of the measurements, half away from zero, computed
// with the 80-bit extended format so that stored values match the files
// consultants already have (0.125 goes down to 0.12, 1.235 up to 1.24).

#include <cfloat>

static_assert(LDBL_MANT_DIG == 64, "the measurement rounding needs the 80-bit extended long double");

// Throws EVantrelError for a value that is not finite or too large to round.
double roundToTwoDecimals(double value);
