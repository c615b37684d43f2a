/*
 * Builds small plans with known dates, runs the scheduling engine over them and compares the
 * dates, slack, costs, links and warnings it writes back to the tasks. A test adds and links tasks
 * through the fixture, calls schedule(), and then may edit the plan and recalculate, either at
 * once with updateTaskDependencies() or by giving the run loop a turn so that the deferred request
 * runs. Expected dates assume a plan starting Monday 4 March 2024 at 08:00 with days worked 08:00
 * to 12:00 and 13:00 to 17:00, unless a test changes this. Loops over cases call reset() first, so
 * task pointers must be taken again after it. The last test runs typed durations through the
 * parser against the same kind of plan.
 */
#include "EngineTestSupport.h"

#include "model/KPWarning.h"
#include "platform/AlertPresenter.h"
#include "platform/RunLoop.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <functional>

using namespace schedulingtest;

namespace {

// Adds no state of its own. It gives the tests here their suite name and is the base that the
// elapsed-lag fixture further down extends with its two tasks.
class EngineScheduleTest : public EngineDocumentTest
{
};

// A task without a start reads as a default date, so an expectation on a real date fails with a
// message instead of dereferencing an empty optional.
QNDateTime begin(KPTaskNode *task)
{
    return task->beginDate().value_or(QNDateTime());
}

QNDateTime end(KPTaskNode *task)
{
    return task->endDate().value_or(QNDateTime());
}

// In seconds of working time. A missing slack falls back to a default time span, so this cannot
// tell "none stored" from a stored value; a test that cares must ask totalSlack().has_value()
// itself.
double slack(KPTaskNode *task)
{
    return task->totalSlack().value_or(QNTimeSpanTask()).duration();
}

// Looks for a case-sensitive fragment in each message and is content with one match, so the
// wording around the fragment may change but the fragment itself may not.
bool hasWarningContaining(KPDocumentNode *document, const QString &text)
{
    const auto &warnings = document->warnings();
    return std::any_of(warnings.begin(), warnings.end(),
        [&](const auto &warning) { return warning->message().contains(text); });
}

// Counts the changes each branch announced.
struct BranchChangeCounter : KPNodeObserving::BranchNodeChange
{
    // Keyed by the branch's address. A branch that announced nothing has no entry, and
    // QHash::value() then gives 0, which is what a test for silence relies on.
    QHash<KPBranchNode *, int> heard;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &) override
    {
        // The index operator inserts a zero for a branch heard for the first time, so the first
        // announcement counts as 1.
        ++heard[branch];
    }
};

} // namespace

// A's 16 working hours fill Monday and Tuesday, so the link lets B begin from Tuesday 17:00. No
// work is left that day, which is why B's start is expected on Wednesday morning.
TEST_F(EngineScheduleTest, ForwardPassPlacesTasksAndWritesTheProjectFinish)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b);
    schedule();
    EXPECT_EQ(begin(a), at(2024, 3, 4, 8));
    EXPECT_EQ(end(a), at(2024, 3, 5, 17));
    // A start at the end of a working day moves to the next working morning.
    EXPECT_EQ(begin(b), at(2024, 3, 6, 8));
    EXPECT_EQ(end(b), at(2024, 3, 6, 17));
    // The schedule ends at the usual finish time; the project still learns its day.
    EXPECT_EQ(project->projectFinishDate(), at(2024, 3, 6, 17));
}

TEST_F(EngineScheduleTest, ProjectStartOnAWeekendMovesToMonday)
{
    // 2 March 2024 is a Saturday, so there is no working time at the start itself and the task has
    // to look ahead to Monday the 4th.
    project->setProjectStartDate(at(2024, 3, 2, 8));
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    schedule();
    EXPECT_EQ(begin(a), at(2024, 3, 4, 8));
    EXPECT_EQ(end(a), at(2024, 3, 4, 17));
}

// Each row moves B by one bound. Start to start with a day's lag allows B from Monday 17:00, which
// becomes Tuesday 08:00. Finish to finish without lag lets B end with A on Tuesday 17:00, so a
// one-day B starts Tuesday 08:00, before A is done; with a day's lag both its dates shift to
// Wednesday.
TEST_F(EngineScheduleTest, LinkTypesAndWorkingLagsBoundTheSuccessor)
{
    struct Case
    {
        qint32 type;
        // Seconds of working time here, so a lag of one working day passes over the night instead
        // of ending within it.
        double lag;
        QNDateTime start;
        QNDateTime finish;
    };
    // A runs Monday 08:00 to Tuesday 17:00; B lasts one day.
    const Case cases[] = {
        { KPTaskRelationNode::FinishToStart, 0, at(2024, 3, 6, 8), at(2024, 3, 6, 17) },
        { KPTaskRelationNode::FinishToStart, workingDay, at(2024, 3, 7, 8), at(2024, 3, 7, 17) },
        { KPTaskRelationNode::StartToStart, workingDay, at(2024, 3, 5, 8), at(2024, 3, 5, 17) },
        { KPTaskRelationNode::FinishToFinish, 0, at(2024, 3, 5, 8), at(2024, 3, 5, 17) },
        { KPTaskRelationNode::FinishToFinish, workingDay, at(2024, 3, 6, 8), at(2024, 3, 6, 17) },
    };
    for (const Case &c : cases) {
        // All rows share the same expectations below, so the trace is what tells which row failed.
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " lag " << c.lag);
        // Without a new document the A and B of the row before would still be in the plan.
        reset();
        KPTaskNode *a = addTask(QStringLiteral("A"), 2);
        KPTaskNode *b = addTask(QStringLiteral("B"), 1);
        link(a, b, c.type, c.lag);
        schedule();
        EXPECT_EQ(begin(b), c.start);
        EXPECT_EQ(end(b), c.finish);
    }
}

TEST_F(EngineScheduleTest, HolidaysAreSkipped)
{
    // The holiday is the Tuesday in the middle of A's two days, so A works Monday and Wednesday
    // and ends a day later than its length alone would give.
    project->addDay(holiday(at(2024, 3, 5)));
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    schedule();
    EXPECT_EQ(begin(a), at(2024, 3, 4, 8));
    EXPECT_EQ(end(a), at(2024, 3, 6, 17));
}

// The engine keeps the project calendar's answers between runs; a task
// that is newly assigned a resource follows that resource's calendar from
// the next run on, although no calendar changed.
TEST_F(EngineScheduleTest, ATaskNewlyAssignedAResourceFollowsItsCalendar)
{
    KPSchedulingSetup::install();
    auto ann = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    ann->setType(KPTaskResourceNode::TypeWork);
    document->addTaskResource(ann);
    project->evaluateCalendars();
    // If Ann shared the project's calendar, the holiday added next would already delay A in the
    // first run, and assigning her would show nothing.
    ASSERT_NE(ann->calendar(), project.get());
    ann->calendar()->addDay(holiday(at(2024, 3, 5)));
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    schedule();
    // Without a resource A follows the project calendar, where Tuesday is a working day. This is
    // the date the assignment must change.
    EXPECT_EQ(end(a), at(2024, 3, 5, 17));
    a->parentBranch()->setTaskReferencesForResources({ ann.get() });
    engine->updateTaskDependencies();
    // Monday, then Wednesday: Ann does not work on Tuesday.
    EXPECT_EQ(begin(a), at(2024, 3, 4, 8));
    EXPECT_EQ(end(a), at(2024, 3, 6, 17));
    // Takes the resource out of the document while this function still holds it, before the
    // fixture is torn down.
    document->setTaskResources({});
}

