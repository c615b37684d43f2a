/*
 * Checks QNDateTime as a count of seconds and as a set of fields, going both ways between the two.
 * Dates come either from a calendar year or from a bare count of months, weeks, days or hours, and
 * these scales differ in arithmetic, text and equality. Most expectations are fixed numbers or
 * texts; the tests for round trips, platform moments and today compute theirs from a second route.
 * Refused input is observed through the reason carried by QNDateTimeInvalid, while broken
 * preconditions surface as platform::InternalInconsistency. The last fixture sets the default
 * locale, because the names it checks depend on it.
 */
#include "dates/QNDateTime.h"
#include "dates/QNDateTimeInvalid.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNDateTimeTaskHelper.h"
#include "dates/QNGeologicalDateTime.h"
#include "platform/Assertion.h"
#include "support/DefaultLocaleTest.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Turns a refusal into a text that can be compared. If the action throws nothing, the result is a
// null string, which matches none of the expected reasons, so a missing refusal fails the test.
// Other exception types pass through.
QString invalidReason(const std::function<void()> &action)
{
    try {
        action();
    } catch (const QNDateTimeInvalid &invalid) {
        return invalid.reason();
    }
    return QString();
}

struct FieldsCase
{
    qint64 year;
    int month, day, hour, minute, second;
    qint64 baseSeconds;
};

