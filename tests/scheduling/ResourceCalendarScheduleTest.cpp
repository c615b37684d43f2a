// A project planned as a user plans one: ten tasks under a central topic and
// three phases, two people on calendars of their own, links with lags, a
// holiday, a deadline and a start-no-earlier-than constraint. Every date the
// engine writes is held against a plain walk through the working hours of
// the calendars the task works by, day by day.
#include "EngineTestSupport.h"

#include "dates/DateArithmetic.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

using namespace schedulingtest;

namespace {
namespace resourcecalendarwalk {

    constexpr qint64 oneDay = datearithmetic::secondsPerDay;
    constexpr int searchDays = 400;

    // Working hours of one day as [from, to) in seconds of the day.
    using Day = std::vector<std::pair<qint64, qint64>>;

    Day hours(std::initializer_list<std::pair<int, int>> spans)
    {
        Day day;
        for (const auto &[from, to] : spans)
            day.emplace_back(from * 3600, to * 3600);
        return day;
    }

    // A calendar as plain data: week days Monday first, a day left out takes
    // the base calendar's; exceptions by day number, the own before the base's.
    struct Calendar
    {
        std::array<std::optional<Day>, 7> week;
        std::map<qint64, Day> exceptions;
        const Calendar *base = nullptr;

        const Day &day(qint64 number) const
        {
            for (const Calendar *calendar = this; calendar; calendar = calendar->base) {
                if (const auto found = calendar->exceptions.find(number);
                    found != calendar->exceptions.end())
                    return found->second;
            }
            // 0001-01-01, day number 0, is a Monday.
            const auto weekday = std::size_t(number % 7);
            const Calendar *calendar = this;
            while (!calendar->week[weekday] && calendar->base)
                calendar = calendar->base;
            static const Day none;
            return calendar->week[weekday] ? *calendar->week[weekday] : none;
        }

        // The first working moment at or after t.
        qint64 firstWorking(qint64 t) const
        {
            for (qint64 number = t / oneDay; number < t / oneDay + searchDays; ++number) {
                for (const auto &[from, to] : day(number)) {
                    if (number * oneDay + to > t)
                        return std::max(t, number * oneDay + from);
                }
            }
            ADD_FAILURE() << "no working time";
            return t;
        }

        // Where work seconds of work from t end (forwards) or begin (backwards).
        qint64 walk(qint64 t, qint64 work, bool forwards) const
        {
            if (work == 0)
                return t;
            for (int step = 0; step < searchDays; ++step) {
                const qint64 number = t / oneDay + (forwards ? step : -step);
                Day intervals = day(number);
                if (!forwards)
                    std::reverse(intervals.begin(), intervals.end());
                for (const auto &[from, to] : intervals) {
                    const qint64 dayFrom = number * oneDay + from;
                    const qint64 dayTo = number * oneDay + to;
                    const qint64 start = forwards ? std::max(dayFrom, t) : dayFrom;
                    const qint64 end = forwards ? dayTo : std::min(dayTo, t);
                    if (end <= start)
                        continue;
                    const qint64 take = std::min(end - start, work);
                    work -= take;
                    if (work == 0)
                        return forwards ? start + take : end - take;
                }
            }
            ADD_FAILURE() << "the work never ends";
            return t;
        }

        // The working seconds between two moments.
        qint64 between(qint64 from, qint64 to) const
        {
            qint64 total = 0;
            for (qint64 number = from / oneDay; number <= to / oneDay; ++number) {
                for (const auto &[start, end] : day(number))
                    total += std::max<qint64>(0,
                        std::min(to, number * oneDay + end) - std::max(from, number * oneDay + start));
            }
            return total;
        }
    };

    qint64 secondsAt(int day, int hour, int minute = 0)
    {
        return at(2027, 1, day, hour, minute).baseSeconds();
    }

    QNDateTime dateAt(qint64 seconds)
    {
        return QNDateTime::dateTimeWithBaseSeconds(seconds);
    }

    std::shared_ptr<KPWeekDayNode> weekDay(int type, const Day &intervals)
    {
        auto day = std::make_shared<KPWeekDayNode>();
        day->setDayType(type);
        for (const auto &[from, to] : intervals)
            EXPECT_TRUE(day->addWorkingTimeStart(dateAt(from), dateAt(to)));
        return day;
    }