// A rate moves no task, but the next turn prices every task the resource
// works on again.
TEST_F(EngineScheduleTest, ARateEditRepricesItsTasksOnTheNextTurn)
{
    KPSchedulingSetup::install();
    auto ann = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    ann->setType(KPTaskResourceNode::TypeWork);
    ann->setStandardRate(10);
    document->addTaskResource(ann);
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    a->parentBranch()->setTaskReferencesForResources({ ann.get() });
    schedule();
    // Lets anything still deferred from building the plan run first. The price read next is then
    // settled, and the pending flag checked after the rate edit comes from that edit.
    platform::RunLoop::runFor(0.001);
    const double before = a->cost();
    // A price of 0 would satisfy the comparison at the end without any repricing, since 0 times
    // 2.5 is 0.
    ASSERT_GT(before, 0);
    ann->setStandardRate(25);
    EXPECT_TRUE(engine->isRecalculationPending());
    platform::RunLoop::runFor(0.001);
    // The work is unchanged and the rate goes from 10 to 25, so the price grows by 25 / 10.
    // Comparing the ratio keeps the test independent of the time unit the rate is charged by.
    EXPECT_DOUBLE_EQ(a->cost(), before * 2.5);
    document->setTaskResources({});
}

// At first A takes Monday and Tuesday, the lag Wednesday, and B starts Thursday the 7th. With
// Tuesday off, A ends Wednesday, the lag uses up Thursday and B starts Friday the 8th. Both the
// task's length and the lag must therefore be measured again on the changed calendar.
TEST_F(EngineScheduleTest, ACalendarEditAfterARecalculationIsHeard)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b, KPTaskRelationNode::FinishToStart, workingDay);
    schedule();
    EXPECT_EQ(begin(b), at(2024, 3, 7, 8));
    // The engine keeps the calendar's answers between runs; a new holiday
    // makes every one of them stale.
    project->addDay(holiday(at(2024, 3, 5)));
    engine->updateTaskDependencies();
    EXPECT_EQ(end(a), at(2024, 3, 6, 17));
    EXPECT_EQ(begin(b), at(2024, 3, 8, 8));
}

TEST_F(EngineScheduleTest, ASummaryCountsAHolidayAddedBetweenItsSubtasks)
{
    // The sub-tasks keep their dates, so only the calendar edit can change
    // the summary's working time.
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
    addTask(QStringLiteral("X"), 1, summary);
    KPTaskNode *y = addTask(QStringLiteral("Y"), 1, summary);
    // Pins Y to Thursday, which leaves Tuesday and Wednesday empty inside the summary. The holiday
    // then falls on a day no sub-task works, and neither of them moves.
    y->setConstraintType(KPTaskNode::MustStartOn);
    y->setConstraintDate(at(2024, 3, 7, 8));
    schedule();
    // A summary's duration is the working time of its whole span, Monday to Thursday, not the two
    // days its sub-tasks add up to. Taking Tuesday out later leaves three.
    EXPECT_EQ(summary->duration()->duration(), 4 * workingDay);
    project->addDay(holiday(at(2024, 3, 5)));
    engine->updateTaskDependencies();
    EXPECT_EQ(end(summary), at(2024, 3, 7, 17));
    EXPECT_EQ(summary->duration()->duration(), 3 * workingDay);
}

TEST_F(EngineScheduleTest, ElapsedLagOfAForwardFinishToFinishLinkHolds)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    // The last argument, 6, makes the lag run in clock time, nights included. Counted as working
    // time, 16 hours would be two whole days and B would end on Thursday.
    link(a, b, KPTaskRelationNode::FinishToFinish, 16 * 3600, 6);
    schedule();
    // A ends Tuesday 17:00; 16 elapsed hours later is Wednesday 09:00.
    EXPECT_EQ(end(b), at(2024, 3, 6, 9));
}

// A is pinned to Monday 2024-03-04 08:00 to Friday 17:00; B lasts one day
// and finishes at least some elapsed hours after A, as soon as it may.
class FinishToFinishElapsedLagTest : public EngineScheduleTest
{
protected:
    // Set anew by each scheduleWithLag() call. The tasks of an earlier call belong to the document
    // that reset() replaced, so read these after the call and do not keep copies across it.
    KPTaskNode *a = nullptr;
    KPTaskNode *b = nullptr;

    // Rebuilds the whole plan for one lag and leaves A and B for the caller to read. The direction
    // is set after reset(), which starts a new plan, and before the tasks are added. The lag comes
    // in hours and is handed to the link in seconds.
    void scheduleWithLag(bool fromStart, double hours)
    {
        reset();
        project->setScheduleFromStart(fromStart);
        a = addTask(QStringLiteral("A"), 5);
        // Pinning A gives the same bound, counted from Friday 17:00, whichever end the project is
        // planned from. The expected dates can then be shared by both directions.
        a->setConstraintType(KPTaskNode::MustStartOn);
        a->setConstraintDate(at(2024, 3, 4, 8));
        b = addTask(QStringLiteral("B"), 1);
        // New records of a project planned from its finish start as late as possible, as a test
        // further down shows. Setting the type makes B seek its earliest place in both directions.
        b->setConstraintType(KPTaskNode::AsSoonAsPossible);
        link(a, b, KPTaskRelationNode::FinishToFinish, hours * 3600, 6);
        schedule();
    }
};

TEST_F(FinishToFinishElapsedLagTest, TheSuccessorFinishesAtTheFirstWorkingTimeFromItsBound)
{
    struct Case
    {
        const char *bound;
        double hours;
        QNDateTime start;
        QNDateTime finish;
    };
    // From Friday 17:00, 19 hours reach Saturday noon, 43 Sunday noon and 63 Monday 08:00. All
    // three first meet working time on Monday at 08:00, and the eight working hours before that
    // are the whole of Friday. With 64 hours B ends Monday 09:00: one hour is worked on Monday and
    // seven on Friday, from 09:00.
    const Case cases[] = {
        { "Saturday noon", 19, at(2024, 3, 8, 8), at(2024, 3, 11, 8) },
        { "Sunday noon", 43, at(2024, 3, 8, 8), at(2024, 3, 11, 8) },
        { "Monday at the start of work", 63, at(2024, 3, 8, 8), at(2024, 3, 11, 8) },
        { "Monday within work", 64, at(2024, 3, 8, 9), at(2024, 3, 11, 9) },
    };
    // The bound must hold alike in both directions, so each row runs twice with the same expected
    // dates.
    for (const bool fromStart : { true, false }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message()
                << c.bound << (fromStart ? ", from the start" : ", from the finish"));
            scheduleWithLag(fromStart, c.hours);
            EXPECT_EQ(end(b), c.finish);
            EXPECT_EQ(begin(b), c.start);
        }
    }
}

TEST_F(FinishToFinishElapsedLagTest, TheSuccessorNeverFinishesBeforeItsBound)
{
    // Bounds in every hour of a week: nights, a weekend, lunch breaks.
    for (const bool fromStart : { true, false }) {
        // Steps of five hours share no factor with the 24 of a day, so the 34 bounds from 1 to 166
        // hours fall on every hour of the day at least once, without a run for each of the 168
        // hours.
        for (int hours = 1; hours <= 7 * 24; hours += 5) {
            SCOPED_TRACE(::testing::Message()
                << hours << " hours" << (fromStart ? ", from the start" : ", from the finish"));
            scheduleWithLag(fromStart, hours);
            // Plain seconds added to A's real finish, with no calendar involved, so the bound does
            // not depend on the engine's own lag arithmetic.
            const double bound = seconds(end(a)) + hours * 3600;
            // Checked first, because the next check measures forward from the bound to the finish.
            // For 19 hours the stretch from Saturday noon to Monday 08:00 holds no working time
            // and passes; a finish at Monday 09:00 would hold 3600 seconds and fail as later than
            // needed.
            ASSERT_GE(seconds(end(b)), bound);
            // Nor later than the first working time from it.
            if (seconds(end(b)) > bound)
                EXPECT_EQ(project->workingTimeIn(qint64(bound), seconds(end(b)) - bound), 0.0);
        }
    }
}

