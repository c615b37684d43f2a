/*
 * Tests what a document does when its time scale changes, and how tasks, resources, branch dates
 * and task synchronisation follow. One fixture with a small branch tree serves three groups of
 * tests, two of them under alias names. Edits gather in an open undo step that undoSaveState()
 * closes, so the tests call it before they judge or use the undo manager. The synchronisation
 * tests make their own document and install a fake service for the whole program, which they take
 * out again at the end.
 */
#include "TaskTestSupport.h"

#include "dates/QNGeologicalDateTime.h"
#include "model/KPDocumentLayout.h"
#include "model/KPReferenceNode.h"
#include "scheduling/engine/KPPMEngine.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/KPSchedulingSetup.h"

namespace {

using schedulingtest::at;

// A document of one root branch with two sub-branches, task support installed;
// it writes down every document notice.
class DocumentTimeScaleTest : public ::testing::Test, public KPNodeObserving::DocumentNodeChange
{
protected:
    // Declared before the document, which is given its address, and so destroyed after it.
    platform::UndoManager undo;
    std::shared_ptr<schedulingtest::ScaledDocument> document
        = std::make_shared<schedulingtest::ScaledDocument>();
    std::shared_ptr<KPBranchNode> root = std::make_shared<KPBranchNode>();
    QList<std::shared_ptr<KPBranchNode>> children;
    QStringList notices;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        document->setUndoManager(&undo);
        document->addRootBranch(root);
        for (int i = 0; i < 2; ++i) {
            children << std::make_shared<KPBranchNode>();
            root->insertBranch(children.last(), -1);
        }
        // Observing starts once the branches are in place, so building them leaves no notices.
        document->addToObservers(this);
    }
    void TearDown() override
    {
        // The fixture itself is the observer; it leaves first, so that the teardown does not
        // report to it.
        document->removeFromObservers(this);
        document->destroy();
    }
    void notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key) override
    {
        notices << key;
    }
    // Makes the task when the branch has none, so a call can itself be an edit. The result is null
    // if the node is not a KPTaskNode.
    KPTaskNode *taskOf(KPBranchNode *branch)
    {
        return qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    void settle()
    {
        // The step is closed first and the notices cleared second, so notices raised by closing it
        // go as well.
        document->undoSaveState({});
        notices.clear();
    }
};

TEST_F(DocumentTimeScaleTest, LeavingADateScaleClearsEveryDateSilentlyAndForgetsUndo)
{
    // This sets just the starting point; the conversion under test is the setTimeScaleType() call
    // further down.
    document->setScale(KPDocumentTimeScaleDaily);
    children[0]->setBeginDate(at(2024, 3, 4));
    children[1]->setEndDate(at(2024, 3, 8));
    root->ensuredTaskNode();
    settle();
    // There must be something to undo beforehand, or the empty history after the conversion would
    // prove nothing.
    ASSERT_TRUE(undo.canUndo());

    // The window asks before it converts.
    EXPECT_EQ(document->branchesLosingDates(KPDocumentTimeScaleStandard), 2);
    // One branch has only a begin date and the other only an end date, and either is enough to be
    // counted. Staying on the same date scale loses nothing.
    EXPECT_EQ(document->branchesLosingDates(KPDocumentTimeScaleDaily), 0);

    document->setTimeScaleType(KPDocumentTimeScaleStandard);
    EXPECT_EQ(document->timeScaleType(), KPDocumentTimeScaleStandard);
    for (const auto &child : children) {
        EXPECT_FALSE(child->beginDate());
        EXPECT_FALSE(child->endDate());
    }
    EXPECT_FALSE(undo.canUndo());
    // The cleared dates raise no document notices of their own; the change of scale is the single
    // one.
    EXPECT_EQ(notices, QStringList {QStringLiteral("timeScaleType")});
    // The document must not be left in its loading state, in which it gives out no engine.
    EXPECT_FALSE(document->loading());
    EXPECT_EQ(document->documentTimetype().toString(), QStringLiteral("standard"));
    EXPECT_EQ(document->branchesLosingDates(KPDocumentTimeScaleDaily), 0);
}

