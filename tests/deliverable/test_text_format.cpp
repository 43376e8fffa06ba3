/*
 * Tests the text conventions of deliverable files: deriving a date order from a regional pattern,
 * recognising plain and ISO dates, preparing number text for numeric fields, writing stored
 * numbers, and decoding byte-order-marked text. Table cases pin single results. Two broad tests
 * compare RecognizeDate with recognizeDateByPattern over exhaustive short shapes and random
 * strings, and compare appendFileNumber with std::to_chars at 15 significant digits for many
 * rounded values. Round trips through PrepareNumberText confirm that written numbers read back to
 * the stored value.
 */
#include "deliverable/TextFormat.h"
#include "records/Rounding.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {
// The order follows where M, d and yyyy sit between the given separator. An empty or two-part
// pattern, or one without that separator, falls back to month-day-year.
TEST(TextFormat, RegionalDateOrderFromPattern)
{
    const struct {
        const char* pattern;
        char sep;
        TSMIDateOrder order;
    } cases[] = {
        {"M/d/yyyy", '/', doMDY},   {"dd/MM/yyyy", '/', doDMY}, {"yyyy-MM-dd", '-', doYMD},
        {"dd.MM.yyyy", '.', doDMY}, {"yyyy/dd/MM", '/', doYDM}, {"dd/yyyy/MM", '/', doDYM},
        {"MM/yyyy/dd", '/', doMYD}, {"", '/', doMDY},           {"M/d", '/', doMDY},
        {"dd-MM-yyyy", '/', doMDY}, // separator not in the pattern
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionalDateOrder(QString::fromLatin1(c.pattern), c.sep), c.order) << c.pattern;
}

// The year is read relative to the current year 2016 passed below: two-digit 66 becomes 1966 and
// 65 becomes 2065. The same string can depend on order: '21/1/ 0:0:1' fails as month-day-year but
// gives 21 January 2000 as day-month-year.
TEST(TextFormat, RecognizeDateExamples)
{
    const struct {
        const char* value;
        TSMIDateOrder order;
        QDate expected; // invalid: not recognised
    } cases[] = {
        {"4/5/2016", doMDY, QDate(2016, 4, 5)},
        {"04/05/2016", doMDY, QDate(2016, 4, 5)},
        {"4/05/2016", doMDY, QDate(2016, 4, 5)},
        {"12/5/2016", doMDY, QDate(2016, 12, 5)},
        {"4/5/16", doMDY, QDate(2016, 4, 5)},
        {"4/5/66", doMDY, QDate(1966, 4, 5)},
        {"4/5/65", doMDY, QDate(2065, 4, 5)},
        {"4/5/2016 10:30:00", doMDY, QDate(2016, 4, 5)},
        {"4/5/2016 24:00:00", doMDY, QDate()},
        {"13/5/2016", doMDY, QDate()},
        {"2016-04-05", doMDY, QDate()},
        {"2/30/2016", doMDY, QDate()},
        {"05/04/2016", doDMY, QDate(2016, 4, 5)},
        {"2016/04/05", doYMD, QDate(2016, 4, 5)},
        {"2016/05/04", doYDM, QDate(2016, 4, 5)},
        {"4/5/x016", doMDY, QDate()},
        {"hello", doMDY, QDate()},
        // Parts that form no date are not recognised, whatever valid time follows.
        {"2016-01-01 08:05:09", doMDY, QDate()},
        {"13/5/2016 00:00", doMDY, QDate()},
        {"1957-817 00:0:0", doMDY, QDate()},
        {"21/1/ 0:0:1", doMDY, QDate()},
        {"13/45/2016 10:30", doMDY, QDate()},
        {"10:30", doMDY, QDate()},
        {"::::::::5:5", doMDY, QDate()},
        // Values that form a date keep it, with or without a valid time.
        {"4/5/2016 0:0:1", doMDY, QDate(2016, 4, 5)},
        {"21/1/ 0:0:1", doDMY, QDate(2000, 1, 21)},
        {"10:30:00", doMDY, QDate(2000, 10, 30)},
        {"4/5/2016 10:61", doMDY, QDate()},
    };
    for (const auto& c : cases) {
        const auto got = RecognizeDate(c.value, c.order, 2016);
        if (c.expected.isValid()) {
            ASSERT_TRUE(got.has_value()) << c.value;
            EXPECT_EQ(*got, c.expected) << c.value;
        } else {
            // got is dereferenced only inside the failure message, which gtest builds only when
            // the expectation fails, that is when got holds a value.
            EXPECT_FALSE(got.has_value()) << c.value << " gave " << got->toString().toStdString();
        }
    }
}

