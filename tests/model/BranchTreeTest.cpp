/*
 * Checks the branch tree of a document: inserting, moving, removing and copying branches, and what
 * follows for levels, ids, connections, linked nodes and undo. The fixture builds a root with a, b
 * and c while undo is off, so the first undo step belongs to the test. Tests compare child names
 * and the exact sequence of recorded messages, which take() returns and clears. closeStep() or
 * undoSaveState() ends a step, and edits made before that call are undone together.
 */
#include "ChangeRecorder.h"

#include "platform/Assertion.h"
#include "properties/PMStorage.h"

#include <gtest/gtest.h>

namespace {

// A map: root with children a, b, c; undo on, messages recorded.
class BranchTreeTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));
    std::shared_ptr<KPBranchNode> a = makeBranch(QStringLiteral("a"));
    std::shared_ptr<KPBranchNode> b = makeBranch(QStringLiteral("b"));
    std::shared_ptr<KPBranchNode> c = makeBranch(QStringLiteral("c"));

    // The base class prepares the document, so it goes first. An index of -1 appends, which gives
    // the order a, b, c that the tests count on.
    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->disableUndo();
        document->addRootBranch(root);
        for (const auto &child : { a, b, c })
            root->insertBranch(child, -1);
        document->enableUndo();
        recorder.take();
        // How getter-backed counts reach observers is the resolver's business.
        recorder.ignoredKeys << QStringLiteral("_parentNodeOid")
                             << QStringLiteral("branch.subnodescount");
    }

    static QStringList names(const KPBranchNode::BranchList &branches)
    {
        QStringList list;
        for (const auto &branch : branches)
            list << branch->nodeName();
        return list;
    }
};

// Returns the reason of the failure, or an empty string if the call goes through, so comparing
// with an expected text also catches a missing failure. Exceptions of another type pass on to the
// test runner.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const platform::InternalInconsistency &failure) {
        return failure.reason();
    }
    return {};
}

// An index past the end and -1 both append. Both insertions fall into one step, so a single undo
// removes d and e.
TEST_F(BranchTreeTest, InsertClampsTheIndexAndUndoRestoresTheList)
{
    auto d = makeBranch(QStringLiteral("d"));
    auto e = makeBranch(QStringLiteral("e"));
    root->insertBranch(d, 99);
    root->insertBranch(e, -1);
    EXPECT_EQ(names(root->branches()), QStringList({ "a", "b", "c", "d", "e" }));
    // For each insertion the node is attached first, then its level is announced, and the parent's
    // list comes last, when the child is already in place.
    EXPECT_EQ(recorder.take(),
        QStringList({ "attach d", "branch d level", "branch root branches", "attach e",
            "branch e level", "branch root branches" }));
    closeStep();

    undo.undo();
    EXPECT_EQ(names(root->branches()), QStringList({ "a", "b", "c" }));
    EXPECT_EQ(d->parentNode(), nullptr);
    // An undone insertion leaves d without parent, document and level, like a branch that has not
    // been inserted yet.
    EXPECT_EQ(d->documentNode(), nullptr);
    EXPECT_EQ(d->level(), KPBranchNode::detachedLevel);
    undo.redo();
    EXPECT_EQ(names(root->branches()), QStringList({ "a", "b", "c", "d", "e" }));
    EXPECT_EQ(d->parentBranch(), root.get());
    // Redo has to enter the branch in the document's id lookup again, not just in the list of its
    // parent.
    EXPECT_EQ(document->nodeForId(d->uniqueId()), d.get());
}

// The target index counts in the list as it is before the move. Moving a from 0 to 2 puts it
// before c, which stood at 2, and gives b, a, c; 3 or -1 moves it to the end.
TEST_F(BranchTreeTest, MoveFollowsTheTargetIndexRule)
{
    struct Case
    {
        qint64 from;
        qint64 to;
        QStringList order;
    };
    for (const Case &move : { Case { 0, 2, { "b", "a", "c" } }, Case { 0, 3, { "b", "c", "a" } },
             Case { 0, -1, { "b", "c", "a" } }, Case { 2, 0, { "c", "a", "b" } },
             Case { 1, 1, { "a", "b", "c" } } }) {
        root->moveBranchAtIndex(move.from, move.to);
        EXPECT_EQ(names(root->branches()), move.order) << move.from << "->" << move.to;
        closeStep();
        // Moving a branch to its own place records no step. Earlier cases have been undone, so
        // nothing is left to undo and the loop goes on.
        if (move.from == move.to) {
            EXPECT_FALSE(undo.canUndo());
            continue;
        }
        undo.undo();
        EXPECT_EQ(names(root->branches()), QStringList({ "a", "b", "c" }));
    }
    // With three children, 3 is a valid target but not a valid source.
    EXPECT_EQ(failureOf([&] { root->moveBranchAtIndex(3, 0); }),
        QStringLiteral(
            "Invalid parameter not satisfying: fromIndex >= 0 && fromIndex < _branches.count"));
}

