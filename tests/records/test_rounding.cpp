#include "records/Rounding.h"
#include "records/VantrelError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
struct RoundCase {
    double in;
    double out;
};

class RoundingTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundingTest, RoundsAsTheExtendedFormatDoes)
{
    const RoundCase c = GetParam();
    // The stored result is n * 0.01 in extended precision; compare with that.
    EXPECT_DOUBLE_EQ(roundToTwoDecimals(c.in), c.out) << c.in;
}

INSTANTIATE_TEST_SUITE_P(Examples, RoundingTest,
                         ::testing::Values(RoundCase{0.125, 0.12}, RoundCase{2.675, 2.67}, RoundCase{0.015, 0.01},
                                           RoundCase{1.235, 1.24}, RoundCase{12.345, 12.35}, RoundCase{0.005, 0.01},
                                           RoundCase{-0.125, -0.12}, RoundCase{-1.235, -1.24}, RoundCase{3, 3},
                                           RoundCase{0, 0}, RoundCase{-0.004, 0}, RoundCase{99.999, 100}));

TEST(Rounding, HalvesThatGoDownAndUpExactly)
{
    // Exact equality, not nearness: these are the cases where the factor
    // slightly above 0.01 decides.
    EXPECT_EQ(roundToTwoDecimals(0.125), static_cast<double>(12 * static_cast<long double>(0.01)));
    EXPECT_EQ(roundToTwoDecimals(2.675), static_cast<double>(267 * static_cast<long double>(0.01)));
    EXPECT_EQ(roundToTwoDecimals(1.235), static_cast<double>(124 * static_cast<long double>(0.01)));
}

TEST(Rounding, StoresTheProductNotTheNearestDecimal)
{
    const double r = roundToTwoDecimals(10.12);
    EXPECT_EQ(r, 10.120000000000001);
    EXPECT_NE(r, 10.12);
}

TEST(Rounding, RefusesWhatCannotBeRounded)
{
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e17, -1e17, 1e300}) {
        EXPECT_THROW(roundToTwoDecimals(v), EVantrelError) << v;
    }
    EXPECT_NO_THROW(roundToTwoDecimals(9.2e16));
}

TEST(Rounding, HundredfoldOfExactlyMinusTwoToTheSixtyThird)
{
    // The hundredfold of this value is -2^63, which a 64-bit integer holds.
    const double v = -92233720368547758.0;
    const long double q = static_cast<long double>(v) / static_cast<long double>(1.0 / (10.0 * 10.0));
    ASSERT_EQ(q, -9223372036854775808.0L);
    // -2^63 hundredths come back to the same double.
    EXPECT_EQ(roundToTwoDecimals(v), v);
    // Its positive mirror, 2^63, is one past the largest 64-bit integer.
    EXPECT_THROW(roundToTwoDecimals(92233720368547758.0), EVantrelError);
}
} // namespace
