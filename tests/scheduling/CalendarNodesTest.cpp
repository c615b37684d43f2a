/*
 * Tests the working time arithmetic of week days and calendars, from the intervals of one day up
 * to finish dates weeks ahead. The day tests start from a standard day of 08:00-12:00 and
 * 13:00-17:00. The calendar tests hang a project, and a calendar based on it, under a document
 * with an undo manager. The remaining tests write calendars as XML, read them back, also from
 * damaged data, and look at which default calendar is chosen.
 */
#include "SchedulingTestSupport.h"

#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

std::shared_ptr<KPWeekDayNode> weekday()
{
    return standardDay(0);
}

TEST(WeekDayNodeTest, CountsAndConsumesWorkingTime)
{
    const auto day = weekday();
    const QNDateTime monday = at(2024, 5, 13);
    // Eight hours from 07:00 reach 15:00: four hours of the morning and two of the afternoon
    // count, six in all.
    EXPECT_EQ(day->workingTime(at(2024, 5, 13, 7), hours(8)).duration(), 6 * 3600);
    // Six hours end at 13:00, just where the afternoon begins, so the morning alone counts.
    EXPECT_EQ(day->workingTime(at(2024, 5, 13, 7), hours(6)).duration(), 4 * 3600);

    // A walk uses up the remaining hours from the given time; left is what the day could not hold,
    // reached is where the walk stopped.
    struct Case
    {
        bool forwards;
        int fromHour, fromMinute;
        double remaining;
        double left;
        QNDateTime reached;
    } cases[] = {
        { true, 10, 0, 5, 0, at(2024, 5, 13, 16) },
        { true, 18, 0, 5, 5, at(2024, 5, 13, 18) },
        { false, 17, 0, 5, 0, at(2024, 5, 13, 11) },
        { false, 12, 30, 2, 0, at(2024, 5, 13, 10) },
        { false, 7, 0, 2, 2, at(2024, 5, 13, 7) },
    };
    // Forwards from 10:00, five hours take two before the lunch gap and three after it, ending at
    // 16:00. Backwards from 12:30 the walk first drops to 12:00, then takes two hours to 10:00.
    // From 18:00 forwards or 07:00 backwards there is no interval ahead, so all hours are left and
    // the date stays put.
    for (const Case &c : cases) {
        QNDateTime date = at(2024, 5, 13, c.fromHour, c.fromMinute);
        // The date is moved in place through the pointer, and the unused time is returned.
        const QNTimeSpanTask left = c.forwards ? day->addDuration(&date, hours(c.remaining))
                                               : day->subtractDuration(&date, hours(c.remaining));
        EXPECT_EQ(left.duration(), c.left * 3600) << c.fromHour;
        EXPECT_EQ(date, c.reached) << c.fromHour;
    }
    EXPECT_TRUE(monday.isYears());
}

TEST(WeekDayNodeTest, AddingIntervalsKeepsThemApartAndOrdered)
{
    const auto day = weekday();
    EXPECT_FALSE(day->addWorkingTimeStartHour(12, 0, 13, 0)); // touches 08:00-12:00
    // An interval without length is refused, and so is an hour below zero.
    EXPECT_FALSE(day->addWorkingTimeStartHour(8, 0, 8, 0));
    EXPECT_FALSE(day->addWorkingTimeStartHour(-1, 0, 8, 0));
    // This one lies inside the lunch gap and touches neither neighbour. It is sorted in at index
    // 1, and its quarter of an hour makes the total 8.25 hours.
    EXPECT_TRUE(day->addWorkingTimeStartHour(12, 30, 12, 45));
    ASSERT_EQ(day->workingTimes().size(), 3);
    EXPECT_EQ(*day->workingTimes().at(1)->startTime(), timeOfDay(12, 30));
    EXPECT_EQ(day->duration(), 8.25 * 3600);
    EXPECT_TRUE(day->addWorkingTimeStartHour(18, 0, 19, 0));
    EXPECT_TRUE(day->addWorkingTimeStartHour(20, 0, 21, 0));
    // 22:00-23:00 clashes with no other interval, so the refusal comes from the number of
    // intervals: the day already holds five.
    EXPECT_FALSE(day->addWorkingTimeStartHour(22, 0, 23, 0)); // a sixth
}

