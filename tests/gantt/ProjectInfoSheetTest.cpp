/*
 * Tests how a project's working hours, general settings and dates are edited, from the repair of
 * typed periods up to the task dates that result. Most tests follow one path: choose week days or
 * dates in the picker, call the sheet, which edits those days in its current calendar, then read
 * the outcome from the project. Where task dates matter, the schedule has to be run again before
 * they are read. Week days are numbered from 0 for Monday to 6 for Sunday, and periods count
 * seconds from midnight.
 */
#include "gantt/KPCalendarPicker.h"
#include "gantt/KPProjectInfoManager.h"

#include "dates/QNDateTimeFormatter.h"
#include "scheduling/EngineTestSupport.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using schedulingtest::at;

namespace {

using Period = KPProjectInfoManager::Period;

constexpr qint64 hour = 3600;
constexpr qint64 minute = 60;

// A period that starts before the previous one ends is moved to one minute after that end. In
// "inside", 9:00 to 11:00 becomes 12:01, and since its old end now lies before its start, it ends
// a minute later at 12:02. Near midnight, a previous end of 23:58:30 gives a start of 23:59:30 and
// an end cut to 24:00, while 23:59:30 would give a start of 24:00:30, past the day, so the list is
// refused.
TEST(ProjectInfoPeriodsTest, PeriodsAreSortedAndPushedApartWithinTheDay)
{
    const struct
    {
        const char *name;
        QList<Period> typed;
        // No value means that the list as a whole is refused, as for a period of zero length.
        std::optional<QList<Period>> stored;
    } cases[] = {
        { "sorted", { { 13 * hour, 17 * hour }, { 8 * hour, 12 * hour } },
            QList<Period> { { 8 * hour, 12 * hour }, { 13 * hour, 17 * hour } } },
        { "overlap", { { 8 * hour, 12 * hour }, { 11 * hour, 13 * hour } },
            QList<Period> { { 8 * hour, 12 * hour }, { 12 * hour + minute, 13 * hour } } },
        { "inside", { { 8 * hour, 12 * hour }, { 9 * hour, 11 * hour } },
            QList<Period> {
                { 8 * hour, 12 * hour }, { 12 * hour + minute, 12 * hour + 2 * minute } } },
        { "clamped at midnight",
            { { 22 * hour, 24 * hour - 90 }, { 23 * hour, 23 * hour + 30 * minute } },
            QList<Period> { { 22 * hour, 24 * hour - 90 }, { 24 * hour - 30, 24 * hour } } },
        { "no room before midnight",
            { { 22 * hour, 24 * hour - 30 }, { 23 * hour, 23 * hour + 30 * minute } },
            std::nullopt },
        { "ends past midnight", { { 22 * hour, 25 * hour } },
            QList<Period> { { 22 * hour, 24 * hour } } },
        { "empty period", { { 9 * hour, 9 * hour } }, std::nullopt },
    };
    for (const auto &row : cases)
        EXPECT_EQ(KPProjectInfoManager::repairedPeriods(row.typed), row.stored) << row.name;
}

TEST(CalendarPickerTest, GridStartsOnMondayAndNavigationStaysInTheSchedulersYears)
{
    KPCalendarPicker picker;
    // The grid opens on the user's today, and goes back to it.
    const QDate local = QDate::currentDate();
    const QNDateTime today = QNDateTime::initWithYears(local.year(), local.month(), local.day());
    EXPECT_EQ(picker.currentDate(), today);
    picker.setCurrentDate(at(2024, 5, 15));
    picker.goToday();
    EXPECT_EQ(picker.currentDate(), today);
    picker.setCurrentDate(at(2024, 5, 15));
    // 2024-05-01 is a Wednesday: the grid opens on Monday 29 April.
    EXPECT_EQ(picker.firstShownDate(), at(2024, 4, 29));
    // Row and column count from 0, so this is the last cell of six weeks: 5 * 7 + 6 = 41 days
    // after 29 April.
    EXPECT_EQ(picker.dateAt(5, 6), at(2024, 6, 9));
    // Choosing a week day also selects its dates throughout the grid. May 2024 has five
    // Wednesdays, so the sixth date is 5 June in the last row.
    picker.selectWeekday(2);
    EXPECT_EQ(picker.selectedWeekdays(), QList<int> { 2 });
    EXPECT_EQ(picker.selectedDates().size(), 6);

    // The years run from 1984 to 2049. A step that would leave them returns false and keeps the
    // shown month, while steps across a year's end inside the range still work.
    const struct
    {
        int year, month;
        // A pointer to member lets one loop run all four navigation methods.
        bool (KPCalendarPicker::*step)();
        bool moved;
        int shownYear, shownMonth;
    } cases[] = {
        { 2049, 11, &KPCalendarPicker::goToNextMonth, true, 2049, 12 },
        { 2049, 12, &KPCalendarPicker::goToNextMonth, false, 2049, 12 },
        { 2048, 12, &KPCalendarPicker::goToNextMonth, true, 2049, 1 },
        { 1984, 1, &KPCalendarPicker::goToPreviousMonth, false, 1984, 1 },
        { 1985, 1, &KPCalendarPicker::goToPreviousMonth, true, 1984, 12 },
        { 2049, 3, &KPCalendarPicker::goToNextYear, false, 2049, 3 },
        { 1984, 3, &KPCalendarPicker::goToPreviousYear, false, 1984, 3 },
        { 1985, 3, &KPCalendarPicker::goToPreviousYear, true, 1984, 3 },
    };
    for (const auto &row : cases) {
        picker.setCurrentDate(at(row.year, row.month, 1));
        EXPECT_EQ((picker.*row.step)(), row.moved) << row.year << "-" << row.month;
        EXPECT_EQ(picker.currentYear(), row.shownYear);
        EXPECT_EQ(picker.currentMonth(), row.shownMonth);
    }
}

// Two tasks of two working days each, the second after the first, from
// Monday 2024-03-04 08:00 on the standard week.
class ProjectInfoSheetTest : public schedulingtest::EngineDocumentTest
{
protected:
    QList<KPTaskNode *> t;
    // Built on a raw pointer to the document, so TearDown drops it before the base fixture takes
    // the document down.
    std::unique_ptr<KPProjectInfoManager> sheet;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        t << addTask(QStringLiteral("A"), 2) << addTask(QStringLiteral("B"), 2);
        // B follows A, so on the standard week A fills Monday and Tuesday and B fills Wednesday
        // and Thursday, ending on 7 March at 17:00.
        ASSERT_TRUE(t[1]->addPredecessorTask(t[0]));
        schedule();
        sheet = std::make_unique<KPProjectInfoManager>(document.get());
        ASSERT_EQ(sheet->project(), project.get());
    }
    void TearDown() override
    {
        sheet.reset();
        EngineDocumentTest::TearDown();
    }
    // Lets queued events and short timers started by an edit run before the schedule is computed
    // again; task dates read without this call could still be the old ones.
    void reschedule()
    {
        QCoreApplication::processEvents();
        QTest::qWait(15);
        schedule();
    }
    // Writes the date in the format of the document's own time scale, so that the text handed to
    // the sheet is in a form it can read back, hour included.
    QString dateText(const QNDateTime &date) const
    {
        QNDateTimeFormatter formatter;
        formatter.setFormatType(QNDateTimeFormatter::formatTypeForScale(document->timeScaleType()));
        return formatter.editingStringForObjectValue(QVariant::fromValue(date));
    }
};

