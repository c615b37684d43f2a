// The engine's date and span values, its calendar and project mirrors, the
// observers that mark them dirty, and the time types that start new records.
#include "EngineTestSupport.h"

#include "scheduling/engine/CCalendar.h"
#include "scheduling/engine/CProjectBase.h"
#include "scheduling/engine/CTimeTask.h"
#include "scheduling/engine/CTimeType.h"

#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

// The value is 724275 days of 86400 seconds, the length of the Gregorian calendar from 1 January
// of year 1 to 1 January 1984, so second 0 is the start of year 1.
constexpr double firstTaskDate = 62577360000.0; // 1984-01-01 00:00:00
// This is 24107 days, or 66 years with 17 leap days (1984 to 2048). Added to the first date it
// gives the first second after the valid range.
constexpr double taskDateRange = 2082844800.0;

TEST(EngineDateValueTest, OnlyDatesOfTheYears1984To2049AreValid)
{
    // The range is half open, and the cases stand on both sides of each end: the first second is
    // valid and the one before it is not, the last second of 2049 is valid and the one after it is
    // not. Zero and a negative date lie below the range.
    const struct
    {
        double seconds;
        bool valid;
    } cases[] = {
        { firstTaskDate, true },
        { firstTaskDate - 1, false },
        { firstTaskDate + taskDateRange - 1, true },
        { firstTaskDate + taskDateRange, false }, // 2050-01-01 00:00:00
        { 0, false },
        { -firstTaskDate, false },
    };
    for (const auto &c : cases) {
        // The member and the static form must give the same verdict, so each case asks both. The
        // cast to qint64 prints a failing case as a whole number.
        EXPECT_EQ(CTimeTask(c.seconds).IsValid(), c.valid) << qint64(c.seconds);
        EXPECT_EQ(CTimeTask::IsValid(c.seconds), c.valid) << qint64(c.seconds);
    }
    // A date outside the valid range can still be taken apart into its year.
    EXPECT_EQ(CTimeTask(firstTaskDate + taskDateRange).GetYear(), 2050);
}

TEST(EngineDateValueTest, FractionalSecondsAreCutTowardZero)
{
    EXPECT_EQ(CTimeTask(firstTaskDate + 0.9).GetTime(), firstTaskDate);
    // The cut goes toward zero and not down: -1.7 becomes -1, where std::floor would give -2.
    EXPECT_EQ(CTimeTask(-1.7).GetTime(), -1);
    // 13:30:00 plus 59.99 seconds is cut to 13:30:59; rounding would carry it into 13:31:00.
    const CTimeTask date(seconds(at(2024, 3, 5, 13, 30)) + 59.99);
    EXPECT_EQ(date.GetTime(), seconds(at(2024, 3, 5, 13, 30, 59)));
    EXPECT_EQ(date.GetYear(), 2024);
    EXPECT_EQ(date.GetMonth(), 3);
    EXPECT_EQ(date.GetDayOfMonth(), 5);
    EXPECT_EQ(date.GetTotalDays(), std::floor(date.GetTime() / 86400));
    EXPECT_EQ(CTimeTask().GetTime(), 0);
}

TEST(EngineDateValueTest, CopiesAreIndependentAndSharingIsByConstruction)
{
    auto shared = std::make_shared<QNDateTime>(at(2024, 3, 4, 8));
    CTimeTask original(shared);
    CTimeTask copied(original);
    CTimeTask assigned;
    assigned = original;
    const CTimeTask &same = original;
    // Assigning a value to itself must not detach it from the shared date, or the move to 9:00
    // that follows would no longer reach it.
    original = same;
    *shared = at(2024, 3, 4, 9);
    // The value made from the date shares it; its copies do not.
    EXPECT_EQ(original.GetTime(), seconds(at(2024, 3, 4, 9)));
    EXPECT_EQ(copied.GetTime(), seconds(at(2024, 3, 4, 8)));
    EXPECT_EQ(assigned.GetTime(), seconds(at(2024, 3, 4, 8)));
    // Comparing addresses proves that the value refers to the very date object it was made from,
    // not to an equal one.
    EXPECT_EQ(&original.GetDateTime(), shared.get());
}