TEST(WeekDayNodeTest, RemovingIntervalsQuietlyStillChangesTheWorkingTime)
{
    const auto day = weekday();
    // The total is read before the first edit, so a sum kept from here and not dropped by a
    // removal would fail the next check.
    EXPECT_EQ(day->duration(), 8 * 3600);
    day->removeWorkingTimeAtIndex(1); // 13:00-17:00
    EXPECT_EQ(day->duration(), 4 * 3600);
    day->removeWorkingTime(day->workingTimes().first());
    EXPECT_EQ(day->duration(), 0);
    // A day emptied of its intervals still accepts new ones.
    ASSERT_TRUE(day->addWorkingTimeStartHour(9, 0, 10, 0));
    EXPECT_EQ(day->duration(), 3600);
    day->deleteAllWorkingTime();
    EXPECT_EQ(day->duration(), 0);
}

TEST(WeekDayNodeTest, IntervalBoundsDragEachOther)
{
    auto interval = KPWorkingTimeNode::workingTimeWithStart(timeOfDay(8), timeOfDay(12));
    // An end set before the start pulls the start along: 08:00-12:00 becomes an empty 07:00-07:00,
    // not a reversed interval.
    interval->setEndTime(timeOfDay(7));
    EXPECT_EQ(*interval->startTime(), timeOfDay(7));
    // Clearing one bound clears the other too, so no half-open interval is left.
    interval->setStartTime(std::nullopt);
    EXPECT_FALSE(interval->endTime());

    auto day = std::make_shared<KPWeekDayNode>();
    // Week days are numbered 0 to 6, with 4 for Friday, and -1 marks an exception day. A 7 throws
    // instead of being clamped.
    EXPECT_THROW(day->setDayType(7), platform::InternalInconsistency);
    day->setDayType(-1);
    EXPECT_EQ(day->dayType(), -1);
}

TEST(WeekDayNodeTest, AnIntervalEditChangesTheDaysTotal)
{
    auto day = std::make_shared<KPWeekDayNode>();
    day->addWorkingTimeStartHour(8, 0, 12, 0);
    EXPECT_EQ(day->duration(), 4 * 3600);
    // The interval is edited directly, without going through the day. A day that summed up only
    // when intervals are added or removed would still say four hours.
    day->workingTimes().first()->setEndTime(timeOfDay(13));
    EXPECT_EQ(day->duration(), 5 * 3600);
}

// Builds a document with a project below it and a second calendar that has the project as both
// parent and base.
class CalendarTest : public ::testing::Test
{
protected:
    // The document is given this address, so the manager is declared first and is destroyed last.
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPProjectNode> project = standardProject();
    std::shared_ptr<KPCalendarNode> derived = std::make_shared<KPCalendarNode>();

    void SetUp() override
    {
        document->setUndoManager(&undo);
        project->setParentNode(document.get());
        derived->setParentNode(project.get());
        derived->setBaseCalendar(project.get());
        // Steps recorded by the set-up are dropped, so that each test starts with an empty
        // history.
        undo.removeAllActions();
    }
    void TearDown() override
    {
        // Taken apart from the leaf upwards: parents are passed as plain pointers and are cleared
        // before the document is destroyed.
        derived->setParentNode(nullptr);
        project->setParentNode(nullptr);
        document->destroy();
    }
};

TEST_F(CalendarTest, DerivedCalendarFallsBackToItsBase)
{
    EXPECT_EQ(derived->baseCalendar(), project.get());
    // The derived calendar has no week days of its own here, so it hands out the very node of its
    // base, not a copy.
    EXPECT_EQ(derived->defaultDay(1), project->defaultDay(1));
    project->addDayForDate(at(2024, 5, 15));
    EXPECT_EQ(derived->day(at(2024, 5, 15), false), project->days().first().get());
    // A date without an exception gives null here, not the week day it falls on.
    EXPECT_EQ(derived->day(at(2024, 5, 14), true), nullptr);
    EXPECT_THROW(derived->defaultDay(7), platform::InternalInconsistency);
}

TEST_F(CalendarTest, ExceptionEditsAreUndoable)
{
    auto day = project->addDayForDate(at(2024, 5, 15));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->dayType(), -1);
    // A new exception day does not start out empty but with eight hours of working time.
    EXPECT_EQ(day->duration(), 8 * 3600);
    // A date holds one exception at most, so a holiday on the same day is refused.
    EXPECT_FALSE(project->addDay(holiday(at(2024, 5, 15))));
    EXPECT_FALSE(project->addDayForDate(std::nullopt));

    undo.removeAllActions();
    // Removing a date that has no exception answers true, yet must leave no undo step behind.
    EXPECT_TRUE(project->removeDates({ at(2024, 6, 1) }));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(project->removeDate(at(2024, 5, 15)));
    EXPECT_TRUE(project->days().isEmpty());
    undo.undo();
    EXPECT_EQ(project->days().size(), 1);
    // The one exception restored is a working day, so it is the day added at first and not the
    // refused holiday.
    EXPECT_TRUE(project->isWorkingDay(at(2024, 5, 15)));
}