TEST_F(BranchTreeTest, MovingToAnotherParentIsOneUndoStep)
{
    auto grandchild = makeBranch(QStringLiteral("g"));
    a->insertBranch(grandchild, -1);
    // Closes the first insertion as its own step, so that undoing the move does not remove g
    // altogether.
    closeStep();
    recorder.take();

    // Inserting a branch that has another parent takes it out of there first; the caller does not
    // remove it. The messages show that order, detach before attach, and both halves are undone
    // together.
    c->insertBranch(grandchild, 0);
    EXPECT_TRUE(a->branches().isEmpty());
    EXPECT_EQ(grandchild->parentBranch(), c.get());
    EXPECT_EQ(grandchild->level(), 2);
    EXPECT_EQ(recorder.take(),
        QStringList({ "detach g", "branch a branches", "attach g", "branch g level",
            "branch c branches" }));
    closeStep();

    undo.undo();
    EXPECT_EQ(names(a->branches()), QStringList { "g" });
    EXPECT_TRUE(c->branches().isEmpty());
    EXPECT_EQ(grandchild->parentBranch(), a.get());
    EXPECT_EQ(grandchild->level(), 2);
}

// A subtree built outside a document has no real level, not even relative to its own top.
// Attaching it sets the levels downwards: a has 1, so s gets 2 and its leaf 3.
TEST_F(BranchTreeTest, LevelsFollowTheParentChain)
{
    auto subtree = makeBranch(QStringLiteral("s"));
    auto leaf = makeBranch(QStringLiteral("l"));
    subtree->insertBranch(leaf, -1);
    EXPECT_EQ(subtree->level(), KPBranchNode::detachedLevel);
    EXPECT_EQ(subtree->branchLevel(), KPBranchNode::detachedLevel);

    a->insertBranch(subtree, -1);
    EXPECT_EQ(subtree->level(), 2);
    EXPECT_EQ(leaf->level(), 3);
    // The whole subtree is attached before the first level is announced, each time from the parent
    // down to the child.
    EXPECT_EQ(recorder.take(),
        QStringList(
            { "attach s", "attach l", "branch s level", "branch l level", "branch a branches" }));

    // Navigation stays inside one root's tree.
    auto second = makeBranch(QStringLiteral("second"));
    document->addRootBranch(second);
    // c is the last branch under its root, so there is no next one although a second root follows
    // in the document.
    EXPECT_EQ(c->nextBranch(), nullptr);
    EXPECT_EQ(a->nextBranch(), subtree.get());
    EXPECT_EQ(leaf->nextBranch(), b.get());
    EXPECT_EQ(b->previousBranch(), leaf.get());
    EXPECT_EQ(a->previousBranch(), root.get());
    EXPECT_EQ(leaf->rootBranch(), root.get());
    EXPECT_TRUE(leaf->isSubbranchOf(root.get()));
    EXPECT_FALSE(leaf->isSubbranchOf(leaf.get()));
    // The leaf lies below a, which is child 0 of the root.
    EXPECT_EQ(leaf->indexOfMainBranch(), 0);
    EXPECT_EQ(c->branchIndex(), 2);
    EXPECT_EQ(root->branchForId(leaf->uniqueId()), leaf.get());
    EXPECT_EQ(document->branchForId(leaf->uniqueId()), leaf.get());
    EXPECT_EQ(document->branchAtEntry(1), root.get());
    EXPECT_EQ(document->entryForBranch(root.get()), 1);
    // Entries count from 1 in reading order across the roots: root, a, s, l, b, c are 1 to 6, so
    // the second root is 7.
    EXPECT_EQ(document->entryForBranch(second.get()), 7);
}