    struct Link
    {
        int predecessor; // index into the table
        qint32 type;
        double lagDays;
    };

    struct Task
    {
        const char *title;
        int parent; // index into the table, -1 for the central topic
        double days; // -1: a summary
        std::vector<int> people; // 0 Ann, 1 Bob
        std::vector<Link> links;
        std::optional<qint64> startNoEarlierThan;
        bool asLateAsPossible = false;
    };

} // namespace resourcecalendarwalk
} // namespace

using namespace resourcecalendarwalk;

// The project works Monday to Friday, 08:00-12:00 and 13:00-17:00, and not on
// Wednesday 13 January. Ann never works on Mondays and Fridays; Bob works
// only 10:00-15:00 on Tuesdays, not on Fridays, and on Saturday mornings.
class ResourceCalendarScheduleTest : public EngineDocumentTest
{
protected:
    static constexpr auto FS = KPTaskRelationNode::FinishToStart;
    static constexpr auto SS = KPTaskRelationNode::StartToStart;
    static constexpr auto FF = KPTaskRelationNode::FinishToFinish;

    Calendar standard;
    Calendar ann { {}, {}, &standard };
    Calendar bob { {}, {}, &standard };
    const Calendar *people[2] = { &ann, &bob };

    // Cabling, Ann's, follows the start of Frame by two days, which end on a
    // Friday evening; Tidy, hers too, waits as late as it may, and Clean-up
    // makes the project end on a Friday.
    const std::vector<Task> table = {
        /* 0 */ { "House", -1, -1, {}, {}, {} },
        /* 1 */ { "Design", 0, -1, {}, {}, {} },
        /* 2 */ { "Brief", 1, 1, {}, {}, {} },
        /* 3 */ { "Sketch", 1, 2, { 1 }, { { 2, SS, 1 } }, {} },
        /* 4 */ { "Site", 0, -1, {}, {}, {} },
        /* 5 */ { "Survey", 4, 3, { 0 }, {}, {} },
        /* 6 */ { "Build", 0, -1, {}, {}, {} },
        /* 7 */ { "Frame", 6, 4, {}, { { 5, FS, 2 } }, {} },
        /* 8 */ { "Wiring", 6, 2, { 0 }, { { 3, FS, 0 } }, {} },
        /* 9 */ { "Paint", 6, 1, { 1 }, { { 7, FS, 0 } }, secondsAt(20, 8) },
        /* 10 */ { "Inspect", 6, 1, { 0, 1 }, { { 9, FS, 1 } }, {} },
        /* 11 */ { "Handover", 0, 0, {}, { { 10, FS, 0 } }, {} },
        /* 12 */ { "Docs", 0, 1, { 0 }, { { 3, FF, 0 } }, {} },
        /* 13 */ { "Sign-off", 0, 1, {}, { { 11, FS, 0 } }, {} },
        /* 14 */ { "Cabling", 6, 4, { 0 }, { { 7, SS, 2 } }, {} },
        /* 15 */ { "Clean-up", 0, 2, {}, { { 13, FS, 0 } }, {} },
        /* 16 */ { "Tidy", 0, 1, { 0 }, {}, {}, true },
    };
    std::vector<KPTaskNode *> planned;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        for (int weekday = 0; weekday < 7; ++weekday)
            standard.week[std::size_t(weekday)]
                = weekday < 5 ? hours({ { 8, 12 }, { 13, 17 } }) : Day();
        standard.exceptions[secondsAt(13, 0) / oneDay] = Day();
        ann.week[0] = ann.week[4] = Day();
        bob.week[1] = hours({ { 10, 15 } });
        bob.week[4] = Day();
        bob.week[5] = hours({ { 8, 12 } });
    }
    void TearDown() override
    {
        document->setTaskResources({});
        EngineDocumentTest::TearDown();
    }

    // The document: the project calendar, Ann's and Bob's, the tasks; then
    // the engine schedules it, from the start or, switched over once the
    // tasks are planned, from the finish.
    void plan(std::optional<QNDateTime> finish = {})
    {
        project->setProjectStartDate(at(2027, 1, 4, 8));
        project->addDay(holiday(at(2027, 1, 13)));
        auto ann_ = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
        auto bob_ = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Bob"));
        const std::shared_ptr<KPTaskResourceNode> resources[] = { ann_, bob_ };
        for (const auto &resource : resources) {
            resource->setType(KPTaskResourceNode::TypeWork);
            document->addTaskResource(resource);
        }
        project->evaluateCalendars();
        for (std::size_t person = 0; person < 2; ++person) {
            KPCalendarNode *calendar = resources[person]->calendar();
            ASSERT_TRUE(calendar && calendar != project.get());
            for (int weekday = 0; weekday < 7; ++weekday) {
                if (const auto &own = people[person]->week[std::size_t(weekday)])
                    calendar->setDefaultDay(weekDay(weekday, *own));
            }
        }
        for (const Task &row : table) {
            KPTaskNode *task = addTask(QString::fromLatin1(row.title), 0,
                row.parent < 0 ? nullptr : planned[std::size_t(row.parent)]);
            planned.push_back(task);
            QList<KPNode *> assigned;
            for (int person : row.people)
                assigned << resources[person].get();
            if (!assigned.isEmpty())
                task->parentBranch()->setTaskReferencesForResources(assigned);
            // Typed once the people are on the task, the duration is each one's work.
            if (row.days > 0)
                task->setDuration(QNTimeSpanTask::initWithDuration(row.days * workingDay));
            for (const Link &l : row.links)
                link(planned[std::size_t(l.predecessor)], task, l.type, l.lagDays * workingDay);
            if (row.startNoEarlierThan) {
                task->setConstraintType(KPTaskNode::StartNoEarlierThan);
                task->setConstraintDate(dateAt(*row.startNoEarlierThan));
            }
            if (row.asLateAsPossible)
                task->setConstraintType(KPTaskNode::AsLateAsPossible);
        }
        planned[13]->setDeadline(at(2027, 1, 28, 17));
        if (finish) {
            project->setScheduleFromStart(false);
            project->setProjectFinishDate(*finish);
        }
        schedule();
    }

    // The calendars a row works by: its people's, the project's without any.
    std::vector<const Calendar *> calendarsOf(const Task &row) const
    {
        std::vector<const Calendar *> calendars;
        for (int person : row.people)
            calendars.push_back(people[person]);
        if (calendars.empty())
            calendars.push_back(&standard);
        return calendars;
    }

    // A link's lag counts the project's working time.
    qint64 lagged(qint64 date, double days) const
    {
        return standard.walk(date, qint64(days * workingDay), true);
    }

    qint64 seconds(const std::optional<QNDateTime> &date) const
    {
        return date ? date->baseSeconds() : 0;
    }
};