// The direct reading of the usual shapes gives what fitting the pattern
// gives: every value of up to three parts of up to five digits between
// the separators, and random values near them, in every order.
TEST(TextFormat, RecognizeDateAgreesWithThePatternFitting)
{
    const TSMIDateOrder orders[] = {doMDY, doDMY, doYMD, doYDM, doDYM, doMYD};
    std::vector<QByteArray> values;
    // The parts cover empty text, leading zeros, the limits 12/13 and 31/32, and years of 2, 4 and
    // 5 digits. Fifteen parts cubed times four separators gives 13,500 shaped values.
    const QByteArray parts[] = {"", "0", "1", "4", "12", "13", "31", "32", "04", "001", "2016", "0016", "16", "99", "20161"};
    for (const QByteArray& a : parts)
        for (const QByteArray& b : parts)
            for (const QByteArray& c : parts)
                for (const char* sep : {"/", "-", " ", ":"})
                    values.push_back(a + sep + b + sep + c);
    // The fixed seed keeps the 200,000 random strings identical on every run. '/' appears three
    // times in the alphabet to make it more frequent, and rng() % 13 gives lengths 0 to 12.
    std::mt19937 rng(7);
    const char alphabet[] = "0123456789/// :-+x";
    for (int i = 0; i < 200000; ++i) {
        QByteArray v;
        const int length = int(rng() % 13);
        for (int k = 0; k < length; ++k)
            v += alphabet[rng() % (sizeof alphabet - 1)];
        values.push_back(v);
    }
    // Each value is checked in all six orders and for two current years, so any year-relative
    // handling must agree too.
    for (const TSMIDateOrder order : orders)
        for (const QByteArray& v : values)
            for (const int currentYear : {2016, 2075})
                ASSERT_EQ(RecognizeDate(v, order, currentYear), recognizeDateByPattern(v, order, currentYear))
                    << v.constData() << " in order " << order << " in " << currentYear;
}

// NotIso marks shapes outside the ISO forms. Invalid marks ISO shapes whose values form no date or
// time, including years below 100, as 0062 and 0099 show against 0100. Valid sets the date.
TEST(TextFormat, IsoDates)
{
    const struct {
        const char* value;
        IsoDateResult result;
        QDate date;
    } cases[] = {
        {"2016-04-05", IsoDateResult::Valid, QDate(2016, 4, 5)},
        {"2016-4-5", IsoDateResult::Valid, QDate(2016, 4, 5)},
        {"20160405", IsoDateResult::Valid, QDate(2016, 4, 5)},
        {"2016-01-01 08:05:09", IsoDateResult::Valid, QDate(2016, 1, 1)},
        {"2016-01-01T8:05", IsoDateResult::Valid, QDate(2016, 1, 1)},
        {"20160101T08:05:09", IsoDateResult::Valid, QDate(2016, 1, 1)},
        {"2016-02-30", IsoDateResult::Invalid, QDate()},
        {"20161301", IsoDateResult::Invalid, QDate()},
        {"2016-01-01 24:00", IsoDateResult::Invalid, QDate()},
        {"2016-01-01 10:61", IsoDateResult::Invalid, QDate()},
        {"0062-12-29", IsoDateResult::Invalid, QDate()},
        {"00990101", IsoDateResult::Invalid, QDate()},
        {"0100-01-01", IsoDateResult::Valid, QDate(100, 1, 1)},
        {"4/5/2016", IsoDateResult::NotIso, QDate()},
        {"2016-04-05x", IsoDateResult::NotIso, QDate()},
        {"201604051", IsoDateResult::NotIso, QDate()},
        {"2016-004-05", IsoDateResult::NotIso, QDate()},
        {"2016-04-05 8", IsoDateResult::NotIso, QDate()},
        {"2016-04-05 08:05:0", IsoDateResult::NotIso, QDate()},
    };
    for (const auto& c : cases) {
        QDate d;
        EXPECT_EQ(recognizeIsoDate(c.value, d), c.result) << c.value;
        if (c.result == IsoDateResult::Valid) {
            EXPECT_EQ(d, c.date) << c.value;
        }
    }
}

