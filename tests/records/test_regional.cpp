/*
 * Checks how RegionalSettings turns a short date pattern into the one it uses, and how it formats
 * and parses dates and numbers. Each object is built from a pattern and a decimal separator,
 * optionally with a current year for two-digit years, or is taken from a QLocale through
 * fromLocale. The table tests stream the input text on failure so a broken row can be told apart.
 */
#include "records/RegionalSettings.h"

#include <gtest/gtest.h>

namespace {
// Two-digit years are widened to four, a pattern with month names or any other shape it does not
// take (empty included) falls back to M/d/yyyy, and the date separator is the one the resulting
// pattern uses.
TEST(Regional, PatternIsNormalised)
{
    const struct {
        const char* in;
        const char* out;
        char sep;
    } cases[] = {
        {"M/d/yy", "M/d/yyyy", '/'},        // en_US: century kept
        {"dd.MM.yy", "dd.MM.yyyy", '.'},    // de_DE
        {"dd/MM/yyyy", "dd/MM/yyyy", '/'},  // en_GB
        {"d MMM yyyy", "M/d/yyyy", '/'},    // C locale: no month names
        {"yyyy-MM-dd", "yyyy-MM-dd", '-'},
        {"dddd, d MMMM yyyy", "M/d/yyyy", '/'},
        {"", "M/d/yyyy", '/'},
    };
    for (const auto& c : cases) {
        RegionalSettings r(QString::fromLatin1(c.in), '.');
        EXPECT_EQ(r.shortDatePattern(), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(r.dateSeparator(), c.sep) << c.in;
    }
}

TEST(Regional, FormatsDatesWithThePatternDigits)
{
    const QDate d(2016, 4, 5);
    EXPECT_EQ(RegionalSettings("M/d/yyyy", '.').formatDate(d), "4/5/2016");
    EXPECT_EQ(RegionalSettings("dd/MM/yyyy", '.').formatDate(d), "05/04/2016");
    EXPECT_EQ(RegionalSettings("dd.MM.yyyy", ',').formatDate(d), "05.04.2016");
    // The yy pattern was widened on construction, so 1999 prints in full rather than as 99.
    EXPECT_EQ(RegionalSettings("M/d/yy", '.').formatDate(QDate(1999, 12, 31)), "12/31/1999");
    // A year below 1000 is padded to four digits, so year 12 prints as 0012.
    EXPECT_EQ(RegionalSettings("yyyy-MM-dd", '.').formatDate(QDate(12, 1, 2)), "0012-01-02");
}

// The year lands within fifty years either side of the given current year: with 2016, 65 becomes
// 2065 and 66 becomes 1966; with 2026 the split moves to 75 and 76. A four-digit value comes back
// unchanged.
TEST(Regional, TwoDigitYearWindow)
{
    EXPECT_EQ(RegionalSettings::expandTwoDigitYear(66, 2016), 1966);
    EXPECT_EQ(RegionalSettings::expandTwoDigitYear(65, 2016), 2065);
    EXPECT_EQ(RegionalSettings::expandTwoDigitYear(16, 2016), 2016);
    EXPECT_EQ(RegionalSettings::expandTwoDigitYear(0, 2016), 2000);
    EXPECT_EQ(RegionalSettings::expandTwoDigitYear(76, 2026), 1976);
    EXPECT_EQ(RegionalSettings::expandTwoDigitYear(75, 2026), 2075);
    EXPECT_EQ(RegionalSettings::expandTwoDigitYear(1999, 2026), 1999);
}

TEST(Regional, ParsesTheShortForm)
{
    // The third argument is the current year for two-digit years, which is why 66 reads as 1966
    // below.
    const RegionalSettings us("M/d/yyyy", '.', 2016);
    const RegionalSettings de("dd.MM.yyyy", ',', 2016);
    const struct {
        const RegionalSettings* r;
        const char* text;
        QDate expected;
    } cases[] = {
        {&us, "4/5/2016", QDate(2016, 4, 5)},
        {&us, "04/05/2016", QDate(2016, 4, 5)},
        {&us, " 4/5/16 ", QDate(2016, 4, 5)},
        {&us, "4/5/66", QDate(1966, 4, 5)},
        // Only the whole short form: no year, or blanks around a separator, is no date.
        {&us, "6/1", QDate()},
        {&us, "4 / 5 / 2016", QDate()},
        {&us, "4/5 /2016", QDate()},
        {&us, "4/5/ 16", QDate()},
        {&us, "4/5/2016/1", QDate()},
        // Years below 100 would be saved as 0083 and read back as 1983.
        {&us, "12/12/083", QDate()},
        {&us, "12/12/0083", QDate()},
        {&us, "12/12/     083", QDate()},
        {&us, "12/12/0100", QDate(100, 12, 12)},
        {&us, "2/30/2016", QDate()},
        {&us, "13/5/2016", QDate()},
        // Beside the short form, the forms other programs write.
        {&us, "2016-04-05", QDate(2016, 4, 5)},
        {&us, "20160405 08:05", QDate(2016, 4, 5)},
        {&de, "2016-4-5T8:05:09", QDate(2016, 4, 5)},
        {&us, "2016-02-30", QDate()},
        {&us, "0062-12-29", QDate()},
        {&us, "2016 - 04 - 05", QDate()},
        {&us, "4/5/2016 10:30", QDate()},
        {&us, "", QDate()},
        {&us, "a/b/c", QDate()},
        {&de, "05.04.2016", QDate(2016, 4, 5)},
        {&de, "5.4.16", QDate(2016, 4, 5)},
        {&de, "05/04/2016", QDate()},
    };
    // An invalid expected QDate marks text that must give no value; otherwise ASSERT_TRUE stops
    // before an empty result is dereferenced.
    for (const auto& c : cases) {
        const auto got = c.r->parseDate(c.text);
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, c.expected) << c.text;
        } else {
            EXPECT_FALSE(got.has_value()) << c.text;
        }
    }
}

