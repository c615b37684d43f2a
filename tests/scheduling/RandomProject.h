/*
 * Makes a random but repeatable project and then changes it at random: every choice draws from the
 * generator passed in, so the same seed and the same order of calls give the same tasks, links and
 * edits. build() comes first, since it fills the lists from which the other methods pick by index.
 * assignAndFix() belongs after a first scheduling pass, and edit() or anyEdit() then makes at most
 * one change per call. The links made are remembered with both ends, so that an edit can later
 * take one out again.
 */
#pragma once

#include "EngineTestSupport.h"

#include "scheduling/nodes/KPTaskResourceNode.h"

#include <QRandomGenerator>
#include <QSet>

#include <functional>
#include <utility>

namespace schedulingtest {

// A project made at random in a project-management document: summaries
// (within summaries when nested), links of every kind with lags and leads,
// constraints, work and material resources with rates, work resources on
// calendars of their own; and the edits a user makes to it.
class RandomProject
{
public:
    using AddTask = std::function<KPTaskNode *(const QString &, double, KPTaskNode *)>;

    // Document and project are borrowed and must outlive this object. addTask gets a title, a
    // number for the duration and the parent, null at the top; the tasks it returns are kept as
    // bare pointers.
    RandomProject(KPDocumentNode *document, KPProjectNode *project, AddTask addTask)
        : document(document)
        , project(project)
        , addTask(std::move(addTask))
    {
    }

    // The order matters: 0 and 1 are work resources, 2 is material, and anyEdit() counts on the
    // first two having calendars.
    QList<std::shared_ptr<KPTaskResourceNode>> resources;
    QList<KPTaskNode *> leaves;
    QList<KPTaskNode *> summaries;

    struct MadeLink
    {
        KPTaskNode *from;
        KPTaskNode *to;
        KPTaskRelationNode *relation;
    };
    // May still list links that the engine has dropped, so a relation is looked up by address
    // before it is used.
    QList<MadeLink> made;

