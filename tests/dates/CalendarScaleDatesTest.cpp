/*
 * Checks how week, day and geological dates are built from text and from seconds, and how a time
 * from the Windows edition becomes a QNDateTime. The weekly and daily readers work on seconds
 * counted from the start of 1 January of year 1, so calendar text, a plain number and a
 * description such as W3/2 are views of one value. Geological dates carry a count of years
 * instead. FakeWindowsTime supplies fixed parts, so the last test sees just the choice of scale
 * and the cut at a resolution.
 */
#include "dates/KPWINStdTime.h"
#include "dates/QNDateTimeDaily.h"
#include "dates/QNDateTimeInvalid.h"
#include "dates/QNDateTimeWeekly.h"
#include "dates/QNDateTimeWindowsStdTimeCreation.h"
#include "dates/QNGeologicalDateTime.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

TEST(CalendarScaleDatesTest, WeeklyAndDailyReaders)
{
    struct Case
    {
        QNDateTime date;
        const char *description;
    };
    // 24 January lies 23 days after the start, and 23 = 3 * 7 + 2 gives W3/2. Negative seconds
    // round down to the earlier unit and the rest counts forward: -90000 is -2 * 86400 + 82800,
    // hence D-2 23:00:00. Fractions are cut towards zero, so -1.9 acts as -1. Text that is no date
    // (20x4, month 13) yields week or day 0 here.
    const Case cases[] = {
        { QNDateTimeWeekly::weeklyDateWithZTDXString("0001-01-24T00:00:00"), "W3/2" },
        { QNDateTimeWeekly::weeklyDateWithZTDXString("-1"), "W-1/6 23:59:59" },
        { QNDateTimeWeekly::weeklyDateWithZTDXString("-604800"), "W-1" },
        { QNDateTimeWeekly::weeklyDateWithZTDXString("20x4-01-01"), "W0" },
        { QNDateTimeWeekly::initWeeklyDateWithTimeinterval(1.9), "W0 00:00:01" },
        { QNDateTimeWeekly::initWeeklyDateWithTimeinterval(-1.9), "W-1/6 23:59:59" },
        { QNDateTimeDaily::dailyDateWithZTDXString("0001-01-02T06:00:00"), "D1 06:00:00" },
        { QNDateTimeDaily::dailyDateWithZTDXString("-90000"), "D-2 23:00:00" },
        { QNDateTimeDaily::initDailyDateWithTimeinterval(-86400), "D-1" },
        { QNDateTimeDaily::dailyDateWithXMLDateTimeString("2024-13-01"), "D0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.date.description(), c.description);
    }
    // The indexes rely on the order of the table: 0 is a weekly row and 6 the first daily one.
    EXPECT_TRUE(cases[0].date.isWeeks());
    EXPECT_TRUE(cases[6].date.isDays());
}

TEST(CalendarScaleDatesTest, WeeklyAndDailyTextsRoundTrip)
{
    // 1987200 is the 23 days of W3/2, two values lie before the start, and 62577360000 does not
    // fit 32 bits.
    for (qint64 seconds :
        { qint64(0), qint64(1987200), qint64(-1), qint64(-700000), qint64(62577360000) }) {
        SCOPED_TRACE(seconds);
        const QNDateTime week = QNDateTimeWeekly::initWeeklyDateWithTimeinterval(seconds);
        EXPECT_EQ(week.baseSeconds(), seconds);
        EXPECT_EQ(QNDateTimeWeekly::weeklyDateWithZTDXString(week.XMLDateTimeString()), week);
        const QNDateTime day = QNDateTimeDaily::initDailyDateWithTimeinterval(seconds);
        EXPECT_EQ(day.baseSeconds(), seconds);
        EXPECT_EQ(QNDateTimeDaily::dailyDateWithZTDXString(day.XMLDateTimeString()), day);
    }
}

TEST(CalendarScaleDatesTest, GeologicalTexts)
{
    const QNGeologicalDateTime past = QNGeologicalDateTime::initWithYears(-65000000);
    EXPECT_EQ(past.XMLDateString(), "-65000000");
    EXPECT_EQ(past.XMLDateTimeString(), "-65000000");
    // A geological year has 365 days, 31536000 seconds, with no leap days.
    EXPECT_EQ(past.baseSeconds(), -65000000 * qint64(31536000));
    // A year whose date-time form would begin with the "no date" marker
    // 0001-01-01 is written as its number.
    const QNGeologicalDateTime recent = QNGeologicalDateTime::initWithYears(2000);
    EXPECT_EQ(recent.XMLDateTimeString(), "2000");
    const QNGeologicalDateTime present = QNGeologicalDateTime::initWithYears(0);
    EXPECT_EQ(present.XMLDateTimeString(), "-0");
    const QNGeologicalDateTime later = QNGeologicalDateTime::initWithYears(100000);
    // The year count takes the place of seconds in this form: 100000 = 86400 + 3 * 3600 + 46 * 60
    // + 40, so 2 January, 03:46:40.
    EXPECT_EQ(later.XMLDateTimeString(), "0001-01-02T03:46:40");
    // Through a reference to the base class the geological forms still apply.
    const QNDateTime &asDate = later;
    EXPECT_EQ(asDate.XMLDateString(), "0001-01-02T03:46:40");
    // Older documents wrote small years in the date-time form.
    EXPECT_EQ(QNGeologicalDateTime::geologicalDateWithZTDXString("0001-01-01T00:33:20")->year(), 2000);

    for (const QNGeologicalDateTime &date : { past, recent, present, later }) {
        const auto back = QNGeologicalDateTime::geologicalDateWithZTDXString(date.XMLDateString());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->year(), date.year());
    }
    EXPECT_FALSE(QNGeologicalDateTime::geologicalDateWithZTDXString("1x-01-01"));
    // Year counts whose seconds do not fit 64 bits are refused.
    EXPECT_FALSE(QNGeologicalDateTime::geologicalDateWithZTDXString("-150806806000700070"));
    // This number fits 64 bits by itself but not once multiplied by 31536000; the limit lies near
    // 292 billion years.
    EXPECT_FALSE(QNGeologicalDateTime::geologicalDateWithZTDXString("9223372036854775807"));

    const QVariant value = QVariant::fromValue(recent);
    // A QVariant that cannot convert returns a default-built value, so the year shows that the
    // conversion to the base class took place.
    EXPECT_EQ(value.value<QNDateTime>().year(), 2000);
}

