/*
 * Checks that the engine's mirrors of branches, tasks and links follow the model document. A test
 * fills the document, builds the engine document over it, then changes the model or sends a change
 * notice by hand and compares the mirrors, the registry and the updater's count with the model.
 * Notices travel from the model's observers through a wrapper to the mirror, which marks itself
 * dirty and tells the updater. The engine document has to be gone before the model document is
 * taken down. The last tests cover values that are kept as copies and must not lag behind the
 * tree.
 */
#include "EngineTestSupport.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPNodeObserving.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

// The engine document built directly over the test document, telling a
// counting updater.
class EngineMirrorTest : public EngineDocumentTest
{
protected:
    // Declared before the mirror, which keeps its address, so it is destroyed after it.
    CountingUpdater updater;
    std::unique_ptr<CKpBaseDocument> mirror;

    void TearDown() override
    {
        mirror.reset();
        EngineDocumentTest::TearDown();
    }
    // Kept apart from SetUp so that a test decides what the document holds before the mirror is
    // made: tasks added earlier are mirrored while building, later ones through notices.
    void build() { mirror = std::make_unique<CKpBaseDocument>(document.get(), &updater); }
    // Sends a change notice for a key without changing the model. Node is deduced from the message
    // and from the node argument, and both must give the same type; that is why callers cast a
    // task or link to KPNode first.
    template <class Message, class Node>
    void send(void (Message::*message)(Node *, const QString &), Node *node, const QString &key)
    {
        document->observers()->send(message, node, key);
    }
};

TEST_F(EngineMirrorTest, AddingASubtreeMirrorsEveryBranchAndTellsWhoWaitsForItsTasks)
{
    // The document is still empty, so the mirrors looked up later can only come from the notice
    // about the added root branch.
    build();
    auto top = std::make_shared<KPBranchNode>();
    top->setTaskNode(KPTaskNode::newTaskNode());
    auto sub = std::make_shared<KPBranchNode>();
    sub->setTaskNode(KPTaskNode::newTaskNode());
    top->insertBranch(sub, -1);
    Waiter waiter;
    const QString subTaskId = sub->taskNode()->uniqueId();
    // The handler waits for the task of the sub-branch, two levels below what is added, so the
    // whole subtree has to be walked for it to be told.
    mirror->addObjectCreatingHandler(subTaskId, &waiter);

    document->addRootBranch(top);
    CBaseNode *topMirror = mirror->mirrorOf(top.get());
    CBaseNode *subMirror = mirror->mirrorOf(sub.get());
    ASSERT_NE(topMirror, nullptr);
    ASSERT_NE(subMirror, nullptr);
    EXPECT_EQ(subMirror->GetOwner(), topMirror);
    EXPECT_EQ(topMirror->GetSubNodes().front().get(), subMirror);
    // The waiter is told exactly once, and it gets the record of the task, not the mirror of the
    // branch.
    ASSERT_EQ(waiter.created.size(), 1u);
    EXPECT_EQ(waiter.created.front(), subMirror->GetTimeInfo());
    EXPECT_EQ(mirror->taskForId(subTaskId), subMirror->GetTimeInfo());
    // The summary edge runs from a sub-branch to its parent; a root has none.
    EXPECT_EQ(topMirror->GetAdjacentVertex(), _GUID());
    EXPECT_EQ(subMirror->GetAdjacentVertex(), topMirror->GetObjectId());
    // IsParent asks whether the argument is the parent of the object it is called on. A node is
    // not its own parent, and null gives false.
    EXPECT_FALSE(topMirror->IsParent(topMirror));
    EXPECT_FALSE(topMirror->IsParent(nullptr));
    EXPECT_TRUE(subMirror->IsParent(topMirror));
    // The waiter is a local variable, so its entry is withdrawn before it goes out of scope.
    mirror->removeObjectCreatingHandler(subTaskId, &waiter);
    EXPECT_EQ(mirror->WaitingCount(), 0u);
    document->removeRootBranch(top);
    top->setParentNode(nullptr);
}