TEST_F(ProjectInfoSheetTest, WorkingHoursAndAnExceptionMoveTheSchedule)
{
    ASSERT_EQ(t[1]->endDate(), at(2024, 3, 7, 17));
    // Mornings only on Monday to Friday: each task now takes four days.
    for (int type = 0; type < 5; ++type)
        sheet->picker()->selectWeekday(type);
    // selectWeekday has selected dates in the grid as well. Passing an empty date list keeps the
    // edit on the week days, so it holds for every week and not just as exceptions on the shown
    // dates.
    sheet->picker()->setSelection(sheet->picker()->selectedWeekdays(), {});
    // Index 1 is the afternoon, 13:00 to 17:00, and passing no value removes it.
    ASSERT_TRUE(sheet->setPeriod(1, std::nullopt));
    EXPECT_EQ(sheet->selectedPeriods(), (QList<Period> { { 8 * hour, 12 * hour } }));
    reschedule();
    // Two days are 16 working hours, and at 4 hours a morning they take the four mornings from
    // Monday 4 to Thursday 7 March.
    EXPECT_EQ(t[0]->endDate(), at(2024, 3, 7, 12));

    // A holiday on Tuesday 5 March pushes both tasks a day further.
    sheet->picker()->setSelection({}, { at(2024, 3, 5) });
    ASSERT_TRUE(sheet->clearSelectedWorkingDays());
    EXPECT_FALSE(project->isWorkingDay(at(2024, 3, 5)));
    // 12 March is a Tuesday too: the exception holds for the one date and leaves the week day
    // alone.
    EXPECT_TRUE(project->isWorkingDay(at(2024, 3, 12)));
    reschedule();
    // A now works on the 4th, 6th, 7th and 8th. B starts after the weekend and takes the mornings
    // of the 11th to the 14th.
    EXPECT_EQ(t[0]->endDate(), at(2024, 3, 8, 12));
    EXPECT_EQ(t[1]->endDate(), at(2024, 3, 14, 12));
}