// The hour, minute and second differ from each other, so a swapped or lost part shows in the
// description.
class FakeWindowsTime : public KPWINStdTime
{
public:
    FakeWindowsTime(int type, double time, int month, int day)
        : _type(type)
        , _time(time)
        , _month(month)
        , _day(day)
    {
    }
    int documentTimeScaleType() const override { return _type; }
    void getYear(
        double *year, int *month, int *day, int *hour, int *minute, int *second) const override
    {
        *year = _time;
        *month = _month;
        *day = _day;
        *hour = 13;
        *minute = 14;
        *second = 15;
    }
    void getDay(long long *day, int *hour, int *minute, int *second) const override
    {
        *day = 9;
        *hour = 13;
        *minute = 14;
        *second = 15;
    }
    void getWeek(long long *week, int *day, int *hour, int *minute, int *second) const override
    {
        *week = 4;
        *day = 3;
        *hour = 13;
        *minute = 14;
        *second = 15;
    }
    double getTime() const override { return _time; }

private:
    int _type;
    double _time;
    int _month;
    int _day;
};

TEST(CalendarScaleDatesTest, WindowsEditionTimes)
{
    using QNDateTimeWindowsStdTimeCreation::dateTimeWithWindowsStdTime;
    struct Case
    {
        int type;
        int resolution;
        const char *description;
    };
    // The type picks the scale, the resolution the last part kept. The same number cuts at
    // different parts: 2 ends at the day for type 0 but at the minute for type 1. Resolution -1
    // keeps the seconds, while -2 and the type 7 give Y0. The year arrives as 2024.7 and loses its
    // fraction.
    const Case cases[] = {
        { 0, 2, "Y2024/3/5" },
        { 0, -1, "Y2024/3/5 13:14:15" },
        { 3, 4, "Y2024/3/5 13:00:00" },
        { 0, -2, "Y0" },
        { 1, 2, "D9 13:14:00" },
        { 2, 1, "W4/3" },
        { 2, 6, "W4/3 13:14:15" },
        { 4, 0, "Y2024" },
        { 7, 6, "Y0" },
    };
    const FakeWindowsTime time(0, 2024.7, 3, 5);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        const FakeWindowsTime typed(c.type, 2024.7, 3, 5);
        EXPECT_EQ(dateTimeWithWindowsStdTime(typed, c.resolution).description(), c.description);
    }
    // A day the calendar lacks is raised as an exception, unlike the type and resolution above
    // that end in Y0.
    EXPECT_THROW(dateTimeWithWindowsStdTime(FakeWindowsTime(0, 2024, 2, 30), 2), QNDateTimeInvalid);
}

} // namespace