TEST_F(ResourceCalendarScheduleTest, EveryDateIsTheWalkOfItsCalendars)
{
    ASSERT_NO_FATAL_FAILURE(plan());

    // The walk: each task in table order (every link points back), starting
    // where its links allow (the project start without any) at the first
    // working moment of any of its people, or of the project without people,
    // and ending when the last of them has done the task's work. A task as
    // late as possible ends, as late as its people may, by the schedule's end.
    std::vector<qint64> start(table.size()), finish(table.size());
    const qint64 projectStart = secondsAt(4, 8);
    qint64 scheduleFinish = projectStart;
    for (std::size_t index = 0; index < table.size(); ++index) {
        const Task &row = table[index];
        if (row.days < 0 || row.asLateAsPossible)
            continue;
        const std::vector<const Calendar *> calendars = calendarsOf(row);
        const qint64 work = qint64(row.days * workingDay);
        qint64 bound = projectStart;
        std::optional<qint64> finishBound;
        for (const Link &l : row.links) {
            const std::size_t from = std::size_t(l.predecessor);
            if (l.type == FF)
                finishBound = lagged(finish[from], l.lagDays);
            else
                bound = std::max(bound, lagged(l.type == SS ? start[from] : finish[from], l.lagDays));
        }
        if (row.startNoEarlierThan)
            bound = std::max(bound, *row.startNoEarlierThan);
        qint64 s = bound;
        if (work > 0) {
            s = std::numeric_limits<qint64>::max();
            for (const Calendar *calendar : calendars)
                s = std::min(s, calendar->firstWorking(bound));
        }
        qint64 f = 0;
        for (const Calendar *calendar : calendars)
            f = std::max(f, calendar->walk(s, work, true));
        if (finishBound && f < *finishBound) {
            f = *finishBound;
            s = std::numeric_limits<qint64>::max();
            for (const Calendar *calendar : calendars)
                s = std::min(s, calendar->walk(f, work, false));
        }
        start[index] = s;
        finish[index] = f;
        scheduleFinish = std::max(scheduleFinish, f);
    }
    for (std::size_t index = 0; index < table.size(); ++index) {
        const Task &row = table[index];
        if (!row.asLateAsPossible)
            continue;
        const qint64 work = qint64(row.days * workingDay);
        qint64 f = 0;
        for (const Calendar *calendar : calendarsOf(row))
            f = std::max(f, calendar->walk(scheduleFinish, 1, false) + 1);
        qint64 s = std::numeric_limits<qint64>::max();
        for (const Calendar *calendar : calendarsOf(row))
            s = std::min(s, calendar->walk(f, work, false));
        start[index] = s;
        finish[index] = f;
    }
    // Summaries span their sub-tasks, later summaries first.
    for (std::size_t index = table.size(); index-- > 0;) {
        if (table[index].days >= 0)
            continue;
        start[index] = std::numeric_limits<qint64>::max();
        finish[index] = 0;
        for (std::size_t sub = 0; sub < table.size(); ++sub) {
            if (table[sub].parent != int(index))
                continue;
            start[index] = std::min(start[index], start[sub]);
            finish[index] = std::max(finish[index], finish[sub]);
        }
    }

    // What the walk gives where a person's days off matter most: Ann's three
    // days of Survey begin on Tuesday, not on the Monday the project starts;
    // Inspect begins with Bob on Saturday and ends with Ann on Tuesday;
    // Cabling begins on the Tuesday after the lag's Friday evening, and Tidy
    // ends on the Thursday before the project's last Friday.
    const struct
    {
        std::size_t row;
        QNDateTime start, finish;
    } expected[] = {
        { 5, at(2027, 1, 5, 8), at(2027, 1, 7, 17) },
        { 10, at(2027, 1, 23, 8), at(2027, 1, 26, 17) },
        { 14, at(2027, 1, 19, 8), at(2027, 1, 26, 17) },
        { 16, at(2027, 1, 28, 8), at(2027, 1, 28, 17) },
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(table[e.row].title);
        EXPECT_EQ(dateAt(start[e.row]), e.start);
        EXPECT_EQ(dateAt(finish[e.row]), e.finish);
    }
    for (std::size_t index = 0; index < table.size(); ++index) {
        SCOPED_TRACE(table[index].title);
        KPTaskNode *task = planned[index];
        ASSERT_TRUE(task->beginDate() && task->endDate() && task->duration());
        EXPECT_EQ(*task->beginDate(), dateAt(start[index]));
        EXPECT_EQ(*task->endDate(), dateAt(finish[index]));
        if (table[index].days < 0)
            EXPECT_EQ(task->duration()->duration(), standard.between(start[index], finish[index]));
        for (const auto &assignment : task->assignments().value_or(KPTaskNode::AssignmentList()))
            EXPECT_EQ(assignment->workDuration(), table[index].days * workingDay);
        // The schedule keeps every link, so none is marked as overridden.
        EXPECT_TRUE(task->isLinksEnforced());
    }
}