TEST_F(DocumentTimeScaleTest, TaskManagementCoarsensDateResolutions)
{
    // Each pair is a resolution before and after the switch: 0, 1 and 2 end at 2, 3 and 4 end at
    // 5, and -1, the answer of a branch without task data, stays as it is.
    const QList<std::pair<qint32, qint32>> cases = {{1, 2}, {0, 2}, {2, 2}, {3, 5}, {4, 5}, {-1, -1}};
    for (const auto &[before, after] : cases) {
        // Every round goes back to the standard scale, so that the switch below is a real change
        // and converts again.
        document->setScale(KPDocumentTimeScaleStandard);
        children[0]->setStartFormatResolution(before);
        children[0]->setEndFormatResolution(before);
        document->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
        EXPECT_EQ(children[0]->startFormatResolution(), after) << before;
        EXPECT_EQ(children[0]->endFormatResolution(), after) << before;
    }
}

TEST_F(DocumentTimeScaleTest, ProjectManagementMakesProjectAndEngineAndLeavingDropsTheEngine)
{
    EXPECT_FALSE(document->project());
    EXPECT_FALSE(document->pmEngine());
    document->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    ASSERT_TRUE(document->project());
    EXPECT_EQ(document->project()->parentNode(), document.get());
    // The lookup through KPProjectNode has to give the same node as the document itself.
    EXPECT_EQ(KPProjectNode::projectOfDocument(document.get()), document->project());
    ASSERT_TRUE(document->pmEngine());
    // The document's own engine is the scheduler's facade, and its link checker.
    KPPMEngine *engine = KPPMEngine::ofDocument(document.get());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->document(), document.get());
    EXPECT_EQ(KPTaskLinkValidator::forDocument(document.get()), engine);
    // Like leaving a date scale, this conversion leaves no undo history behind.
    EXPECT_FALSE(undo.canUndo());

    document->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    EXPECT_FALSE(document->pmEngine());
    // Null does not mean that the project node was destroyed: the calendar test further down still
    // reads its project after leaving project management.
    EXPECT_FALSE(document->project());
}

TEST_F(DocumentTimeScaleTest, NoEngineWhileLoadingOrViewing)
{
    document->setScale(KPDocumentTimeScaleProjectManagement);
    // Loading and viewing are tried one at a time, as each alone must hold the engine back.
    document->setLoading(true);
    EXPECT_FALSE(document->pmEngine());
    document->setLoading(false);
    document->setViewing(true);
    EXPECT_FALSE(document->pmEngine());
    // Viewing holds back the engine but not the project.
    EXPECT_TRUE(document->project());
    document->setViewing(false);
    // The engine is made when it is asked for, and the null answers given before are not
    // remembered.
    EXPECT_TRUE(document->pmEngine());
}

