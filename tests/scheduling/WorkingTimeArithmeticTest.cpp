#include "SchedulingTestSupport.h"

#include "dates/QNDateTimeKPTaskHelper.h"

#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

// 2024-05-13 is a Monday.
class WorkingTimeArithmeticTest : public ::testing::Test
{
protected:
    std::shared_ptr<KPProjectNode> calendar = standardProject();
};

struct WalkCase
{
    const char *name;
    bool finish;
    QNDateTime from;
    double hoursSpan;
    QNDateTime expected;
};

QNDateTime walked(const KPCalendarNode &calendar, const WalkCase &c)
{
    return c.finish ? calendar.finishDate(c.from, hours(c.hoursSpan), false)
                    : calendar.startDate(c.from, hours(c.hoursSpan), false);
}

TEST_F(WorkingTimeArithmeticTest, FinishAndStartDates)
{
    const WalkCase cases[] = {
        { "one day", true, at(2024, 5, 13, 8), 8, at(2024, 5, 13, 17) },
        { "one week", true, at(2024, 5, 13, 8), 40, at(2024, 5, 17, 17) },
        { "two weeks", true, at(2024, 5, 13, 8), 80, at(2024, 5, 24, 17) },
        { "over the weekend", true, at(2024, 5, 17, 17), 1, at(2024, 5, 20, 9) },
        { "from a Saturday", true, at(2024, 5, 18, 10), 2, at(2024, 5, 20, 10) },
        { "across lunch", true, at(2024, 5, 13, 10), 5, at(2024, 5, 13, 16) },
        { "negative finish walks back", true, at(2024, 5, 17, 17), -8, at(2024, 5, 17, 8) },
        { "start one day back", false, at(2024, 5, 17, 17), 8, at(2024, 5, 17, 8) },
        { "start back over lunch", false, at(2024, 5, 13, 12, 30), 2, at(2024, 5, 13, 10) },
        { "negative start walks forwards", false, at(2024, 5, 17, 17), -8, at(2024, 5, 20, 17) },
        { "start two weeks back", false, at(2024, 5, 24, 17), 80, at(2024, 5, 13, 8) },
    };
    for (const WalkCase &c : cases)
        EXPECT_EQ(walked(*calendar, c).description(), c.expected.description()) << c.name;
}

TEST_F(WorkingTimeArithmeticTest, ElapsedAndZeroSpansIgnoreTheCalendar)
{
    const QNDateTime friday = at(2024, 5, 17, 17);
    EXPECT_EQ(calendar->finishDate(friday, hours(10), true), at(2024, 5, 18, 3));
    EXPECT_EQ(calendar->startDate(friday, hours(10), true), at(2024, 5, 17, 7));
    EXPECT_EQ(calendar->finishDate(friday, hours(0), false), friday);
}

TEST_F(WorkingTimeArithmeticTest, ExceptionDaysInSkippedWeeks)
{
    // A holiday on the Wednesday of the skipped week, and one on the very
    // first skipped day: each pushes the finish one working day on.
    auto withWednesday = standardProject();
    withWednesday->addDay(holiday(at(2024, 5, 15)));
    EXPECT_EQ(withWednesday->finishDate(at(2024, 5, 13, 8), hours(80), false), at(2024, 5, 27, 17));

    auto withMonday = standardProject();
    withMonday->addDay(holiday(at(2024, 5, 13)));
    EXPECT_EQ(withMonday->finishDate(at(2024, 5, 13, 8), hours(80), false), at(2024, 5, 27, 17));
    EXPECT_EQ(withMonday->startDate(at(2024, 5, 24, 17), hours(80), false), at(2024, 5, 10, 8));
}

TEST_F(WorkingTimeArithmeticTest, WalksFromAndToExceptionDays)
{
    // 2024-03-28 is a half day (a Thursday), the Friday after it and the
    // Monday after Easter are holidays; 2025-05-17 is a Saturday worked
    // from 00:30 to 23:30.
    auto halfDay = holiday(at(2024, 3, 28));
    halfDay->addWorkingTimeStartHour(8, 0, 12, 0);
    auto longDay = holiday(at(2025, 5, 17));
    longDay->addWorkingTimeStartHour(0, 30, 23, 30);
    for (const auto &day : { halfDay, holiday(at(2024, 3, 29)), holiday(at(2024, 4, 1)), longDay })
        calendar->addDay(day);

    const auto seconds = [](double count) { return QNTimeSpanTask::initWithDuration(count); };
    const WalkCase cases[] = {
        // The weeks counted from a holiday start with the next working
        // day's work, not at the holiday's time of day.
        { "a year from a holiday", true, at(2024, 3, 29, 10), 2080, at(2025, 3, 31, 17) },
        // The weeks counted back from a half day end with the work of the
        // day reached, not at the half day's end.
        { "a year back to a half day", false, at(2024, 3, 28, 12), 2080, at(2023, 3, 30, 13) },
        // A day holding just the work left ends the walk within it.
        { "a long day holds it all", true, at(2025, 5, 17, 0, 30), 23, at(2025, 5, 17, 23, 30) },
        { "under a minute", true, at(2024, 5, 17, 16, 59), 30.0 / 3600,
            at(2024, 5, 17, 16, 59, 30) },
        { "under a minute back", false, at(2024, 5, 20, 8), 30.0 / 3600,
            at(2024, 5, 17, 16, 59, 30) },
    };
    for (const WalkCase &c : cases)
        EXPECT_EQ(walked(*calendar, c).description(), c.expected.description()) << c.name;

    // A fraction of a second left over does not move the walk on to the
    // interval or the day before.
    EXPECT_EQ(calendar->startDate(at(2024, 7, 2, 17, 30), seconds(69458.5), false),
        at(2024, 6, 28, 13, 42, 22));
    EXPECT_EQ(calendar->startDate(at(2024, 5, 13, 12), seconds(4 * 3600 + 0.5), false),
        at(2024, 5, 13, 8));
    EXPECT_EQ(calendar->finishDate(at(2024, 5, 13, 8), seconds(4 * 3600 + 0.5), false),
        at(2024, 5, 13, 12));
    EXPECT_EQ(calendar->finishDate(at(2024, 5, 13, 7), seconds(0.5), false), at(2024, 5, 13, 7));
}