// B lasts one day, as soon as it may, and its finish is tied to A, which is
// pinned. A bound in working time is met by a finish at the end of the
// working time before it; only an elapsed lag's bound, clock time, carries
// B across a weekend.
TEST_F(EngineScheduleTest, AFinishBoundHoldsAcrossAWeekendOnlyForAnElapsedLag)
{
    struct Case
    {
        const char *link;
        qint32 type;
        double lag;
        // In these rows 7 goes with lags in working time and 6 with the lag in clock time. That
        // difference decides whether B may stay before the weekend.
        qint32 lagFormat;
        QNDateTime aStart;
        // Five days in the last row, so that A, pinned to Monday the 4th, ends on Friday the 8th
        // at 17:00 and the lag runs into the weekend.
        double aDays;
        QNDateTime start;
        QNDateTime finish;
    };
    // In the first row B must finish no earlier than Monday 08:00. No working time lies between
    // Friday 17:00 and that moment, so ending on Friday meets it. In the last row the bound is
    // Saturday noon by the clock, Friday 17:00 is before it, and B ends at the next working
    // moment, Monday 08:00.
    const Case cases[] = {
        { "start to finish after Monday 08:00", KPTaskRelationNode::StartToFinish, 0, 7,
            at(2024, 3, 11, 8), 1, at(2024, 3, 8, 8), at(2024, 3, 8, 17) },
        { "start to finish a working day after Monday 08:00", KPTaskRelationNode::StartToFinish,
            workingDay, 7, at(2024, 3, 11, 8), 1, at(2024, 3, 11, 8), at(2024, 3, 11, 17) },
        { "finish to finish after Monday 17:00", KPTaskRelationNode::FinishToFinish, 0, 7,
            at(2024, 3, 11, 8), 1, at(2024, 3, 11, 8), at(2024, 3, 11, 17) },
        { "finish to finish 19 elapsed hours after Friday 17:00",
            KPTaskRelationNode::FinishToFinish, 19 * 3600, 6, at(2024, 3, 4, 8), 5,
            at(2024, 3, 8, 8), at(2024, 3, 11, 8) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        reset();
        KPTaskNode *a = addTask(QStringLiteral("A"), c.aDays);
        a->setConstraintType(KPTaskNode::MustStartOn);
        a->setConstraintDate(c.aStart);
        KPTaskNode *b = addTask(QStringLiteral("B"), 1);
        link(a, b, c.type, c.lag, c.lagFormat);
        schedule();
        EXPECT_EQ(begin(b), c.start);
        EXPECT_EQ(end(b), c.finish);
    }
}

TEST_F(EngineScheduleTest, ALatePredecessorMovesItsFinishToFinishSuccessorPastTheWeekend)
{
    // S is pinned to Monday 2024-03-11 08:00, so Q must finish by then and P
    // by 19 hours earlier: P moves to Friday 17:00 and drags Q along, whose
    // bound is then Saturday noon.
    KPTaskNode *p = addTask(QStringLiteral("P"), 1);
    KPTaskNode *q = addTask(QStringLiteral("Q"), 1);
    KPTaskNode *s = addTask(QStringLiteral("S"), 1);
    // As soon as possible, P would end on Monday the 4th and Q's bound would be Tuesday noon, far
    // from the weekend. The late move happens after the tasks have their first places, so Q's
    // finish has to be worked out again from P's new one.
    p->setConstraintType(KPTaskNode::AsLateAsPossible);
    s->setConstraintType(KPTaskNode::MustStartOn);
    s->setConstraintDate(at(2024, 3, 11, 8));
    link(p, q, KPTaskRelationNode::FinishToFinish, 19 * 3600, 6);
    // This link limits how late P may go. Q must finish by Monday 08:00, and 19 hours earlier is
    // Sunday 13:00, so P's last working moment is Friday 17:00.
    link(q, s);
    schedule();
    EXPECT_EQ(end(p), at(2024, 3, 8, 17));
    EXPECT_EQ(begin(q), at(2024, 3, 8, 8));
    EXPECT_EQ(end(q), at(2024, 3, 11, 8));
}

// Planned back from Friday 15 March 17:00, S takes Thursday and Friday. Its start less 72 clock
// hours is Monday the 11th at 08:00, and the last work before that ends Friday the 8th, which puts
// P on Thursday and Friday of the week before.
TEST_F(EngineScheduleTest, ElapsedLagOfABackwardFinishToStartLinkHolds)
{
    project->setScheduleFromStart(false);
    KPTaskNode *p = addTask(QStringLiteral("P"), 2);
    KPTaskNode *s = addTask(QStringLiteral("S"), 2);
    link(p, s, KPTaskRelationNode::FinishToStart, 72 * 3600, 8);
    schedule();
    EXPECT_EQ(begin(s), at(2024, 3, 14, 8));
    // Checks the lag in plain seconds, apart from the exact dates, so it would still hold if the
    // expected days were changed with the plan.
    EXPECT_LE(seconds(end(p)) + 72 * 3600, seconds(begin(s)));
    EXPECT_EQ(begin(p), at(2024, 3, 7, 8));
    EXPECT_EQ(end(p), at(2024, 3, 8, 17));
}

// A ends Wednesday the 6th, so its link alone would start both successors on Thursday. The two "no
// later than" constraints win over the link: SNLT starts Tuesday although A is still running. FNLT
// must end Thursday noon, and counting its 16 hours back takes four on Thursday, eight on
// Wednesday and four on Tuesday, from 13:00.
TEST_F(EngineScheduleTest, ForwardConstraints)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 3);
    KPTaskNode *snet = addTask(QStringLiteral("SNET"), 1);
    snet->setConstraintType(KPTaskNode::StartNoEarlierThan);
    snet->setConstraintDate(at(2024, 3, 7, 8));
    KPTaskNode *snlt = addTask(QStringLiteral("SNLT"), 1);
    link(a, snlt);
    snlt->setConstraintType(KPTaskNode::StartNoLaterThan);
    snlt->setConstraintDate(at(2024, 3, 5, 8));
    KPTaskNode *fnlt = addTask(QStringLiteral("FNLT"), 2);
    link(a, fnlt);
    fnlt->setConstraintType(KPTaskNode::FinishNoLaterThan);
    fnlt->setConstraintDate(at(2024, 3, 7, 12));
    schedule();
    EXPECT_EQ(begin(snet), at(2024, 3, 7, 8));
    EXPECT_EQ(begin(snlt), at(2024, 3, 5, 8));
    EXPECT_EQ(end(fnlt), at(2024, 3, 7, 12));
    EXPECT_EQ(begin(fnlt), at(2024, 3, 5, 13));
    // Must-start tasks are always critical.
    EXPECT_EQ(record(snet)->GetTotalSlack(), slack(snet));
}