TEST_F(ProjectInfoSheetTest, ResetToDefaultsRestoresWeekDaysAndDropsExceptions)
{
    KPCalendarNode *defaults = sheet->defaultCalendar();
    ASSERT_TRUE(defaults && defaults->defaultDay(5));
    ASSERT_TRUE(sheet->picker()->isDefaultWeekDay(0));
    // Saturday mornings and a holiday on Wednesday 6 March.
    sheet->picker()->setSelection({ 5 }, {});
    ASSERT_TRUE(sheet->setPeriod(0, 9 * hour, 12 * hour));
    sheet->picker()->setSelection({}, { at(2024, 3, 6) });
    ASSERT_TRUE(sheet->clearSelectedWorkingDays());
    EXPECT_FALSE(sheet->picker()->isDefaultWeekDay(5));
    EXPECT_FALSE(sheet->picker()->isDefaultDay(at(2024, 3, 6)));

    // A week day and a date are selected together, so one reset has to handle both kinds.
    sheet->picker()->setSelection({ 5 }, { at(2024, 3, 6) });
    sheet->resetToDefaultsSelectedWorkingDays();
    EXPECT_TRUE(sheet->picker()->isDefaultWeekDay(5));
    EXPECT_EQ(project->defaultDay(5)->workingTimes().size(),
        defaults->defaultDay(5)->workingTimes().size());
    // The exception is removed altogether, not rewritten with the standard hours.
    EXPECT_EQ(project->day(at(2024, 3, 6), true), nullptr);
}

// A work resource's calendar takes its week days from the project's until it
// is given its own; resetting one of its week days resets the project's too.
TEST_F(ProjectInfoSheetTest, ResourceCalendarsGetTheirOwnWeekDays)
{
    auto *painter = qobject_cast<KPTaskResourceNode *>(
        document->addTaskResourceForName(QStringLiteral("Painter")));
    ASSERT_TRUE(painter);
    painter->setType(KPTaskResourceNode::TypeWork);
    KPCalendarNode *own = project->taskCalendarForResource(painter, true);
    ASSERT_TRUE(own);
    // Index 0 is the project's calendar and index 1 the painter's.
    ASSERT_EQ(sheet->calendarList().size(), 2);
    sheet->setCurrentCalendar(1);
    ASSERT_EQ(sheet->selectedCalendar(), own);
    sheet->picker()->setSelection({ 0 }, {});
    // Read while the painter's calendar is selected but has no Monday of its own, so these are the
    // project's hours.
    const QList<Period> projectMonday = sheet->selectedPeriods();
    ASSERT_EQ(projectMonday, (QList<Period> { { 8 * hour, 12 * hour }, { 13 * hour, 17 * hour } }));

    ASSERT_TRUE(sheet->setPeriod(0, 9 * hour, 12 * hour));
    // defaultDay(0) also answers with an inherited day, so its result alone proves nothing.
    // Finding the same object among the calendar's own days shows that the edit gave it a Monday
    // of its own.
    const auto ownDays = own->defaultDays();
    EXPECT_TRUE(std::any_of(ownDays.begin(), ownDays.end(),
        [own](const auto &day) { return day.get() == own->defaultDay(0); }));
    EXPECT_EQ(sheet->selectedPeriods(),
        (QList<Period> { { 9 * hour, 12 * hour }, { 13 * hour, 17 * hour } }));
    sheet->setCurrentCalendar(0);
    sheet->picker()->setSelection({ 0 }, {});
    // The painter's edit must not reach the Monday it was inherited from.
    EXPECT_EQ(sheet->selectedPeriods(), projectMonday);

    // Shorten the project's Monday, then reset the resource's: both follow
    // the default calendar again.
    ASSERT_TRUE(sheet->setPeriod(0, 10 * hour, 11 * hour));
    sheet->setCurrentCalendar(1);
    sheet->picker()->setSelection({ 0 }, {});
    sheet->resetToDefaultsSelectedWorkingDays();
    const auto defaultMonday = sheet->defaultCalendar()->defaultDay(0)->workingTimes().size();
    EXPECT_EQ(own->defaultDay(0)->workingTimes().size(), defaultMonday);
    EXPECT_EQ(project->defaultDay(0)->workingTimes().size(), defaultMonday);

    // The resource goes (as from the sheet's own resource tab): its calendar
    // goes with it, and an edit meant for it changes no other calendar.
    document->removeTaskResources({ document->taskResources().first() });
    ASSERT_TRUE(project->calendars().isEmpty());
    // The sheet was still set to the painter's calendar. With that gone it has no current
    // calendar, rather than falling back to the project's, and so the edit below is refused.
    EXPECT_EQ(sheet->selectedCalendar(), nullptr);
    sheet->picker()->setSelection({ 0 }, {});
    EXPECT_FALSE(sheet->setPeriod(0, 9 * hour, 10 * hour));
    EXPECT_EQ(project->defaultDay(0)->workingTimes().size(), defaultMonday);
}

