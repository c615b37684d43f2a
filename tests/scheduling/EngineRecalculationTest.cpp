#include "RandomProject.h"

#include "platform/RunLoop.h"
#include "scheduling/KPSchedulingSetup.h"

using namespace schedulingtest;

namespace {

// Projects made at random edited at random as a user does; after each edit
// the recalculation that follows it must leave the schedule and the costs
// that a full pass and a full cost roll-up give.
class EngineRecalculationTest : public EngineDocumentTest
{
protected:
    std::unique_ptr<RandomProject> made;

    // An empty document again with a random project to come.
    RandomProject &fresh()
    {
        reset();
        made = std::make_unique<RandomProject>(document.get(), project.get(),
            [this](const QString &title, double days, KPTaskNode *parent) {
                return addTask(title, days, parent);
            });
        return *made;
    }

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
    }

    void TearDown() override
    {
        document->setTaskResources({});
        EngineDocumentTest::TearDown();
    }

    // What a summary's roll-up writes, of every task, and the schedule's span.
    QStringList rolledUp()
    {
        QStringList rows;
        for (const auto &task : tasks) {
            const CTaskTimeInfo *held = record(task.get());
            rows << QStringLiteral("%1 %2-%3 d%4 f%5 e%6-%7 %8%")
                        .arg(task->parentBranch()->title())
                        .arg(held->GetStartTime())
                        .arg(held->GetEndTime())
                        .arg(held->m_Duration)
                        .arg(held->m_DurationFormat)
                        .arg(held->m_EarlyStart)
                        .arg(held->m_EarlyFinish)
                        .arg(held->GetOwner()->GetPercentComplete());
        }
        rows << QStringLiteral("schedule %1-%2")
                    .arg(engine->baseDocument()->ScheduleStart())
                    .arg(engine->baseDocument()->ScheduleFinish());
        return rows;
    }

    // Every value a pass computes, in the records and in the tasks, and the costs.
    QStringList everyValue()
    {
        document->updateCosts();
        QStringList rows = snapshot();
        for (const auto &task : tasks) {
            const CTaskTimeInfo *held = record(task.get());
            rows << QStringLiteral("%1 %2-%3 e%4-%5 l%6-%7 s%8 d%9 f%10 k%11 %12%")
                        .arg(task->parentBranch()->title())
                        .arg(held->GetStartTime())
                        .arg(held->GetEndTime())
                        .arg(held->m_EarlyStart)
                        .arg(held->m_EarlyFinish)
                        .arg(held->m_LateStart)
                        .arg(held->m_LateFinish)
                        .arg(held->GetTotalSlack())
                        .arg(held->m_Duration)
                        .arg(held->m_DurationFormat)
                        .arg(held->m_ConstraintType)
                        .arg(held->GetOwner()->GetPercentComplete());
        }
        rows << QStringLiteral("schedule %1-%2")
                    .arg(engine->baseDocument()->ScheduleStart())
                    .arg(engine->baseDocument()->ScheduleFinish());
        return rows;
    }

    QStringList snapshot()
    {
        QStringList rows;
        for (const auto &task : tasks) {
            rows << QStringLiteral("%1 %2-%3 d%4 s%5 c%6/%7/%8 %9% k%10")
                        .arg(task->parentBranch()->title())
                        .arg(task->beginDate().value_or(QNDateTime()).baseSeconds())
                        .arg(task->endDate().value_or(QNDateTime()).baseSeconds())
                        .arg(task->duration().value_or(QNTimeSpanTask()).duration())
                        .arg(task->totalSlack().value_or(QNTimeSpanTask()).duration())
                        .arg(task->cost())
                        .arg(task->actualCost())
                        .arg(task->remainingCost())
                        .arg(task->parentBranch()->complete())
                        .arg(task->constraintType());
        }
        return rows;
    }
};