// Scheduled from its finish, the same project places its tasks as late as
// the finish allows and moves back those as soon as possible: every task
// still starts when one of its people works, ends where their walk of its
// work ends, and keeps its links and its constraint.
TEST_F(ResourceCalendarScheduleTest, FromItsFinishEveryTaskKeepsToItsPeoplesDays)
{
    ASSERT_NO_FATAL_FAILURE(plan(at(2027, 2, 5, 17)));
    for (std::size_t index = 0; index < table.size(); ++index) {
        const Task &row = table[index];
        const qint64 work = qint64(row.days * workingDay);
        if (row.days <= 0)
            continue;
        SCOPED_TRACE(row.title);
        const qint64 s = seconds(planned[index]->beginDate());
        const qint64 f = seconds(planned[index]->endDate());
        qint64 first = std::numeric_limits<qint64>::max();
        qint64 last = 0;
        for (const Calendar *calendar : calendarsOf(row)) {
            first = std::min(first, calendar->firstWorking(s));
            last = std::max(last, calendar->walk(s, work, true));
        }
        EXPECT_EQ(dateAt(s), dateAt(first));
        EXPECT_EQ(dateAt(f), dateAt(last));
        for (const Link &l : row.links) {
            KPTaskNode &from = *planned[std::size_t(l.predecessor)];
            if (l.type != FF) {
                EXPECT_GE(s,
                    lagged(seconds(l.type == SS ? from.beginDate() : from.endDate()), l.lagDays));
                continue;
            }
            // A finish bound is met by the end of the people's working time
            // before it.
            const qint64 bound = lagged(seconds(from.endDate()), l.lagDays);
            qint64 met = 0;
            for (const Calendar *calendar : calendarsOf(row))
                met = std::max(met, calendar->walk(bound, 1, false) + 1);
            EXPECT_GE(f, met);
        }
        if (row.startNoEarlierThan)
            EXPECT_GE(s, *row.startNoEarlierThan);
    }
    // Cabling follows Frame's start, Friday, by its lag to Monday evening;
    // Tidy stays as late as Ann works before the Friday finish.
    EXPECT_EQ(*planned[14]->beginDate(), at(2027, 1, 26, 8));
    EXPECT_EQ(*planned[14]->endDate(), at(2027, 2, 2, 17));
    EXPECT_EQ(*planned[16]->beginDate(), at(2027, 2, 4, 8));
    EXPECT_EQ(*planned[16]->endDate(), at(2027, 2, 4, 17));
}