// Thousands commas and a leading '$' are removed before conversion. The second argument, here DTW,
// in any case or comma spelling reads as 0, and NULL in either case gives Null. A lone '$' or
// commas leave nothing and stay Text.
TEST(TextFormat, PrepareNumberTextExamples)
{
    const struct {
        const char* value;
        PreparedNumber::Kind kind;
        double number;
    } cases[] = {
        {"1,234.5", PreparedNumber::Number, 1234.5}, {"$12.25", PreparedNumber::Number, 12.25},
        {".5", PreparedNumber::Number, 0.5},         {"-3", PreparedNumber::Number, -3},
        {"1e2", PreparedNumber::Number, 100},        {"+2.5E-1", PreparedNumber::Number, 0.25},
        {"0.00", PreparedNumber::Number, 0},         {".0", PreparedNumber::Number, 0},
        {"DTW", PreparedNumber::Number, 0},          {"dtw", PreparedNumber::Number, 0},
        {"D,TW", PreparedNumber::Number, 0},         {"NULL", PreparedNumber::Null, 0},
        {"null", PreparedNumber::Null, 0},           {"12.5 ft", PreparedNumber::Text, 0},
        {"abc", PreparedNumber::Text, 0},            {"1.2.3", PreparedNumber::Text, 0},
        {"$$5", PreparedNumber::Text, 0},            {"-.5", PreparedNumber::Number, -0.5},
        {"$", PreparedNumber::Text, 0},              {"$,", PreparedNumber::Text, 0},
        {",", PreparedNumber::Text, 0},              {",,$", PreparedNumber::Text, 0},
    };
    for (const auto& c : cases) {
        const PreparedNumber p = PrepareNumberText(c.value, "DTW");
        EXPECT_EQ(p.kind, c.kind) << c.value;
        if (c.kind == PreparedNumber::Number) {
            EXPECT_EQ(p.value, c.number) << c.value;
        }
    }
    // A Text result keeps the value as read, so the field can store it unchanged.
    EXPECT_EQ(PrepareNumberText("12.5 ft", "DTW").text, "12.5 ft");
    // Nothing is left of these once ',' and '$' are removed: the field gets the text as read.
    EXPECT_EQ(PrepareNumberText("$,", "DTW").text, "$,");
    // An exponent beyond the double range yields infinity rather than Text.
    EXPECT_TRUE(std::isinf(PrepareNumberText("1e999", "DTW").value));
}