TEST_F(CalendarTest, DefaultDayReplacementAndBaseReference)
{
    EXPECT_FALSE(project->setDefaultDay(standardDay(2)));
    auto shortFriday = std::make_shared<KPWeekDayNode>();
    shortFriday->setDayType(4);
    shortFriday->addWorkingTimeStartHour(8, 0, 12, 0);
    EXPECT_TRUE(project->setDefaultDay(shortFriday));
    // The new Friday takes the place of the old one with the same day type; appending it would
    // make eight.
    EXPECT_EQ(project->defaultDays().size(), 7);
    EXPECT_EQ(project->defaultDay(4)->duration(), 4 * 3600);
    // Seven days from Monday midnight hold four days of eight hours and a Friday of four: 32 + 4 =
    // 36.
    EXPECT_EQ(project->workingTime(at(2024, 5, 13, 0), hours(7 * 24))->duration(), 36 * 3600);

    struct Counter : KPNodeObserving::CalendarNodeChange
    {
        int count = 0;
        void notifiedOfCalendarNodeChange(KPNode *, const QString &) override { ++count; }
    } counter;
    document->addToObservers(&counter);
    // Setting the base that is already there is no change, so no observer hears of it.
    derived->setBaseCalendar(project.get());
    EXPECT_EQ(counter.count, 0);
    // The counter lives on the stack and the document lives on until TearDown, so it has to be
    // taken off here.
    document->removeFromObservers(&counter);
}

TEST_F(CalendarTest, WorkingWeekFollowsEditsOfTheDays)
{
    // 400 hours from Monday 2024-05-13 08:00: ten weeks of 40 hours; with
    // Fridays of 4 hours, eleven weeks and a Monday morning.
    const QNDateTime monday = at(2024, 5, 13, 8);
    // Both calendars answer once before any edit, so a working week worked out here and kept too
    // long would spoil the dates below.
    EXPECT_EQ(derived->finishDate(monday, hours(400), false), at(2024, 7, 19, 17));
    EXPECT_EQ(project->finishDate(monday, hours(400), false), at(2024, 7, 19, 17));

    auto shortFriday = std::make_shared<KPWeekDayNode>();
    shortFriday->setDayType(4);
    shortFriday->addWorkingTimeStartHour(8, 0, 12, 0);
    project->setDefaultDay(shortFriday);
    for (const KPCalendarNode *calendar :
        { derived.get(), static_cast<KPCalendarNode *>(project.get()) })
        EXPECT_EQ(calendar->finishDate(monday, hours(400), false), at(2024, 7, 29, 12));

    // A quiet edit of a week day's intervals: Fridays off, weeks of 32 hours.
    project->defaultDay(4)->removeWorkingTimeAtIndex(0);
    // Twelve weeks of 32 hours make 384. The 16 hours left fill Monday 2024-08-05 and the Tuesday
    // after it, up to 17:00.
    for (const KPCalendarNode *calendar :
        { derived.get(), static_cast<KPCalendarNode *>(project.get()) })
        EXPECT_EQ(calendar->finishDate(monday, hours(400), false), at(2024, 8, 6, 17));
}

TEST_F(CalendarTest, XMLRoundTrip)
{
    // December goes in before January, so the position check further down holds only if the
    // exceptions are put in date order.
    project->addDay(holiday(at(2024, 12, 25)));
    project->addDay(holiday(at(2024, 1, 1)));
    derived->setDefaultDay(standardDay(5));
    const auto element = derived->XMLElement();
    EXPECT_EQ(element->attributeValue(QStringLiteral("basecalendar.ref")), project->uniqueId());
    // The two holidays belong to the base; the derived calendar refers to the base by id and does
    // not write them as its own.
    EXPECT_FALSE(element->firstElementForName(QStringLiteral("exceptiondays.list")));

    const QString text = project->standaloneCalendarXML()->XMLString();
    EXPECT_LT(
        text.indexOf(QStringLiteral("2024-01-01")), text.indexOf(QStringLiteral("2024-12-25")));
    EXPECT_FALSE(text.contains(QStringLiteral("basecalendar.ref")));
    EXPECT_TRUE(text.contains(QStringLiteral("standalone=\"yes\"")));

    platform::Error error;
    const auto read
        = KPCalendarNode::initWithStandaloneCalendarData(project->standaloneCalendarData(), &error);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->defaultDays().size(), 7);
    EXPECT_EQ(read->defaultDay(5)->workingTimes().size(), 0);
    EXPECT_EQ(read->defaultDay(0)->duration(), 8 * 3600);
    EXPECT_EQ(read->days().size(), 2);
    EXPECT_FALSE(read->isWorkingDay(at(2024, 12, 25)));
}