TEST_F(WorkingTimeArithmeticTest, WorkingTimeInSpans)
{
    struct Case
    {
        QNDateTime from;
        double span;
        double expected;
    } cases[] = {
        { at(2024, 5, 13, 7), 24, 8 },
        { at(2024, 5, 13, 7), 7 * 24, 40 },
        { at(2024, 5, 17, 12, 30), 3 * 24, 8 },
        { at(2024, 5, 13, 8), 28 * 24, 160 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(calendar->workingTime(c.from, hours(c.span))->duration(), c.expected * 3600)
            << c.from.description().toStdString();
    EXPECT_EQ(calendar->timeSpanStartDate(at(2024, 5, 14), at(2024, 5, 13), false)->duration(), 0);
    EXPECT_EQ(
        calendar->timeSpanStartDate(at(2024, 5, 13, 7), at(2024, 5, 14, 7), false)->duration(),
        8 * 3600);
    EXPECT_EQ(calendar->timeSpanStartDate(at(2024, 5, 13, 7), at(2024, 5, 14, 7), true)->duration(),
        24 * 3600);
}

TEST_F(WorkingTimeArithmeticTest, WorkingDaySearches)
{
    const QNDateTime saturday = at(2024, 5, 18);
    EXPECT_FALSE(calendar->hasWorkingTime(saturday, hours(48)));
    EXPECT_TRUE(calendar->hasWorkingTime(saturday, hours(57)));
    // Work that begins as the window ends is not in it; a reversed window holds none.
    EXPECT_FALSE(calendar->hasWorkingTime(saturday, hours(56)));
    EXPECT_FALSE(calendar->hasWorkingTime(at(2024, 5, 17, 17), hours(-8)));

    const QNDateTime friday = at(2024, 5, 17, 10);
    EXPECT_EQ(calendar->nextWorkingDay(friday, false, 2), at(2024, 5, 20, 8));
    EXPECT_EQ(calendar->nextWorkingDay(friday, true, 1), at(2024, 5, 16, 17));
    EXPECT_EQ(calendar->nextWorkingDay(friday, false, 0), at(2024, 5, 20, 10));
    EXPECT_EQ(calendar->nextWorkingDay(at(2049, 12, 31, 10), false, 2),
        QNDateTimeKPTaskHelper::maxTaskDate());

    EXPECT_EQ(calendar->findNearestWorkingDay(at(2024, 5, 15, 10), false, 2), at(2024, 5, 15, 8));
    EXPECT_EQ(calendar->findNearestWorkingDay(at(2024, 5, 15, 18), false, 2), at(2024, 5, 16, 8));
    EXPECT_EQ(calendar->findNearestWorkingDay(at(2024, 5, 19, 10), true, 1), at(2024, 5, 17, 17));
}

TEST_F(WorkingTimeArithmeticTest, WeeksSkipMovesDateAndCount)
{
    QNDateTime date = at(2024, 5, 13, 8);
    double days = 16;
    EXPECT_EQ(calendar->duration(&date, &days, false), 80 * 3600);
    EXPECT_EQ(days, 2);
    EXPECT_EQ(date, at(2024, 5, 27, 8));
    days = 6;
    EXPECT_EQ(calendar->duration(&date, &days, false), 0);
}

TEST_F(WorkingTimeArithmeticTest, CalendarWithoutWorkingTimeAnswersAtOnce)
{
    auto idle = std::make_shared<KPCalendarNode>();
    KPCalendarNode::DayList days;
    for (int type = 0; type < 7; ++type) {
        auto day = std::make_shared<KPWeekDayNode>();
        day->setDayType(type);
        days << day;
    }
    idle->setDefaultDays(days);
    const QNDateTime date = at(2024, 5, 13, 8);
    EXPECT_EQ(idle->finishDate(date, hours(8), false), date);
    EXPECT_EQ(idle->startDate(date, hours(8), false), date);
    EXPECT_FALSE(idle->workingTime(date, hours(8)));
    EXPECT_FALSE(idle->hasWorkingTime(date, hours(8)));
    EXPECT_EQ(idle->nextWorkingDay(date, false, 2), date);
}

TEST_F(WorkingTimeArithmeticTest, WalksEndAtTheRangeLimits)
{
    // 1984-01-01 is a Sunday: going back past it used to find that day again
    // and again in the whole-day loop.
    const QNDateTime early = at(1984, 1, 20, 17);
    EXPECT_EQ(
        calendar->startDate(early, hours(2000), false), QNDateTimeKPTaskHelper::minTaskDate());
    EXPECT_EQ(calendar->finishDate(at(2049, 11, 1, 8), hours(4000), false),
        QNDateTimeKPTaskHelper::maxTaskDate());
    // Absurd spans from files end at a limit, not in an overflow.
    EXPECT_EQ(
        calendar->finishDate(at(2024, 5, 13, 8), QNTimeSpanTask::initWithDuration(1e300), false),
        QNDateTimeKPTaskHelper::maxTaskDate());
}

} // namespace