    // One leaf in lateOneIn (about) is scheduled as late as possible; with
    // nested, every other summary sits below the one before.
    void build(QRandomGenerator &random, quint32 lateOneIn = 12, bool nested = true)
    {
        for (int i = 0; i < 3; ++i) {
            auto resource = KPTaskResourceNode::taskResourceWithName(QStringLiteral("R%1").arg(i));
            resource->setType(
                i == 2 ? KPTaskResourceNode::TypeMaterial : KPTaskResourceNode::TypeWork);
            resource->setStandardRate(10 + 5 * i);
            document->addTaskResource(resource);
            resources.append(resource);
        }
        // Each work resource works on a calendar of its own, with days off.
        project->evaluateCalendars();
        // Needs the calendars evaluated just above, as calendar() is dereferenced here. The days
        // off are 6 and 9 March.
        for (int i = 0; i < 2; ++i)
            resources[i]->calendar()->addDay(holiday(at(2024, 3, 6 + 3 * i)));
        KPTaskNode *summary = nullptr;
        // Every eighth step makes a summary, the seven after it its leaves: 5 summaries and 35
        // leaves. Nested, S8 goes below S0 and S24 below S16, while S16 and S32 start again at the
        // top. Titles keep the step number, so leaves[7] is T9.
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
        // Asked only whether it contains a pair, never walked, so hash order cannot disturb the
        // repeatability.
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
        // Predecessors come from lower indexes, so links between leaves cannot form a cycle by
        // themselves. A leaf gets up to two tries, and a pair already linked is skipped.
        for (int i = 1; i < leaves.size(); ++i) {
            if (!nested && random.bounded(3) == 0)
                continue;
            for (int k = 0; k < 2; ++k) {
                const int from = int(random.bounded(i));
                const qint32 types[] = { KPTaskRelationNode::FinishToStart,
                    KPTaskRelationNode::StartToStart, KPTaskRelationNode::FinishToFinish };
                const double lags[] = { 0, workingDay, -workingDay, 5 * 3600 };
                // Drawn once because it picks both the lag and its format: index 3, five hours,
                // goes with format 6, the other lags with 7.
                const int lag = int(random.bounded(4));
                if (!linked.contains({ from, i }) && k == 1 && random.bounded(4) == 0) {
                    // Links out of and into summaries, which bound what lies below them.
                    KPTaskNode *outer = summaries[int(random.bounded(summaries.size()))];
                    const bool into = random.bounded(2);
                    // With into set, an earlier leaf leads to the summary; otherwise the summary
                    // leads to leaf i. The walk up the parents then rules out a summary that
                    // contains the leaf. Index order does not bind these links, so they can close
                    // a cycle.
                    KPTaskNode *leaf = leaves[into ? from : i];
                    bool below = false;
                    for (KPBranchNode *up = leaf->parentBranch(); up && !below;
                         up = up->parentBranch())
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
            // Moves the bar by -2 to +2 days. The cast comes before the subtraction because
            // bounded() is unsigned here, and 0 - 2 would wrap round.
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
        // One to four days, never zero as in case 1.
        default:
            task->setDurationWithoutEvaluation(
                QNTimeSpanTask::initWithDuration((1 + random.bounded(4)) * workingDay));
            break;
        }
    }

    // Some tasks worked by resources, one in eight scheduled by hand where
    // the first pass put it; done after that pass, as a user would.
    void assignAndFix(QRandomGenerator &random)
    {
        // Two separate draws, so a task can get resources and be fixed by hand as well.
        for (KPTaskNode *task : leaves) {
            if (random.bounded(4) == 0)
                assign(random, task);
            if (random.bounded(8) == 0)
                task->setManual(true);
        }
    }

    void assign(QRandomGenerator &random, KPTaskNode *task)
    {
        // A coin toss for each resource, so the list may be empty or hold all three.
        QList<KPNode *> assigned;
        for (const auto &resource : resources)
            if (random.bounded(2))
                assigned.append(resource.get());
        task->parentBranch()->setTaskReferencesForResources(assigned);
    }

    // One edit of any kind a user makes between two recalculations.
    QString anyEdit(QRandomGenerator &random)
    {
        // The text returned names the edit made, or says "nothing" when the draw could not be
        // carried out.
        KPTaskNode *task = leaves[int(random.bounded(leaves.size()))];
        const auto days = [&random] {
            return QNTimeSpanTask::initWithDuration(random.bounded(7) * workingDay);
        };
        // A day within the first weeks of the project, at 08:00.
        const auto day = [&random](int within) {
            return QNDateTime::dateTimeWithBaseSeconds(
                at(2024, 3, 4, 8).baseSeconds() + qint64(random.bounded(within)) * 86400);
        };
        // Thirteen equal draws: three of them change a duration without evaluation, and number 12
        // is split in four, so a rate change comes up about once in 52 edits.
        switch (random.bounded(13)) {
        case 0:
        case 1:
        case 2:
            task->setDurationWithoutEvaluation(days());
            return QStringLiteral("duration");
        case 12:
            // Edits of resources and of the kind of a task are rarer.
            switch (random.bounded(4)) {
            case 0:
                resources[int(random.bounded(resources.size()))]->setStandardRate(
                    double(random.bounded(50)));
                return QStringLiteral("rate");
            case 1:
                assign(random, task);
                return QStringLiteral("resources");
            case 2:
                task->setManual(!task->manual());
                return QStringLiteral("manual");
            default:
                // Drawn from the two work resources, the ones whose calendars build() already
                // uses.
                resources[int(random.bounded(2))]->calendar()->addDay(holiday(day(30)));
                return QStringLiteral("resource holiday");
            }
        case 3:
            task->setDuration(days());
            return QStringLiteral("duration, evaluated");
        case 4:
            // A task as soon as possible first gets a type that uses a date; other types stay as
            // they are.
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
            // Refuses a link to itself or to a direct sub-task. Duplicates and cycles are not
            // ruled out, which is one reason why removal checks that a link still exists.
            if (to == task || to->parentBranch()->parentBranch() == task->parentBranch())
                return QStringLiteral("nothing");
            made.append(
                { task, to, link(task, to, KPTaskRelationNode::FinishToStart, workingDay) });
            return QStringLiteral("link added");
        }
        case 7: {
            if (made.isEmpty())
                return QStringLiteral("nothing");
            // Taken off the list whether or not the link still exists, so a dropped one is not
            // drawn again.
            const MadeLink gone = made.takeAt(int(random.bounded(made.size())));
            // The engine drops a link that closes a cycle, with its node.
            const auto held = gone.to->relations();
            // Compares addresses only: the relation may be gone, so nothing reads it until the
            // task it leads to is seen to hold it.
            if (std::none_of(held.begin(), held.end(),
                    [&gone](const auto &relation) { return relation.get() == gone.relation; }))
                return QStringLiteral("nothing");
            // Both ends know the link, so it has to leave both.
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

private:
    KPDocumentNode *document;
    KPProjectNode *project;
    AddTask addTask;

    static KPTaskRelationNode *link(KPTaskNode *from, KPTaskNode *to,
        qint32 type = KPTaskRelationNode::FinishToStart, double lag = 0, qint32 format = 7)
    {
        return linkTasks(from, to, type, lag, format);
    }
};

} // namespace schedulingtest