// Zero of either sign writes as '0', and 10.120000000000001 shows that noise beyond fifteen
// significant digits is dropped.
TEST(TextFormat, FileNumberForm)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},  {3, "3"},     {0.25, "0.25"}, {-1.75, "-1.75"}, {0, "0"}, {-0.0, "0"},
        {100, "100"},    {12.3, "12.3"}, {10.120000000000001, "10.12"}, {1234.5, "1234.5"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        appendFileNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(TextFormat, LargeNumbersStillReadBackToTheStoredValue)
{
    // Beyond about 10^13 fifteen digits cannot carry two decimals.
    for (double v : {12345678901234.56, 98765432109876.5, 1e15 + 0.25, 123456789012.34, 5e15}) {
        QByteArray out;
        // The comparison below is exact, so the written form must keep every digit the double
        // needs to read back.
        appendFileNumber(out, v);
        const PreparedNumber back = PrepareNumberText(out, "DTW");
        ASSERT_EQ(back.kind, PreparedNumber::Number) << out.constData();
        EXPECT_EQ(back.value, v) << out.constData();
    }
}

// The same text in UTF-16 LE, UTF-16 BE, UTF-8 with a BOM and plain single-byte form must all
// decode to the plain bytes.
TEST(TextFormat, ByteOrderMarks)
{
    const QByteArray plain("A\t\xE9\r\n");
    const QByteArray le("\xFF\xFE" "A\0\t\0\xE9\0\r\0\n\0", 12);
    const QByteArray be("\xFE\xFF" "\0A\0\t\0\xE9\0\r\0\n", 12);
    const QByteArray utf8("\xEF\xBB\xBF" "A\t\xC3\xA9\r\n");
    EXPECT_EQ(decodeDeliverableText(le), plain);
    EXPECT_EQ(decodeDeliverableText(be), plain);
    EXPECT_EQ(decodeDeliverableText(utf8), plain);
    EXPECT_EQ(decodeDeliverableText(plain), plain);
    // Characters Windows-1252 lacks become '?'; the euro sign is 0x80.
    EXPECT_EQ(decodeDeliverableText(QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\xE4\xB8\xAD")), QByteArray("\x80?"));
}
} // namespace

namespace {
TEST(TextFormat, StoredMeasurementsWriteAsTheirFifteenDigitForm)
{
    // Every rounded value within the realistic range: the written form is the
    // shortest 15-significant-digit form and reads back to the same value.
    std::uint64_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        // A 64-bit linear congruential step. Shifting right by 20 leaves 44 bits; taken modulo
        // 2·10^11, divided by 1000 and offset by 1e8, they give raw values from -1e8 to just under
        // 1e8 with three decimals.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double raw = static_cast<double>(static_cast<std::int64_t>(state >> 20) % 200000000000LL) / 1000.0 - 1e8;
        // When i is divisible by 3 the value is scaled down by 1e4 to exercise small magnitudes
        // before rounding.
        const double stored = roundToTwoDecimals(i % 3 ? raw : raw / 1e4);
        QByteArray written;
        appendFileNumber(written, stored);
        char expected[40];
        // Zero goes through the integer overload, so a negative zero from rounding is also
        // expected as '0'.
        const auto end = stored == 0 ? std::to_chars(expected, expected + 40, 0)
                                     : std::to_chars(expected, expected + 40, stored, std::chars_format::general, 15);
        ASSERT_EQ(written, QByteArray(expected, end.ptr - expected)) << stored;
        const PreparedNumber back = PrepareNumberText(written, "DTW");
        ASSERT_EQ(roundToTwoDecimals(back.value), stored) << written.constData();
    }
}

TEST(TextFormat, PlainDecimalsReadExactlyAsTheGeneralConversion)
{
    // The list includes 15- and 16-digit values and decimals such as 2.675 with no exact binary
    // form, where a hand-rolled conversion could differ by one unit in the last place.
    for (const char* text : {"0.1", "123.45", "-0.07", "99999999999999.9", "1.000000000000001", "0.3", "7",
                             "123456789012345", "-0", "2.675", "1234567890123456"}) {
        double expected = 0;
        const char* begin = text[0] == '-' ? text + 1 : text;
        std::from_chars(begin, text + std::strlen(text), expected);
        // Applying the sign afterwards makes '-0' expect negative zero, which compares equal to 0.
        if (text[0] == '-')
            expected = -expected;
        EXPECT_EQ(PrepareNumberText(text, "DTW").value, expected) << text;
    }
}
} // namespace
