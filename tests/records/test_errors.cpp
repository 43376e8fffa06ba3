/*
 * Checks that withClosingPeriod adds a period only when the last character sorts after '.'.
 * Digits, letters and '/' get one, while ',' and ')' sort before it and get none.
 */
#include "records/VantrelError.h"

#include <gtest/gtest.h>

namespace {
TEST(ErrorBox, AppendsPeriodWhenLastCharacterSortsAfterPeriod)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Field 'Status' must have a value", "Field 'Status' must have a value."},
        {"Sheen cannot be blank if Status = 'ACT'.", "Sheen cannot be blank if Status = 'ACT'."},
        {"Invalid file: '/tmp/a.zip'", "Invalid file: '/tmp/a.zip'"},
        {"'x' is not a valid date", "'x' is not a valid date."},
        {"ends in digit 7", "ends in digit 7."},
        {"ends in slash/", "ends in slash/."},
        {"ends in comma,", "ends in comma,"},
        {"ends in paren)", "ends in paren)"},
        {"", ""},
    };
    // The quote ' sorts before '.', so a message that ends in a quote stays as it is. An empty
    // string also comes back empty.
    for (const auto& c : cases)
        EXPECT_EQ(withClosingPeriod(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}
} // namespace