TEST(QNDateTimeTest, StandardSecondsOfKnownDates)
{
    // Second 0 is the start of 1 January of year 1, and second -1 already belongs to year -1, so
    // there is no year 0 between them. Example for 1 March of year 5: 4 * 365 days, one leap day
    // in year 4 and 31 + 28 days make 1520 days, or 131328000 seconds. Years before 1 have no leap
    // days: 1 February of year -100 lies 100 * 365 - 31 = 36469 days before the origin, or
    // -3150921600 seconds.
    const FieldsCase cases[] = {
        { 1, 1, 1, 0, 0, 0, 0 },
        { 2, 1, 1, 0, 0, 0, 31536000 },
        { 5, 3, 1, 0, 0, 0, 131328000 },
        { 1984, 1, 1, 0, 0, 0, 62577360000 },
        { 2049, 12, 31, 23, 59, 59, 64660204799 },
        { -1, 12, 31, 23, 59, 59, -1 },
        { -100, 2, 1, 0, 0, 0, -3150921600 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(QNDateTime::calculateStdSecondsForYear(
                      c.year, c.month, c.day, c.hour, c.minute, c.second),
            c.baseSeconds);
        // The way back must restore each field, not just the same total, since a wrong split into
        // month and day could still add up to the right seconds.
        const QNDateTime back = QNDateTime::dateWithTimeInterval(c.baseSeconds);
        EXPECT_EQ(back.year(), c.year);
        EXPECT_EQ(back.month(), c.month);
        EXPECT_EQ(back.day(), c.day);
        EXPECT_EQ(back.hour(), c.hour);
        EXPECT_EQ(back.minute(), c.minute);
        EXPECT_EQ(back.second(), c.second);
        EXPECT_EQ(back.baseSeconds(), c.baseSeconds);
    }
    // Positive calendar dates reach the same seconds through the setters.
    EXPECT_EQ(QNDateTime::initWithYears(2049, 12, 31, 23, 59, 59).baseSeconds(), 64660204799);
}

TEST(QNDateTimeTest, StandardArithmeticIsItsOwnInverse)
{
    // Month ends, leap days, century years and the edges of the calendar range.
    const qint64 samples[] = { 0, 86399, QNDateTime::calculateStdSecondsForYear(4, 2, 29, 12, 0, 0),
        QNDateTime::calculateStdSecondsForYear(4, 3, 1, 0, 0, 0) - 1,
        QNDateTime::calculateStdSecondsForYear(1900, 3, 1, 0, 0, 0),
        QNDateTime::calculateStdSecondsForYear(2000, 2, 29, 0, 0, 0),
        QNDateTime::calculateStdSecondsForYear(3000, 12, 31, 23, 59, 59),
        QNDateTime::calculateStdSecondsForYear(3001, 1, 1, 0, 0, 0),
        QNDateTime::calculateStdSecondsForYear(3500, 7, 4, 1, 2, 3), -31536000, -31536001, -86400,
        QNDateTime::calculateStdSecondsForYear(-5000000, 1, 1, 0, 0, 0) };
    // Only the seconds are compared here, so the samples need no hand-written fields. -31536000 is
    // the first second of year -1 and -31536001 the last second of year -2, which puts one sample
    // on each side of a negative year boundary.
    for (qint64 seconds : samples) {
        SCOPED_TRACE(seconds);
        const QNDateTime date = QNDateTime::dateWithTimeInterval(seconds);
        EXPECT_EQ(QNDateTime::calculateStdSecondsForYear(date.year(), date.month(), date.day(),
                      date.hour(), date.minute(), date.second()),
            seconds);
    }
    // The step is 101111101 seconds, which is 1170 days and 6:25:01. Each pass therefore lands on
    // another time of day as well as another date, and 640 passes cover the years up to 2049.
    // ASSERT ends the test at the first mismatch instead of repeating it for the remaining passes.
    for (qint64 seconds = 0; seconds < 64660204799; seconds += 7777777 * 13) {
        const QNDateTime date = QNDateTime::dateTimeWithBaseSeconds(seconds);
        ASSERT_EQ(date.baseSeconds(), seconds);
        ASSERT_EQ(QNDateTime::dateWithTimeInterval(seconds), date);
    }
}

TEST(QNDateTimeTest, YearScaleIsAsPreciseAsItsFields)
{
    QNDateTime date = QNDateTime::initWithYears(2024);
    EXPECT_EQ(date.baseSeconds(), QNDateTime::calculateStdSecondsForYear(2024, 1, 1, 0, 0, 0));
    // The resolution names the finest field that is set: 0 for a year alone, 1 once the month is
    // known.
    EXPECT_EQ(date.dateResolution(), 0);
    date.setMonth(3);
    EXPECT_EQ(date.baseSeconds(), QNDateTime::calculateStdSecondsForYear(2024, 3, 1, 0, 0, 0));
    EXPECT_EQ(date.dateResolution(), 1);
    // Without a day the time of day does not count.
    date.setHour(5);
    EXPECT_EQ(date.baseSeconds(), QNDateTime::calculateStdSecondsForYear(2024, 3, 1, 0, 0, 0));
    // The hour set above was stored although it did not count yet. Setting the day brings it in,
    // so the result is 5:00 on 5 March and not midnight.
    date.setDay(5);
    EXPECT_EQ(date.baseSeconds(), QNDateTime::calculateStdSecondsForYear(2024, 3, 5, 5, 0, 0));

    const QNDateTime negative = QNDateTime::initWithYears(-500);
    // 500 years of 365 days: 500 * 31536000 seconds, counted back from the origin.
    EXPECT_EQ(negative.baseSeconds(), -15768000000);
    EXPECT_TRUE(negative.isBC());
    EXPECT_EQ(QNDateTime().baseSeconds(), 0);
}

TEST(QNDateTimeTest, SettersRefuseValuesOutOfRange)
{
    QNDateTime february = QNDateTime::initWithYears(2024, 2, 1);
    // A refused setter must leave the date as it was. The copy lets one comparison after all six
    // refusals prove that none of them stored its value first.
    const QNDateTime before = february;
    EXPECT_EQ(invalidReason([&] { february.setMonth(13); }), "invalid month value");
    EXPECT_EQ(invalidReason([&] { february.setDay(30); }), "invalid day value");
    EXPECT_EQ(invalidReason([&] { february.setDay(-1); }), "invalid day value");
    EXPECT_EQ(invalidReason([&] { february.setHour(24); }), "invalid time value");
    EXPECT_EQ(invalidReason([&] { february.setMinute(60); }), "invalid time value");
    EXPECT_EQ(invalidReason([&] { february.setSecond(-1); }), "invalid time value");
    EXPECT_EQ(february, before);
    // 2024 is a leap year, so 29 is the last day accepted in February while 30 was refused above.
    february.setDay(29);
    EXPECT_EQ(february.day(), 29);

    // The fields build on each other: a month needs a year, and a day needs a month. The reason
    // names the missing field, not the one being set.
    QNDateTime empty;
    EXPECT_EQ(invalidReason([&] { empty.setMonth(1); }), "invalid year to set month");
    EXPECT_EQ(invalidReason([&] { empty.setDay(1); }), "invalid year to set day");
    QNDateTime yearOnly = QNDateTime::initWithYears(2024);
    EXPECT_EQ(invalidReason([&] { yearOnly.setDay(1); }), "invalid month to set day");
    // Year 3001 cannot take a month, although calculateStdSecondsForYear still computes seconds
    // for it.
    EXPECT_EQ(
        invalidReason([&] { QNDateTime::initWithYears(3001, 1, 1); }), "invalid year to set month");
    // On the count scales the day limit is fixed: 7 in a week and 31 in a month.
    EXPECT_EQ(invalidReason([&] { QNDateTime::initWithWeeks(1, 8); }), "invalid day value");
    EXPECT_EQ(invalidReason([&] { QNDateTime::initWithMonths(1, 32); }), "invalid day value");
}

TEST(QNDateTimeTest, OtherScalesCountFromTheirUnits)
{
    struct Case
    {
        QNDateTime date;
        qint64 baseSeconds;
    };
    QNDateTime hours = QNDateTime::initWithHours(5);
    hours.setMinute(30);
    // A month counts as 31 days, or 2678400 seconds. Its day starts at 1, so month 2 day 3 adds
    // only two days, and day 0 means that no day is given. A day of the week is added in full:
    // week 3 day 2 is 21 + 2 = 23 days, or 1987200 seconds.
    const Case cases[] = {
        { QNDateTime::initWithMonths(2, 3), 2 * 2678400 + 2 * 86400 },
        { QNDateTime::initWithMonths(2, 0), 2 * 2678400 },
        { QNDateTime::initWithWeeks(3, 2), 1987200 },
        { QNDateTime::initWithWeeks(3, 7), 3 * 604800 + 7 * 86400 },
        { QNDateTime::initWithDays(-2), -172800 },
        { hours, 19800 },
        // Counts beyond any date hold at the ends of the range.
        { QNDateTime::initWithDays(std::numeric_limits<qint64>::max() / 1000),
            std::numeric_limits<qint64>::max() },
        { QNDateTime::initWithWeeks(std::numeric_limits<qint64>::min() / 1000, 0),
            std::numeric_limits<qint64>::min() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.description().toStdString());
        EXPECT_EQ(c.date.baseSeconds(), c.baseSeconds);
    }
    EXPECT_EQ(QNDateTime::initWithWeeks(3, 2).week(), 3);
    // Coarser units are derived by whole division: 40 days hold 5 full weeks, and 50 hours hold 2
    // full days.
    EXPECT_EQ(QNDateTime::initWithDays(40).week(), 5);
    EXPECT_EQ(QNDateTime::initWithHours(50).day(), 2);
    // A year on the day scale becomes a day count of 31-day months.
    QNDateTime days = QNDateTime::initWithDays(0);
    days.setYear(1);
    EXPECT_EQ(days.day(), 13 * 31 + 1);
}

TEST(QNDateTimeTest, AddSecondsCarriesAndBorrows)
{
    struct Case
    {
        QNDateTime start;
        qint64 seconds;
        const char *description;
    };
    QNDateTime dayAt23 = QNDateTime::initWithDays(1);
    dayAt23.setHour(23);
    // Carries follow each scale's own day range. 23:00 on day 1 plus 25 hours is midnight of day
    // 3, and a time of midnight is left out of the text. Week days run up to 7, so W0/6 plus one
    // day is W0/7, and only the second day moves on to W1/1. In the last case -61 seconds becomes
    // hour -1 plus 58:59, because -3600 + 3539 = -61; only the hour goes negative.
    const Case cases[] = {
        { dayAt23, 90000, "D3" },
        { QNDateTime::initWithWeeks(0, 6), 86400, "W0/7" },
        { QNDateTime::initWithWeeks(0, 6), 2 * 86400, "W1/1" },
        { QNDateTime::initWithMonths(0, 31), 86400, "M1/1" },
        { QNDateTime::initWithHours(1), 3599, "H01:59:59" },
        { QNDateTime::initWithHours(1), 3600, "H02" },
        // Negative steps borrow instead of leaving negative fields.
        { QNDateTime::initWithDays(3), -3600, "D2 23:00:00" },
        { QNDateTime::initWithWeeks(1, 0), -1, "W0/6 23:59:59" },
        { QNDateTime::initWithMonths(1, 0), -86400, "M0/31" },
        { QNDateTime::initWithMonths(1, 1), -1, "M0/31 23:59:59" },
        { QNDateTime::initWithHours(0), -61, "H-1:58:59" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        // Works on a copy, because the untouched start is needed below to check that the total
        // moved by exactly the step.
        QNDateTime date = c.start;
        date.addSeconds(c.seconds);
        EXPECT_EQ(date.description(), c.description);
        EXPECT_EQ(date.baseSeconds(), c.start.baseSeconds() + c.seconds);
    }
    // Dates on the year scale do not support addSeconds; the call fails an assertion rather than
    // throwing QNDateTimeInvalid.
    QNDateTime calendarDate = QNDateTime::initWithYears(2024, 1, 1);
    EXPECT_THROW(calendarDate.addSeconds(1), platform::InternalInconsistency);
}

TEST(QNDateTimeTest, ComparisonByBaseSecondsEqualityByFields)
{
    // One week and seven days are both 604800 seconds, so they are equivalent in order, yet
    // unequal because their fields differ. Code that sorts dates must not take equivalence for
    // equality. Against null, a date orders first and is never equal.
    const QNDateTime week = QNDateTime::initWithWeeks(1, 0);
    const QNDateTime days = QNDateTime::initWithDays(7);
    EXPECT_EQ(week.compare(nullptr), std::weak_ordering::less);
    EXPECT_EQ(week.compare(&days), std::weak_ordering::equivalent);
    EXPECT_FALSE(week.isEqual(&days));
    EXPECT_FALSE(week.isEqual(nullptr));
    EXPECT_TRUE(days.isEqual(&days));
    EXPECT_LT(QNDateTime::initWithDays(6), week);
    EXPECT_EQ(days.timeIntervalSinceDate(QNDateTime::initWithDays(9)), -172800.0);

    // A geological date equals a plain one with its fields, not the reverse;
    // a copy through the base class is a plain date.
    const QNGeologicalDateTime geological = QNGeologicalDateTime::initWithYears(2000);
    const QNDateTime plain = QNDateTime::initWithYears(2000);
    EXPECT_TRUE(geological.isEqual(&plain));
    EXPECT_FALSE(plain.isEqual(&geological));
    // Copying into the base type slices off the derived class, so this copy compares like a plain
    // date. The unset month and day are written as 00.
    const QNDateTime copy = geological;
    EXPECT_TRUE(copy.isEqual(&plain));
    EXPECT_EQ(copy.XMLDateString(), "2000-00-00");
}

// hasSameDescription stands in for comparing description() texts, so each
// pair is also checked against the texts themselves.
TEST(QNDateTimeTest, SameDescriptionAgreesWithTheTexts)
{
    // Takes the date by value, so the shared ymd below stays without a time.
    const auto at = [](QNDateTime date, qint64 h, qint64 m, qint64 s) {
        date.setHour(h);
        date.setMinute(m);
        date.setSecond(s);
        return date;
    };
    const QNDateTime ymd = QNDateTime::initWithYears(2024, 3, 5);
    struct Case
    {
        QNDateTime a, b;
        bool same;
    };
    // A time of day changes the text even when only one second or a full hour is set. Week 1 and
    // day 7 cover the opposite trap: equal seconds, different texts.
    const Case cases[] = {
        { ymd, QNDateTime::initWithYears(2024, 3, 5), true },
        { ymd, QNDateTime::initWithYears(2024, 3, 6), false },
        { ymd, QNDateTime::initWithYears(2024, 4, 5), false },
        { ymd, QNDateTime::initWithYears(2024, 3, 0), false },
        { QNDateTime::initWithYears(2024, 3, 0), QNDateTime::initWithYears(2024), false },
        { QNDateTime::initWithYears(2024), QNDateTime::initWithYears(2025), false },
        { at(ymd, 14, 0, 0), ymd, false },
        { at(ymd, 0, 0, 1), ymd, false },
        { at(ymd, 14, 5, 9), at(ymd, 14, 5, 9), true },
        { at(ymd, 14, 5, 9), at(ymd, 14, 9, 5), false },
        // Different base seconds or class, same text.
        { QNDateTime::initWithWeeks(1, 0), QNDateTime::initWithWeeks(1, 0), true },
        { QNDateTime::initWithWeeks(1, 0), QNDateTime::initWithDays(7), false },
        { QNDateTime::initWithMonths(2, 3), QNDateTime::initWithWeeks(2, 3), false },
        { QNDateTime::initWithMonths(2, 3), QNDateTime::initWithMonths(2, 4), false },
        { QNDateTime::initWithDays(7), at(QNDateTime::initWithDays(7), 1, 0, 0), false },
        { QNDateTime::initWithHours(5), QNDateTime::initWithHours(5), true },
        { at(QNDateTime::initWithHours(5), 5, 30, 0), QNDateTime::initWithHours(5), false },
        { QNDateTime::initWithHours(5), QNDateTime::initWithDays(5), false },
        { QNGeologicalDateTime::initWithYears(-65000000), QNDateTime::initWithYears(-65000000), true },
        { QNDateTime(), QNDateTime::initWithYears(0), true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.a.description() + QStringLiteral(" / ") + c.b.description()).toStdString());
        // Tests the table entry itself against the real texts. The next two checks call
        // hasSameDescription in both directions, since its answer must not depend on which date is
        // asked.
        EXPECT_EQ(c.a.description() == c.b.description(), c.same);
        EXPECT_EQ(c.a.hasSameDescription(c.b), c.same);
        EXPECT_EQ(c.b.hasSameDescription(c.a), c.same);
    }
}

TEST(QNDateTimeTest, DerivedCalendarValues)
{
    // 1 January 2024 is a Monday, which is weekday 1 in week 1. Sunday 3 January 2021 is weekday 7
    // and still belongs to week 53 of the year before. A date on the day scale has no weekday and
    // gives 0.
    const QNDateTime newYear = QNDateTime::initWithYears(2024, 1, 1);
    EXPECT_EQ(newYear.weekday(), 1);
    EXPECT_EQ(newYear.weekNumber(), 1);
    EXPECT_EQ(QNDateTimeTaskHelper::weekdayType(newYear), 0);
    const QNDateTime sunday = QNDateTime::initWithYears(2021, 1, 3);
    EXPECT_EQ(sunday.weekday(), 7);
    EXPECT_EQ(sunday.weekNumber(), 53);
    EXPECT_EQ(QNDateTime::initWithDays(3).weekday(), 0);

    const QNDateTime date = QNDateTime::initWithYears(2024, 8, 15);
    EXPECT_EQ(date.quarter(), 3);
    EXPECT_EQ(date.halfYear(), 2);
    EXPECT_EQ(date.yearday(), 31 + 29 + 31 + 30 + 31 + 30 + 31 + 15);
    EXPECT_EQ(QNDateTime::initWithYears(2023, 2, 1).daysInMonth(), 28);
    // Without a month the answer is 31, the longest possible length.
    EXPECT_EQ(QNDateTime::initWithYears(2024).daysInMonth(), 31);
    EXPECT_EQ(QNDateTime::daysInMonthForYear(2, 2000), 29);
    // The month comes first and the year second. Year -4 gives 28 days, in line with the years
    // before 1 having no leap days.
    EXPECT_EQ(QNDateTime::daysInMonthForYear(2, -4), 28);
    EXPECT_THROW(QNDateTime::daysInMonthForYear(13, 2000), platform::InternalInconsistency);

    const QNDateTime precise = QNDateTime::initWithYears(2024, 3, 5, 14, 7, 9);
    // Level 0 keeps the year, 2 the day, 4 the hour and 6 everything down to the second. Finer
    // fields are dropped, so 14:07:09 at level 4 becomes 14:00:00. A level above 6 yields no date.
    EXPECT_EQ(precise.dateResolution(), 6);
    EXPECT_EQ(precise.dateWithResolution(2)->description(), "Y2024/3/5");
    EXPECT_EQ(precise.dateWithResolution(4)->description(), "Y2024/3/5 14:00:00");
    EXPECT_EQ(precise.dateWithResolution(0)->description(), "Y2024");
    EXPECT_FALSE(precise.dateWithResolution(7));
}

TEST(QNDateTimeTest, PlatformMoments)
{
    const QNDateTime date = QNDateTime::initWithYears(2024, 7, 1, 12, 0, 0);
    // date() reads the fields as UTC, while fullDate reads them as wall-clock time in the given
    // zone. Berlin is two hours ahead of UTC in July, so noon there is 10:00 UTC.
    EXPECT_EQ(date.date(), QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC));
    const QDateTime wallClock = date.fullDate(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(wallClock.toUTC(), QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC));
    // A bare day count and a year before 1 have no platform counterpart and give an invalid
    // QDateTime, which callers have to check for.
    EXPECT_FALSE(QNDateTime::initWithDays(3).date().isValid());
    EXPECT_FALSE(QNDateTime::initWithYears(-5).date().isValid());

    const QDateTime moment(QDate(2023, 11, 30), QTime(22, 15, 30), QTimeZone("Asia/Tokyo"));
    // The moment is converted to UTC before its fields are taken: 22:15:30 in Tokyo is 13:15:30
    // UTC.
    EXPECT_EQ(QNDateTime::dateWithSystemDateTime(moment)->description(), "Y2023/11/30 13:15:30");
    EXPECT_EQ(QNDateTime::dateWithSystemDate(moment)->description(), "Y2023/11/30");
    EXPECT_FALSE(QNDateTime::dateWithSystemDate(QDateTime()));
    EXPECT_EQ(QNDateTime::today().year(), QNDateTime::yearOfCommonEra());
}

