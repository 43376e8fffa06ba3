#include "records/Rounding.h"

#include "records/VantrelError.h"

#include <cmath>
#include <cstdint>

double roundToTwoDecimals(double value)
{
    // One hundredth as a double: slightly above 0.01, which is what makes
    // some halves go down.
    constexpr double factor = 1.0 / (10.0 * 10.0);
    const long double q = static_cast<long double>(value) / static_cast<long double>(factor);
    const long double shifted = value < 0 ? q - 0.5L : q + 0.5L;
    // A 64-bit integer holds -2^63 but not 2^63; truncation toward zero
    // reaches -2^63 from anything above -2^63 - 1.
    constexpr long double kLimit = 9223372036854775808.0L;
    if (!std::isfinite(shifted) || shifted >= kLimit || shifted <= -kLimit - 1.0L)
        throw EVantrelError(QStringLiteral("Invalid floating point operation: %1 cannot be rounded to two decimals")
                                .arg(value));
    const auto n = static_cast<std::int64_t>(shifted);
    return static_cast<double>(static_cast<long double>(n) * static_cast<long double>(factor));
}