TEST(CalendarXMLTest, ReadsDamagedInputSafely)
{
    const QByteArray data = R"(<calendar>
        <weekdays.list><weekday/><weekday daytype="42"/></weekdays.list>
        <exceptiondays.list>
          <weekday weekdayxmldate="2024-05-15" daytype="-1"/>
          <weekday weekdayxmldate="2024-05-15" daytype="-1"><workingtimes.list>
            <workingtime starttime="08:00:00" endtime="12:00:00"/>
            <workingtime starttime="14:00:00" endtime="09:00:00"/>
            <workingtime starttime="25:99:00"/>
          </workingtimes.list></weekday>
          <weekday weekdayxmldate="2024-02-30" daytype="-1"/>
        </exceptiondays.list></calendar>)";
    platform::Error error;
    const auto calendar = KPCalendarNode::initWithStandaloneCalendarData(data, &error);
    ASSERT_TRUE(calendar);
    // A week day without a type reads as 0, while the 42, out of range, becomes -1.
    EXPECT_EQ(calendar->defaultDays().at(0)->dayType(), 0);
    EXPECT_EQ(calendar->defaultDays().at(1)->dayType(), -1);
    // Three exception elements leave one day: 15 May occurs twice and 30 February is no date. The
    // four hours checked below stand in the second element for 15 May, so the empty first one does
    // not win.
    ASSERT_EQ(calendar->days().size(), 1);
    // Reversed and unreadable intervals hold no time.
    EXPECT_EQ(calendar->days().first()->duration(), 4 * 3600);
    // A plain sum would count 14:00-09:00 as minus five hours; here it adds nothing.
    EXPECT_EQ(
        calendar->days().first()->workingTime(at(2024, 5, 15, 7), hours(10)).duration(), 4 * 3600);
    // No week day has working time: the arithmetic answers without searching.
    EXPECT_EQ(calendar->finishDate(at(2024, 5, 15, 8), hours(1), false), at(2024, 5, 15, 8));

    // Well-formed XML with another root element is refused with a reason, and empty data is
    // refused as well.
    EXPECT_FALSE(KPCalendarNode::initWithStandaloneCalendarData("<project/>", &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Invalid calendar document."));
    EXPECT_FALSE(KPCalendarNode::initWithStandaloneCalendarData("", &error));
}

TEST(CalendarDefaultsTest, BundledDefaultCalendarIsTheStandardWeek)
{
    const auto calendar = KPCalendarNode::defaultUserCalendar();
    ASSERT_EQ(calendar->defaultDays().size(), 7);
    // Called before the weekly total is read, here and in the next test.
    calendar->updateWorkWeek();
    EXPECT_EQ(calendar->workWeekInSeconds(), 40 * 3600);
    EXPECT_FALSE(calendar->defaultDay(6)->isWorkingDay());
}

// The user's own calendar file comes first; one that cannot be read gives
// the bundled standard week, not a calendar without working time.
TEST(CalendarDefaultsTest, UserCalendarFileFirstAndTheBundledOneWhenItIsDamaged)
{
    const QString path = KPCalendarNode::userCalendarPath();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Truncating keeps the tail of a longer earlier file from staying behind. The file is closed
    // when the lambda returns, before the calendar is read.
    const auto write = [&path](const QByteArray &data) {
        QFile file(path);
        // A failed assertion here leaves just the lambda, not the test around it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    };
    const auto weekSeconds = [] {
        const auto calendar = KPCalendarNode::defaultUserCalendar();
        calendar->updateWorkWeek();
        return calendar->workWeekInSeconds();
    };

    auto fourDays = KPCalendarNode::defaultUserCalendar();
    // This Friday has no intervals, so the week falls from 40 to 32 hours. The bundled week cannot
    // give that figure, which shows that the user's file was read.
    auto friday = std::make_shared<KPWeekDayNode>();
    friday->setDayType(4);
    ASSERT_TRUE(fourDays->setDefaultDay(friday));
    write(fourDays->standaloneCalendarData());
    EXPECT_EQ(weekSeconds(), 32 * 3600);

    // The first text is no XML at all, the second is XML with the wrong root; both have to end at
    // the bundled week.
    for (const QByteArray &damaged :
        { QByteArrayLiteral("\x01\x02 no calendar <<"), QByteArrayLiteral("<project/>") }) {
        write(damaged);
        EXPECT_EQ(weekSeconds(), 40 * 3600) << damaged.constData();
    }
    // The test above expects the bundled week, so the file must not outlast this test.
    QFile::remove(path);
}

} // namespace