TEST_F(EngineMirrorTest, RegistryListsMirrorsInIdOrderAndForgetsDeletedTasks)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1, a);
    addTask(QStringLiteral("C"), 1);
    link(a, b);
    build();
    std::list<CPersistentObject *> mirrors;
    EXPECT_EQ(mirror->GetObjectsByClassTypeT<CBaseNode>(mirrors), 3);
    EXPECT_TRUE(std::is_sorted(mirrors.begin(), mirrors.end(), [](auto *x, auto *y) {
        return CPOM::IdLess()(x->GetObjectId(), y->GetObjectId());
    }));
    std::list<CPersistentObject *> links;
    EXPECT_EQ(mirror->GetObjectsByClassTypeT<CTaskRelation>(links), 1);
    std::list<CPersistentObject *> dirtyKinds;
    EXPECT_EQ(mirror->GetObjectsByClassTypeT<IMvBase>(dirtyKinds), 4);

    // The text of the id is copied first, since the task leaves the document with its branch.
    const QString idOfB = b->uniqueId();
    // Removing the branch of B must clear its record, its own mirror and the link from A, although
    // A itself stays.
    a->parentBranch()->removeBranch(branches[1]);
    EXPECT_EQ(mirror->taskForId(idOfB), nullptr);
    EXPECT_EQ(mirror->GetObject(branches[1]->uniqueId()), nullptr);
    links.clear();
    EXPECT_EQ(mirror->GetObjectsByClassTypeT<CTaskRelation>(links), 0);
}

// Every topic of a project is a task: the branch whose record was deleted
// gets a task of its own again, which is another task than the one gone.
TEST_F(EngineMirrorTest, ADeletedRecordLeavesItsBranchANewTaskAndItsLinksGone)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    link(a, b);
    build();
    CBaseNode *mirrorOfB = mirror->mirrorOf(b->parentBranch());
    // Branch and mirror are fetched before the deletion, as neither can be reached through the old
    // task afterwards.
    KPBranchNode *branchOfB = b->parentBranch();
    const QString idOfB = b->uniqueId();
    CTaskTimeInfo *old = mirrorOfB->GetTimeInfo();
    EXPECT_EQ(mirror->recordOf(a)->GetSuccessors().size(), 1u);

    // Deleting the record takes its task off the branch. The branch then gets a fresh task, which
    // must have a new id and a record under the same branch mirror.
    old->Delete();
    ASSERT_NE(branchOfB->taskNode(), nullptr);
    EXPECT_NE(branchOfB->taskNode()->uniqueId(), idOfB);
    ASSERT_NE(mirrorOfB->GetTimeInfo(), nullptr);
    EXPECT_EQ(mirrorOfB->GetTimeInfo()->node(), branchOfB->taskNode().get());
    EXPECT_EQ(mirror->taskForId(idOfB), nullptr);
    // The link belonged to the deleted task, so it must be gone from A's side too and is not
    // passed on to the new task.
    EXPECT_TRUE(mirror->recordOf(a)->GetSuccessors().empty());
    EXPECT_TRUE(mirror->GetRelations().empty());
    // No expectation follows: the update has to get through without touching the deleted record or
    // link.
    mirror->UpdateTaskDependencies();
}

TEST_F(EngineMirrorTest, LinksLeaveBothEndsAndWaitWhileTheirPredecessorIsGone)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    KPTaskNode *c = addTask(QStringLiteral("C"), 1);
    link(a, b);
    link(b, c);
    build();
    // The link is reached through its successor, whose predecessor list holds it; the record of A
    // lists it as a successor link.
    CTaskRelation *ab = mirror->recordOf(b)->GetPredecessors().front().get();
    // Copied because the link cannot be asked for its id once it is deleted.
    const _GUID idOfAB = ab->GetObjectId();
    // As an edge, the link joins the mirrors of the two branches and not the records of their
    // tasks.
    EXPECT_EQ(ab->GetVertex(), mirror->mirrorOf(a->parentBranch())->GetObjectId());
    EXPECT_EQ(ab->GetAdjacentVertex(), mirror->mirrorOf(b->parentBranch())->GetObjectId());
    ab->Delete();
    EXPECT_TRUE(mirror->recordOf(a)->GetSuccessors().empty());
    EXPECT_TRUE(mirror->recordOf(b)->GetPredecessors().empty());
    EXPECT_EQ(mirror->GetObject(idOfAB), nullptr);
    // Just the deleted link goes; the one from B to C stays registered.
    EXPECT_EQ(mirror->GetRelations().size(), 1u);
    mirror->UpdateTaskDependencies();

}

TEST_F(EngineMirrorTest, ALinkMirroredBeforeItsPredecessorWaitsForItsRecord)
{
    // The successor is added before its predecessor, so the link can be met while the record of
    // its predecessor does not exist yet.
    KPTaskNode *later = addTask(QStringLiteral("Later"), 1);
    KPTaskNode *first = addTask(QStringLiteral("First"), 1);
    link(first, later);
    build();
    // Once building is done nothing may be left waiting, and the link must appear in the
    // predecessor's list with both ends set.
    EXPECT_EQ(mirror->WaitingCount(), 0u);
    ASSERT_EQ(mirror->recordOf(first)->GetSuccessors().size(), 1u);
    EXPECT_EQ(mirror->recordOf(first)->GetSuccessors().front()->GetSuccessorTask(),
        mirror->recordOf(later));
}