TEST_F(EngineScheduleTest, SummaryRollsUpSpanAndCompletion)
{
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
    KPTaskNode *x = addTask(QStringLiteral("X"), 1, summary);
    KPTaskNode *y = addTask(QStringLiteral("Y"), 3, summary);
    KPTaskNode *after = addTask(QStringLiteral("After"), 1);
    link(summary, after);
    link(x, y, KPTaskRelationNode::StartToStart, workingDay);
    y->parentBranch()->setValueForPropertyName(50, QStringLiteral("branch.percentcomplete"));
    // A constraint that an automatic summary cannot keep, since its dates come from its sub-tasks.
    // The run is expected to replace it, which is checked below.
    summary->setConstraintType(KPTaskNode::MustStartOn);
    schedule();
    EXPECT_EQ(begin(summary), at(2024, 3, 4, 8));
    EXPECT_EQ(end(summary), at(2024, 3, 7, 17));
    // X takes Monday. Y may start one working day after X starts, so it runs Tuesday to Thursday,
    // and the span is four days.
    EXPECT_EQ(summary->duration()->duration(), 4 * workingDay);
    // 1.5 of 4 planned days done.
    EXPECT_EQ(summary->parentBranch()->intPropertyOr(QStringLiteral("branch.percentcomplete"), -1),
        38);
    EXPECT_EQ(summary->constraintType(), KPTaskNode::AsSoonAsPossible);
    // The successor of a summary follows all of its sub-tasks.
    EXPECT_EQ(begin(after), at(2024, 3, 8, 8));
    // Recalculating what did not change changes nothing.
    CKpBaseDocument *mirror = engine->baseDocument();
    // Marks the mirror as changed although nothing is, so that the pass does its work again on
    // values it has already settled.
    mirror->SetNeedUpdate();
    mirror->SetStructureChanged();
    mirror->UpdateTaskDependencies();
    // The mask marks what a pass changed in a record. A bit left here would mean that two passes
    // over the same plan disagree, and that each recalculation would write to the tasks again.
    mirror->ForEachNode([](CBaseNode *node) { EXPECT_EQ(node->GetTimeInfo()->WriteMask(), 0u); });
}

// A and B in a row take three days and set the schedule's finish, Wednesday 17:00, so neither can
// slip. C is bound by nothing but that finish.
TEST_F(EngineScheduleTest, SlackAndCriticalPath)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 2);
    KPTaskNode *c = addTask(QStringLiteral("C"), 2);
    link(a, b, KPTaskRelationNode::FinishToStart, 0);
    schedule();
    EXPECT_EQ(slack(a), 0);
    EXPECT_EQ(slack(b), 0);
    EXPECT_TRUE(b->isCritical());
    // C ends one working day before B.
    EXPECT_EQ(slack(c), workingDay);
    EXPECT_FALSE(c->isCritical());
}

// Two unlinked tasks of equal length both reach the schedule's finish, so zero is right for each.
// What matters is that zero gets stored, both where nothing was stored and where an old value has
// to go.
TEST_F(EngineScheduleTest, ZeroSlackIsWrittenAsAValue)
{
    // A task without slack, and one whose stored slack the schedule takes away.
    KPTaskNode *fresh = addTask(QStringLiteral("Fresh"), 2);
    KPTaskNode *stale = addTask(QStringLiteral("Stale"), 2);
    stale->setTotalSlack(QNTimeSpanTask::initWithDuration(5 * workingDay));
    // Makes sure the slack is really missing before the run; otherwise the check after it could
    // pass on a value that was there all along.
    ASSERT_FALSE(fresh->totalSlack().has_value());
    schedule();
    for (KPTaskNode *task : { fresh, stale }) {
        // The task without a value must stop the test here, since the next line dereferences the
        // optional.
        ASSERT_TRUE(task->totalSlack().has_value()) << qPrintable(task->parentBranch()->title());
        EXPECT_EQ(task->totalSlack()->duration(), 0);
        EXPECT_TRUE(task->isCritical());
    }
}

// Placed early, Late would work Monday with two days to spare. Moving it to Wednesday uses those
// days up, so the slack has to be computed again after the move and comes out as 0.
TEST_F(EngineScheduleTest, AsLateAsPossibleTasksUseTheirSlack)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 3);
    KPTaskNode *late = addTask(QStringLiteral("Late"), 1);
    late->setConstraintType(KPTaskNode::AsLateAsPossible);
    schedule();
    EXPECT_EQ(begin(a), at(2024, 3, 4, 8));
    EXPECT_EQ(begin(late), at(2024, 3, 6, 8));
    EXPECT_EQ(end(late), at(2024, 3, 6, 17));
    EXPECT_EQ(slack(late), 0);
}

TEST_F(EngineScheduleTest, LinkChecksAnswerTheirCodes)
{
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
    KPTaskNode *sub = addTask(QStringLiteral("Sub"), 1, summary);
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    KPTaskNode *c = addTask(QStringLiteral("C"), 1);
    link(a, b);
    link(b, c);
    link(summary, a);
    schedule();
    struct Case
    {
        KPTaskNode *from;
        KPTaskNode *to;
        // 0 means the link may be made; the other codes each name a reason to refuse it.
        int code;
    };
    // Sub to A gives the same code as A to B because Sub's summary is already linked to A, and a
    // link from the sub-task would repeat it. C to A would close the chain A, B, C, while A to C
    // merely shortcuts it and is allowed. The ban between a summary and its own sub-task holds in
    // both directions.
    const Case cases[] = {
        { summary, summary, 20003 },
        { summary, sub, 20006 },
        { sub, summary, 20006 },
        { a, b, 20004 },
        { sub, a, 20004 },
        { c, a, 20005 },
        { a, c, 0 },
    };
    for (const Case &k : cases)
        EXPECT_EQ(engine->validateTaskRelationSucessor(k.from, k.to), k.code);
    EXPECT_EQ(CPmEngine::GetErrorDescription(20005),
        "Cycle has been detected in the project management graph");
    // Links are kept by their successor, so A holds just the one from S. Asking about Sub to A and
    // C to A must not have added any.
    EXPECT_EQ(a->relations().size(), 1);
}

TEST_F(EngineScheduleTest, CyclesAreBrokenWithAWarning)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b);
    link(b, a);
    schedule();
    // Either link may be the one that goes, so the test counts what is left on both tasks together
    // instead of naming the survivor.
    EXPECT_EQ(a->relations().size() + b->relations().size(), 1);
    EXPECT_TRUE(hasWarningContaining(document.get(), QStringLiteral("closed a cycle")));
}

TEST_F(EngineScheduleTest, LinksWithoutAPredecessorAreRemovedWithAWarning)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    // Points the link at an id that no task in the plan has, as if its predecessor had been
    // deleted.
    link(a, b)->setPredecessorTaskRef(KPTaskRelationNode::makePredecessorReference(
        QStringLiteral("{00000000-0000-0000-0000-0000000000AA}")));
    schedule();
    EXPECT_TRUE(b->relations().isEmpty());
    EXPECT_TRUE(hasWarningContaining(document.get(), QStringLiteral("no longer exists")));
    // With the link gone nothing holds B back, and it starts with the project. Had A still bound
    // it, it would start on Tuesday.
    EXPECT_EQ(begin(b), at(2024, 3, 4, 8));
}

TEST_F(EngineScheduleTest, LinksIntoTheirOwnSummaryAreRemovedWithAWarning)
{
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
    KPTaskNode *sub = addTask(QStringLiteral("Sub"), 1, summary);
    link(summary, sub);
    schedule();
    EXPECT_TRUE(sub->relations().isEmpty());
    // A link is known at both ends, in the successor's relations and in the predecessor's list of
    // successors. Both must be cleared, or the summary would still point to a successor that no
    // longer knows of it.
    EXPECT_TRUE(summary->successors().value_or(KPTaskNode::ReferenceList()).isEmpty());
    EXPECT_TRUE(hasWarningContaining(document.get(), QStringLiteral("\"S\" to \"Sub\"")));
}