// Wrong arguments raise instead of being ignored, and the exact text is compared. Inserting a
// child again under the same parent is such an error; changing its place is the task of
// moveBranchAtIndex().
TEST_F(BranchTreeTest, CallerErrorsRaise)
{
    EXPECT_EQ(failureOf([&] { root->insertBranch(a, 0); }),
        QStringLiteral("Invalid parameter not satisfying: ![_branches containsObject:branch]"));
    EXPECT_EQ(failureOf([&] { root->insertBranch(nullptr, 0); }),
        QStringLiteral("Invalid parameter not satisfying: branch != nil"));
    EXPECT_EQ(failureOf([&] { a->removeBranch(b); }),
        QStringLiteral("Invalid parameter not satisfying: [_branches containsObject:branch]"));
}

// The side a main branch was given in the mind map stays with it while
// others come and go; a branch joining a root leaves behind a side it brought
// from elsewhere, without an undo step.
TEST_F(BranchTreeTest, UnderARootOnlyAJoiningBranchLosesItsMindMapSide)
{
    PMReference *side = PMReference::referenceByName(QStringLiteral("branch.layout.type"));
    auto mindmap = document->layoutStyleForTag(0);
    // A side can be held in two places: in the branch's own storage or in the mind map style under
    // the branch's id. Either counts, so a branch has lost its side only when both are empty.
    const auto hasSide = [&](const std::shared_ptr<KPBranchNode> &branch) {
        const auto own = branch->propertyStorage()->property(side);
        const auto inPart = mindmap->property(side, branch->uniqueId());
        return (own && own->hasValue()) || (inPart && inPart->hasValue());
    };
    document->disableUndo();
    for (const auto &child : { a, b })
        mindmap->makeProperty(side, child->uniqueId())->setValue(3);
    document->enableUndo();

    // One branch is added at the end, one at the front, and c is removed, so the positions of a
    // and b change while their sides must stay.
    root->insertBranch(makeBranch(QStringLiteral("d")), -1);
    root->insertBranch(makeBranch(QStringLiteral("e")), 0);
    root->removeBranch(c);
    EXPECT_TRUE(hasSide(a) && hasSide(b));

    auto carrying = makeBranch(QStringLiteral("carrying"));
    // Set on the branch itself before it has a parent, unlike the sides of a and b, which are held
    // in the style.
    carrying->setValueForProperty(2, side);
    a->insertBranch(carrying, -1);
    EXPECT_TRUE(hasSide(carrying)) << "below a main branch a side means nothing";
    // Ends the step here, so that the undo below takes back just the move to the root.
    closeStep();
    root->insertBranch(carrying, 1);
    EXPECT_FALSE(hasSide(carrying));
    EXPECT_TRUE(hasSide(a) && hasSide(b));
    closeStep();
    undo.undo();
    EXPECT_EQ(carrying->parentBranch(), a.get());
    EXPECT_FALSE(hasSide(carrying)) << "the cleared side stays cleared";
}

// The 200 insertions, two moves and one removal have to be undone and redone as a single step.
// Every third branch goes to the front, so the recorded positions keep shifting.
TEST_F(BranchTreeTest, AWideBranchUndoesAndRedoesItsEditsOneByOne)
{
    KPBranchNode::BranchList added;
    for (int i = 0; i < 200; ++i) {
        added.append(makeBranch(QString::number(i)));
        root->insertBranch(added.last(), i % 3 == 0 ? 0 : -1);
    }
    root->moveBranchAtIndex(5, 150);
    root->removeBranch(added.at(7));
    root->moveBranchAtIndex(120, 0);
    // Each edit's undo holds its own branch, not a copy of the whole list.
    EXPECT_LT(added.first().use_count(), 6);
    const QStringList edited = names(root->branches());
    document->undoSaveState(QString());

    // The second round shows that a redo leaves behind a state that can be undone again.
    for (int cycle = 0; cycle < 2; ++cycle) {
        undo.undo();
        EXPECT_EQ(names(root->branches()), QStringList({ "a", "b", "c" }));
        // Branch 7 was removed within the step, so it has no parent either before the step or
        // after it.
        EXPECT_EQ(added.at(7)->parentNode(), nullptr);
        undo.redo();
        EXPECT_EQ(names(root->branches()), edited);
        EXPECT_EQ(added.at(7)->parentNode(), nullptr);
        EXPECT_EQ(added.at(8)->parentBranch(), root.get());
    }
}

TEST_F(BranchTreeTest, UndoStepNamesOfBranchEdits)
{
    struct Case
    {
        const char *key;
        QString name;
    };
    for (const Case &edit : { Case { "branch.export", QStringLiteral("Include In Export") },
             Case { "branch.percentcomplete", QStringLiteral("Task Complete") },
             Case { "branch.priority", QString() } }) {
        a->setValueForPropertyName(0, QString::fromLatin1(edit.key));
        closeStep();
        // The empty name belongs to the priority edit's own step. Had that edit made no step, the
        // name of the one before it, "Task Complete", would show here.
        EXPECT_EQ(undo.undoActionName(), edit.name) << edit.key;
    }
}

