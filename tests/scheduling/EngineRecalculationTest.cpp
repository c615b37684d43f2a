#include "EngineTestSupport.h"

#include "model/KPReferenceNode.h"
#include "platform/RunLoop.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <QRandomGenerator>
#include <QSet>

#include <utility>

using namespace schedulingtest;

namespace {

// Projects made at random (summaries, links of every kind with lags and
// leads, constraints, work and material resources) edited at random as a
// user does; after each edit the recalculation that follows it must leave
// the schedule and the costs that a full pass and a full cost roll-up give.
class EngineRecalculationTest : public EngineDocumentTest
{
protected:
    QList<std::shared_ptr<KPTaskResourceNode>> resources;
    QList<KPTaskNode *> leaves;
    QList<KPTaskNode *> summaries;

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

    struct MadeLink
    {
        KPTaskNode *from;
        KPTaskNode *to;
        KPTaskRelationNode *relation;
    };
    QList<MadeLink> made;

    // One leaf in lateOneIn (about) is scheduled as late as possible; with
    // nested, every other summary sits below the one before.
    void build(QRandomGenerator &random, quint32 lateOneIn = 12, bool nested = true)
    {
        for (int i = 0; i < 3; ++i) {
            auto resource = KPTaskResourceNode::taskResourceWithName(QStringLiteral("R%1").arg(i));
            resource->setType(i == 2 ? KPTaskResourceNode::TypeMaterial : KPTaskResourceNode::TypeWork);
            resource->setStandardRate(10 + 5 * i);
            document->addTaskResource(resource);
            resources.append(resource);
        }
        KPTaskNode *summary = nullptr;
        for (int i = 0; i < 40; ++i) {
            if (i % 8 == 0) {
                summary = addTask(
                    QStringLiteral("S%1").arg(i), 0, nested && i % 16 == 8 ? summary : nullptr);
                summaries.append(summary);
                continue;
            }
            KPTaskNode *task = addTask(QStringLiteral("T%1").arg(i), random.bounded(6), summary);
            if (random.bounded(lateOneIn) == 0)
                task->setConstraintType(KPTaskNode::AsLateAsPossible);
            else if (random.bounded(12) == 0) {
                task->setConstraintType(KPTaskNode::StartNoEarlierThan);
                task->setConstraintDate(at(2024, 3, 6 + int(random.bounded(10)), 8));
            }
            leaves.append(task);
        }
        QSet<std::pair<int, int>> linked;
        if (!nested) {
            // A summary that starts no earlier than a date holds back its
            // sub-tasks that no link holds; one in three has no link into it.
            for (KPTaskNode *outer : summaries) {
                if (random.bounded(3) == 0) {
                    outer->setConstraintType(KPTaskNode::StartNoEarlierThan);
                    outer->setConstraintDate(at(2024, 3, 6 + int(random.bounded(10)), 8));
                }
            }
        }
        for (int i = 1; i < leaves.size(); ++i) {
            if (!nested && random.bounded(3) == 0)
                continue;
            for (int k = 0; k < 2; ++k) {
                const int from = int(random.bounded(i));
                const qint32 types[] = { KPTaskRelationNode::FinishToStart,
                    KPTaskRelationNode::StartToStart, KPTaskRelationNode::FinishToFinish };
                const double lags[] = { 0, workingDay, -workingDay, 5 * 3600 };
                const int lag = int(random.bounded(4));
                if (!linked.contains({ from, i }) && k == 1 && random.bounded(4) == 0) {
                    // Links out of and into summaries, which bound what lies below them.
                    KPTaskNode *outer = summaries[int(random.bounded(summaries.size()))];
                    const bool into = random.bounded(2);
                    KPTaskNode *leaf = leaves[into ? from : i];
                    bool below = false;
                    for (KPBranchNode *up = leaf->parentBranch(); up && !below; up = up->parentBranch())
                        below = up == outer->parentBranch();
                    if (!below)
                        made.append({ into ? leaf : outer, into ? outer : leaf,
                            link(into ? leaf : outer, into ? outer : leaf,
                                KPTaskRelationNode::FinishToStart) });
                } else if (!linked.contains({ from, i })) {
                    linked.insert({ from, i });
                    made.append({ leaves[from], leaves[i],
                        link(leaves[from], leaves[i], types[random.bounded(3)], lags[lag],
                            lag == 3 ? 6 : 7) });
                }
            }
        }
    }