// The summary's dates follow from its sub-tasks, so a sub-task that had to precede its summary
// would wait for itself. Both tasks must still be scheduled once the link is gone: Sub takes its
// two days and the summary ends with it on Tuesday.
TEST_F(EngineScheduleTest, ALinkFromASubTaskToItsSummaryIsRemovedAsACycle)
{
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
    KPTaskNode *sub = addTask(QStringLiteral("Sub"), 2, summary);
    link(sub, summary);
    schedule();
    EXPECT_TRUE(summary->relations().isEmpty());
    EXPECT_TRUE(hasWarningContaining(document.get(), QStringLiteral("closed a cycle")));
    EXPECT_EQ(begin(sub), at(2024, 3, 4, 8));
    EXPECT_EQ(end(summary), at(2024, 3, 5, 17));
}

TEST_F(EngineScheduleTest, FinishLinkIntoASummaryIsPutToTheUser)
{
    struct Answer
    {
        long button;
        std::optional<qint32> linkType; // none: the link is gone
        QNDateTime summaryBegin;
    };
    // The number is the answer given to the alert. With 0 the link goes and the summary starts
    // with the project; with 1 it waits for A, until Tuesday; with 2 it starts together with A, on
    // Monday.
    const Answer answers[] = {
        { 0, std::nullopt, at(2024, 3, 4, 8) },
        { 1, KPTaskRelationNode::FinishToStart, at(2024, 3, 5, 8) },
        { 2, KPTaskRelationNode::StartToStart, at(2024, 3, 4, 8) },
    };
    for (const Answer &answer : answers) {
        SCOPED_TRACE(answer.button);
        reset();
        KPTaskNode *a = addTask(QStringLiteral("A"), 1);
        KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
        addTask(QStringLiteral("Sub"), 1, summary);
        link(a, summary, KPTaskRelationNode::FinishToFinish);
        QString asked;
        // Answers in the user's place. It also keeps the question, which stays empty if the engine
        // never asks, so that the text check below fails in that case.
        platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
            asked = request.messageText;
            return answer.button;
        });
        schedule();
        // Cleared before the first check, because the responder refers to locals of this turn of
        // the loop and a failed ASSERT leaves the function at once.
        platform::AlertPresenter::setScriptedResponder({});
        EXPECT_EQ(
            asked, QStringLiteral("Task A is linked to S with a Finish To Finish relationship."));
        const auto links = summary->relations();
        // The sizes must agree before first() is called, which may not be done on an empty list.
        ASSERT_EQ(links.size(), answer.linkType ? 1 : 0);
        if (answer.linkType)
            EXPECT_EQ(links.first()->linkType(), *answer.linkType);
        EXPECT_EQ(begin(summary), answer.summaryBegin);
    }
}

TEST_F(EngineScheduleTest, MalformedAndDuplicateTaskIdsAreReplaced)
{
    const QString shared = QStringLiteral("{00000000-0000-0000-0000-00000000000C}");
    KPTaskNode *a = addTask(QStringLiteral("A"), 1, nullptr, QStringLiteral("not-an-id"));
    KPTaskNode *c = addTask(QStringLiteral("C"), 1, nullptr, shared);
    // Added after C with the same id. The first holder keeps a shared id and the later one gets a
    // new one, so the order of these two calls decides which task is renamed.
    KPTaskNode *b = addTask(QStringLiteral("B"), 1, nullptr, shared);
    // This link names A by the malformed id. It must be carried over to A's new one, or it would
    // count as a link without a predecessor and be removed.
    link(a, c);
    schedule();
    EXPECT_NE(a->uniqueId(), QStringLiteral("not-an-id"));
    EXPECT_EQ(c->uniqueId(), shared);
    EXPECT_NE(b->uniqueId(), shared);
    EXPECT_TRUE(hasWarningContaining(document.get(), QStringLiteral("is not a valid id")));
    EXPECT_TRUE(hasWarningContaining(document.get(), QStringLiteral("another task already has")));
    // The link follows its renamed predecessor.
    EXPECT_EQ(begin(c), at(2024, 3, 5, 8));
}

TEST_F(EngineScheduleTest, ChangesRecalculateOnceOnTheNextTurnOutsideUndo)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b);
    schedule();
    // Runs what building the plan left waiting, so that the pending flag further down speaks for
    // the edits alone.
    platform::RunLoop::runFor(0.01);
    undo.removeAllActions();
    // Ten edits within one turn. The last one counts: eleven working days from Monday the 4th end
    // on Monday the 18th, so B is expected on Tuesday the 19th.
    for (int days = 2; days <= 11; ++days)
        a->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(days * workingDay));
    // The name of the newest step before the recalculation runs. If the engine recorded its own
    // writes for undo, the name could change, and the user's first undo would take back computed
    // dates instead of the edit.
    const QString lastStep = undo.undoActionName();
    const auto pending = [this] { return engine->isRecalculationPending(); };
    EXPECT_TRUE(pending());
    // Still the old date, since the edits have only asked for a recalculation. Anything that reads
    // dates in the same turn sees them like this.
    EXPECT_EQ(begin(b), at(2024, 3, 5, 8));
    platform::RunLoop::runFor(0.01);
    EXPECT_EQ(begin(b), at(2024, 3, 19, 8));
    // Its own writes start no further run, and none of them is an undo step.
    EXPECT_FALSE(pending());
    EXPECT_EQ(undo.undoActionName(), lastStep);
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
}

TEST_F(EngineScheduleTest, ARecalculationAnnouncesEachChangedTaskOnce)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    // Four days long, so C sets the schedule's finish, Thursday 17:00, both before and after the
    // edit. Its own slack then stays 0 and it has nothing to announce, while B's slack drops from
    // two days to one.
    KPTaskNode *c = addTask(QStringLiteral("C"), 4);
    link(a, b);
    schedule();
    BranchChangeCounter counter;
    document->addToObservers(&counter);
    // B moves (start, finish and slack change); C stays where it was.
    a->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(2 * workingDay));
    // Drops whatever the edit itself announced, so that only the recalculation is counted.
    counter.heard.clear();
    engine->updateTaskDependencies();
    // The counter is a local that the document outlives, so it must not stay among the observers.
    document->removeFromObservers(&counter);
    EXPECT_EQ(begin(b), at(2024, 3, 6, 8));
    // Three values of B change, yet its branch may announce them just once; an announcement per
    // value would make each listener do its work three times.
    EXPECT_EQ(counter.heard.value(b->parentBranch()), 1);
    EXPECT_EQ(counter.heard.value(c->parentBranch()), 0);
}

TEST_F(EngineScheduleTest, DeletedTasksAndReplacedTaskNodesLeaveTheMirrorConsistent)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b);
    schedule();
    auto fresh = std::static_pointer_cast<KPTaskNode>(KPTaskNode::newTaskNode());
    branches[0]->setTaskNode(fresh);
    // Adds the new node to the fixture's list, which the helpers walk to reach the plan's tasks.
    tasks.append(fresh);
    platform::RunLoop::runFor(0.01);
    EXPECT_NE(record(fresh.get()), nullptr);
    // The replaced node is no longer part of the document, so its record must go even though its
    // branch stays. A record left behind would still take part in the schedule.
    EXPECT_EQ(record(a), nullptr);
    // The link named the replaced task as its predecessor, and the new node does not take its
    // place, so the link goes as any other without a predecessor does.
    EXPECT_TRUE(b->relations().isEmpty());
    document->removeRootBranch(branches[1]);
    platform::RunLoop::runFor(0.01);
    EXPECT_EQ(record(b), nullptr);
}

