/*
 * Checks how a document edits its top-level lists: which messages the edits send, in what order,
 * and what undo and redo bring back. The shared fixture supplies the document, the undo manager
 * and a recorder whose take() hands over the lines heard so far and empties it. The tests edit,
 * compare the lines taken, and call closeStep() where the next undo must not reach further back.
 */
#include "ChangeRecorder.h"

#include "platform/RunLoop.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace {

using RootCollectionsTest = RecordedDocumentTest;

TEST_F(RootCollectionsTest, RootBranchMessagesComeInTheDocumentedOrder)
{
    auto root = makeBranch(QStringLiteral("r"));
    document->addRootBranch(root);
    EXPECT_EQ(
        recorder.take(), QStringList({ "attach r", "branch r level", "document rootBranches" }));
    EXPECT_EQ(document->rootBranches().size(), 1);
    closeStep();
    // Empties the recorder, so that the next comparison sees the removal alone.
    recorder.take();

    document->removeRootBranch(root);
    EXPECT_EQ(recorder.take(), QStringList({ "detach r", "document rootBranches" }));
    // A removed root still carries the document's id as its parent id; the undo below gives it
    // back its document and level 0.
    EXPECT_EQ(root->parentNodeId(), document->uniqueId());
    closeStep();

    undo.undo();
    EXPECT_EQ(document->rootBranches().size(), 1);
    EXPECT_EQ(root->documentNode(), document.get());
    EXPECT_EQ(root->level(), 0);
}

TEST_F(RootCollectionsTest, InsertRootBranchIndexes)
{
    auto first = makeBranch(QStringLiteral("first"));
    auto second = makeBranch(QStringLiteral("second"));
    document->setBranches({ first, second });
    struct Case
    {
        qint64 index;
        qsizetype position; // -1: not inserted
    };
    // With two branches in place, -1 and 99 both append at position 2, 0 goes to the front, and -2
    // is refused.
    for (const Case &insert : { Case { -1, 2 }, Case { 99, 2 }, Case { 0, 0 }, Case { -2, -1 } }) {
        auto branch = makeBranch(QStringLiteral("new"));
        document->insertRootBranch(branch, insert.index);
        EXPECT_EQ(document->rootBranches().indexOf(branch), insert.position) << insert.index;
        // Each case needs the same two-branch list: with the first branch left in, 99 would land
        // at 3.
        if (insert.position >= 0)
            document->removeRootBranch(branch);
    }
    recorder.take();
    // A branch that is already in the list is neither moved nor added twice.
    document->insertRootBranch(first, -1);
    EXPECT_EQ(document->rootBranches(), KPDocumentNode::BranchList({ first, second }));
    EXPECT_TRUE(recorder.lines.isEmpty());
}

TEST_F(RootCollectionsTest, ListFamilyRegistersReplaceAndSendsItsKey)
{
    auto picture = std::make_shared<TestFloating>(true);
    picture->setNodeName(QStringLiteral("pic"));
    document->addPicture(picture);
    // Adding clears the picture's node name.
    EXPECT_TRUE(picture->nodeName().isEmpty());
    // Named again so that the detach line after the undo can read "pic".
    picture->setNodeName(QStringLiteral("pic"));
    EXPECT_EQ(recorder.take().last(), QStringLiteral("document pictures"));
    // Ends the step of the add: the grouping level can then show that the equal list opened no
    // step, and the undo takes back just the add.
    closeStep();

    // Replacing with an equal list: no step, no message.
    document->setPictures(document->pictures());
    EXPECT_TRUE(recorder.lines.isEmpty());
    EXPECT_EQ(undo.groupingLevel(), 0);

    undo.undo();
    EXPECT_TRUE(document->pictures().isEmpty());
    EXPECT_EQ(recorder.take(), QStringList({ "detach pic", "document pictures" }));
    undo.redo();
    EXPECT_EQ(document->pictureForId(picture->uniqueId()), picture.get());

    auto note = std::make_shared<TestFloating>(false);
    note->setNodeName(QStringLiteral("note"));
    document->addFloatingNode(note);
    EXPECT_EQ(note->subtype(), 10);
    EXPECT_EQ(document->commentForId(note->uniqueId()), note.get());
    document->removeFloatingNode(note);
    EXPECT_TRUE(document->comments().isEmpty());

    auto icon = std::make_shared<KPNode>(QStringLiteral("happy"));
    document->addIconItem(icon);
    // The lookup key is the string the icon node was constructed with.
    EXPECT_EQ(document->iconItemForId(QStringLiteral("happy")), icon.get());
    document->removeIconItemForId(QStringLiteral("happy"));
    EXPECT_TRUE(document->iconItems().isEmpty());

    auto one = std::make_shared<KPNode>();
    auto two = std::make_shared<KPNode>();
    document->setTaskResources({ one, two });
    document->removeTaskResource(one);
    EXPECT_EQ(document->taskResources(), KPDocumentNode::NodeList { two });
    EXPECT_EQ(one->documentNode(), nullptr);
    closeStep();
    // Every list edit above went into one unnamed step.
    EXPECT_TRUE(undo.undoActionName().isEmpty());
    undo.undo();
    EXPECT_EQ(document->countOfTaskResources(), 0);
    // The picture came back through the redo, before the step just undone, so it stays.
    EXPECT_EQ(document->pictures().size(), 1);
}

TEST_F(RootCollectionsTest, DocumentReactsToItsNodesMessages)
{
    auto root = makeBranch(QStringLiteral("r"));
    document->addRootBranch(root);
    auto note = std::make_shared<TestFloating>(false);
    note->setNodeName(QStringLiteral("n"));
    document->addComment(note);
    recorder.take();

    // Each of the three messages is heard twice: once from the node and once as the document's
    // answer, "text" giving "textnote" and "externalPath" giving "externalResource", while
    // "task.syncenable" keeps its key.
    document->observers()->send(&KPNodeObserving::CommentNodeChange::notifiedOfCommentNodeChange,
        static_cast<KPNode *>(note.get()), QStringLiteral("text"));
    note->notifyChange(QStringLiteral("externalPath"));
    root->notifyChange(QStringLiteral("task.syncenable"));
    // Receivers are served in no defined order: the document may answer first.
    QStringList heard = recorder.take();
    heard.sort();
    EXPECT_EQ(heard,
        QStringList({ "branch r task.syncenable", "comment n text", "document externalResource",
            "document task.syncenable", "document textnote", "reference n externalPath" }));
}

TEST_F(RootCollectionsTest, LoadingSilencesEveryMessage)
{
    document->setLoading(true);
    auto loaded = makeBranch(QStringLiteral("loaded"));
    document->addRootBranch(loaded);
    loaded->insertBranch(makeBranch(QStringLiteral("deep")), -1);
    loaded->notifyChange(QStringLiteral("icons"));
    // Loading ends before the check, so messages held back and delivered at this point would fail
    // the test too.
    document->setLoading(false);
    EXPECT_TRUE(recorder.lines.isEmpty());
}

} // namespace
