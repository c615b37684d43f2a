/*
 * Checks what survives a copy and paste of topics through KPLocalPasteboard. Saving takes copies
 * of the chosen branches with everything below them and the data of their embedded files;
 * restoring hands out a new copy each time. Links between copied nodes are moved to the copies,
 * while links that leave the copied set are treated according to their kind. A set must be saved
 * before it is restored or given a layout name, and each save replaces the one before.
 */
#include "app/KPLocalPasteboard.h"

#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "package/KPDocument.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<KPBranchNode> branchTitled(const QString &title)
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setTitle(title);
    return branch;
}

// The cast is unchecked, so it may be used just for nodes known to be branches. An empty pointer
// gives null.
KPBranchNode *asBranch(const std::shared_ptr<KPNode> &node)
{
    return static_cast<KPBranchNode *>(node.get());
}

// Gives null when the branch's task object is not a KPTaskNode.
KPTaskNode *taskOf(KPBranchNode *branch)
{
    return qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
}

// Asks the document that the reference stands in at the moment, so the result shows whether the
// bytes have reached that document.
QByteArray dataOf(KPReferenceNode *reference)
{
    return KPReferenceHost::of(reference->documentNode())->packageData(reference->targetReferenceId());
}

// A document with one root topic "A" holding "B" (which holds "C") and "D".
class LocalPasteboardTest : public ::testing::Test
{
protected:
    KPDocument source;
    std::shared_ptr<KPBranchNode> a = branchTitled(QStringLiteral("A"));
    std::shared_ptr<KPBranchNode> b = branchTitled(QStringLiteral("B"));
    std::shared_ptr<KPBranchNode> c = branchTitled(QStringLiteral("C"));
    std::shared_ptr<KPBranchNode> d = branchTitled(QStringLiteral("D"));
    // What a test saves here stays after the test ends, so a test has to save its own set before
    // it reads.
    KPLocalPasteboard &pasteboard = KPLocalPasteboard::shared();

