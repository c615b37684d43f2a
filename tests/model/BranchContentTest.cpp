/*
 * Checks what a branch owns besides its sub-branches: title, picture, comment and references, with
 * the undo steps and change messages their edits produce. Each test edits "a" and reads the
 * messages through branchMessages(), which also empties the recorder for the next check.
 * closeStep() separates one undo step from the next, so it comes before a step name is read or a
 * step is undone. Tests keep the shared pointer of a removed node to see that undo brings back the
 * same object.
 */
#include "ChangeRecorder.h"

#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPPictureNode.h"
#include "model/KPTextNode.h"
#include "properties/PMStorage.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A root with one sub-branch "a", built without undo; messages recorded.
class BranchContentTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));
    std::shared_ptr<KPBranchNode> a = makeBranch(QStringLiteral("a"));

    // The base class has to run first, as it prepares the document used here. With undo off while
    // the tree is built, each test starts with nothing to undo, and the last call drops the
    // messages of the building.
    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->disableUndo();
        document->addRootBranch(root);
        root->insertBranch(a, -1);
        document->enableUndo();
        recorder.ignoredKeys << QStringLiteral("_parentNodeOid")
                             << QStringLiteral("branch.subnodescount");
        recorder.take();
    }

    // The messages about "a" only, each without the branch name.
    QStringList branchMessages()
    {
        QStringList keys;
        for (const QString &line : recorder.take()) {
            if (line.startsWith(QLatin1String("branch a ")))
                keys << line.mid(9);
        }
        return keys;
    }
};

TEST_F(BranchContentTest, TitleDefaultsByLevelAndMakingItIsNoEdit)
{
    EXPECT_EQ(root->title(), QStringLiteral("Subject"));
    EXPECT_EQ(a->title(), QStringLiteral("Topic"));
    EXPECT_EQ(a->branchTextWrapWidth(), 200);
    // The getters above have to supply a title without leaving an undo step, or merely showing a
    // map would count as an edit.
    EXPECT_FALSE(undo.canUndo());

    a->setTitle(QStringLiteral("Budget"));
    EXPECT_EQ(a->title(), QStringLiteral("Budget"));
    // A null string and an empty one both bring back the default title.
    a->setTitle(QString());
    EXPECT_EQ(a->title(), QStringLiteral("Topic"));
    a->setTitle(QStringLiteral(""));
    EXPECT_EQ(a->title(), QStringLiteral("Topic"));

    a->setBranchTextWrapWidth(150.5);
    EXPECT_EQ(a->branchTextWrapWidth(), 150.5);
    // Setting the default width removes the stored value instead of storing 200. Either no
    // property or one without a value is accepted.
    a->setBranchTextWrapWidth(200);
    const auto stored
        = a->titleNode()->propertyStorage()->propertyByName(QStringLiteral("branchtext.wrapwidth"));
    EXPECT_FALSE(stored && stored->hasValue());
    // The resolver sees the title node once it exists.
    EXPECT_EQ(a->contextTitleNode(), a->titleNode());
}

TEST_F(BranchContentTest, ReplacingThePictureIsOneNamedStepBothWays)
{
    const auto first = a->addPicture();
    EXPECT_EQ(first->parentNode(), a.get());
    EXPECT_EQ(branchMessages(), QStringList({ "picture" }));
    closeStep();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Topic Picture"));

    const auto second = std::make_shared<KPPictureNode>();
    a->setPicture(second);
    // The replaced picture leaves the document but stays alive through the test's own pointer and
    // can return on undo.
    EXPECT_EQ(first->documentNode(), nullptr);
    EXPECT_EQ(second->documentNode(), document.get());
    // Setting the picture that is already there adds no message: the single "picture" below
    // belongs to the first call.
    a->setPicture(second);
    EXPECT_EQ(branchMessages(), QStringList({ "picture" }));
    closeStep();

    undo.undo();
    EXPECT_EQ(a->picture(), first);
    EXPECT_EQ(first->documentNode(), document.get());
    EXPECT_EQ(second->documentNode(), nullptr);
    EXPECT_EQ(branchMessages(), QStringList({ "picture" }));
    // The second undo reaches back past the replacement to the first addition, so no picture is
    // left.
    undo.undo();
    EXPECT_EQ(a->picture(), nullptr);
    undo.redo();
    EXPECT_EQ(a->picture(), first);
    recorder.take();

    // A change of the picture itself is announced as the branch's.
    first->notifyChange(QStringLiteral("image"));
    EXPECT_EQ(branchMessages(), QStringList({ "picture" }));
}