// Scheduled from its finish, a task as soon as possible that moves back by
// all of its slack lands where the walk of its people's days starts it
// after its links: Check, a day after Frame's lag and after Order, begins
// with the first of its people to work. Order, Ann's, linked to nothing,
// begins with the project: moved back by Check's shorter slack first, to a
// Friday she does not work, its finish went back past what that slack
// allows, and its own move then took it before the project's start.
TEST_F(ResourceCalendarScheduleTest, FromItsFinishAMoveBackByTheSlackEndsWhereTheLinksAllow)
{
    for (const bool withBob : { false, true }) {
        SCOPED_TRACE(withBob ? "Check by Ann and Bob" : "Check by Ann");
        if (withBob) {
            reset();
            planned.clear();
        }
        ASSERT_NO_FATAL_FAILURE(plan(at(2027, 2, 5, 17)));
        KPNode *annNode = document->taskResources()[0].get();
        KPNode *bobNode = document->taskResources()[1].get();
        const auto add = [&](const char *title, QList<KPNode *> people, double days) {
            KPTaskNode *task = addTask(QString::fromLatin1(title), 0);
            task->parentBranch()->setTaskReferencesForResources(people);
            task->setDuration(QNTimeSpanTask::initWithDuration(days * workingDay));
            task->setConstraintType(KPTaskNode::AsSoonAsPossible);
            return task;
        };
        KPTaskNode *order = add("Order", { annNode }, 3);
        KPTaskNode *check = add("Check",
            withBob ? QList<KPNode *> { annNode, bobNode } : QList<KPNode *> { annNode }, 1);
        link(planned[7], check, FS, workingDay);
        link(order, check, FS, 0);
        schedule();

        const qint64 projectStart = seconds(project->projectStartDate());
        ASSERT_EQ(dateAt(projectStart), at(2027, 1, 12, 8));
        const qint64 orderStart = ann.firstWorking(projectStart);
        EXPECT_EQ(*order->beginDate(), dateAt(orderStart));
        EXPECT_EQ(*order->endDate(), dateAt(ann.walk(orderStart, 3 * qint64(workingDay), true)));
        std::vector<const Calendar *> checkers { &ann };
        if (withBob)
            checkers.push_back(&bob);
        const qint64 bound
            = std::max(lagged(seconds(planned[7]->endDate()), 1), seconds(order->endDate()));
        qint64 checkStart = std::numeric_limits<qint64>::max();
        qint64 checkFinish = 0;
        for (const Calendar *calendar : checkers)
            checkStart = std::min(checkStart, calendar->firstWorking(bound));
        for (const Calendar *calendar : checkers)
            checkFinish = std::max(checkFinish, calendar->walk(checkStart, qint64(workingDay), true));
        EXPECT_EQ(*check->beginDate(), dateAt(checkStart));
        EXPECT_EQ(*check->endDate(), dateAt(checkFinish));
    }
    // Where it matters: with Bob, Check begins on his Saturday morning.
    EXPECT_EQ(*tasks.last()->beginDate(), at(2027, 1, 30, 8));
}