TEST_F(BranchTreeTest, ObserversOfOneBranchHearOnlyThatBranch)
{
    ChangeRecorder onA;
    a->addObserver(&onA);
    a->notifyChange(QStringLiteral("picture"));
    b->notifyChange(QStringLiteral("picture"));
    EXPECT_EQ(onA.lines, QStringList { "branch a picture" });
    // The recorder is a local object that ends before the branch does, so it has to be taken off
    // the branch first.
    a->removeObserver(&onA);
}

// Copying, attaching and detaching.

TEST_F(BranchTreeTest, RemovingATargetedBranchTakesItsIncomingConnectionsAlong)
{
    auto connection = std::make_shared<TestConnection>();
    connection->setNodeName(QStringLiteral("ab"));
    connection->pointAt(b.get());
    a->addReference(connection);
    closeStep();
    recorder.take();

    root->removeBranch(b);
    EXPECT_TRUE(a->connections().isEmpty());
    EXPECT_EQ(connection->documentNode(), nullptr);
    EXPECT_EQ(recorder.take(),
        QStringList({ "detach ab", "branch a references", "branch a connections", "detach b",
            "branch root branches" }));
    closeStep();

    undo.undo();
    EXPECT_EQ(names(root->branches()), QStringList({ "a", "b", "c" }));
    ASSERT_EQ(a->connections().size(), 1);
    // Undo brings back the same connection object, not a new one with equal values.
    EXPECT_EQ(a->connections().first(), connection);
    EXPECT_EQ(connection->documentNode(), document.get());
}

// Removing a root branch also removes the connections that point at it from other trees.
TEST_F(BranchTreeTest, RelationCheckRemovesConnectionsToBranchesThatLeave)
{
    auto other = makeBranch(QStringLiteral("other"));
    document->addRootBranch(other);
    auto toOther = std::make_shared<TestConnection>();
    toOther->pointAt(other.get());
    a->addReference(toOther);
    EXPECT_EQ(document->connectionsToBranch(other.get()),
        QList<std::shared_ptr<KPReferenceNode>> { toOther });
    document->removeRootBranch(other);
    EXPECT_TRUE(a->connections().isEmpty());

    // Read from a file: a link whose target names no branch here, and a
    // related link. Neither loses anything when branches come and go or the
    // root branches are set again.
    auto dangling = std::make_shared<TestConnection>();
    // No branch in the document has this id, so the target was missing from the start and did not
    // leave; such a connection has to be kept.
    dangling->setTargetRef(QStringLiteral("branch:{00000000-0000-0000-0000-00000000DEAD}"));
    auto related = std::make_shared<TestConnection>();
    related->setTargetRef(dangling->targetRef());
    related->setSubtype(13);
    c->addReference(dangling);
    c->addReference(related);
    // Adding and removing an unrelated branch, and then setting the same root branches again,
    // gives the relation check several chances to drop the two links.
    auto x = makeBranch(QStringLiteral("x"));
    b->insertBranch(x, -1);
    b->removeBranch(x);
    document->setBranches(document->branches());
    EXPECT_EQ(c->connections(), (KPBranchNode::ReferenceList { dangling, related }));
}

// When b is removed, the picture linked to it leaves the document's list and is kept in the
// branch's linkedNodes(). Undo puts it back into the document with its link intact.
TEST_F(BranchTreeTest, LinkedFloatingNodesLeaveAndReturnWithTheirBranch)
{
    auto picture = std::make_shared<TestFloating>(true);
    picture->setFloatingTargetNode(b.get());
    document->addPicture(picture);
    closeStep();

    root->removeBranch(b);
    EXPECT_TRUE(document->pictures().isEmpty());
    EXPECT_EQ(b->linkedNodes().size(), 1);
    closeStep();
    undo.undo();
    ASSERT_EQ(document->pictures().size(), 1);
    EXPECT_EQ(document->picturesLinkedTo(b.get()).size(), 1);
    EXPECT_EQ(document->nodesLinkedTo(b.get()).first()->documentNode(), document.get());
}