TEST(EngineDateValueTest, SpansAddInPlaceAndCopiesAreIndependent)
{
    EXPECT_EQ(CTimeSpanTask().GetSpan(), 0);
    // Unlike a date, a span keeps its fraction of a second.
    EXPECT_EQ(CTimeSpanTask(90.5).GetSpan(), 90.5);
    EXPECT_EQ(
        CTimeSpanTask(1, 2, 3, 4).GetSpan(), QNTimeSpanTask::initWithDays(1, 2, 3, 4).duration());
    // Parts of mixed sign must combine just as initWithDays combines them, so the expected value
    // is taken from there and not worked out by hand.
    EXPECT_EQ(CTimeSpanTask(-1, 0, 30, 0).GetSpan(),
        QNTimeSpanTask::initWithDays(-1, 0, 30, 0).duration());

    auto shared = std::make_shared<QNTimeSpanTask>(QNTimeSpanTask::initWithDuration(60));
    CTimeSpanTask span(shared);
    // The copy is taken before the addition and must keep 60 while the shared span goes from 60 to
    // 90.
    const CTimeSpanTask before(span);
    span += CTimeSpanTask(30);
    EXPECT_EQ(shared->duration(), 90);
    // The pointer is still the same one, so the addition wrote into the shared span and did not
    // put a new one in its place.
    EXPECT_EQ(span.getQNTimeSpanTask(), shared);
    EXPECT_EQ(before.GetSpan(), 60);
}

// The engine document over the test document, counting what it tells its updater.
class EngineCalendarTest : public EngineDocumentTest
{
protected:
    CountingUpdater updater;
    // This is a reference to the updater's counter, so setting it to 0 in a test resets the
    // counter itself.
    int &changes = updater.told;
    std::unique_ptr<CKpBaseDocument> mirror;

    // The base class goes first because the mirror is built over its document. Whatever building
    // the mirror told the updater is then cleared, so a test counts from 0.
    void SetUp() override
    {
        EngineDocumentTest::SetUp();
        mirror = std::make_unique<CKpBaseDocument>(document.get(), &updater);
        changes = 0;
    }
    void TearDown() override
    {
        // The mirror works on the bare pointer of the document, so it has to go before the base
        // class takes the document down.
        mirror.reset();
        EngineDocumentTest::TearDown();
    }
};

TEST_F(EngineCalendarTest, DayMirrorsAreKeptPerDayNode)
{
    // 4, 11 and 18 March 2024 are all Mondays; only the 18th gets an exception day.
    project->addDay(holiday(at(2024, 3, 18)));
    CProjectBase *calendar = mirror->project();
    ASSERT_NE(calendar, nullptr);
    CWeekDay *monday = calendar->GetDay(CTimeTask(seconds(at(2024, 3, 4, 10))), false);
    ASSERT_NE(monday, nullptr);
    // Another Monday at another hour gives the same pointer: the lookup goes by the day node that
    // governs the date, not by the date.
    EXPECT_EQ(calendar->GetDay(CTimeTask(seconds(at(2024, 3, 11, 15))), false), monday);
    EXPECT_TRUE(monday->IsWorkingDay());
    // The finish carries a date part as well, so the remainder by 86400 leaves the time of day: 17
    // * 3600 = 61200 seconds.
    EXPECT_EQ(std::fmod(monday->GetEndWorkingTime().GetTime(), 86400), 17 * 3600);
    EXPECT_EQ(monday->GetOwner(), calendar);
    // The exception day of a Monday is another day node, so another mirror.
    CWeekDay *holidayMirror = calendar->GetDay(CTimeTask(seconds(at(2024, 3, 18))), false);
    ASSERT_NE(holidayMirror, nullptr);
    EXPECT_NE(holidayMirror, monday);
    EXPECT_FALSE(holidayMirror->IsWorkingDay());
    // A day without work has no finish, and the answer is then 0.
    EXPECT_EQ(holidayMirror->GetEndWorkingTime().GetTime(), 0);
    // With true as second argument just exception days count, so an ordinary Monday gives null and
    // not the weekday's mirror.
    EXPECT_EQ(calendar->GetDay(CTimeTask(seconds(at(2024, 3, 11))), true), nullptr);
}

TEST_F(EngineCalendarTest, ValueQuestionsAgreeWithTheSecondsOnes)
{
    // The holiday falls on the Tuesday, inside the span, so each answer has to step over it.
    project->addDay(holiday(at(2024, 3, 5)));
    const CProjectBase &calendar = *mirror->project();
    const double monday = seconds(at(2024, 3, 4, 8));
    const double span = 2 * workingDay;
    // Two working days from Monday 8:00 use up Monday, skip the Tuesday holiday and end on
    // Wednesday at 17:00. The form that takes seconds must agree, and GetStartDate must lead from
    // that finish back to Monday 8:00.
    EXPECT_EQ(calendar.GetFinishDate(monday, CTimeSpanTask(span), false).GetTime(),
        seconds(at(2024, 3, 6, 17)));
    EXPECT_EQ(calendar.GetFinishDate(monday, span, false), seconds(at(2024, 3, 6, 17)));
    EXPECT_EQ(
        calendar.GetStartDate(seconds(at(2024, 3, 6, 17)), CTimeSpanTask(span), false).GetTime(),
        monday);
    // With true the span is plain elapsed time: it is added to the start and neither nights nor
    // the holiday are skipped.
    EXPECT_EQ(calendar.GetFinishDate(monday, CTimeSpanTask(span), true).GetTime(), monday + span);
    // The seconds form returns an optional. The fallback of -1 makes an empty answer stand out
    // from a real working time, which cannot be negative.
    EXPECT_EQ(calendar.GetWorkingTime(CTimeTask(monday), CTimeSpanTask(3 * 86400)).GetSpan(),
        calendar.GetWorkingTime(monday, 3 * 86400).value_or(-1));
    // The day after Monday is the holiday, so the next working day is Wednesday, given at its
    // start of work, 8:00.
    EXPECT_EQ(
        calendar.GetNextWorkingDay(CTimeTask(monday), false, CCalendar::StartOfWork).GetTime(),
        seconds(at(2024, 3, 6, 8)));
}