// After each edit and the recalculation it asks for, a full pass and a sum
// of every cost, what every deferred recalculation once ran, change nothing.
TEST_F(EngineRecalculationTest, EachRecalculationLeavesWhatAFullPassAndCostRollUpGive)
{
    for (const quint32 seed : { 3u, 11u, 29u, 47u }) {
        RandomProject &plan = fresh();
        QRandomGenerator random(seed);
        plan.build(random);
        schedule();
        platform::RunLoop::runFor(0.001);
        for (int step = 0; step < 30; ++step) {
            plan.edit(random);
            // The chart's drag recalculates at once; other edits wait for
            // the deferred recalculation alone.
            const bool now = random.bounded(2);
            if (now)
                engine->updateTaskDependencies();
            // An edit that changes nothing (the same rate or completion
            // again) asks for no recalculation.
            const bool asked = engine->isRecalculationPending();
            platform::RunLoop::runFor(0.001);
            ASSERT_FALSE(engine->isRecalculationPending());
            if (!asked)
                continue;
            const QStringList left = snapshot();
            engine->dispatchAsyncUpdateTaskDependencies();
            platform::RunLoop::runFor(0.001);
            document->updateCosts();
            ASSERT_EQ(left, snapshot()) << "seed " << seed << ", step " << step
                                        << (now ? ", recalculated at once" : "");
        }
    }
}

// The pass rolls up again, after the as-late-as-possible moves, only the
// summaries above a moved task: rolling up every summary once more (sub-
// summaries first) must then change nothing.
TEST_F(EngineRecalculationTest, RollingUpEverySummaryAgainAfterARecalculationChangesNothing)
{
    for (quint32 seed = 1; seed <= 16; ++seed) {
        RandomProject &plan = fresh();
        QRandomGenerator random(seed);
        plan.build(random, 3);
        schedule();
        for (int step = 0; step <= 8; ++step) {
            if (step > 0) {
                plan.edit(random);
                engine->updateTaskDependencies();
            }
            const QStringList passed = rolledUp();
            for (auto it = tasks.crbegin(); it != tasks.crend(); ++it)
                engine->baseDocument()->ReCalculateSummeryTask(record(it->get()));
            ASSERT_EQ(passed, rolledUp()) << "seed " << seed << ", step " << step;
        }
    }
}

// A recalculation after an edit follows only what the edit reaches where it
// can. Random projects (with few or many tasks as late as possible, links
// into and out of summaries, summaries within summaries, manual tasks,
// resources with calendars and rates) take random edits of every kind; at
// random checks a full pass from the same state must find every value, the
// costs too, as the recalculations left it. A few edits go between two
// checks, so partial passes follow partial ones. Summaries within summaries
// always take a full pass, so there the check is that a second full pass
// changes nothing.
TEST_F(EngineRecalculationTest, APassFollowingAnEditLeavesWhatAFullPassGives)
{
    struct Shape
    {
        quint32 lateOneIn;
        bool nested;
    };
    unsigned partial = 0;
    unsigned passes = 0;
    for (const Shape shape : { Shape { 12, false }, Shape { 3, false }, Shape { 12, true } }) {
        for (quint32 seed = 1; seed <= 8; ++seed) {
            RandomProject &plan = fresh();
            QRandomGenerator random(seed);
            plan.build(random, shape.lateOneIn, shape.nested);
            schedule();
            plan.assignAndFix(random);
            engine->updateTaskDependencies();
            QStringList edits;
            for (int step = 0; step < 40; ++step) {
                edits << plan.anyEdit(random);
                const unsigned before = engine->baseDocument()->PartialPasses();
                engine->updateTaskDependencies();
                const unsigned followed = engine->baseDocument()->PartialPasses() - before;
                if (shape.nested) {
                    ASSERT_EQ(followed, 0u) << "seed " << seed << ", step " << step;
                } else {
                    partial += followed;
                    ++passes;
                }
                if (random.bounded(3) != 0)
                    continue;
                const QStringList left = everyValue();
                engine->baseDocument()->SetNeedUpdate();
                engine->updateTaskDependencies();
                ASSERT_EQ(left, everyValue())
                    << "seed " << seed << ", late one in " << shape.lateOneIn
                    << (shape.nested ? ", nested" : "") << ", step " << step << ", edits "
                    << edits.join(QStringLiteral(", ")).toStdString();
                edits.clear();
            }
        }
    }
    // Most edits are of tasks' own values: the test is void if they all fell back.
    EXPECT_GT(partial, passes / 4);
}

} // namespace