TEST_F(ProjectInfoSheetTest, TheLastWorkingWeekDayStays)
{
    for (int type = 0; type < 7; ++type)
        sheet->picker()->selectWeekday(type);
    // Clearing all seven days would leave a week without working time, so the call fails with a
    // message and Monday stays a working day. The selection is emptied even so.
    EXPECT_FALSE(sheet->clearSelectedWorkingDays());
    EXPECT_FALSE(sheet->errorMessage().isEmpty());
    EXPECT_TRUE(project->defaultDay(0)->isWorkingDay());
    EXPECT_TRUE(sheet->picker()->selectedWeekdays().isEmpty());
}

TEST_F(ProjectInfoSheetTest, GeneralSettingsRoundToWholeMinutes)
{
    // Hours are stored as whole minutes: 7.5 * 60 = 450, and 7.49 * 60 = 449.4 becomes 449.
    sheet->setHoursPerDay(7.5);
    EXPECT_EQ(project->workingTimePerDay(), 450);
    sheet->setHoursPerDay(7.49);
    EXPECT_EQ(project->workingTimePerDay(), 449);
    sheet->setHoursPerWeek(37.5);
    EXPECT_EQ(project->workingTimePerWeek(), 2250);

    // Scheduling from the finish keeps the later of the project finish and
    // the latest task end.
    project->setProjectFinishDate(at(2024, 3, 6, 17));
    // The finish set above, 6 March, is earlier than B's end on 7 March at 17:00, so B's end is
    // kept.
    sheet->setScheduleFromStart(false);
    EXPECT_FALSE(project->scheduleFromStart());
    EXPECT_EQ(project->projectFinishDate(), t[1]->endDate());
}

TEST_F(ProjectInfoSheetTest, DatesTheSchedulerCannotHoldAreRefused)
{
    ASSERT_TRUE(sheet->setBeginDateText(dateText(at(2024, 3, 11, 8))));
    EXPECT_EQ(project->projectStartDate(), at(2024, 3, 11, 8));
    // One date on either side of the years 1984 to 2049. Start and finish are read afresh in each
    // round, so a refused call that still changed one of them would show.
    for (const QNDateTime &date : { at(1983, 12, 31, 8), at(2050, 1, 3, 8) }) {
        const auto start = project->projectStartDate();
        const auto finish = project->projectFinishDate();
        EXPECT_FALSE(sheet->setBeginDateText(dateText(date))) << date.description().toStdString();
        EXPECT_FALSE(sheet->errorMessage().isEmpty());
        EXPECT_FALSE(sheet->setEndDateText(dateText(date)));
        // Dates the picker hands over are held to the same years.
        EXPECT_FALSE(sheet->setBeginDate(date));
        EXPECT_FALSE(sheet->setEndDate(date));
        EXPECT_EQ(project->projectStartDate(), start);
        EXPECT_EQ(project->projectFinishDate(), finish);
    }
    // Text that is no date at all is refused with a message as well.
    EXPECT_FALSE(sheet->setBeginDateText(QStringLiteral("no date")));
    EXPECT_FALSE(sheet->errorMessage().isEmpty());
}

TEST_F(ProjectInfoSheetTest, SaveAsDefaultReplacesTheUserFileSafely)
{
    // The path is passed in, so the test writes to a temporary folder that is deleted when this
    // object goes out of scope.
    QTemporaryDir home;
    // The folder does not exist yet: it is made.
    const QString path = home.filePath(QStringLiteral("Zentaly/userCalendar.xml"));
    sheet->picker()->setSelection({ 6 }, {});
    ASSERT_TRUE(sheet->setPeriod(0, 9 * hour, 11 * hour));
    ASSERT_TRUE(sheet->saveAsDefault(path)) << sheet->errorMessage().toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The Sunday hours set above are part of the project's calendar data, so the file has to hold
    // the edited calendar byte for byte.
    EXPECT_EQ(written.readAll(), project->standaloneCalendarData());

    // A folder that cannot be made is reported.
    QFile blocker(home.filePath(QStringLiteral("file")));
    // A plain file now takes the name that the folder would need, so making the folder has to
    // fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(sheet->saveAsDefault(home.filePath(QStringLiteral("file/userCalendar.xml"))));
    EXPECT_FALSE(sheet->errorMessage().isEmpty());
}

} // namespace