TEST_F(EngineCalendarTest, ProjectSettingsAndDates)
{
    CProjectBase &calendar = *mirror->project();
    EXPECT_EQ(calendar.GetProjectStartDate().GetTime(), seconds(at(2024, 3, 4, 8)));
    EXPECT_EQ(calendar.GetProjectFinishDate().GetTime(), seconds(at(2024, 3, 15, 17)));
    EXPECT_TRUE(calendar.ScheduleFromStart());
    project->setDefaultDurationFormat(5);
    // A summary format of 21 is answered with the ordinary duration format, 5 in this test, while
    // 7 is returned as it is.
    for (const auto &[summary, expected] : { std::pair { 21, 5 }, std::pair { 7, 7 } }) {
        project->setDefaultSummaryDurationFormat(summary);
        EXPECT_EQ(calendar.GetDefaultSummaryDurationFormat(), expected) << summary;
    }
    // The start moves to the default start time; a finish at any time of a
    // day is stored as that day's default finish time.
    calendar.SetProjectStartDate(CTimeTask(seconds(at(2024, 3, 5, 11))));
    EXPECT_EQ(project->projectStartDate(), at(2024, 3, 5, 8));
    // One finish already lies at 17:00 and must stay there; the other, at 10:00 on the 21st, must
    // move to 17:00 of the same day.
    for (const QNDateTime &finish : { at(2024, 3, 20, 17), at(2024, 3, 21, 10) }) {
        calendar.SetProjectFinishDate(CTimeTask(seconds(finish)));
        EXPECT_EQ(
            project->projectFinishDate(), at(finish.year(), finish.month(), finish.day(), 17));
    }
    // The mirror's own writes are not changes for the scheduler.
    EXPECT_EQ(changes, 0);
}

TEST_F(EngineCalendarTest, ProjectChangesMarkTheMirrorDirtyByKey)
{
    KPEngineObservers observers;
    const auto wrapper = KPPNNotifyWrapper::initWithProject(mirror->project(), observers);
    // Hands one key straight to the wrapper without changing the project, and reports whether the
    // updater was told. The counter is cleared first so that an earlier key cannot answer for this
    // one.
    const auto heard = [&](const QString &key) {
        changes = 0;
        wrapper->notifiedOfProjectNode(project.get(), key);
        return changes > 0;
    };
    for (const char *key : { "defaultFinishTime", "projectStartDate", "projectFinishDate",
             "workingTimePerDay", "workingTimePerWeek", "workingDaysPerMonth", "weekStartDay",
             "scheduleFromStart", "exceptionDays", "defaultDays", "calendars" })
        EXPECT_TRUE(heard(QString::fromUtf8(key))) << key;
    // The default start time marks nothing, although the default finish time does.
    for (const char *key : { "showCriticalPath", "defaultStartTime", "name" })
        EXPECT_FALSE(heard(QString::fromUtf8(key))) << key;
    wrapper->destroy();
    // destroy has to take the wrapper's entries out of the registry, or the registry would go on
    // holding an observer that is done.
    EXPECT_EQ(observers.count(), 0u);

    // Through the model: the schedule's settings reach the engine, others do not.
    changes = 0;
    // The flag is flipped, not set to a fixed value, so this is a real change whatever the project
    // started with. The local wrapper is gone by now, so a notice can arrive only through the
    // engine document's own observers.
    project->setShowCriticalPath(!project->showCriticalPath());
    EXPECT_EQ(changes, 0);
    // Picks a day that differs from the current one: 1 becomes 2, and any other day becomes 1.
    project->setWeekStartDay(project->weekStartDay() == 1 ? 2 : 1);
    EXPECT_GT(changes, 0);
    changes = 0;
    project->setScheduleFromStart(false);
    EXPECT_GT(changes, 0);
}