// Only the given separator counts as the decimal point. Blanks around the number, a leading sign
// and an exponent are taken; grouping, units, currency signs, a lone sign or dot, an exponent
// without digits and a second point are refused.
TEST(Regional, ParsesNumbersWithTheUsersDecimalSeparator)
{
    const RegionalSettings dot("M/d/yyyy", '.');
    const RegionalSettings comma("dd.MM.yyyy", ',');
    EXPECT_EQ(dot.parseNumber("12.5"), 12.5);
    EXPECT_EQ(dot.parseNumber(" -1.5e2 "), -150.0);
    EXPECT_EQ(dot.parseNumber("+.5"), 0.5);
    EXPECT_EQ(dot.parseNumber("7."), 7.0);
    EXPECT_EQ(comma.parseNumber("12,5"), 12.5);
    for (const char* bad : {"12,5", "1,234.5", "abc", "12.5 ft", ".", "-", "1e", "1.2.3", "$5"})
        EXPECT_FALSE(dot.parseNumber(bad).has_value()) << bad;
    // With a comma separator a dot is no decimal point, so 12.5 is refused.
    EXPECT_FALSE(comma.parseNumber("12.5").has_value());
}
} // namespace

namespace {
// Both separators come from the locale; the C locale gives the same fallback pattern as an
// unsupported one.
TEST(Regional, TakenFromTheLocale)
{
    const struct {
        QLocale locale;
        const char* pattern;
        char dateSeparator;
        char decimalSeparator;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy", '/', '.'},
        {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy", '.', ','},
        {QLocale::c(), "M/d/yyyy", '/', '.'},
    };
    for (const auto& c : cases) {
        const RegionalSettings r = RegionalSettings::fromLocale(c.locale);
        EXPECT_EQ(r.shortDatePattern(), QString::fromLatin1(c.pattern)) << c.locale.name().toStdString();
        EXPECT_EQ(r.dateSeparator(), c.dateSeparator) << c.locale.name().toStdString();
        EXPECT_EQ(r.decimalSeparator(), c.decimalSeparator) << c.locale.name().toStdString();
    }
}
} // namespace