// Today is the user's calendar day: on the two sides of the date line it is
// never the same day, and in the system's zone it is the local date, not
// GMT's (which it was, a day off east of GMT in the morning and west of it
// in the evening).
TEST(QNDateTimeTest, TodayIsTheDayOfTheZonesWallClock)
{
    // Finds the expected day through Qt's own zone conversion, independently of today().
    const auto dayIn = [](const QTimeZone &zone) {
        const QDate day = QDateTime::currentDateTimeUtc().toTimeZone(zone).date();
        return QNDateTime::initWithYears(day.year(), day.month(), day.day());
    };
    const QTimeZone east("Pacific/Kiritimati");
    const QTimeZone west("Pacific/Pago_Pago");
    ASSERT_TRUE(east.isValid() && west.isValid());
    EXPECT_EQ(QNDateTime::today(east), dayIn(east));
    EXPECT_EQ(QNDateTime::today(west), dayIn(west));
    // The two zones are 25 hours apart, more than a full day, so their dates differ at any moment
    // the test runs.
    EXPECT_NE(QNDateTime::today(east), QNDateTime::today(west));
    const QDate local = QDate::currentDate();
    EXPECT_EQ(
        QNDateTime::today(), QNDateTime::initWithYears(local.year(), local.month(), local.day()));
}