// A and C need five days in a row and end on Friday the 15th, so the schedule starts Monday the
// 11th. Left late, Lone and Second would sit on Friday and First on Thursday; as early tasks they
// move to Monday, and Second to Tuesday behind First.
TEST_F(EngineScheduleTest, AsSoonAsPossibleTasksMoveLeftInAProjectPlannedFromItsFinish)
{
    project->setScheduleFromStart(false);
    KPTaskNode *a = addTask(QStringLiteral("A"), 3);
    KPTaskNode *c = addTask(QStringLiteral("C"), 2);
    KPTaskNode *lone = addTask(QStringLiteral("Lone"), 1);
    KPTaskNode *first = addTask(QStringLiteral("First"), 1);
    KPTaskNode *second = addTask(QStringLiteral("Second"), 1);
    link(a, c);
    link(first, second);
    for (KPTaskNode *late : { a, c })
        late->setConstraintType(KPTaskNode::AsLateAsPossible);
    for (KPTaskNode *early : { lone, first, second })
        early->setConstraintType(KPTaskNode::AsSoonAsPossible);
    schedule();
    // A and C end at the project finish and set the schedule's start.
    EXPECT_EQ(begin(a), at(2024, 3, 11, 8));
    EXPECT_EQ(end(c), at(2024, 3, 15, 17));
    // The others leave the finish for the start, their links still holding.
    EXPECT_EQ(begin(lone), at(2024, 3, 11, 8));
    EXPECT_EQ(begin(first), at(2024, 3, 11, 8));
    EXPECT_EQ(begin(second), at(2024, 3, 12, 8));
    for (KPTaskNode *task : { lone, first, second })
        EXPECT_EQ(slack(task), 0) << qPrintable(task->parentBranch()->title());
}

TEST_F(EngineScheduleTest, NewRecordsOfAProjectPlannedFromItsFinishStartAsLateAsPossible)
{
    schedule();
    // Confirms that the engine's mirror uses this very type, so that what the separate instance
    // below does also speaks for the engine.
    auto *type = dynamic_cast<CTimeTypeProjectManagement *>(engine->baseDocument()->GetTimeType());
    ASSERT_NE(type, nullptr);
    int updates = 0;
    // An instance with its own callback, which makes it possible to count how often a new record
    // asks for its dates without any task being there.
    CTimeTypeProjectManagement counting(
        project.get(), [&updates](CTaskTimeInfo &) { ++updates; });
    for (const bool fromStart : { true, false }) {
        project->setScheduleFromStart(fromStart);
        // A bare record with no owner, so the project's direction is all that can decide its
        // constraint type. A new one for each direction keeps the first result out of the second.
        CTaskTimeInfo record(nullptr, nullptr);
        counting.InitializeTimeInfo(&record);
        EXPECT_EQ(record.m_ConstraintType,
            fromStart ? CTaskTimeInfo::AsSoonAsPossible : CTaskTimeInfo::AsLateAsPossible);
    }
    // Each record then had its task initialise its dates.
    EXPECT_EQ(updates, 2);
}

// Work is summed as soon as a sub-task's work is set or a sub-task leaves; there is no schedule()
// between the edits and the checks. 5 and 3 hours give 8, and raising the first to 7 gives 10.
TEST_F(EngineScheduleTest, SummaryWorkIsTheSumOfItsSubTasks)
{
    KPTaskNode *top = addTask(QStringLiteral("Top"), 1);
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1, top);
    KPTaskNode *x = addTask(QStringLiteral("X"), 1, summary);
    x->setWorkWithoutEvaluate(QNTimeSpanTask::initWithDuration(5 * 3600));
    schedule();
    KPTaskNode *y = addTask(QStringLiteral("Y"), 1, summary);
    y->setWorkWithoutEvaluate(QNTimeSpanTask::initWithDuration(3 * 3600));
    EXPECT_EQ(summary->workDuration(), 8 * 3600);
    x->setWorkWithoutEvaluate(QNTimeSpanTask::initWithDuration(7 * 3600));
    // The change climbs through every summary above.
    EXPECT_EQ(summary->workDuration(), 10 * 3600);
    EXPECT_EQ(top->workDuration(), 10 * 3600);
    // The branches are indexed in the order the tasks were added: 0 is Top, 1 is S, 2 is X and 3
    // is Y. With both sub-tasks gone the sum falls back to 0 in S and in Top above it.
    summary->parentBranch()->removeBranch(branches[2]);
    summary->parentBranch()->removeBranch(branches[3]);
    EXPECT_EQ(summary->workDuration(), 0);
    EXPECT_EQ(top->workDuration(), 0);
}