TEST_F(BranchContentTest, CommentTextMakesAPlainTextComment)
{
    EXPECT_TRUE(a->commentText().isNull());
    a->setCommentText(QStringLiteral("Call the printer"));
    ASSERT_TRUE(a->comment());
    EXPECT_EQ(a->comment()->subtype(), KPReferenceNode::SubtypePlainText);
    EXPECT_EQ(a->commentText(), QStringLiteral("Call the printer"));
    closeStep();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Comment"));
    recorder.take();

    // The note's own text wins over its title.
    a->comment()->setTextString(QStringLiteral("Body"));
    EXPECT_EQ(a->commentText(), QStringLiteral("Body"));
    // A change inside the comment node reaches observers of the branch as one "comment" message.
    EXPECT_EQ(branchMessages(), QStringList({ "comment" }));

    const auto old = a->comment();
    a->removeComment();
    EXPECT_TRUE(a->commentText().isNull());
    EXPECT_EQ(old->documentNode(), nullptr);
    closeStep();
    undo.undo();
    EXPECT_EQ(a->comment(), old);
}

TEST_F(BranchContentTest, EachReferenceKindHasItsListStepNameAndMessages)
{
    struct Case
    {
        const char *kind;
        std::function<std::shared_ptr<KPReferenceNode>()> add;
        // A reference to the branch's own list, so the same case sees the list filled, emptied and
        // restored. A copy would stay as empty as it was when the table was built.
        const KPBranchNode::ReferenceList &list;
        QString stepName;
        QStringList addMessages;
        QStringList removeMessages;
    };
    const QStringList refs { "references" };
    const QStringList both { "references", "connections" };
    const QStringList connectionsOnly { "connections" };
    const QList<Case> cases {
        { "text note", [this] { return a->addTextnote(); }, a->textnotes(),
            QStringLiteral("Text Note"), refs, refs },
        { "connection", [this] { return a->addConnection(); }, a->connections(), QString(),
            connectionsOnly, both },
        { "attachment", [this] { return a->addAttachment(); }, a->attachments(), QString(), refs,
            refs },
    };
    for (const Case &kind : cases) {
        // Clears what the previous kind left, so that step name and messages belong to this kind
        // alone.
        undo.removeAllActions();
        recorder.take();
        const auto added = kind.add();
        EXPECT_EQ(kind.list, KPBranchNode::ReferenceList { added }) << kind.kind;
        EXPECT_EQ(added->parentNode(), a.get()) << kind.kind;
        EXPECT_EQ(branchMessages(), kind.addMessages) << kind.kind;
        closeStep();
        EXPECT_EQ(undo.undoActionName(), kind.stepName) << kind.kind;

        a->removeReference(added);
        EXPECT_TRUE(kind.list.isEmpty()) << kind.kind;
        EXPECT_EQ(added->documentNode(), nullptr) << kind.kind;
        EXPECT_EQ(branchMessages(), kind.removeMessages) << kind.kind;
        closeStep();
        // Undoes the removal, which was closed as its own step; the addition stays in place.
        undo.undo();
        EXPECT_EQ(kind.list, KPBranchNode::ReferenceList { added }) << kind.kind;
    }
    const auto link = a->addAttachmentWithType(KPReferenceNode::SubtypeWeb);
    EXPECT_EQ(link->subtype(), KPReferenceNode::SubtypeWeb);
}

TEST_F(BranchContentTest, TextNoteTargetAndListOrderAfterUndo)
{
    const auto first = a->addTextnote();
    const auto middle = a->addTextnote();
    const auto last = a->addTextnote();
    // The unique id brings its own braces, so the target reads local:text/{...}.rtf with 36
    // characters, upper-case hex digits and hyphens, between them.
    const QRegularExpression target(QStringLiteral("^local:text/\\{[0-9A-F-]{36}\\}\\.rtf$"));
    EXPECT_TRUE(target.match(first->targetRef()).hasMatch()) << first->targetRef().toStdString();
    EXPECT_EQ(first->targetRef(), QStringLiteral("local:text/%1.rtf").arg(first->uniqueId()));
    closeStep();

    a->removeReference(middle);
    closeStep();
    undo.undo();
    // Undo puts the removed note at the end of the list, not back between the other two. Code that
    // remembers a note by its position must not rely on undo restoring it.
    EXPECT_EQ(a->textnotes(), KPBranchNode::ReferenceList({ first, last, middle }));

    // Neither a stranger's removal nor a second addition changes anything.
    undo.removeAllActions();
    recorder.take();
    // This node belongs to no branch, and "first" is already in the list; both calls must leave
    // list, undo and messages alone.
    a->removeReference(std::make_shared<KPCommentNode>());
    a->addReference(first);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(branchMessages().isEmpty());
    EXPECT_EQ(a->textnotes().size(), 3);
}

} // namespace