TEST(QNDateTimeTest, TaskDateHelpers)
{
    using namespace QNDateTimeKPTaskHelper;
    EXPECT_EQ(minTaskDate().description(), "Y1984/1/1");
    EXPECT_EQ(maxTaskDate().description(), "Y2049/12/31 23:59:59");
    const QNDateTime justBefore = QNDateTime::dateTimeWithBaseSeconds(62577360000 - 1);
    const QNDateTime justAfter = QNDateTime::dateTimeWithBaseSeconds(64660204799 + 1);
    // Both limits are themselves valid; one second beyond either is not. Taking the address of the
    // result requires minTaskDate and maxTaskDate to return a reference and not a temporary.
    EXPECT_TRUE(isValidTaskDate(&minTaskDate()));
    EXPECT_TRUE(isValidTaskDate(&maxTaskDate()));
    EXPECT_FALSE(isValidTaskDate(&justBefore));
    EXPECT_FALSE(isValidTaskDate(&justAfter));
    EXPECT_FALSE(isValidTaskDate(nullptr));
    // Days are rounded down, so one second before the origin belongs to day -1 and not to day 0.
    EXPECT_EQ(totalDays(QNDateTime::dateWithTimeInterval(-1)), -1);

    const QNDateTime date = QNDateTime::initWithYears(1, 1, 1, 0, 0, 10);
    // Going below second 0 yields no date, while landing exactly on 0 is still allowed.
    EXPECT_FALSE(QNDateTimeTaskHelper::timeByDecreasingOnSeconds(date, 11));
    EXPECT_EQ(QNDateTimeTaskHelper::timeByDecreasingOnSeconds(date, 10)->baseSeconds(), 0);
    // The fraction is cut from the result, not from the interval: 10 + 1.9 = 11.9 gives 11, and 10
    // - 1.9 = 8.1 gives 8, where a cut interval would have given 9.
    EXPECT_EQ(QNDateTimeTaskHelper::timeByIncreasingWithTimeinterval(date, 1.9).baseSeconds(), 11);
    EXPECT_EQ(QNDateTimeTaskHelper::timeByDecreasingWithTimeinterval(date, 1.9).baseSeconds(), 8);
}

class QNDateTimeLocaleTest : public DefaultLocaleTest
{
};

TEST_F(QNDateTimeLocaleTest, LocaleNamesStartWithMonday)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    using namespace QNDateTimeKPTaskHelper;
    // Weekdays run from 1 for Monday to 7 for Sunday, and 0 fails an assertion. monthName gives
    // the short form and longMonthName the full one.
    EXPECT_EQ(weekdayName(1), "Monday");
    EXPECT_EQ(weekdayShortName(7), "Sun");
    EXPECT_EQ(monthName(3), "Mar");
    EXPECT_EQ(longMonthName(12), "December");
    EXPECT_EQ(monthNames().size(), 12);
    EXPECT_EQ(QNDateTime::AMSymbol(), "AM");
    EXPECT_THROW(weekdayName(0), platform::InternalInconsistency);
}

} // namespace