TEST_F(EngineScheduleTest, SummaryRollUpCountsWhatItsActivityAllowsAndRoundsItsCompletion)
{
    const auto percent = [](KPTaskNode *task) {
        // No completion is stored as none.
        return task->parentBranch()->intPropertyOr(QStringLiteral("branch.percentcomplete"), 0);
    };
    const auto setPercent = [](KPTaskNode *task, int value) {
        task->parentBranch()->setValueForPropertyName(
            value, QStringLiteral("branch.percentcomplete"));
    };
    struct Case
    {
        const char *what;
        double firstDays, secondDays;
        int firstPercent, secondPercent;
        bool secondActive, summaryActive;
        QNDateTime summaryEnd;
        int summaryPercent;
    };
    // Completion is weighed by planned days. Milestones have none, so the summary is 100 when all
    // of them are done and otherwise 0, not the average of 75. In the last two rows the inactive
    // sub-task's 100 percent adds nothing, whether or not its dates count.
    const Case cases[] = {
        // 1 of 8 days done is 12.5 percent, which rounds up.
        { "one of eight days", 1, 7, 100, 0, true, true, at(2024, 3, 12, 17), 13 },
        { "milestones all done", 0, 0, 100, 100, true, true, at(2024, 3, 4, 8), 100 },
        { "milestones half done", 0, 0, 100, 50, true, true, at(2024, 3, 4, 8), 0 },
        // An active summary leaves an inactive sub-task's dates and work out.
        { "inactive sub-task", 1, 3, 0, 100, false, true, at(2024, 3, 4, 17), 0 },
        // An inactive summary takes its inactive sub-task's dates.
        { "inactive summary", 1, 3, 0, 100, false, false, at(2024, 3, 6, 17), 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
        KPTaskNode *first = addTask(QStringLiteral("First"), k.firstDays, summary);
        KPTaskNode *second = addTask(QStringLiteral("Second"), k.secondDays, summary);
        setPercent(first, k.firstPercent);
        setPercent(second, k.secondPercent);
        if (!k.summaryActive)
            summary->setActive(false);
        // Set after the summary's flag, so each sub-task ends with the value its row asks for,
        // whatever switching the summary did to it.
        second->setActive(k.secondActive);
        first->setActive(true);
        schedule();
        EXPECT_EQ(begin(summary), at(2024, 3, 4, 8));
        EXPECT_EQ(end(summary), k.summaryEnd);
        EXPECT_EQ(percent(summary), k.summaryPercent);
    }
}

TEST_F(EngineScheduleTest, AnEstimatedSubTaskMarksItsSummaryEstimated)
{
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
    KPTaskNode *sure = addTask(QStringLiteral("Sure"), 1, summary);
    KPTaskNode *guess = addTask(QStringLiteral("Guess"), 2, summary);
    schedule();
    EXPECT_FALSE(summary->estimated());
    // The estimated mark is a bit added to the format's number, so 7 with the bit is the same unit
    // as 7 without it.
    guess->setDurationFormat(7 + KPTaskNode::estimatedBit);
    schedule();
    EXPECT_TRUE(summary->estimated());
    // Without a summary format of its own the project lets a summary keep its
    // unit; only the mark follows the sub-tasks.
    project->setDefaultSummaryDurationFormat(53);
    summary->setDurationFormat(9);
    schedule();
    // The summary keeps its own 9 and gains the bit. Taking over the sub-task's whole format would
    // give 7 with the bit instead.
    EXPECT_EQ(summary->durationFormat(), 9 + KPTaskNode::estimatedBit);
    guess->setDurationFormat(7);
    schedule();
    // The mark must also go away again when no sub-task carries it; adding the bit without ever
    // clearing it would leave the summary estimated for good.
    EXPECT_EQ(summary->durationFormat(), 9);
    EXPECT_FALSE(sure->estimated());
}

TEST_F(EngineScheduleTest, ForwardPassPlacesEachKindOfTask)
{
    struct Case
    {
        const char *what;
        // Adds its tasks beside a two-day task A and gives the one to check.
        std::function<KPTaskNode *(KPTaskNode *a)> build;
        QNDateTime start, finish;
    };
    // The entries of this table are functions, since a task can be added only once the row's own
    // document exists. They capture the fixture, and the loop calls them after reset() and after
    // adding A.
    const Case cases[] = {
        // A finishes Tuesday 17:00, the end of a working day.
        { "a milestone after A keeps A's finish",
            [this](KPTaskNode *a) {
                KPTaskNode *m = addTask(QStringLiteral("M"), 0);
                link(a, m);
                return m;
            },
            at(2024, 3, 5, 17), at(2024, 3, 5, 17) },
        { "an elapsed task keeps a weekend start",
            [this](KPTaskNode *) {
                project->setProjectStartDate(at(2024, 3, 2, 8));
                KPTaskNode *e = addTask(QStringLiteral("E"), 1);
                // With 8 as its format the duration runs by the clock. One day of eight hours then
                // goes from Saturday 08:00 to 16:00, through the weekend and without a lunch
                // break.
                e->setDurationFormat(8);
                return e;
            },
            at(2024, 3, 2, 8), at(2024, 3, 2, 16) },
        { "a link from an inactive task binds nothing",
            [this](KPTaskNode *a) {
                KPTaskNode *b = addTask(QStringLiteral("B"), 1);
                link(a, b);
                // If A still bound it, B would start on Wednesday behind A's two days. Made
                // inactive, A leaves B free to start with the project.
                a->setActive(false);
                return b;
            },
            at(2024, 3, 4, 8), at(2024, 3, 4, 17) },
        { "a sub-task follows its summary's predecessor",
            [this](KPTaskNode *a) {
                KPTaskNode *s = addTask(QStringLiteral("S"), 1);
                // The link is to the summary alone; Sub has none of its own and must still wait
                // for A, until Wednesday.
                link(a, s);
                return addTask(QStringLiteral("Sub"), 1, s);
            },
            at(2024, 3, 6, 8), at(2024, 3, 6, 17) },
        { "a manual task stays where the user put it",
            [this](KPTaskNode *a) {
                KPTaskNode *m = addTask(QStringLiteral("M"), 1);
                m->setBeginDateWithoutEvaluate(at(2024, 3, 4, 8));
                m->setEndDateWithoutEvaluate(at(2024, 3, 4, 17));
                // The dates are set before the task becomes manual. The link from A, added next,
                // would put an automatic task on Wednesday, so it shows that a manual one is left
                // in place.
                m->setManual(true);
                link(a, m);
                return m;
            },
            at(2024, 3, 4, 8), at(2024, 3, 4, 17) },
        // Its sub-task, bound by nothing else, starts where the summary's step put it.
        { "a manual summary follows its constraint",
            [this](KPTaskNode *) {
                KPTaskNode *s = addTask(QStringLiteral("S"), 1);
                addTask(QStringLiteral("Sub"), 1, s);
                s->setManual(true);
                s->setConstraintType(KPTaskNode::StartNoEarlierThan);
                s->setConstraintDate(at(2024, 3, 7, 8));
                return s;
            },
            at(2024, 3, 7, 8), at(2024, 3, 7, 17) },
        // Sub ends Thursday; Inner holds Sub, Outer holds Inner and Early.
        { "a late sub-task widens every summary above it",
            [this](KPTaskNode *a) {
                KPTaskNode *outer = addTask(QStringLiteral("Outer"), 1);
                addTask(QStringLiteral("Early"), 1, outer);
                KPTaskNode *inner = addTask(QStringLiteral("Inner"), 1, outer);
                // Sub waits for A and runs Wednesday to Thursday. Inner takes its end from Sub and
                // Outer from Inner, so the inner summary has to be rolled up before the outer one.
                // Early keeps Outer's start on Monday.
                link(a, addTask(QStringLiteral("Sub"), 2, inner));
                return outer;
            },
            at(2024, 3, 4, 8), at(2024, 3, 7, 17) },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        KPTaskNode *a = addTask(QStringLiteral("A"), 2);
        KPTaskNode *looked = k.build(a);
        schedule();
        EXPECT_EQ(begin(looked), k.start);
        EXPECT_EQ(end(looked), k.finish);
    }
}

TEST_F(EngineScheduleTest, ALagShortensThePredecessorsSlackByItsWorkingTime)
{
    // C sets the schedule's finish, Friday 17:00.
    addTask(QStringLiteral("C"), 5);
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b, KPTaskRelationNode::FinishToStart, 2 * workingDay);
    schedule();
    EXPECT_EQ(begin(b), at(2024, 3, 7, 8));
    EXPECT_EQ(slack(b), workingDay);
    // A may finish two working days before B's latest start, Friday 08:00.
    EXPECT_EQ(slack(a), workingDay);
}

TEST_F(EngineScheduleTest, AnAsLateAsPossibleTaskTakesItsSuccessorAlong)
{
    addTask(QStringLiteral("C"), 5);
    KPTaskNode *late = addTask(QStringLiteral("Late"), 1);
    KPTaskNode *next = addTask(QStringLiteral("Next"), 1);
    link(late, next);
    late->setConstraintType(KPTaskNode::AsLateAsPossible);
    schedule();
    // Late stops on Thursday, not Friday, because Next still needs a day before the schedule's
    // finish. Next is not a late task itself, but the link pushes it from Tuesday to Friday, and
    // its slack is gone as well.
    EXPECT_EQ(begin(late), at(2024, 3, 7, 8));
    EXPECT_EQ(end(late), at(2024, 3, 7, 17));
    EXPECT_EQ(begin(next), at(2024, 3, 8, 8));
    EXPECT_EQ(end(next), at(2024, 3, 8, 17));
    EXPECT_EQ(slack(late), 0);
    EXPECT_EQ(slack(next), 0);
}

// Without a constraint the task would take Friday the 15th. A constraint may also push it past the
// project's finish: not starting before Friday 13:00 leaves four hours for that day and four for
// Monday the 18th, up to 12:00. The Sunday row keeps its finish at noon but has no weekend work to
// count, so the task starts Friday the 8th at 08:00.
TEST_F(EngineScheduleTest, BackwardPassAppliesEachConstraintFromTheProjectFinish)
{
    struct Case
    {
        const char *what;
        qint32 type;
        QNDateTime constraint, start, finish;
    };
    // The project finishes Friday 15 March 17:00; each task lasts one working day.
    const Case cases[] = {
        { "must start on", KPTaskNode::MustStartOn, at(2024, 3, 12, 8), at(2024, 3, 12, 8),
            at(2024, 3, 12, 17) },
        // A start, unlike a finish, moves to the next working time.
        { "must start on a Saturday", KPTaskNode::MustStartOn, at(2024, 3, 9, 10),
            at(2024, 3, 11, 8), at(2024, 3, 11, 17) },
        { "must finish on", KPTaskNode::MustFinishOn, at(2024, 3, 13, 17), at(2024, 3, 13, 8),
            at(2024, 3, 13, 17) },
        { "start no earlier than, later than it would", KPTaskNode::StartNoEarlierThan,
            at(2024, 3, 15, 13), at(2024, 3, 15, 13), at(2024, 3, 18, 12) },
        { "start no earlier than, met", KPTaskNode::StartNoEarlierThan, at(2024, 3, 11, 8),
            at(2024, 3, 15, 8), at(2024, 3, 15, 17) },
        { "start no later than", KPTaskNode::StartNoLaterThan, at(2024, 3, 12, 8),
            at(2024, 3, 12, 8), at(2024, 3, 12, 17) },
        { "finish no earlier than", KPTaskNode::FinishNoEarlierThan, at(2024, 3, 18, 17),
            at(2024, 3, 18, 8), at(2024, 3, 18, 17) },
        { "finish no later than", KPTaskNode::FinishNoLaterThan, at(2024, 3, 13, 17),
            at(2024, 3, 13, 8), at(2024, 3, 13, 17) },
        // A finish stays where the constraint puts it, on a Sunday too.
        { "finish no later than a Sunday noon", KPTaskNode::FinishNoLaterThan, at(2024, 3, 10, 12),
            at(2024, 3, 8, 8), at(2024, 3, 10, 12) },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        // The direction belongs to the project, which reset() starts anew, so it has to be set
        // again in each turn of the loop.
        project->setScheduleFromStart(false);
        KPTaskNode *task = addTask(QStringLiteral("T"), 1);
        task->setConstraintType(k.type);
        task->setConstraintDate(k.constraint);
        schedule();
        EXPECT_EQ(begin(task), k.start);
        EXPECT_EQ(end(task), k.finish);
    }
}