// A finish that a constraint names stays on the constraint's date, from the
// finish as from the start, also on a day the task's people do not work: a
// Must Finish On task moved back to Ann's Thursday would finish off its day,
// a Finish No Earlier Than one before its date. The start is counted back
// through her working days.
TEST_F(ResourceCalendarScheduleTest, AConstraintsFinishStaysOnItsDateOnADayOff)
{
    const struct
    {
        bool fromFinish;
        KPTaskNode::ConstraintType type;
        QNDateTime date;
    } cases[] = {
        { false, KPTaskNode::MustFinishOn, at(2027, 1, 25, 17) },
        { true, KPTaskNode::MustFinishOn, at(2027, 1, 25, 17) },
        { true, KPTaskNode::FinishNoEarlierThan, at(2027, 2, 8, 17) },
        { true, KPTaskNode::FinishNoLaterThan, at(2027, 1, 25, 17) },
    };
    bool first = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, type %2").arg(c.fromFinish ? "from the finish" : "from the start").arg(int(c.type)).toStdString());
        if (!std::exchange(first, false)) {
            reset();
            planned.clear();
        }
        ASSERT_NO_FATAL_FAILURE(
            c.fromFinish ? plan(at(2027, 2, 5, 17)) : plan());
        KPTaskNode *permit = addTask(QStringLiteral("Permit"), 0);
        permit->parentBranch()->setTaskReferencesForResources({ document->taskResources()[0].get() });
        permit->setDuration(QNTimeSpanTask::initWithDuration(2 * workingDay));
        permit->setConstraintType(c.type);
        permit->setConstraintDate(c.date);
        schedule();
        EXPECT_EQ(*permit->endDate(), c.date);
        EXPECT_EQ(*permit->beginDate(), dateAt(ann.walk(seconds(c.date), 2 * qint64(workingDay), false)));
    }
}

// A finish-to-finish link counts its task's work back from the predecessor's
// finish through the task's people's days, as the schedule does: Review, two
// days of work after Frame's finish, is not marked as starting before its
// link allows for whoever does it. A start the constraint fixes before that
// is marked.
TEST_F(ResourceCalendarScheduleTest, AFinishLinkKeptByThePeoplesDaysIsNotMarkedAsOverridden)
{
    const struct
    {
        const char *who;
        std::vector<std::size_t> people;
        KPTaskNode::ConstraintType type;
        qint64 date;
        bool enforced;
    } cases[] = {
        { "Ann", { 0 }, KPTaskNode::StartNoEarlierThan, secondsAt(4, 8), true },
        { "Bob", { 1 }, KPTaskNode::StartNoEarlierThan, secondsAt(4, 8), true },
        { "Ann and Bob", { 0, 1 }, KPTaskNode::StartNoEarlierThan, secondsAt(4, 8), true },
        { "Ann and Bob", { 0, 1 }, KPTaskNode::MustStartOn, secondsAt(11, 8), false },
    };
    bool first = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, constraint %2")
                         .arg(QLatin1String(c.who))
                         .arg(int(c.type))
                         .toStdString());
        if (!std::exchange(first, false)) {
            reset();
            planned.clear();
        }
        ASSERT_NO_FATAL_FAILURE(plan());
        KPTaskNode *review = addTask(QStringLiteral("Review"), 0);
        QList<KPNode *> people;
        for (std::size_t person : c.people)
            people << document->taskResources()[qsizetype(person)].get();
        review->parentBranch()->setTaskReferencesForResources(people);
        review->setDuration(QNTimeSpanTask::initWithDuration(2 * workingDay));
        link(planned[7], review, FF, 0);
        review->setConstraintType(c.type);
        review->setConstraintDate(dateAt(c.date));
        schedule();
        EXPECT_EQ(review->isLinksEnforced(), c.enforced)
            << review->beginDate()->description().toStdString() << " - "
            << review->endDate()->description().toStdString() << ", Frame ends "
            << planned[7]->endDate()->description().toStdString();
    }
}