TEST_F(EngineMirrorTest, ARecordOfANewTaskBelongsToNoBranch)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1, a);
    build();
    // Without a class name the record makes a task of its own. The caller owns the record, and it
    // is registered although no branch holds its task.
    std::unique_ptr<CTaskTimeInfo> record = mirror->CreateObjectT<CTaskTimeInfo>(nullptr, _GUID());
    ASSERT_NE(record->taskNode(), nullptr);
    EXPECT_EQ(record->GetOwner(), nullptr);
    EXPECT_EQ(record->taskNode()->parentNode(), nullptr);
    const QString id = record->taskNode()->uniqueId();
    EXPECT_EQ(mirror->taskForId(id), record.get());
    // Destroying the record is enough to take it out of the registry, with no call of Delete.
    record.reset();
    EXPECT_EQ(mirror->taskForId(id), nullptr);
    // A name is refused for this class with an exception.
    EXPECT_THROW(mirror->CreateObjectT<CTaskTimeInfo>("task", _GUID()), platform::InternalInconsistency);

    // A branch mirror finds the records of its own subtree only.
    CBaseNode *top = mirror->mirrorOf(a->parentBranch());
    CBaseNode *sub = mirror->mirrorOf(b->parentBranch());
    // A's branch holds B's, so the search from the top finds B, while the search from B's branch
    // must not climb up to A.
    EXPECT_EQ(top->taskForId(b->uniqueId()), mirror->recordOf(b));
    EXPECT_EQ(sub->taskForId(a->uniqueId()), nullptr);
}

// Which change keys mark what: the task's keys set the record's dirty bits
// and tell the updater for every key; a branch answers only the keys of its
// dates, completion, sub-branches, task and resources.
TEST_F(EngineMirrorTest, ChangeKeysMarkTheirMirror)
{
    KPTaskNode *summary = addTask(QStringLiteral("S"), 1);
    KPTaskNode *task = addTask(QStringLiteral("T"), 1, summary);
    KPTaskNode *next = addTask(QStringLiteral("N"), 1);
    KPTaskRelationNode *relation = link(task, next);
    build();
    CTaskTimeInfo *record = mirror->recordOf(task);
    KPBranchNode *branch = task->parentBranch();

    // Pairs a task key with the exact dirty bits it must leave on the record. A key with 0 bits
    // still has to tell the updater.
    struct Case
    {
        const char *key;
        std::uint32_t bits;
    };
    for (const Case &c : { Case { "duration", DirtySchedule | DirtyWork | DirtyCost },
             Case { "constraintType", DirtySchedule | DirtyLinks }, Case { "deadline", DirtySchedule },
             Case { "work", DirtyWork }, Case { "cost", DirtyCost }, Case { "beginDate", 0 } }) {
        // Without clearing, bits set by the key before would remain and the exact comparison would
        // fail: work after deadline would show both DirtySchedule and DirtyWork.
        mirror->ClearDirtyFlag();
        const int before = updater.told;
        send(&KPNodeObserving::TaskNodeChange::notifiedOfTaskNodeChange, static_cast<KPNode *>(task),
            QString::fromLatin1(c.key));
        EXPECT_EQ(record->DirtyFlags(), c.bits) << c.key;
        EXPECT_GT(updater.told, before) << c.key;
    }

    // A branch key has no bits to compare, so just the telling of the updater is checked.
    struct BranchCase
    {
        const char *key;
        bool marks;
    };
    for (const BranchCase &c : { BranchCase { "beginDate", true }, BranchCase { "endDate", true },
             BranchCase { "complete", true }, BranchCase { "taskResourceReferences", true },
             BranchCase { "task", true }, BranchCase { "branches", true },
             BranchCase { "title", false }, BranchCase { "level", false } }) {
        // The count is read anew for each key, so a key that marks nothing cannot pass on the
        // strength of an earlier one.
        const int before = updater.told;
        send(&KPNodeObserving::BranchNodeChange::notifiedOfBranchNodeChange, branch,
            QString::fromLatin1(c.key));
        EXPECT_EQ(updater.told > before, c.marks) << c.key;
    }

    // A lag change marks the record of the link's successor.
    mirror->ClearDirtyFlag();
    send(&KPNodeObserving::TaskRelationNodeChange::notifiedOfTaskRelationNodeChange,
        static_cast<KPNode *>(relation), QStringLiteral("linkDuration"));
    // The link runs from T to N, so it is N whose schedule depends on the lag.
    EXPECT_TRUE(mirror->recordOf(next)->IsObjectDirty(DirtySchedule));
}