TEST_F(EngineCalendarTest, CalendarChangesMarkTheMirrorDirtyByKey)
{
    auto resourceCalendar = std::make_shared<KPCalendarNode>();
    CCalendar calendar(resourceCalendar.get(), nullptr);
    // This calendar is built by hand without an owner, so it is tied to the engine document
    // explicitly; the updater that counts belongs to that document.
    calendar.SetPOM(mirror.get());
    CCalendarPrivateProxy proxy { &calendar };
    KPEngineObservers observers;
    const auto wrapper = KPCNotifyWrapper::initWithProxy(&proxy, observers, resourceCalendar.get());
    for (const auto &[key, dirty] : { std::pair { "defaultDays", true },
             std::pair { "exceptionDays", true }, std::pair { "baseCalendar", false } }) {
        changes = 0;
        wrapper->notifiedOfCalendarNode(resourceCalendar.get(), QString::fromUtf8(key));
        EXPECT_EQ(changes > 0, dirty) << key;
    }
    // release does for this wrapper what destroy does for the project's: it leaves no entry in the
    // registry.
    wrapper->release();
    EXPECT_EQ(observers.count(), 0u);
}

TEST_F(EngineCalendarTest, LateNoticesAreLoggedAndDropped)
{
    KPEngineObservers observers;
    const auto projectWrapper = KPPNNotifyWrapper::initWithProject(mirror->project(), observers);
    // With no calendar behind the proxy, a notice that was passed on would have nothing to land
    // on.
    CCalendarPrivateProxy proxy { nullptr };
    const auto calendarWrapper = KPCNotifyWrapper::initWithProxy(&proxy, observers, project.get());
    projectWrapper->destroy();
    calendarWrapper->release();
    changes = 0;
    // The capture starts after both wrappers are shut down, so the list holds just the warnings of
    // the two late notices, in the order they were sent.
    const WarningCapture capture;
    projectWrapper->notifiedOfProjectNode(project.get(), QStringLiteral("weekStartDay"));
    calendarWrapper->notifiedOfCalendarNode(project.get(), QStringLiteral("defaultDays"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(WarningCapture::lines(),
        QStringList(
            { QStringLiteral("[KPPNNotifyWrapper -notifiedOfProjectNode]: notified deleted object"),
                QStringLiteral(
                    "[KPCNotifyWrapper -notifiedOfCalendarNode]: notified deleted object") }));
}

TEST_F(EngineCalendarTest, AWorkWeekChangeAsksForAnotherRun)
{
    CProjectBase &calendar = *mirror->project();
    mirror->UpdateTaskDependencies();
    // The dependency update must clear the need for a run first; otherwise the check after
    // SetPmDirty would prove nothing.
    ASSERT_FALSE(mirror->NeedUpdate());
    changes = 0;
    calendar.SetPmDirty();
    EXPECT_TRUE(mirror->NeedUpdate());
    // Marking the calendar also leaves the project's work week at 0 seconds, and it tells the
    // updater exactly once.
    EXPECT_EQ(project->workWeekInSeconds(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(EngineCalendarTest, TimeTypesStartNewRecords)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    schedule();
    CKpBaseDocument *engineDocument = engine->baseDocument();
    auto *type = dynamic_cast<CTimeTypeProjectManagement *>(engineDocument->GetTimeType());
    ASSERT_NE(type, nullptr);
    // The time type is itself the project's calendar object, so GetProject returns the same object
    // under its base class.
    EXPECT_EQ(type->GetProject(), static_cast<CProjectBase *>(type));
    CBaseNode *node = engineDocument->mirrorOf(branches[0].get());
    // GetTimeInfo answers null for the node although its branch has task A, and a null node is
    // refused by CreateTimeInfo with an exception.
    EXPECT_EQ(type->GetTimeInfo(node), nullptr);
    EXPECT_THROW(type->CreateTimeInfo(nullptr), platform::InternalInconsistency);

    // A new record of a project planned from its finish starts as late as possible.
    project->setScheduleFromStart(false);
    CTaskTimeInfo *record = type->CreateTimeInfo(node);
    ASSERT_NE(record, nullptr);
    auto *task = qobject_cast<KPTaskNode *>(branches[0]->taskNode().get());
    ASSERT_NE(task, a);
    // CreateTimeInfo gave the branch a new task in place of A. The fixture's list takes shared
    // ownership of it, so the raw pointer stays valid for the checks that follow.
    tasks.append(std::static_pointer_cast<KPTaskNode>(task->shared_from_this()));
    EXPECT_EQ(engineDocument->recordOf(task), record);
    // The constraint must be set on the record and on the model's task alike.
    EXPECT_EQ(record->m_ConstraintType, CTaskTimeInfo::AsLateAsPossible);
    EXPECT_EQ(task->constraintType(), KPTaskNode::AsLateAsPossible);

    CTimeTypeTaskManagement taskManagement(document.get());
    EXPECT_EQ(taskManagement.GetTimeInfo(node), nullptr);
}

} // namespace
