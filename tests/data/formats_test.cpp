// Program-wide number and date conversions (decimal ",", thousands " ", dates d/m/y).

#include "data/errors.h"
#include "data/formats.h"

#include <gtest/gtest.h>

using namespace parlo;
using namespace parlo::fmt;

// Runs tables of inputs through the conversions, first from numbers and dates to text, then from
// text back to values, and compares each result exactly. The tests share no state and each row
// stands alone. On bad text the Try forms return false and leave their output as it was, while the
// plain forms throw a ParloError whose French message quotes the text. The two directions are not
// mirror images: text written with thousands separators, for instance, is refused when read.
TEST(Formats, FormatFloat)
{
    // Halves round away from zero, judged on the decimal value and not on its binary storage:
    // 1.005 is held slightly below itself yet gives "1,01". A negative that rounds to zero loses
    // its sign, as -0.4 gives "0", while -0.5 under two decimals keeps it. "#" prints nothing for
    // zero, where "0" forces a digit.
    const struct {
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {"0", 0, "0"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", -0.4, "0"},
        {"00", 7, "07"},
        {"00", 123, "123"},
        {"00.00", 9.5, "09,50"},
        {"00.00", 12.345, "12,35"},
        {"00.00", 0.995, "01,00"},
        {"0.00", 2.675, "2,68"},
        {"0.00", 1.005, "1,01"},
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"0.00", -0.004, "0,00"},
        {"0.00", 0.0096, "0,01"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#0.00", 0.5, "0,50"},
        {"#", 0, ""},
        {"#", 42.4, "42"},
        {"#,##0", 0, "0"},
        {"#,##0", 123, "123"},
        {"#,##0", 999.5, "1 000"},
        {"#,##0", 1234567, "1 234 567"},
        {"#,##0", -1234567.5, "-1 234 568"},
        {"#,##0", 1e15, "1 000 000 000 000 000"},
        {"#,##0.00", 1234.5, "1 234,50"},
        {"#,##0.00", -0.5, "-0,50"},
        {"#,##0 'FCFA'", 25000, "25 000 FCFA"},
        {"", 2.5, "2,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), QString::fromUtf8(c.expected))
            << c.pattern << " with " << c.value;
}

TEST(Formats, FloatToStr)
{
    // Fifteen significant digits are kept, so 0.1 + 0.2 gives "0,3" and 2/3 ends in 7. Plain
    // notation holds for 123456789012345 and 0.00001; 1e15 and 0.000001 switch to an exponent. No
    // thousands separator is written.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {2.5, "2,5"},
        {-2.5, "-2,5"},
        {1000, "1000"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1,5E20"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {-1.25e-7, "-1,25E-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST(Formats, FormatDateTime)
{
    // Day, hour and second have a single digit, so padded and unpadded patterns give different
    // text.
    const QDateTime moment(QDate(2024, 12, 3), QTime(9, 15, 2, 7)); // a Tuesday
    // "mm" is the month in "yyyy/mm/dd" but the minutes right after an hour, so "hh:mm" gives
    // 09:15 and not 09:12. Text in single or double quotes is copied as it stands, which is how
    // the "h" in "09h15" escapes being read as an hour.
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"yyyymmddhhnnsszzz", "20241203091502007"},
        {"yyyy/mm/dd", "2024/12/03"},
        {"yyyy-mm-dd hh:nn:ss", "2024-12-03 09:15:02"},
        {"hh:nn", "09:15"},
        {"hh:mm", "09:15"},
        {"h:m:s z", "9:15:2 7"},
        {"d/m/yy", "3/12/24"},
        {"dd mmmm yyyy", "03 décembre 2024"},
        {"dddd d mmm", "mardi 3 déc."},
        {"ddd", "mar."},
        {"ddddd", "03/12/2024"},
        {"dddddd", "03 décembre 2024"},
        {"t", "09:15"},
        {"tt", "09:15:02"},
        {"c", "03/12/2024 09:15:02"},
        {"'le' dd \"à\" hh'h'nn", "le 03 à 09h15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, moment), QString::fromUtf8(c.expected)) << c.pattern;

    // With a valid date, QDateTime replaces an invalid time by midnight, so these moments are
    // usable.
    EXPECT_EQ(FormatDateTime("dd mmmm", QDateTime(QDate(2024, 2, 1), QTime())), "01 février");
    EXPECT_EQ(FormatDateTime("dddd", QDateTime(QDate(2024, 3, 3), QTime())), "dimanche");
}

TEST(Formats, DatesAndTimesToText)
{
    EXPECT_EQ(DateToStr(QDate(2024, 1, 5)), "05/01/2024");
    EXPECT_EQ(TimeToStr(QTime(7, 4, 9)), "07:04:09");
    EXPECT_EQ(ShortTimeToStr(QTime(7, 4, 9)), "07:04");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 1, 5), QTime(13, 0, 1))), "05/01/2024 13:00:01");
    // A time of exactly midnight is left out, so the text does not tell midnight from a date
    // without a time.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 1, 5), QTime(0, 0))), "05/01/2024");
}

TEST(Formats, StrToFloat)
{
    // Outer spaces are ignored, and digits may be missing on one side of the comma, as in "+4,"
    // and ",5", but not on both.
    const struct {
        const char* text;
        double value;
    } accepted[] = {
        {"1,5", 1.5}, {" 2,25 ", 2.25}, {"-3", -3}, {"+4,", 4}, {",5", 0.5}, {"1,5E3", 1500}, {"1e-2", 0.01},
    };
    for (const auto& c : accepted) {
        double value = 0;
        EXPECT_TRUE(TryStrToFloat(c.text, value)) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
    }
    // The point is not a decimal separator here, and the space that FormatFloat puts between
    // thousands is not read back. "1E400" is well formed but beyond the range of a double.
    for (const char* text : {"", " ", ",", "1.5", "1,5,0", "1 000", "12a", "e5", "--1", "1E400"}) {
        // Starting from 7 and not 0 catches a conversion that clears its output before failing.
        double value = 7;
        EXPECT_FALSE(TryStrToFloat(text, value)) << text;
        EXPECT_EQ(value, 7);
    }
    try {
        StrToFloat("1.5");
        ADD_FAILURE();
    } catch (const ParloError& error) {
        EXPECT_EQ(error.message(), "'1.5' n'est pas une valeur en virgule flottante correcte");
    }
}

TEST(Formats, StrToInt)
{
    // Both ends of the int range are accepted. The lowest is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const struct {
        const char* text;
        int value;
    } accepted[] = {{"42", 42}, {" -7 ", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& c : accepted)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    // "2147483648" is one past the highest value and must be refused, not wrapped to a negative
    // number.
    for (const char* text : {"", "4,2", "2147483648", "1 000", "x1"}) {
        int value = 7;
        EXPECT_FALSE(TryStrToInt(text, value)) << text;
        EXPECT_EQ(value, 7);
    }
    try {
        StrToInt("4,2");
        ADD_FAILURE();
    } catch (const ParloError& error) {
        EXPECT_EQ(error.message(), "'4,2' n'est pas une valeur entière correcte");
    }
}

TEST(Formats, StrToDate)
{
    EXPECT_EQ(StrToDate("03/12/2024"), QDate(2024, 12, 3));
    EXPECT_EQ(StrToDate(" 3/1/2024 "), QDate(2024, 1, 3));
    // A two-digit year is placed in the 2000s: 24 becomes 2024.
    EXPECT_EQ(StrToDate("01/01/24"), QDate(2024, 1, 1));
    // Without a year the current one is taken; the day still comes first, so "5/6" is 5 June.
    EXPECT_EQ(StrToDate("5/6"), QDate(QDate::currentDate().year(), 6, 5));
    // "31/02/2024" has the right form but is no real day. The other rows show that the order, the
    // slashes and the absence of a time are required too.
    for (const char* text : {"", "31/02/2024", "2024/12/03", "03-12-2024", "03/12/2024 10:00", "aa/bb/cccc"}) {
        try {
            StrToDate(text);
            ADD_FAILURE() << text;
        } catch (const ParloError& error) {
            EXPECT_EQ(error.message(), QString("'%1' n'est pas une date correcte").arg(text));
        }
    }
}