TEST_F(EngineMirrorTest, ABranchMirrorObservesItsResourcesAndTheirCalendars)
{
    KPTaskNode *task = addTask(QStringLiteral("T"), 1);
    const auto resource = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    document->addTaskResource(resource);
    // The project serves as the resource's calendar, as it is a calendar node itself.
    resource->setReferenceForCalendar(project.get());
    build();
    // Later counts are compared with this one, so what the engine document observes on its own
    // does not matter.
    const std::size_t observed = mirror->engineObservers().count();

    task->parentBranch()->setTaskReferencesForResources({ resource.get() });
    // One entry is for the resource and one for its calendar.
    EXPECT_EQ(mirror->engineObservers().count(), observed + 2);
    int before = updater.told;
    send(&KPNodeObserving::TaskResourceNodeChange::notifiedOfTaskResourceNodeChange,
        static_cast<KPNode *>(resource.get()), QStringLiteral("name"));
    // A new name does not touch the schedule, so the updater hears nothing, while another calendar
    // does.
    EXPECT_EQ(updater.told, before);
    send(&KPNodeObserving::TaskResourceNodeChange::notifiedOfTaskResourceNodeChange,
        static_cast<KPNode *>(resource.get()), QStringLiteral("calendar"));
    EXPECT_GT(updater.told, before);

    // Without its calendar the resource is still observed, the calendar no more.
    resource->setReferenceForCalendar(nullptr);
    // Dropping the calendar must take away its entry at once; otherwise the mirror would still
    // listen to a calendar that its resource no longer uses.
    EXPECT_EQ(mirror->engineObservers().count(), observed + 1);
    task->parentBranch()->setTaskReferencesForResources({});
    EXPECT_EQ(mirror->engineObservers().count(), observed);
    // The mirror goes first, so emptying the document's resource list no longer reaches any branch
    // mirror.
    mirror.reset();
    document->setTaskResources({});
}

TEST_F(EngineMirrorTest, NoticesAfterDestroyAreLoggedAndDropped)
{
    KPTaskNode *task = addTask(QStringLiteral("T"), 1);
    KPEngineObservers observers;
    // Null proxies: a wrapper that forwarded anything would crash.
    CKpBaseDocumentPrivateProxy documentProxy { nullptr };
    CBaseNodePrivateProxy branchProxy { nullptr };
    CTaskTimeInfoPrivateProxy recordProxy { nullptr };
    auto documentWrapper = KPBDNotifyWrapper::initWithProxy(&documentProxy, observers, document.get());
    auto branchWrapper = KPBNotifyWrapper::initWithProxy(&branchProxy, observers, task->parentBranch());
    auto taskWrapper = KPTTINotifyWrapper::initWithProxy(&recordProxy, observers, task);
    // Each wrapper puts one entry into the shared registry on creation, and each destroy takes its
    // own out again.
    EXPECT_EQ(observers.count(), 3u);
    documentWrapper->destroy();
    branchWrapper->destroy();
    taskWrapper->destroy();
    EXPECT_EQ(observers.count(), 0u);

    const WarningCapture capture;
    documentWrapper->notifiedOfDocumentNode(document.get(), QStringLiteral("rootBranches"));
    branchWrapper->notifiedOfBranchNode(task->parentBranch(), QStringLiteral("branches"));
    // A null node is passed on purpose: a destroyed wrapper must drop the notice before it looks
    // at the node.
    branchWrapper->notifiedOfCalendarNode(nullptr, QStringLiteral("exceptionDays"));
    branchWrapper->notifiedOfTaskResourceNode(nullptr, QStringLiteral("calendar"));
    taskWrapper->notifiedOfTaskNode(task, QStringLiteral("duration"));
    taskWrapper->notifiedOfTaskRelationNode(nullptr, QStringLiteral("linkDuration"));
    // The list is compared exactly, with its order. Six notices give five lines: the resource
    // notice leaves none, and the notice about the task is logged under the name
    // notifiedOfDocumentNode.
    EXPECT_EQ(WarningCapture::lines(),
        QStringList({ QStringLiteral("[KPBDNotifyWrapper -notifiedOfDocumentNode]: notified deleted object"),
            QStringLiteral("[KPBNotifyWrapper -notifiedOfBranchNode]: notified deleted object"),
            QStringLiteral("[KPBNotifyWrapper -notifiedOfCalendarNode]: notified deleted object"),
            QStringLiteral("[KPTTINotifyWrapper -notifiedOfDocumentNode]: notified deleted object"),
            QStringLiteral(
                "[KPTTINotifyWrapper -notifiedOfTaskRelationNode]: notified deleted object") }));
}

} // namespace