// A branch without a creation date gets one when it is inserted; a date it already has, here from
// 2001, is left alone.
TEST_F(BranchTreeTest, CreationDateIsStampedOnFirstAttachOnly)
{
    PMReference *created = PMReference::referenceByName(QStringLiteral("branch.createdate"));
    auto fresh = makeBranch(QStringLiteral("fresh"));
    auto dated = makeBranch(QStringLiteral("dated"));
    dated->setValueForProperty(QStringLiteral("2001-02-03T04:05:06"), created);
    root->insertBranch(fresh, -1);
    root->insertBranch(dated, -1);
    EXPECT_TRUE(fresh->property(created) && fresh->property(created)->hasValue());
    EXPECT_EQ(dated->property(created)->stringValue(), QStringLiteral("2001-02-03T04:05:06"));
}

TEST_F(BranchTreeTest, TheCreationStampIsNoEditSoEveryUndoAndRedoReplaysTheSameWork)
{
    PMReference *created = PMReference::referenceByName(QStringLiteral("branch.createdate"));
    // Takes the key off the ignored ones, so that a message about the stamp would be recorded and
    // could be noticed below.
    recorder.ignoredKeys.removeAll(QStringLiteral("branch.createdate"));
    auto fresh = makeBranch(QStringLiteral("fresh"));
    root->insertBranch(fresh, -1);
    document->undoSaveState(QString());
    const auto stampOf = [&] { return fresh->property(created)->value().toString(); };
    const QString stamp = stampOf();
    ASSERT_FALSE(stamp.isEmpty());
    recorder.take();

    QStringList firstUndo;
    QStringList firstRedo;
    for (int cycle = 0; cycle < 3; ++cycle) {
        undo.undo();
        // The stamp has to survive the undo of the insertion. If undo removed it, redo would set a
        // new time and the branch would change its date.
        EXPECT_EQ(stampOf(), stamp) << cycle;
        const QStringList undone = recorder.take();
        undo.redo();
        EXPECT_EQ(stampOf(), stamp) << cycle;
        const QStringList redone = recorder.take();
        // The first round sets the pattern, checked to be free of stamp messages, and the later
        // rounds have to repeat it message for message.
        if (cycle == 0) {
            firstUndo = undone;
            firstRedo = redone;
            EXPECT_EQ(undone.filter(QStringLiteral("createdate")), QStringList());
            continue;
        }
        EXPECT_EQ(undone, firstUndo) << cycle;
        EXPECT_EQ(redone, firstRedo) << cycle;
    }
}

// The branch to be copied owns a child, a connection to c and a linked picture. Each must appear
// in the copy as a new object, or an edit of the copy would reach the original.
TEST_F(BranchTreeTest, CopyHasNewIdsOwnedCopiesAndTheSameLevel)
{
    auto grandchild = makeBranch(QStringLiteral("g"));
    a->insertBranch(grandchild, -1);
    auto note = std::make_shared<TestConnection>();
    note->pointAt(c.get());
    a->addReference(note);
    auto picture = std::make_shared<TestFloating>(true);
    picture->setFloatingTargetNode(a.get());
    document->addPicture(picture);

    const auto copy = std::static_pointer_cast<KPBranchNode>(a->copy());
    EXPECT_NE(copy->uniqueId(), a->uniqueId());
    EXPECT_EQ(copy->nodeName(), QStringLiteral("a"));
    // The copy keeps level 1, and its child level 2, although it has no document yet.
    EXPECT_EQ(copy->level(), 1);
    ASSERT_EQ(copy->branches().size(), 1);
    EXPECT_NE(copy->branches().first(), grandchild);
    EXPECT_EQ(copy->branches().first()->level(), 2);
    EXPECT_EQ(copy->branches().first()->parentNode(), copy.get());
    ASSERT_EQ(copy->connections().size(), 1);
    EXPECT_NE(copy->connections().first(), note);
    // The connection points out of the copied tree, so its copy still leads to the same branch c.
    EXPECT_EQ(copy->connections().first()->targetRef(), note->targetRef());
    ASSERT_EQ(copy->linkedNodes().size(), 1);
    EXPECT_NE(copy->linkedNodes().first(), picture);
    EXPECT_EQ(copy->documentNode(), nullptr);

    // Pasted, the copy brings its own floating picture, linked to it.
    root->insertBranch(copy, -1);
    // The original picture and the one the copy brought along; just the latter is linked to the
    // copy.
    EXPECT_EQ(document->pictures().size(), 2);
    EXPECT_EQ(document->picturesLinkedTo(copy.get()).size(), 1);
}

} // namespace