    // What a user may do between two recalculations.
    void edit(QRandomGenerator &random)
    {
        KPTaskNode *task = leaves[int(random.bounded(leaves.size()))];
        KPBranchNode *branch = task->parentBranch();
        switch (random.bounded(6)) {
        case 0: // a bar dragged
            if (const auto start = task->beginDate())
                branch->setBeginDate(QNDateTime::dateTimeWithBaseSeconds(
                    start->baseSeconds() + (qint64(random.bounded(5)) - 2) * 86400));
            break;
        case 1:
            task->setDuration(QNTimeSpanTask::initWithDuration(random.bounded(7) * workingDay));
            break;
        case 2:
            branch->setComplete(qint64(random.bounded(11)) * 10);
            break;
        case 3:
            resources[int(random.bounded(resources.size()))]->setStandardRate(
                double(random.bounded(50)));
            break;
        case 4: {
            QList<KPNode *> assigned;
            for (const auto &resource : resources)
                if (random.bounded(2))
                    assigned.append(resource.get());
            branch->setTaskReferencesForResources(assigned);
            break;
        }
        default:
            task->setDurationWithoutEvaluation(
                QNTimeSpanTask::initWithDuration((1 + random.bounded(4)) * workingDay));
            break;
        }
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

    // One edit of any kind a user makes between two recalculations.
    QString anyEdit(QRandomGenerator &random)
    {
        KPTaskNode *task = leaves[int(random.bounded(leaves.size()))];
        const auto days = [&random] { return QNTimeSpanTask::initWithDuration(random.bounded(7) * workingDay); };
        // A day within the first weeks of the project, at 08:00.
        const auto day = [&random](int within) {
            return QNDateTime::dateTimeWithBaseSeconds(
                at(2024, 3, 4, 8).baseSeconds() + qint64(random.bounded(within)) * 86400);
        };
        switch (random.bounded(12)) {
        case 0:
        case 1:
        case 2:
            task->setDurationWithoutEvaluation(days());
            return QStringLiteral("duration");
        case 3:
            task->setDuration(days());
            return QStringLiteral("duration, evaluated");
        case 4:
            if (task->constraintType() == KPTaskNode::AsSoonAsPossible)
                task->setConstraintType(KPTaskNode::StartNoEarlierThan);
            task->setConstraintDate(day(20));
            return QStringLiteral("constraint date");
        case 5: {
            const qint32 types[] = { KPTaskNode::AsSoonAsPossible, KPTaskNode::AsLateAsPossible,
                KPTaskNode::MustStartOn, KPTaskNode::FinishNoLaterThan };
            task->setConstraintType(types[random.bounded(4)]);
            task->setConstraintDate(day(20));
            return QStringLiteral("constraint");
        }
        case 6: {
            KPTaskNode *to = leaves[int(random.bounded(leaves.size()))];
            if (to == task || to->parentBranch()->parentBranch() == task->parentBranch())
                return QStringLiteral("nothing");
            made.append({ task, to, link(task, to, KPTaskRelationNode::FinishToStart, workingDay) });
            return QStringLiteral("link added");
        }
        case 7: {
            if (made.isEmpty())
                return QStringLiteral("nothing");
            const MadeLink gone = made.takeAt(int(random.bounded(made.size())));
            // The engine drops a link that closes a cycle, with its node.
            const auto held = gone.to->relations();
            if (std::none_of(held.begin(), held.end(),
                    [&gone](const auto &relation) { return relation.get() == gone.relation; }))
                return QStringLiteral("nothing");
            gone.from->removeSuccessor(gone.relation);
            gone.to->removeTaskRelation(gone.relation);
            return QStringLiteral("link removed");
        }
        case 8:
            project->addDay(holiday(day(30)));
            return QStringLiteral("holiday");
        case 9:
            task->setDurationFormat(random.bounded(2) ? 6 : 7);
            return QStringLiteral("duration format");
        case 10:
            task->setActive(random.bounded(4) != 0);
            return QStringLiteral("active");
        default:
            task->parentBranch()->setComplete(qint64(random.bounded(11)) * 10);
            return QStringLiteral("complete");
        }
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
        reset();
        resources.clear();
        leaves.clear();
        QRandomGenerator random(seed);
        build(random);
        schedule();
        platform::RunLoop::runFor(0.001);
        for (int step = 0; step < 30; ++step) {
            edit(random);
            // The chart's drag recalculates at once; other edits wait for
            // the deferred recalculation alone.
            const bool now = random.bounded(2);
            if (now)
                engine->updateTaskDependencies();
            // An edit the engine does not hear of (a resource's rate) asks
            // for no recalculation, as before.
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
        reset();
        resources.clear();
        leaves.clear();
        QRandomGenerator random(seed);
        build(random, 3);
        schedule();
        for (int step = 0; step <= 8; ++step) {
            if (step > 0) {
                edit(random);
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
// into and out of summaries) take random edits of every kind; at random
// checks a full pass from the same state must find every value, the costs
// too, as the recalculations left it. A few edits go between two checks, so
// partial passes follow partial ones. Summaries within summaries always take
// a full pass: there even a second full pass may move a summary's finish,
// since an outer roll-up reads an inner summary's finish as the last pass
// left it, so the projects with them only check that.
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
        for (quint32 seed = 1; seed <= 12; ++seed) {
            reset();
            resources.clear();
            leaves.clear();
            summaries.clear();
            made.clear();
            QRandomGenerator random(seed);
            build(random, shape.lateOneIn, shape.nested);
            schedule();
            QStringList edits;
            for (int step = 0; step < 40; ++step) {
                edits << anyEdit(random);
                const unsigned before = engine->baseDocument()->PartialPasses();
                engine->updateTaskDependencies();
                const unsigned followed = engine->baseDocument()->PartialPasses() - before;
                if (shape.nested) {
                    ASSERT_EQ(followed, 0u) << "seed " << seed << ", step " << step;
                    continue;
                }
                partial += followed;
                ++passes;
                if (random.bounded(3) != 0)
                    continue;
                const QStringList left = everyValue();
                engine->baseDocument()->SetNeedUpdate();
                engine->updateTaskDependencies();
                ASSERT_EQ(left, everyValue())
                    << "seed " << seed << ", late one in " << shape.lateOneIn << ", step " << step
                    << ", edits " << edits.join(QStringLiteral(", ")).toStdString();
                edits.clear();
            }
        }
    }
    // Most edits are of tasks' own values: the test is void if they all fell back.
    EXPECT_GT(partial, passes / 4);
}

} // namespace