// A task ends when its last resource is done, whichever is listed last.
TEST_F(EngineScheduleTest, ATaskOnTwoResourceCalendarsEndsWithTheLaterOne)
{
    KPSchedulingSetup::install();
    auto ann = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    auto bob = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Bob"));
    for (const auto &resource : { ann, bob }) {
        resource->setType(KPTaskResourceNode::TypeWork);
        document->addTaskResource(resource);
    }
    project->evaluateCalendars();
    // The holiday must be Ann's alone. On a calendar shared with Bob both would end on Wednesday
    // and the order of the resources could not matter.
    ASSERT_NE(ann->calendar(), bob->calendar());
    ann->calendar()->addDay(holiday(at(2024, 3, 5)));
    KPTaskNode *a = addTask(QStringLiteral("A"), 2);
    schedule();
    // Ann, who is off on Tuesday, needs until Wednesday, and Bob is done on Tuesday. If the
    // resource listed last simply set the finish, the first order would end on Tuesday; running
    // both orders shows that the later finish is taken.
    for (const QList<KPNode *> &order :
        { QList<KPNode *> { ann.get(), bob.get() }, QList<KPNode *> { bob.get(), ann.get() } }) {
        SCOPED_TRACE(order.first() == ann.get() ? "Ann first" : "Bob first");
        a->parentBranch()->setTaskReferencesForResources(order);
        engine->updateTaskDependencies();
        EXPECT_EQ(begin(a), at(2024, 3, 4, 8));
        EXPECT_EQ(end(a), at(2024, 3, 6, 17));
    }
    document->setTaskResources({});
}

TEST_F(EngineScheduleTest, ADeferredRecalculationLeavesUndoAsItFoundItAndDiesWithItsEngine)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b);
    schedule();
    platform::RunLoop::runFor(0.01);
    // Here the caller has switched undo off. The deferred run must leave it off, so it has to
    // restore the state it found instead of simply switching undo on when done.
    undo.disableUndoRegistration();
    a->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(2 * workingDay));
    platform::RunLoop::runFor(0.01);
    EXPECT_EQ(begin(b), at(2024, 3, 6, 8));
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    // Balances the call that switched undo off, so the edit below runs with undo in its usual
    // state.
    undo.enableUndoRegistration();
    // A request still waiting when the engine goes never runs.
    a->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(3 * workingDay));
    ASSERT_TRUE(engine->isRecalculationPending());
    // Destroys the engine while its request still waits in the run loop. If the request outlived
    // it, the next turn would call into a destroyed object.
    engine.reset();
    platform::RunLoop::runFor(0.01);
    // B keeps the date of the last run. Had the request still run, A's three days would have moved
    // B to Thursday the 7th.
    EXPECT_EQ(begin(b), at(2024, 3, 6, 8));
}

namespace {

// Durations as the user types them for a task of the plan (which runs from
// March 2024, eight working hours a day): what reads, and what is refused
// with which reason instead of being stored cut short or backwards.
TEST_F(EngineDocumentTest, TypedDurationsAreReadOrRefusedForThePlan)
{
    KPTaskNode *task = addTask(QStringLiteral("A"), 1);
    // Gives the task its start in March 2024, from which the parser can tell whether a long
    // duration would leave the range of dates.
    schedule();
    const QList<KPBranchNode *> selected { task->parentBranch() };
    const struct
    {
        const char *text;
        double seconds; // -1: refused
        // Empty for text that reads, and also for empty text, which is refused without a reason.
        const char *reason;
    } cases[] = {
        { "2 days", 2 * 28800, "" },
        { "1.5 wks", 1.5 * 5 * 28800, "" },
        { "3 edays", 3 * 86400, "" },
        { "", -1, "" },
        { "days", -1, "A duration is a number with its unit, such as \"3 days\"." },
        { "-2", -1, "A duration cannot be negative." },
        { "1e400", -1, "A duration is a number with its unit, such as \"3 days\"." },
        // Nothing but a unit word may follow the number, and nothing less
        // than a minute is a duration.
        { "1.5x", -1, "A duration is a number with its unit, such as \"3 days\"." },
        { "3 days 4", -1, "A duration is a number with its unit, such as \"3 days\"." },
        { "250%", -1, "A duration is a number with its unit, such as \"3 days\"." },
        { "0.0000001d", -1, "A duration other than 0 lasts at least a minute." },
        // Past 2049 from a task starting in 2024: the calendar would stop
        // the task there and cut the duration to fit.
        { "7000 days", -1, "The task would run past the dates a plan can hold (1984 to 2049)." },
        { "999999999", -1, "The duration is longer than a plan can hold (1984 to 2049)." },
    };
    // "3 edays" counts whole days of 86400 seconds, while "2 days" counts working days of 28800.
    // The 7000 days, at five a week, are 1400 weeks or nearly 27 years, so they run past 2049 from
    // this task's start; the longest entry is refused for its length alone.
    for (const auto &c : cases) {
        // Starts with other text, so that a call which succeeds or refuses silently must clear the
        // message and cannot leave an old one for the user to see.
        QString error = QStringLiteral("stale");
        const auto typed
            = KPTaskNode::typedDurationForBranches(QLatin1String(c.text), selected, &error);
        EXPECT_EQ(typed.has_value(), c.seconds >= 0) << c.text;
        if (typed)
            EXPECT_DOUBLE_EQ(typed->seconds, c.seconds) << c.text;
        EXPECT_EQ(error, QLatin1String(c.reason)) << c.text;
    }
    // A lag may lead, and counts a percentage as typed.
    QString error;
    // The two flags at the end allow what a task's duration may not have: a sign, refused above
    // for "-2", and a percentage, refused above for "250%".
    const auto lead = KPTimeSpanFormatter::typedDuration(
        QStringLiteral("-2 days"), project.get(), &error, true, true);
    ASSERT_TRUE(lead);
    EXPECT_DOUBLE_EQ(lead->seconds, -2 * 28800);
    const auto share = KPTimeSpanFormatter::typedDuration(
        QStringLiteral("50%"), project.get(), &error, true, true);
    ASSERT_TRUE(share);
    EXPECT_EQ(share->format, 19);
    // For a percentage this field holds the number typed, 50, not seconds and not 0.5. A caller
    // has to look at the format before using it as a time.
    EXPECT_DOUBLE_EQ(share->seconds, 50);
}

} // namespace
