/*
 * Checks two value types: a calendar time held as seconds, and a variant that converts between
 * typed values. The time tests go from date to seconds and back through the two helpers, then
 * split durations into weeks, days and smaller parts. The variant tests start mostly from text,
 * convert in place and look at the result, the type and the value together, because a refused
 * conversion must leave the last two as they were.
 */
#include "package/KPWINComVariant.h"
#include "platform/Assertion.h"
#include "winedition/KPWINStdTimeValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The year is a double, as getYear fills one and far years go beyond any integer type.
struct Date
{
    double year;
    int month, day, hour, minute, second;
};

// The date starts zeroed, and 0 is no valid year here, so a year of 0 can stand for "no date".
Date dateOf(double time)
{
    Date d {};
    KPWINStdTimeValue(time).getYear(&d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
    return d;
}

double timeOf(const Date &d)
{
    KPWINStdTimeValue t;
    t.setYear(d.year, d.month, d.day, d.hour, d.minute, d.second);
    return t.getTime();
}

TEST(WindowsTimeTest, Calendar)
{
    // Time 0 is the start of year 1. A year of 365 days has 365 * 86400 = 31536000 seconds, and
    // year -1 starts that long before 0, as there is no year 0 between them.
    EXPECT_EQ(timeOf({1, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(timeOf({2, 1, 1, 0, 0, 0}), 31536000);
    EXPECT_EQ(timeOf({-1, 1, 1, 0, 0, 0}), -31536000);
    // Month and day 0 count as 1.
    EXPECT_EQ(timeOf({2, 0, 0, 0, 0, 0}), 31536000);

    // These are not the Gregorian leap years, which would include 1600, 2400 and 3004 but not 1000
    // or 3000. A standard calendar routine cannot take the place of this one.
    const struct
    {
        long long year;
        bool leap;
    } leaps[] = {{1000, true}, {3000, true}, {1600, false}, {2400, false}, {1900, false},
                 {2000, true}, {2024, true}, {3004, false}, {-4, false}};
    for (const auto &c : leaps)
        EXPECT_EQ(KPWINStdTimeValue::isLeapYear(c.year), c.leap) << c.year;

    const struct
    {
        Date date;
    } roundTrips[] = {{{1600, 2, 28, 23, 59, 59}}, {{2000, 2, 29, 12, 30, 15}}, {{2024, 12, 31, 23, 59, 59}},
                      {{3000, 12, 31, 0, 0, 0}}, {{1, 1, 1, 0, 0, 1}}, {{-5, 3, 10, 8, 0, 0}}};
    for (const auto &c : roundTrips) {
        const Date back = dateOf(timeOf(c.date));
        EXPECT_EQ(back.year, c.date.year);
        EXPECT_EQ(back.month, c.date.month) << c.date.year;
        EXPECT_EQ(back.day, c.date.day) << c.date.year;
        EXPECT_EQ(back.hour * 3600 + back.minute * 60 + back.second,
                  c.date.hour * 3600 + c.date.minute * 60 + c.date.second);
    }
    // 1600 is no leap year in the table above, so one second after the end of 28 February is 1
    // March.
    const Date march = dateOf(timeOf({1600, 2, 28, 23, 59, 59}) + 1);
    EXPECT_EQ(march.month, 3);
    EXPECT_EQ(march.day, 1);
    // One second before the origin is the last second of year -1, 23:59:59, or 86399 seconds into
    // the day.
    const Date last = dateOf(-1);
    EXPECT_EQ(last.year, -1);
    EXPECT_EQ(last.month, 12);
    EXPECT_EQ(last.day, 31);
    EXPECT_EQ(last.hour * 3600 + last.minute * 60 + last.second, 86399);

    // Far years are computed, not walked; a non-finite time has no date.
    EXPECT_GT(dateOf(1e300).year, 1e290);
    EXPECT_EQ(dateOf(std::numeric_limits<double>::quiet_NaN()).year, 0);
    KPWINStdTimeValue t;
    EXPECT_THROW(t.setYear(0, 1, 1, 0, 0, 0), platform::InternalInconsistency);
}

TEST(WindowsTimeTest, Durations)
{
    long long days = 0, weeks = 0;
    int day = 0, hour = 0, minute = 0, second = 0;
    // 90061 is 86400 + 3600 + 60 + 1: one day and 01:01:01, which the next check packs into 10101.
    // The 694861 below adds a week of 604800 to it.
    KPWINStdTimeValue(90061).getDay(&days, &hour, &minute, &second);
    EXPECT_EQ(days, 1);
    EXPECT_EQ(hour * 10000 + minute * 100 + second, 10101);
    KPWINStdTimeValue(694861).getWeek(&weeks, &day, &hour, &minute, &second);
    EXPECT_EQ(weeks, 1);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(hour * 10000 + minute * 100 + second, 10101);
    // Negative durations are cut toward zero, with the sign on the parts: -1 day and -1 hour, not
    // -2 days and 22 hours.
    KPWINStdTimeValue(-90061).getDay(&days, &hour, &minute, &second);
    EXPECT_EQ(days, -1);
    EXPECT_EQ(hour, -1);
}

KPWINComVariant textVariant(const char *text)
{
    KPWINComVariant v;
    v.setStringValue(QString::fromLatin1(text));
    return v;
}

TEST(ComVariantTest, Conversions)
{
    const struct
    {
        const char *text;
        int to;
        bool ok;
        int type;
        QVariant value;
    } cases[] = {
        {"42abc", KPWINComVariant::I4, true, KPWINComVariant::I4, qint64(42)},
        {"  -7", KPWINComVariant::I2, true, KPWINComVariant::I2, qint64(-7)},
        {"abc", KPWINComVariant::I4, false, KPWINComVariant::BSTR, QStringLiteral("abc")},
        {"2.5e1x", KPWINComVariant::R8, true, KPWINComVariant::R8, 25.0},
        {"Yes", KPWINComVariant::Bool, true, KPWINComVariant::Bool, true},
        {"FALSE", KPWINComVariant::Bool, true, KPWINComVariant::Bool, false},
        {"maybe", KPWINComVariant::Bool, true, KPWINComVariant::Bool, QStringLiteral("maybe")},
        {"x", KPWINComVariant::Empty, true, KPWINComVariant::Empty, QVariant()},
        {"x", 7, false, KPWINComVariant::BSTR, QStringLiteral("x")},
        {"x", 20, false, KPWINComVariant::BSTR, QStringLiteral("x")},
    };
    for (const auto &c : cases) {
        // Conversion changes the variant itself, so each case needs a new one.
        KPWINComVariant v = textVariant(c.text);
        EXPECT_EQ(v.convertToType(c.to), c.ok) << c.text << " to " << c.to;
        EXPECT_EQ(v.type(), c.type) << c.text;
        EXPECT_EQ(v.value(), c.value) << c.text;
    }
    EXPECT_EQ(textVariant("42abc").convertToType(KPWINComVariant::I4) ? 42 : 0, 42);
    KPWINComVariant number;
    number.setIntValue(7);
    EXPECT_TRUE(number.convertToType(KPWINComVariant::BSTR));
    EXPECT_EQ(number.stringValue(), u"7");
    EXPECT_EQ(number.type(), KPWINComVariant::BSTR);
    // The variant was text by now; setting a number makes it an integer again. 100000 does not fit
    // 16 bits, so a narrower store would show.
    number.setIntValue(100000);
    EXPECT_EQ(number.intValue(), 100000);
    EXPECT_TRUE(number.convertToType(KPWINComVariant::R8));
    EXPECT_EQ(number.doubleValue(), 100000);
    EXPECT_FALSE(number.convertToType(KPWINComVariant::Bool + 1));
    // With no value to convert, the unknown code 300 is accepted, while I4 is still refused.
    KPWINComVariant empty;
    EXPECT_TRUE(empty.convertToType(300));
    EXPECT_FALSE(empty.convertToType(KPWINComVariant::I4));
    // Asking for another type's value is refused, not invented.
    EXPECT_THROW(textVariant("1").intValue(), platform::InternalInconsistency);
    EXPECT_EQ(textVariant("a").description(), u"[type:BSTR; value:a]");

    // Codes without a name, such as 15 and 100, give an empty text; "ILLEGAL" is the name of
    // 65535, not a fallback.
    const std::pair<int, const char *> names[] = {{0, "EMPTY"}, {8, "BSTR"}, {11, "BOOL"}, {19, "UI4"},
                                                  {4095, "BSTR_BLOB"}, {8192, "ARRAY"}, {65535, "ILLEGAL"},
                                                  {15, ""}, {100, ""}};
    for (const auto &[code, name] : names)
        EXPECT_EQ(KPWINComVariant::descriptionForType(code), QString::fromLatin1(name)) << code;
}

} // namespace
