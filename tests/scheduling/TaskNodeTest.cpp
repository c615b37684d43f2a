/*
 * Exercises the task node in time mode (scale 0) and in project mode (scale 6): defaults, dates,
 * durations and constraints that move each other, work and cost, links, and online tasks. Two
 * tests build a bare document; the others use a fixture whose first two tasks begin on Monday 4
 * March 2024 at 08:00 and last one working day. Tests of undo call undoSaveState before the change
 * they study, so that undoLastStep takes back that change and not the preparation. The alert
 * responder, link validator and online account are hooks outside the tasks, and a test that sets
 * one clears it again.
 */
#include "TaskTestSupport.h"

#include "dates/QNDateTimeKPTaskHelper.h"
#include "model/KPReferenceNode.h"
#include "properties/PMProperty.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "scheduling/KPOnlineAccount.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/engine/KPTaskLinkValidator.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

using namespace schedulingtest;

namespace {

// Seconds in a working day, 28800, the same as the 480 minutes of the standard project.
constexpr double workDay = 8 * 3600;

// Tells a value that is really held from a default that a getter makes up. A property that does
// not exist counts as not stored.
bool stored(KPNode &node, const char *key)
{
    const auto property = node.propertyByName(key);
    return property && property->hasValue();
}

TEST(TaskNodeTest, ReadingABranchsTaskValuesMakesNoTaskData)
{
    KPSchedulingSetup::install();
    auto document = std::make_shared<KPDocumentNode>();
    auto branch = std::make_shared<KPBranchNode>();
    document->addRootBranch(branch);
    // The outline reads these for every row it shows; the saved file must
    // not change because a row was shown.
    EXPECT_EQ(branch->durationFormat(), 7);
    EXPECT_EQ(branch->duration(), 0);
    EXPECT_EQ(branch->startFormatResolution(), -1);
    EXPECT_EQ(branch->endFormatResolution(), -1);
    EXPECT_FALSE(branch->beginDate());
    EXPECT_FALSE(branch->taskNode());
    // The first write is what creates the task; the reads above were answered without one.
    branch->setDurationFormat(8);
    ASSERT_TRUE(branch->taskNode());
    EXPECT_EQ(branch->durationFormat(), 8);
    document->destroy();
}

TEST(TaskNodeTest, NewTaskInTimeModeReadsItsDefaultsAndKeepsThemImplicit)
{
    auto document = std::make_shared<KPDocumentNode>();
    auto branch = std::make_shared<KPBranchNode>();
    document->addRootBranch(branch);
    auto task = std::static_pointer_cast<KPTaskNode>(KPTaskNode::newTaskNode());
    task->setParentNode(branch.get());

    EXPECT_FALSE(task->isPM());
    EXPECT_EQ(task->durationFormat(), 7);
    EXPECT_TRUE(task->active());
    EXPECT_FALSE(task->manual());
    EXPECT_EQ(task->constraintType(), 0);
    EXPECT_EQ(task->schedulingMode(), 0);
    EXPECT_EQ(task->work().duration(), 0);
    EXPECT_EQ(task->cost(), 0);
    EXPECT_EQ(task->startFormatResolution(), -1);
    EXPECT_EQ(task->endFormatResolution(), -1);
    EXPECT_TRUE(task->isMilestone());
    EXPECT_TRUE(task->isCritical());

    task->setActive(false);
    EXPECT_FALSE(task->active());
    task->setActive(true);
    task->setManual(true);
    task->setManual(false);
    // Going back to the default (active on, manual off) leaves no stored value behind, so a flag
    // switched there and back does not show up as set.
    EXPECT_FALSE(stored(*task, "task.active"));
    EXPECT_FALSE(stored(*task, "task.manual"));

    // Time mode stores dates as given, and an unreadable text clears the date.
    task->setBeginDate(at(1970, 5, 1));
    EXPECT_EQ(task->beginDate(), at(1970, 5, 1));
    task->setStartDisplayText(QStringLiteral("not: a date"));
    EXPECT_FALSE(task->beginDate());
    task->setParentNode(nullptr);
    document->destroy();
}

// Adds nothing to the fixture but gives these tests their own suite name, since GoogleTest does
// not allow TEST and TEST_F in one suite.
class TaskNodeProjectTest : public TaskDocumentTest
{
};

TEST_F(TaskNodeProjectTest, EnteringProjectModeDerivesDatesFromTheProject)
{
    KPTaskNode *task = tasks[0].get();
    EXPECT_TRUE(task->isPM());
    EXPECT_EQ(task->beginDate(), at(2024, 3, 4, 8));
    EXPECT_EQ(task->endDate(), at(2024, 3, 4, 17));
    // From 08:00 to 17:00 is nine hours on the clock, but the hour from 12:00 to 13:00 is not
    // worked, which leaves 8 * 3600 seconds.
    EXPECT_EQ(task->duration()->duration(), workDay);
    EXPECT_EQ(task->startFormatResolution(), 2);
    EXPECT_TRUE(task->createDate().has_value());
}

TEST_F(TaskNodeProjectTest, BeginBefore1984IsMovedToTheProjectStart)
{
    // The old dates have to be set in time mode, which takes them as given. The move happens on
    // the way back to scale 6, and the end is then set one working day after the new begin, not
    // carried over from 1970.
    document->setScale(0);
    KPTaskNode *task = tasks[0].get();
    task->setBeginDate(at(1970, 1, 1));
    task->setEndDate(at(1970, 1, 2));
    document->setScale(6);
    EXPECT_EQ(task->beginDate(), at(2024, 3, 4, 8));
    EXPECT_EQ(task->endDate(), at(2024, 3, 4, 17));
}

TEST_F(TaskNodeProjectTest, LeavingProjectModeKeepsTheDatesAndUndoGivesLinksBack)
{
    KPTaskNode *first = tasks[0].get();
    KPTaskNode *second = tasks[1].get();
    ASSERT_TRUE(second->addPredecessorTask(first));
    second->setContact(QStringLiteral("Ann"));
    // Closes the step that holds the link and the contact, so the undo below takes back the change
    // of scale alone.
    document->undoSaveState({});

    document->setScale(0);
    EXPECT_FALSE(second->isPM());
    // Leaving project mode drops the lists themselves, on both the successor and the predecessor.
    // Undoing a single link is different: it leaves a list that is present but empty.
    EXPECT_FALSE(second->taskRelations());
    EXPECT_FALSE(first->successors());
    EXPECT_TRUE(second->contact().isEmpty());
    // Only the project data goes. The begin date, its format and the creation date stay with the
    // task in time mode.
    EXPECT_EQ(second->beginDate(), at(2024, 3, 4, 8));
    EXPECT_EQ(second->startFormatResolution(), 2);
    EXPECT_TRUE(second->createDate().has_value());

    undoLastStep();
    EXPECT_EQ(second->contact(), QStringLiteral("Ann"));
    ASSERT_TRUE(second->taskRelations());
    EXPECT_EQ(second->taskRelations()->size(), 1);
    ASSERT_TRUE(first->successors());
    EXPECT_EQ(first->successors()->size(), 1);
}

TEST_F(TaskNodeProjectTest, MovingTheStartShiftsTheEndAndSetsTheConstraint)
{
    KPTaskNode *task = tasks[0].get();
    notices.clear();
    // The duration is kept, so the end follows the start from 4 to 6 March. The new start is also
    // recorded as a constraint, which says that the task may not begin earlier than the date that
    // was set.
    task->setBeginDate(at(2024, 3, 6, 8));
    EXPECT_EQ(task->endDate(), at(2024, 3, 6, 17));
    EXPECT_EQ(task->constraintType(), KPTaskNode::StartNoEarlierThan);
    EXPECT_EQ(task->constraintDate(), at(2024, 3, 6, 8));
    EXPECT_TRUE(notices.contains(QStringLiteral("beginDate")));

    // Setting the end works the other way round: the one-day duration pulls the start to 8 March
    // 08:00, and a finish constraint replaces the start constraint from the step before.
    task->setEndDate(at(2024, 3, 8, 17));
    EXPECT_EQ(task->beginDate(), at(2024, 3, 8, 8));
    EXPECT_EQ(task->constraintType(), KPTaskNode::FinishNoEarlierThan);
    EXPECT_EQ(task->constraintDate(), at(2024, 3, 8, 17));
}

TEST_F(TaskNodeProjectTest, MovingTheStartInAFinishScheduledProjectBoundsTheStart)
{
    project->setScheduleFromStart(false);
    KPTaskNode *task = tasks[0].get();
    // Clears the way for the check: after this, StartNoLaterThan can only have come from
    // setBeginDate. In a project scheduled from its finish, the date set is the latest start and
    // not the earliest.
    task->setConstraintType(KPTaskNode::AsSoonAsPossible);
    task->setBeginDate(at(2024, 3, 6, 8));
    EXPECT_EQ(task->constraintType(), KPTaskNode::StartNoLaterThan);
    EXPECT_EQ(task->constraintDate(), at(2024, 3, 6, 8));
}

TEST_F(TaskNodeProjectTest, StartBeforeTheProjectStartIsAskedAndCancelKeepsTheTask)
{
    KPTaskNode *task = tasks[0].get();
    int asked = 0;
    // Stands in for the user and answers 1, which here cancels the move. The counter shows that
    // the question came exactly once.
    platform::AlertPresenter::setScriptedResponder([&asked](const platform::AlertRequest &) {
        ++asked;
        return 1;
    });
    task->setBeginDate(at(2024, 2, 26, 8));
    platform::AlertPresenter::setScriptedResponder({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(task->beginDate(), at(2024, 3, 4, 8));

    // Under MustStartOn the same early date is accepted and the task really begins before the
    // project does.
    task->setConstraintType(KPTaskNode::MustStartOn);
    task->setBeginDate(at(2024, 2, 26, 8));
    EXPECT_EQ(task->beginDate(), at(2024, 2, 26, 8));
}

TEST_F(TaskNodeProjectTest, DurationChangesEvaluateOnlyWhenTheSecondsDiffer)
{
    KPTaskNode *task = tasks[0].get();
    // 39 is the plain format 7 with the estimate mark 32 added.
    task->setDurationFormat(39);
    document->undoSaveState({});
    notices.clear();
    // Empties the undo stack so that canUndo below speaks only for the setDuration call that
    // follows.
    undo.removeAllActions();
    // The task already lasts 28800 seconds, so this is no change: no notice is sent and no undo
    // step appears.
    task->setDuration(QNTimeSpanTask::initWithDuration(workDay));
    document->undoSaveState({});
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(undo.canUndo());

    // A real change drops the estimate mark (39 becomes 7) and moves the end on by one working
    // day, to 5 March 17:00.
    task->setDuration(QNTimeSpanTask::initWithDuration(2 * workDay));
    EXPECT_EQ(task->durationFormat(), 7);
    EXPECT_EQ(task->endDate(), at(2024, 3, 5, 17));
    EXPECT_TRUE(notices.contains(QStringLiteral("duration")));
}

// A task without a begin date starts over as a new task: at the project
// start, for the project's default duration marked as estimated.
TEST_F(TaskNodeProjectTest, ATaskWithoutABeginStartsAtTheProjectStartAsEstimated)
{
    KPTaskNode *task = tasks[0].get();
    // The two setters without evaluation leave the task in a state that has not been recalculated:
    // three days long and with no begin. updateTask then discards the three days as well, and does
    // not keep them for the new begin.
    task->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(3 * workDay));
    task->setBeginDateWithoutEvaluate(std::nullopt);
    task->updateTask();
    EXPECT_EQ(task->durationFormat(), 7 + 32);
    EXPECT_EQ(task->duration()->duration(), workDay);
    EXPECT_EQ(task->beginDate(), at(2024, 3, 4, 8));
    EXPECT_EQ(task->endDate(), at(2024, 3, 4, 17));
}

// A duration that would run past the last task date ends there, and the
// duration becomes the working time up to it.
TEST_F(TaskNodeProjectTest, ADurationRunningPastTheLastTaskDateIsCutToIt)
{
    KPTaskNode *task = tasks[0].get();
    // 30 December 2049 is a Thursday, so of the ten days asked for only Thursday and Friday fit
    // before the limit, and the duration is cut from 288000 to 57600 seconds.
    task->setBeginDate(at(2049, 12, 30, 8));
    task->setDuration(QNTimeSpanTask::initWithDuration(10 * workDay));
    EXPECT_EQ(task->endDate(), QNDateTimeKPTaskHelper::maxTaskDate());
    EXPECT_EQ(task->duration()->duration(), 2 * workDay);
}

TEST_F(TaskNodeProjectTest, ConstraintDateInitialisedToTheDefaultTimeOfItsKind)
{
    KPTaskNode *task = tasks[0].get();
    project->setDefaultFinishTime(timeOfDay(17));
    task->setConstraintType(KPTaskNode::MustFinishOn);
    // The day is kept and the time replaced: 14:10 becomes 17:00, the project's default finish
    // time, because MustFinishOn constrains a finish.
    task->setConstraintDateWithInitialize(at(2024, 3, 5, 14, 10));
    EXPECT_EQ(task->constraintDate(), at(2024, 3, 5, 17));
}

TEST_F(TaskNodeProjectTest, ManualTextsStayTextUnlessTheyReadAsDates)
{
    KPTaskNode *task = tasks[0].get();
    task->setManual(true);
    // A manual start is held either as a date or as text, never as both in these steps. A readable
    // text fills manualStart and leaves startText empty; the next one, which is no date, clears
    // manualStart and is kept word for word.
    task->setStartDisplayText(QStringLiteral("2024-03-07T08:00:00"));
    EXPECT_TRUE(task->manualStart().has_value());
    EXPECT_TRUE(task->startText().isEmpty());
    task->setStartDisplayText(QStringLiteral("next: spring"));
    EXPECT_FALSE(task->manualStart());
    EXPECT_EQ(task->startText(), QStringLiteral("next: spring"));
    EXPECT_EQ(task->startDisplayText(), QStringLiteral("next: spring"));
    // The begin date that was scheduled is untouched by both texts.
    EXPECT_EQ(task->beginDate(), at(2024, 3, 4, 8));
}

// Deactivating a summary reaches every task below it; activating it again
// leaves them as they are.
TEST_F(TaskNodeProjectTest, DeactivatingASummaryDeactivatesItsWholeSubtree)
{
    KPSchedulingSetup::install();
    const auto subTask = [](KPBranchNode *parent) {
        auto branch = std::make_shared<KPBranchNode>();
        parent->insertBranch(branch, -1);
        return branch;
    };
    const auto child = subTask(branches[0].get());
    const auto grandchild = subTask(child.get());
    // Makes the fixture's task the branch's own task node, so that it sees the child branches and
    // counts as a summary. The tasks of the branches below are created on demand by
    // ensuredTaskNode.
    branches[0]->setTaskNode(tasks[0]);
    auto *summary = tasks[0].get();
    ASSERT_TRUE(summary->isSummary());
    auto *childTask = qobject_cast<KPTaskNode *>(child->ensuredTaskNode());
    auto *grandchildTask = qobject_cast<KPTaskNode *>(grandchild->ensuredTaskNode());
    ASSERT_TRUE(childTask && grandchildTask);

    summary->setActive(false);
    EXPECT_FALSE(childTask->active());
    EXPECT_FALSE(grandchildTask->active());
    // The sibling stays active: the change runs down the tree, not across it.
    EXPECT_TRUE(tasks[1]->active());
    summary->setActive(true);
    EXPECT_TRUE(summary->active());
    EXPECT_FALSE(childTask->active());
    EXPECT_FALSE(grandchildTask->active());
}

TEST_F(TaskNodeProjectTest, SchedulingModeTwoMakesTheTaskEffortDriven)
{
    KPTaskNode *task = tasks[0].get();
    task->setEffortDriven(false);
    task->setSchedulingMode(2);
    EXPECT_TRUE(task->effortDriven());
    task->setEffortDriven(false);
    // Mode 2 is already set, so this is no change and the flag that was switched off by hand stays
    // off. Only the move into mode 2 switches it on.
    task->setSchedulingMode(2);
    EXPECT_FALSE(task->effortDriven());
}

TEST_F(TaskNodeProjectTest, LeafTaskWithoutResourcesSplitsItsWorkByCompletion)
{
    KPTaskNode *task = tasks[0].get();
    task->setWorkWithoutEvaluate(hours(10));
    // With 40 percent complete, 10 hours of work split into 4 hours done (14400 seconds) and 6
    // hours remaining (21600 seconds). There are no assignments to add up, so the task's own work
    // is the total.
    branches[0]->setValueForPropertyName(40, QStringLiteral("branch.percentcomplete"));
    EXPECT_TRUE(task->updateResourceAssignmentsDurationChanged(false, false));
    EXPECT_EQ(task->work().duration(), 10 * 3600);
    EXPECT_EQ(task->actualWork().duration(), 4 * 3600);
    EXPECT_EQ(task->remainingWork().duration(), 6 * 3600);
}

TEST_F(TaskNodeProjectTest, WorkChangesFollowTheSchedulingMode)
{
    auto painter = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    document->addTaskResource(painter);
    KPTaskNode *task = tasks[0].get();
    KPResourceAssignmentNode *assignment
        = task->addResourceAssignmentForResource(painter->uniqueId());
    ASSERT_TRUE(assignment);
    // A new assignment takes on the task's one day of work.
    EXPECT_EQ(assignment->workDuration(), workDay);
    // Brings the task's own work level with its assignment, without a recalculation, before the
    // mode is changed.
    task->setWorkWithoutEvaluate(QNTimeSpanTask::initWithDuration(workDay));

    task->setSchedulingMode(1);
    // Mode 1 holds the duration, so more work has to come from more units: 57600 seconds of work
    // in a day of 28800 gives 2.0 units.
    task->setWork(QNTimeSpanTask::initWithDuration(2 * workDay));
    EXPECT_EQ(assignment->workDuration(), 2 * workDay);
    EXPECT_DOUBLE_EQ(assignment->units(), 2.0);
    EXPECT_EQ(task->duration()->duration(), workDay);

    // Setting the work to nothing in mode 1 changes only the task's own work.
    task->setWork(QNTimeSpanTask());
    EXPECT_EQ(assignment->workDuration(), 2 * workDay);
    EXPECT_EQ(task->work().duration(), 0);
    document->setTaskResources({});
}

// A work resource costs its hourly rate times the hours of work, a material
// one its rate times the units; a summary adds its sub-tasks' costs, but an
// active summary leaves its inactive sub-tasks out.
TEST_F(TaskNodeProjectTest, CostsComeFromRatesAndRollUpIntoSummaries)
{
    KPSchedulingSetup::install();
    auto ann = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    ann->setType(KPTaskResourceNode::TypeWork);
    ann->setStandardRate(50);
    auto paint = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Paint"));
    paint->setType(KPTaskResourceNode::TypeMaterial);
    paint->setStandardRate(3);
    document->addTaskResource(ann);
    document->addTaskResource(paint);
    branches[0]->setTaskNode(tasks[0]);
    branches[1]->setTaskNode(tasks[1]);
    KPTaskNode *task = tasks[0].get();
    branches[0]->setTaskReferencesForResources({ ann.get(), paint.get() });
    task->addResourceAssignmentForResource(ann->uniqueId())->setWorkDuration(8 * 3600);
    task->addResourceAssignmentForResource(paint->uniqueId())->setUnitsWithoutEvaluate(10);
    branches[0]->setValueForPropertyName(25, QStringLiteral("branch.percentcomplete"));
    // The first resource costs 50 * 8 hours = 400 and the material 3 * 10 units = 30, together
    // 430. At 25 percent complete, 107.5 is actual cost and 322.5 remains.
    task->updateCost();
    EXPECT_DOUBLE_EQ(task->resourceAssignmentForResource(ann->uniqueId())->cost(), 400);
    EXPECT_DOUBLE_EQ(task->resourceAssignmentForResource(paint->uniqueId())->cost(), 30);
    EXPECT_DOUBLE_EQ(task->cost(), 430);
    EXPECT_DOUBLE_EQ(task->actualCost(), 107.5);
    EXPECT_DOUBLE_EQ(task->remainingCost(), 322.5);

    auto *summary = qobject_cast<KPTaskNode *>(root->ensuredTaskNode());
    ASSERT_TRUE(summary && summary->isSummary());
    tasks[1]->setCost(100);
    // Recalculates before each read, so that every expectation below sees the latest active flags.
    const auto summed = [summary] {
        summary->updateCost();
        return summary->cost();
    };
    // The first task's 430 plus the 100 set on the second.
    EXPECT_DOUBLE_EQ(summed(), 530);
    tasks[1]->setActive(false);
    EXPECT_DOUBLE_EQ(summed(), 430);
    // Deactivating a summary also deactivates the tasks below it, yet the sum returns to 530:
    // inactive sub-tasks are left out only while the summary itself is active.
    summary->setActive(false);
    EXPECT_DOUBLE_EQ(summed(), 530);
    document->setTaskResources({});
}

TEST_F(TaskNodeProjectTest, AssignmentsAreListedWithUndo)
{
    auto painter = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    document->addTaskResource(painter);
    KPTaskNode *task = tasks[0].get();
    // The resource goes into its own undo step, so the undo below removes the assignment and
    // leaves the resource in the document.
    document->undoSaveState({});
    KPResourceAssignmentNode *assignment
        = task->addResourceAssignmentForResource(painter->uniqueId());
    // Asking again for the same resource hands back the existing assignment, so the list does not
    // grow.
    EXPECT_EQ(task->addResourceAssignmentForResource(painter->uniqueId()), assignment);
    EXPECT_EQ(assignment->parentNode(), task);
    EXPECT_EQ(task->resourceAssignmentsByType(KPTaskResourceNode::TypeWork).size(), 1);
    EXPECT_THROW(
        task->addResourceAssignmentForResource(QString()), platform::InternalInconsistency);
    undoLastStep();
    EXPECT_FALSE(task->assignments());
    document->setTaskResources({});
}

// Links -----------------------------------------------------------------------------------------

class RefusingValidator : public KPTaskLinkValidator
{
public:
    // The answer for any two different tasks. A test sets it to choose which refusal it wants to
    // see.
    int code = 0;
    int validateTaskRelationSucessor(KPTaskNode *predecessor, KPTaskNode *successor) override
    {
        // A task linked to itself gets 20003 whatever code holds.
        return predecessor == successor ? 20003 : code;
    }
};

TEST_F(TaskNodeProjectTest, LinkingStoresBothSidesAndOneUndoRestoresThem)
{
    KPTaskNode *first = tasks[0].get();
    KPTaskNode *second = tasks[1].get();
    document->undoSaveState({});
    const auto link = second->addPredecessorTask(first);
    ASSERT_TRUE(link);
    // The two sides are stored differently. The successor is the parent of the link node, while
    // the predecessor keeps only a reference made of "relation:" and the link's id, which
    // taskRelationForId can look up in the document.
    EXPECT_EQ(link->parentNode(), second);
    EXPECT_EQ(link->predecessorTask(), first);
    ASSERT_TRUE(first->successors());
    ASSERT_EQ(first->successors()->size(), 1);
    EXPECT_EQ(
        first->successors()->first()->targetRef(), QStringLiteral("relation:") + link->uniqueId());
    EXPECT_EQ(KPTaskNode::taskRelationForId(document.get(), link->uniqueId()), link.get());
    EXPECT_TRUE(notices.contains(QStringLiteral("taskRelations")));
    EXPECT_TRUE(notices.contains(QStringLiteral("taskSuccessors")));

    undoLastStep();
    // One undo has to empty both sides; a reference left on the predecessor would point to a link
    // that no longer exists.
    EXPECT_TRUE(second->taskRelations()->isEmpty());
    EXPECT_TRUE(first->successors()->isEmpty());
}

TEST_F(TaskNodeProjectTest, RefusedLinksLeaveBothTasksAlone)
{
    RefusingValidator validator;
    // The validator is registered by pointer and lives on this test's stack, so it is taken off
    // the document again at the end.
    KPTaskLinkValidator::setForDocument(document.get(), &validator);
    KPTaskNode *first = tasks[0].get();
    platform::Error error;
    EXPECT_FALSE(first->addPredecessorTaskLinkType(first, 1, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("A task cannot link to it self"));
    validator.code = 20004;
    EXPECT_FALSE(tasks[1]->addPredecessorTask(first, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("The link already exist"));
    validator.code = 20002;
    EXPECT_FALSE(tasks[1]->addPredecessorTask(first, &error));
    EXPECT_FALSE(error.localizedFailureReason.isEmpty());
    // After three refusals neither task has even an empty list, which shows that nothing was
    // written before the validator answered.
    EXPECT_FALSE(tasks[1]->taskRelations());
    EXPECT_FALSE(first->successors());
    KPTaskLinkValidator::setForDocument(document.get(), nullptr);
}

TEST_F(TaskNodeProjectTest, RemovingAPredecessorTaskDropsItsLinksUntilUndone)
{
    KPTaskNode *first = tasks[0].get();
    KPTaskNode *second = addTask(root.get());
    KPTaskNode *third = addTask(root.get());
    ASSERT_TRUE(second->addPredecessorTask(first));
    ASSERT_TRUE(third->addPredecessorTask(first));
    // Both links belong to the closed step, so the undo restores them after the removal and does
    // not remove their creation.
    document->undoSaveState({});

    // The branch takes its task out of the document when it leaves.
    first->setParentNode(nullptr);
    EXPECT_TRUE(second->taskRelations()->isEmpty());
    EXPECT_TRUE(third->taskRelations()->isEmpty());
    // While it is out of the document, the task still carries its two lost successors under this
    // key.
    EXPECT_EQ(first->dependedResources().value(QStringLiteral("KPSuccessors")).toList().size(), 2);

    // The task returns to its branch before the undo, because the restored links are expected to
    // find it as their predecessor again.
    first->setParentNode(branches[0].get());
    undoLastStep();
    EXPECT_EQ(second->taskRelations()->size(), 1);
    EXPECT_EQ(third->taskRelations()->size(), 1);
    EXPECT_EQ(second->taskRelations()->first()->predecessorTask(), first);
    EXPECT_EQ(first->successors()->size(), 2);
}

TEST_F(TaskNodeProjectTest, CopyCarriesTheSourceLinksInItsBackpack)
{
    KPTaskNode *first = tasks[0].get();
    KPTaskNode *second = tasks[1].get();
    const auto link = second->addPredecessorTask(first);
    const auto copied = std::static_pointer_cast<KPTaskNode>(second->copy());
    // The copy holds the very same link object as its source, but only as luggage in relations().
    // Its own lists stay unset, so copying alone links nothing.
    ASSERT_EQ(copied->relations().size(), 1);
    EXPECT_EQ(copied->relations().first(), link);
    EXPECT_FALSE(copied->taskRelations());
    EXPECT_FALSE(copied->successors());
}

TEST_F(TaskNodeProjectTest, LinksAreEnforcedWhenTheTaskStartsAfterThePredecessorEnds)
{
    KPTaskNode *first = tasks[0].get();
    KPTaskNode *second = tasks[1].get();
    // A task without links has nothing to violate, so the answer is true.
    EXPECT_TRUE(second->isLinksEnforced());
    first->setBeginDate(at(2024, 3, 5, 8));
    second->addPredecessorTask(first);
    // The predecessor now runs to 5 March 17:00. A start on 4 March lies before that and breaks
    // the link, while 6 March 08:00 lies after it and satisfies it. The link itself does not push
    // the date here.
    second->setBeginDate(at(2024, 3, 4, 8));
    EXPECT_FALSE(second->isLinksEnforced());
    second->setBeginDate(at(2024, 3, 6, 8));
    EXPECT_TRUE(second->isLinksEnforced());
}

class FakeAccount : public KPOnlineAccount
{
public:
    bool enableTaskSystem() const override { return true; }
    QString userName() const override { return QString(); }
    QString userEmail() const override { return QStringLiteral("ann@example.org"); }
};

TEST_F(TaskNodeProjectTest, OnlineTaskNeedsTheAccountAndNamesItsUser)
{
    KPTaskNode *task = tasks[0].get();
    // No account is installed yet, so the request has no effect and no resource is created.
    task->setOnlineTask(true);
    EXPECT_FALSE(task->isOnlineTask());
    EXPECT_EQ(document->countOfTaskResources(), 0);

    KPSchedulingSetup::install();
    FakeAccount account;
    KPOnlineAccount::install(&account);
    task->setOnlineTask(true);
    EXPECT_TRUE(task->isOnlineTask());
    ASSERT_EQ(document->countOfTaskResources(), 1);
    auto *resource = qobject_cast<KPTaskResourceNode *>(document->taskResources().first().get());
    // Both the name and the address are taken from the account's email.
    EXPECT_EQ(resource->name(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(resource->address(), QStringLiteral("ann@example.org"));
    // The branch names the user, and a second task takes the same resource.
    ASSERT_EQ(task->parentBranch()->taskResourceReferences().size(), 1);
    // The second task finds the resource made for the first: the document still has one, but each
    // branch holds its own reference to it.
    tasks[1]->setOnlineTask(true);
    EXPECT_EQ(document->countOfTaskResources(), 1);
    ASSERT_EQ(tasks[1]->parentBranch()->taskResourceReferences().size(), 1);
    task->setOnlineTask(false);
    EXPECT_FALSE(task->isOnlineTask());
    // The account is a local object that was installed by pointer, so it is uninstalled before it
    // goes out of scope.
    KPOnlineAccount::install(nullptr);
    document->setTaskResources({});
}

} // namespace