TEST_F(DocumentTimeScaleTest, ScaleAsAnEditMakesNoEngineAndUndoConvertsBack)
{
    settle();
    // Unlike setTimeScaleType(), which empties the undo history, this call is an ordinary edit
    // with a named step.
    document->setTimeScaleTypeWithoutCreatingPMEngine(KPDocumentTimeScaleProjectManagement);
    EXPECT_EQ(document->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    EXPECT_EQ(notices, QStringList {QStringLiteral("timeScaleType")});
    document->undoSaveState({});
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Time Scale Type"));
    undo.undo();
    EXPECT_EQ(document->timeScaleType(), KPDocumentTimeScaleStandard);
    // Asked only after the undo, since in project management the getter itself would make an
    // engine.
    EXPECT_FALSE(document->pmEngine());
}

TEST_F(DocumentTimeScaleTest, DeadTaskLinksAreDroppedWithoutUndoWhenTheEngineIsMade)
{
    document->setScale(KPDocumentTimeScaleProjectManagement);
    // While the document loads there is no engine, so the link made below can go dead and stay in
    // place until one is asked for.
    document->setLoading(true);
    KPTaskNode *first = taskOf(children[0].get());
    KPTaskNode *second = taskOf(children[1].get());
    ASSERT_TRUE(second->addPredecessorTask(first));
    ASSERT_EQ(document->allTasksRelations().size(), 1);
    // The predecessor goes while the document is read, leaving the link dead.
    children[0]->setTaskNode(nullptr);
    document->setLoading(false);
    settle();
    // The steps of the set-up are dropped, so the last check speaks of the clean-up alone.
    undo.removeAllActions();

    // This request makes the engine and drops the dead link, both from the document's list and
    // from the task that held it.
    EXPECT_TRUE(document->pmEngine());
    EXPECT_TRUE(document->allTasksRelations().isEmpty());
    EXPECT_TRUE(second->relations().isEmpty());
    // Closing the step would bring to light any change that the clean-up had recorded.
    document->undoSaveState({});
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(DocumentTimeScaleTest, TasksAndLinksAreFoundInBranchOrder)
{
    EXPECT_TRUE(document->allTasks().isEmpty());
    // The child's task is made before the root's, yet the list starts with the root: branch order
    // counts, not the order of making.
    KPNode *second = children[1]->ensuredTaskNode();
    KPNode *first = root->ensuredTaskNode();
    EXPECT_EQ(document->allTasks(), (QList<KPNode *> {first, second}));
    EXPECT_EQ(document->taskForId(second->uniqueId()), second);
    EXPECT_FALSE(document->taskForId(QString()));
    EXPECT_EQ(KPDocumentNode::defaultDateResolutionForScaleType(KPDocumentTimeScaleWeekly), 0);
    EXPECT_EQ(KPDocumentNode::defaultDateResolutionForScaleType(KPDocumentTimeScaleTaskManagement), 2);
    EXPECT_EQ(document->documentTaskSyncProjectId(), QStringLiteral(""));
}

// Branch dates follow each other outside task management.
TEST_F(DocumentTimeScaleTest, BranchDatesKeepTheirOrderExceptInTaskManagement)
{
    KPBranchNode *branch = children[0].get();
    branch->setBeginDate(at(2024, 3, 10));
    // An end before the begin pulls the begin back to 5 March. The other way round, a begin after
    // the end pushes the end on to 20 March.
    branch->setEndDate(at(2024, 3, 5));
    EXPECT_EQ(branch->beginDate(), at(2024, 3, 5));
    branch->setBeginDate(at(2024, 3, 20));
    EXPECT_EQ(branch->endDate(), at(2024, 3, 20));

    document->setScale(KPDocumentTimeScaleTaskManagement);
    // In task management the two dates are independent, so the end may stand before the begin.
    branch->setEndDate(at(2024, 3, 1));
    EXPECT_EQ(branch->beginDate(), at(2024, 3, 20));
    EXPECT_EQ(branch->endDate(), at(2024, 3, 1));

    document->setScale(KPDocumentTimeScaleStandard);
    branch->resetDates();
    EXPECT_FALSE(branch->beginDate());
    EXPECT_FALSE(branch->endDate());
}

// A geological date keeps its year through the branch: the document reads a
// plain date's seconds as a year, so the date is kept in its own kind.
TEST_F(DocumentTimeScaleTest, GeologicalBranchDatesKeepTheirYears)
{
    document->setScale(KPDocumentTimeScaleGeological);
    KPBranchNode *branch = children[0].get();
    // The years lie on both sides of the era's turn, and the pair for -1 spans it, with its end in
    // year 9.
    for (const qint64 year : { qint64(-50000), qint64(-1), qint64(2000000) }) {
        // From the second round on the new begin lies after the old end, -1 against -49990, so the
        // end moves along before it gets its own year.
        branch->setBeginDate(QNGeologicalDateTime::initWithYears(year));
        branch->setEndDate(QNGeologicalDateTime::initWithYears(year + 10));
        ASSERT_TRUE(branch->beginDate() && branch->endDate()) << year;
        EXPECT_EQ(branch->beginDate()->year(), year);
        EXPECT_EQ(branch->endDate()->year(), year + 10);
    }
}

// A branch's task is made once, in the open undo step: undoing that step
// takes it away again, so the file undone is the file before. Made with
// undo off (a reader that only shows it), it is no step.
TEST_F(DocumentTimeScaleTest, BranchTaskNodeIsMadeOnceInTheOpenStep)
{
    settle();
    undo.removeAllActions();
    KPNode *task = children[0]->ensuredTaskNode();
    ASSERT_TRUE(task && task->isTask());
    EXPECT_EQ(task->parentNode(), children[0].get());
    // A second call finds the task and gives back the same node.
    EXPECT_EQ(children[0]->ensuredTaskNode(), task);
    document->undoSaveState({});
    ASSERT_TRUE(undo.canUndo());
    EXPECT_TRUE(undo.undoActionName().isEmpty()) << "the step keeps the name of its edit";
    undo.undo();
    EXPECT_FALSE(children[0]->taskNode());
    undo.redo();
    // Redo puts the same node back instead of making another one.
    EXPECT_EQ(children[0]->taskNode().get(), task);

    undo.removeAllActions();
    document->disableUndo();
    ASSERT_TRUE(children[1]->ensuredTaskNode());
    // Undo is on again before the step is closed, so the empty history comes from how the task was
    // made and not from undo being off at that moment.
    document->enableUndo();
    document->undoSaveState({});
    EXPECT_FALSE(undo.canUndo());
}

// Reading a branch's date resolutions, as the sidebar does on every
// selection, adds no task data to a branch that has none.
TEST_F(DocumentTimeScaleTest, ReadingResolutionsMakesNoTaskNode)
{
    settle();
    ASSERT_FALSE(children[1]->taskNode());
    EXPECT_EQ(children[1]->startFormatResolution(), -1);
    EXPECT_EQ(children[1]->endFormatResolution(), -1);
    EXPECT_FALSE(children[1]->taskNode());
    // Setting a resolution, unlike reading one, has to keep a value for the branch.
    children[1]->setStartFormatResolution(2);
    EXPECT_EQ(children[1]->startFormatResolution(), 2);
}

} // namespace

namespace {

using DocumentTaskResourceTest = DocumentTimeScaleTest;

TEST_F(DocumentTaskResourceTest, ResourcesByNameAreMadeOnce)
{
    // Looking a name up does not make the resource; only the add call does.
    EXPECT_FALSE(document->taskResourceForName(QStringLiteral("Ann")));
    KPNode *ann = document->addTaskResourceForName(QStringLiteral("Ann"));
    ASSERT_TRUE(ann);
    // Adding a known name gives back the resource already there, so the count stays at one. An
    // empty name makes none.
    EXPECT_EQ(document->addTaskResourceForName(QStringLiteral("Ann")), ann);
    EXPECT_EQ(document->taskResourceForName(QStringLiteral("Ann")), ann);
    EXPECT_EQ(document->countOfTaskResources(), 1);
    EXPECT_FALSE(document->addTaskResourceForName(QString()));
}

TEST_F(DocumentTaskResourceTest, ResourceIdsResolveSkippingUnknownOnes)
{
    KPNode *ann = document->addTaskResourceForName(QStringLiteral("Ann"));
    KPNode *bob = document->addTaskResourceForName(QStringLiteral("Bob"));
    KPBranchNode *branch = children[0].get();
    // Ids are joined by semicolons. The unknown one is skipped and the order of the others kept,
    // so Bob comes before Ann although she joined the document first.
    branch->setResourceOids(bob->uniqueId() + QStringLiteral(";{NOBODY};") + ann->uniqueId());
    EXPECT_EQ(branch->resources(), QStringLiteral("Bob;Ann"));
    // The unknown id is gone for good, so the text read back can be shorter than the text that was
    // set.
    EXPECT_EQ(branch->resourceoids(), bob->uniqueId() + QStringLiteral(";") + ann->uniqueId());
    EXPECT_EQ(branch->taskResourceReferences()[0]->parentNode(), branch);

    // Ann is already on the branch, so her reference is returned and the number of references
    // stays at two.
    const auto reference = branch->addReferenceForTaskResource(ann);
    EXPECT_EQ(reference.get(), branch->taskResourceForUID(ann->uniqueId()));
    EXPECT_EQ(branch->taskResourceReferences().size(), 2);
    branch->removeTaskResourceForUID(bob->uniqueId());
    EXPECT_EQ(branch->resources(), QStringLiteral("Ann"));
    branch->removeTaskResources({ ann });
    EXPECT_EQ(branch->resources(), QStringLiteral(""));
}

TEST_F(DocumentTaskResourceTest, RemovingAResourceFromTheDocumentTakesItOffEveryBranch)
{
    KPNode *ann = document->addTaskResourceForName(QStringLiteral("Ann"));
    KPNode *bob = document->addTaskResourceForName(QStringLiteral("Bob"));
    children[0]->setResourceOids(ann->uniqueId() + QStringLiteral(";") + bob->uniqueId());
    children[1]->setResourceOids(ann->uniqueId());
    // Closes the step that holds the assignments, so that the undo below takes back the removal
    // alone.
    settle();
    // The first resource is Ann, who was added first.
    document->removeTaskResources({ document->taskResources().first() });
    EXPECT_EQ(children[0]->resources(), QStringLiteral("Bob"));
    EXPECT_EQ(children[1]->resources(), QString());
    // One step gives the resource and its assignments back.
    document->undoSaveState({});
    undo.undo();
    EXPECT_EQ(document->countOfTaskResources(), 2);
    // Ann returns to her old place before Bob and is not appended after him.
    EXPECT_EQ(children[0]->resources(), QStringLiteral("Ann;Bob"));
    EXPECT_EQ(children[1]->resources(), QStringLiteral("Ann"));
}

TEST_F(DocumentTaskResourceTest, ReferencesInAProjectCarryAssignmentsAndUndoTogether)
{
    document->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    KPNode *ann = document->addTaskResourceForName(QStringLiteral("Ann"));
    KPBranchNode *branch = children[0].get();
    // The task is made before the history is cleared, so the undo below does not take it away and
    // the pointer can still be used.
    KPTaskNode *task = taskOf(branch);
    settle();
    undo.removeAllActions();

    branch->addReferenceForTaskResource(ann);
    // In project management a reference on the branch brings an assignment on its task. Both
    // belong to one step, so a single undo has to remove both.
    EXPECT_TRUE(task->resourceAssignmentForResource(ann->uniqueId()));
    document->undoSaveState({});
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_TRUE(branch->taskResourceReferences().isEmpty());
    EXPECT_FALSE(task->resourceAssignmentForResource(ann->uniqueId()));
}

} // namespace

namespace {

using BranchTaskTest = DocumentTimeScaleTest;

// Hears the branch changes, as the views do.
struct BranchChanges : KPNodeObserving::BranchNodeChange
{
    QStringList keys;
    void notifiedOfBranchNodeChange(KPBranchNode *, const QString &key) override { keys << key; }
};

TEST_F(BranchTaskTest, DurationAssignmentsAndTaskChangesGoThroughTheBranch)
{
    document->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    KPBranchNode *branch = children[0].get();
    BranchChanges changes;
    branch->addObserver(&changes);
    // 28800 seconds are eight hours, so this is three such days. The task's own duration has to
    // show the same value.
    branch->setDuration(3 * 28800);
    EXPECT_DOUBLE_EQ(branch->duration(), 3 * 28800);
    EXPECT_DOUBLE_EQ(taskOf(branch)->duration()->duration(), 3 * 28800);
    branch->setDurationFormat(7);
    EXPECT_EQ(branch->durationFormat(), 7);
    // Every change of the task reaches the branch's observers as "task".
    EXPECT_TRUE(changes.keys.contains(QStringLiteral("task")));

    KPNode *ann = document->addTaskResourceForName(QStringLiteral("Ann"));
    KPNode *bob = document->addTaskResourceForName(QStringLiteral("Bob"));
    branch->addReferenceForTaskResource(ann);
    KPNode *assignment = branch->resourceAssignmentForResource(ann);
    ASSERT_TRUE(assignment);
    // An assignment is found by its resource or by its own id, and both ways lead to the same
    // node.
    EXPECT_EQ(branch->resourceAssignmentForId(assignment->uniqueId()), assignment);
    EXPECT_FALSE(branch->resourceAssignmentForResource(bob));
    EXPECT_FALSE(branch->resourceAssignmentForId(QStringLiteral("{NONE}")));
    // The observer is a local variable and the branch outlives it, so it is removed before the
    // test ends.
    branch->removeObserver(&changes);
}

TEST_F(BranchTaskTest, ReplacingTheTaskIsOneNamedUndoStep)
{
    KPBranchNode *branch = children[0].get();
    KPNode *old = branch->ensuredTaskNode();
    settle();
    // The first task's making is dropped from the history, so the undo below can only concern the
    // replacement.
    undo.removeAllActions();
    const auto replacement = KPTaskNode::newTaskNode();
    branch->setTaskNode(replacement);
    EXPECT_EQ(replacement->parentNode(), branch);
    // The old task loses its parent but must stay alive, because undo puts this very node back on
    // the branch.
    EXPECT_FALSE(old->parentNode());
    document->undoSaveState({});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Task"));
    undo.undo();
    EXPECT_EQ(branch->taskNode().get(), old);
}

TEST_F(BranchTaskTest, CalendarsAreFoundOnlyInProjectManagement)
{
    EXPECT_FALSE(document->taskCalendarForId(QStringLiteral("{ANY}")));
    document->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    auto *project = qobject_cast<KPProjectNode *>(document->project());
    ASSERT_TRUE(project);
    // The project is itself a calendar and is found under its own id.
    EXPECT_EQ(document->taskCalendarForId(project->uniqueId()), project);
    EXPECT_FALSE(document->taskCalendarForId(QStringLiteral("{NONE}")));
    // The project stays, but outside project management it answers for nothing.
    document->setTimeScaleType(KPDocumentTimeScaleStandard);
    EXPECT_FALSE(document->taskCalendarForId(project->uniqueId()));
}

// An online task service that offers synchronisation and counts its objects.
struct FakeTaskSync : KPTaskSyncSupport
{
    struct Sync : TaskSync
    {
        explicit Sync(int *destroyed)
            : destroyed(destroyed)
        {
        }
        // Teardown is counted here and not in a destructor, so the count shows that destroy() was
        // really called.
        void destroy() override { ++*destroyed; }
        void run(Command) override { }
        int *destroyed;
    };
    // Shared, so that a test can still read the counters after it has given the service away to
    // install().
    std::shared_ptr<int> destroyed = std::make_shared<int>(0);
    std::shared_ptr<int> made = std::make_shared<int>(0);
    bool isTaskSyncAvailable() const override { return true; }
    std::unique_ptr<TaskSync> taskSyncForDocumentNode(KPDocumentNode *) const override
    {
        ++*made;
        return std::make_unique<Sync>(destroyed.get());
    }
};

TEST(DocumentTaskSync, IsOffWithoutAnOnlineService)
{
    auto document = std::make_shared<KPDocumentNode>();
    // The service is shared by the whole program, so the test first makes sure that none is
    // installed.
    KPTaskSyncSupport::install(nullptr);
    document->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    EXPECT_FALSE(document->isShowTaskSync());
    EXPECT_FALSE(document->isTaskSyncEnabled(false));
    EXPECT_FALSE(document->taskSyncBrowser());

    auto service = std::make_unique<FakeTaskSync>();
    const auto destroyed = service->destroyed;
    KPTaskSyncSupport::install(std::move(service));
    EXPECT_TRUE(document->isShowTaskSync());
    // The service alone is not enough: asked with true, the document also needs the project id
    // that is set next.
    EXPECT_FALSE(document->isTaskSyncEnabled(true));
    document->setValueForPropertyName(
        QStringLiteral("P-1"), QStringLiteral("document.tasksyncprojectid"));
    EXPECT_TRUE(document->isTaskSyncEnabled(true));
    auto *sync = document->taskSyncBrowser();
    ASSERT_TRUE(sync);
    EXPECT_EQ(document->taskSyncBrowser(), sync);
    // The flag drops the present object: destroy() runs once and the answer is null. The next
    // plain call makes a second object.
    EXPECT_FALSE(document->taskSyncBrowser(true));
    EXPECT_EQ(*destroyed, 1);
    EXPECT_TRUE(document->taskSyncBrowser());
    // Only task and project management synchronise.
    document->setTimeScaleType(KPDocumentTimeScaleStandard);
    EXPECT_FALSE(document->taskSyncBrowser());
    // Tearing the document down tears its object down.
    document->destroy();
    // Two teardowns in all: the object dropped through the flag and the one made after it.
    EXPECT_EQ(*destroyed, 2);
    // Taken out so that later tests do not meet the fake.
    KPTaskSyncSupport::install(nullptr);
}

// A layout switch brings the synchronising object up, even to a layout the
// document already has or one that does not exist.
TEST(DocumentTaskSync, ALayoutSwitchBringsTheObjectUp)
{
    auto document = std::make_shared<KPDocumentNode>();
    auto service = std::make_unique<FakeTaskSync>();
    // The counter is fetched before the service is moved away, as the pointer is empty afterwards.
    const auto made = service->made;
    KPTaskSyncSupport::install(std::move(service));
    document->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    // An object already present is dropped first, so the layout switch has to make a new one for
    // the count to rise.
    document->taskSyncBrowser(true);
    const int before = *made;
    document->setDocumentLayout(-12345);
    EXPECT_EQ(*made, before + 1) << "an invalid tag still refreshes it";
    // Dropped once more, as the object made by the first switch would otherwise be used again and
    // the count would stay.
    document->taskSyncBrowser(true);
    document->setDocumentLayout(document->documentLayout());
    EXPECT_EQ(*made, before + 2);
    document->destroy();
    KPTaskSyncSupport::install(nullptr);
}

} // namespace