    void SetUp() override
    {
        KPSchedulingSetup::install();
        ASSERT_TRUE(source.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        source.documentNode()->addRootBranch(a);
        a->insertBranch(b, -1);
        b->insertBranch(c, -1);
        a->insertBranch(d, -1);
    }
};

TEST_F(LocalPasteboardTest, ConnectionsInsideTheCopiedSetPointAtTheCopies)
{
    // Both connections start at B. C lies below B and is copied along with it, while D is B's
    // sibling and stays behind.
    auto inside = b->addConnection();
    inside->setTargetNode(c.get());
    auto outside = b->addConnection();
    outside->setTargetNode(d.get());

    pasteboard.saveNodes({ b.get() }, source.documentNode());
    const auto pasted = pasteboard.restoreNodes();
    ASSERT_EQ(pasted.size(), 1);
    KPBranchNode *copy = asBranch(pasted[0]);
    ASSERT_EQ(copy->connections().size(), 2);
    KPBranchNode *copiedC = copy->branches().value(0).get();
    // The first connection now names the new id of the copied C. The second keeps D's id, since D
    // has no copy to point at.
    EXPECT_EQ(copy->connections()[0]->targetReferenceId(), copiedC->uniqueId());
    EXPECT_NE(copiedC, c.get());
    EXPECT_EQ(copy->connections()[1]->targetReferenceId(), d->uniqueId());
}

TEST_F(LocalPasteboardTest, EveryRestoreIsAnIndependentCopyAndTheDocumentNodeIsNeverCopied)
{
    // The document node is left out without an error: two nodes go in and one is saved.
    pasteboard.saveNodes({ source.documentNode(), b.get() }, source.documentNode());
    ASSERT_EQ(pasteboard.savedNodes().size(), 1);
    const auto first = pasteboard.restoreNodes();
    const auto second = pasteboard.restoreNodes();
    ASSERT_EQ(first.size(), 1);
    EXPECT_NE(first[0], second[0]);
    EXPECT_NE(first[0], pasteboard.savedNodes()[0]);
    // Changing one restored branch must reach neither the other one nor the saved original, so a
    // title shared between them would show up here.
    asBranch(first[0])->setTitle(QStringLiteral("changed"));
    EXPECT_EQ(asBranch(second[0])->title(), QStringLiteral("B"));
    EXPECT_EQ(asBranch(pasteboard.savedNodes()[0])->title(), QStringLiteral("B"));
    EXPECT_EQ(asBranch(first[0])->branches().size(), 1);

    // Saving nothing but the document node empties the pasteboard; B from the save above does not
    // linger.
    pasteboard.saveNodes({ source.documentNode() }, source.documentNode());
    EXPECT_TRUE(pasteboard.savedNodes().isEmpty());
    EXPECT_TRUE(pasteboard.restoreNodes().isEmpty());
}

// Embedded files below the copied topic, at any depth and of any kind, reach
// another document with their data.
TEST_F(LocalPasteboardTest, EmbeddedFilesAtEveryLevelSurviveAPasteIntoAnotherDocument)
{
    const QByteArray pictureData("picture bytes");
    const QByteArray attachmentData("attachment bytes");
    // Both files sit on C, one level below the topic that is copied, so saving has to walk the
    // whole subtree to find them.
    c->addPicture()->addPictureData(pictureData, QStringLiteral("deep.png"));
    c->addAttachment()->addPictureData(attachmentData, QStringLiteral("file.bin"));
    const QString pictureName = c->picture()->targetReferenceId();

    pasteboard.saveNodes({ b.get() }, source.documentNode());
    EXPECT_EQ(pasteboard.savedResourceForReference(pictureName), pictureData);
    // A name that was not saved gives null data, which sets it apart from a saved file with no
    // bytes.
    EXPECT_TRUE(pasteboard.savedResourceForReference(QStringLiteral("nothing.png")).isNull());

    KPDocument target;
    ASSERT_TRUE(target.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    auto pasted = std::static_pointer_cast<KPBranchNode>(pasteboard.restoreNodes().value(0));
    // The branch must be in the target before its data is read, because dataOf looks the bytes up
    // through the document around the reference.
    target.documentNode()->addRootBranch(pasted);
    KPBranchNode *copiedC = pasted->branches().value(0).get();
    ASSERT_TRUE(copiedC->picture());
    EXPECT_EQ(dataOf(copiedC->picture().get()), pictureData);
    ASSERT_EQ(copiedC->attachments().size(), 1);
    EXPECT_EQ(dataOf(copiedC->attachments()[0].get()), attachmentData);
}

TEST_F(LocalPasteboardTest, TaskLinksSurviveOnlyBetweenCopiedTasks)
{
    KPTaskNode *first = taskOf(b.get());
    KPTaskNode *second = taskOf(d.get());
    // The relation is held by D's task and names B's task as its predecessor.
    ASSERT_TRUE(second->addPredecessorTask(first));

    pasteboard.saveNodes({ b.get(), d.get() }, source.documentNode());
    const auto both = pasteboard.restoreNodes();
    ASSERT_EQ(both.size(), 2);
    // Restored nodes come in the order in which they were saved, so index 0 is B and index 1 is D.
    KPTaskNode *copiedFirst = taskOf(asBranch(both[0]));
    KPTaskNode *copiedSecond = taskOf(asBranch(both[1]));
    ASSERT_EQ(copiedSecond->relations().size(), 1);
    EXPECT_EQ(copiedSecond->relations()[0]->predecessorTaskRef()->targetReferenceId(),
        copiedFirst->uniqueId());
    // Copying leaves the original's relation in place.
    EXPECT_EQ(second->relations().size(), 1);

    // With D saved alone, its predecessor is outside the set and the relation is dropped. A plain
    // connection in the same position would keep its old target.
    pasteboard.saveNodes({ d.get() }, source.documentNode());
    EXPECT_TRUE(taskOf(asBranch(pasteboard.restoreNodes()[0]))->relations().isEmpty());
}

TEST_F(LocalPasteboardTest, TheSourceLayoutNameNeedsSavedNodes)
{
    // A pasteboard of its own, because the shared one may still hold nodes from an earlier test
    // and would then accept the name at once.
    KPLocalPasteboard fresh;
    fresh.saveSourceLayoutName(QStringLiteral("mindmap"));
    EXPECT_TRUE(fresh.savedSourceLayoutName().isEmpty());
    fresh.saveNodes({ b.get() }, source.documentNode());
    fresh.saveSourceLayoutName(QStringLiteral("outline"));
    EXPECT_EQ(fresh.savedSourceLayoutName(), QStringLiteral("outline"));
}

} // namespace