// The scheduler reads both from kept copies; each must follow every change.
// A summary's work is its sub-tasks' work as sub-branches come, change, move
// and go; a new sub-branch's mirror comes last, a pure reordering rebuilds
// the sub-mirrors in the new order.
TEST_F(EngineMirrorTest, ASummarysWorkAndSubMirrorsFollowItsSubBranches)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1, a);
    // Sets the work directly, so the 5 hours do not depend on the task's duration.
    b->setWorkWithoutEvaluate(hours(5));
    build();
    KPBranchNode *summary = a->parentBranch();
    // Reads the order from the mirrors and not from the model: it goes from each sub-mirror over
    // its record and task back to the branch title.
    const auto subMirrorOrder = [this, summary] {
        QStringList titles;
        for (const auto &sub : mirror->mirrorOf(summary)->GetSubNodes())
            titles << sub->GetTimeInfo()->taskNode()->parentBranch()->title();
        return titles;
    };

    // C is added after the build, so its mirror and its share of the work arrive by notice: 5 + 3
    // hours are 8 hours, or 28800 seconds.
    KPTaskNode *c = addTask(QStringLiteral("C"), 1, a);
    c->setWorkWithoutEvaluate(hours(3));
    EXPECT_EQ(a->work().duration(), 8 * 3600.0);
    // Moves C from position 1 to position 0. No branch comes or goes, so the work must stay at 8
    // hours while the mirrors change places.
    summary->moveBranchAtIndex(1, 0);
    EXPECT_EQ(subMirrorOrder(), QStringList({ "C", "B" }));
    EXPECT_EQ(a->work().duration(), 8 * 3600.0);

    // B leaves with its 5 hours and 3 remain; once C goes too, the summary must read 0 and not
    // keep its last sum.
    summary->removeBranch(branches[1]);
    EXPECT_EQ(a->work().duration(), 3 * 3600.0);
    summary->removeBranch(branches[2]);
    EXPECT_EQ(a->work().duration(), 0.0);
    EXPECT_TRUE(mirror->mirrorOf(summary)->GetSubNodes().empty());
}

TEST_F(EngineMirrorTest, SummaryFlagsAndTheLinkListFollowTreeAndLinkChanges)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1, a);
    KPTaskNode *c = addTask(QStringLiteral("C"), 1);
    link(b, c);
    build();
    // Compares the kept list with one gathered afresh from the registry. Order counts as well as
    // content, so a link put in at the wrong place fails.
    const auto linksMatchTheRegistry = [this] {
        std::vector<CTaskRelation *> registry;
        for (const auto &entry : mirror->GetRelations())
            registry.push_back(entry.second);
        return mirror->RelationsInIdOrder() == registry;
    };
    EXPECT_TRUE(mirror->recordOf(a)->IsSummary());
    EXPECT_FALSE(mirror->recordOf(b)->IsSummary());
    EXPECT_TRUE(linksMatchTheRegistry());

    // The first sub-branch turns C into a summary. The two links that follow give the kept list
    // new entries after it has already been read once.
    KPTaskNode *d = addTask(QStringLiteral("D"), 1, c);
    link(a, d);
    link(d, b);
    EXPECT_TRUE(mirror->recordOf(c)->IsSummary());
    EXPECT_TRUE(linksMatchTheRegistry());

    // D leaves with both of its links, A to D and D to B, so the list shrinks from three links to
    // the one from B to C, and C is no summary any more.
    branches[2]->removeBranch(branches[3]);
    EXPECT_FALSE(mirror->recordOf(c)->IsSummary());
    EXPECT_TRUE(linksMatchTheRegistry());

    // A new task on a branch with sub-branches gets a record that knows it.
    auto replacement = std::static_pointer_cast<KPTaskNode>(KPTaskNode::newTaskNode());
    // The branch keeps its sub-branch while its task is exchanged. No sub-branch notice follows,
    // so the new record has to find out by itself that it is a summary.
    branches[0]->setTaskNode(replacement);
    ASSERT_NE(mirror->recordOf(replacement.get()), nullptr);
    EXPECT_TRUE(mirror->recordOf(replacement.get())->IsSummary());
    // With B the last sub-branch goes, and the flag must fall on the new record. The link from B
    // to C goes too, which the kept list has to follow.
    branches[0]->removeBranch(branches[1]);
    EXPECT_FALSE(mirror->recordOf(replacement.get())->IsSummary());
    EXPECT_TRUE(linksMatchTheRegistry());
}
