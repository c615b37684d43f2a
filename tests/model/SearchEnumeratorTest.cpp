#include "ChangeRecorder.h"

#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentSearchEnumerator.h"
#include "model/KPPictureNode.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {

// R > A; A has a text note, an attachment, a connection and a picture; R a
// comment; the document a floating text and a floating picture. Built
// without undo.
class SearchEnumeratorTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> r = makeBranch(QStringLiteral("R"));
    std::shared_ptr<KPBranchNode> a = makeBranch(QStringLiteral("A"));
    std::shared_ptr<KPCommentNode> note;

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->disableUndo();
        document->addRootBranch(r);
        r->insertBranch(a, -1);
        r->setTitle(QStringLiteral("R"));
        a->setTitle(QStringLiteral("A"));
        note = a->addTextnote();
        note->setTitle(QStringLiteral("N"));
        note->setText(platform::AttributedString(QStringLiteral("note body")));
        a->addAttachment()->setTitle(QStringLiteral("X"));
        const auto connection = a->addConnection();
        connection->setTargetNode(r.get());
        connection->setTitle(QStringLiteral("C"));
        a->addPicture()->setTitle(QStringLiteral("Ap"));
        r->setCommentText(QStringLiteral("remark"));
        auto floating = std::make_shared<KPCommentNode>();
        floating->setPlainText(true);
        document->addComment(floating);
        floating->setTextString(QStringLiteral("F"));
        auto picture = std::make_shared<KPPictureNode>();
        document->addPicture(picture);
        picture->setTitle(QStringLiteral("P"));
        document->enableUndo();
    }

    // A second root with nested topics whose notes, attachments and
    // comments sit at several depths and after sub-topics.
    void addNestedRoot()
    {
        document->disableUndo();
        auto second = makeBranch(QStringLiteral("S"));
        document->addRootBranch(second);
        auto s1 = makeBranch(QStringLiteral("S1"));
        second->insertBranch(s1, -1);
        auto s1a = makeBranch(QStringLiteral("S1a"));
        s1->insertBranch(s1a, -1);
        s1a->addTextnote()->setTextString(QStringLiteral("deep"));
        s1->addAttachment()->setTitle(QStringLiteral("after S1a"));
        s1->setCommentText(QStringLiteral("S1 says"));
        second->insertBranch(makeBranch(QStringLiteral("S2")), -1);
        second->addTextnote()->setTitle(QStringLiteral("S note"));
        second->addPicture();
        document->enableUndo();
    }

    static QString describe(KPNode *node, qint64 kind)
    {
        return QStringLiteral("%1:%2:%3")
            .arg(kind)
            .arg(quintptr(node))
            .arg(KPDocumentSearchEnumerator::textOf(node, kind));
    }

    // What the walk hands out from its place to the end.
    static QStringList rest(KPDocumentSearchEnumerator &walk)
    {
        QStringList texts;
        for (walk.nextObject(); walk.currentObjectType() != 0; walk.nextObject())
            texts << describe(walk.currentNode(), walk.currentObjectType());
        return texts;
    }
};

TEST_F(SearchEnumeratorTest, ForwardWalkVisitsEveryTextInOrder)
{
    KPDocumentSearchEnumerator walk(document);
    QStringList texts;
    QList<qint64> kinds;
    for (QString text = walk.nextObject(); walk.currentObjectType() != 0;
         text = walk.nextObject()) {
        texts << text;
        kinds << walk.currentObjectType();
    }
    EXPECT_EQ(
        texts, (QStringList { "R", "A", "N", "note body", "X", "C", "Ap", "remark", "F", "P" }));
    EXPECT_EQ(kinds, (QList<qint64> { 1, 1, 6, 7, 2, 5, 4, 3, 3, 4 }));
    // After the end the walk starts over.
    EXPECT_EQ(walk.nextObject(), QStringLiteral("R"));

    auto empty = std::make_shared<KPDocumentNode>();
    KPDocumentSearchEnumerator nothing(empty);
    EXPECT_TRUE(nothing.nextObject().isNull());
    EXPECT_EQ(nothing.currentNode(), empty.get());
    empty->destroy();
}

// The direct pass over the tree hands out the items of the step-by-step
// walk, in its order, with their texts; on the fixture and on a second root
// with nested topics whose notes, attachments and comments sit at several
// depths and after sub-topics.
TEST_F(SearchEnumeratorTest, TheDirectPassVisitsWhatTheWalkVisitsInItsOrder)
{
    addNestedRoot();
    KPDocumentSearchEnumerator walk(document);
    QStringList stepped;
    for (walk.nextObject(); walk.currentObjectType() != 0; walk.nextObject())
        stepped << describe(walk.currentNode(), walk.currentObjectType());
    walk.nextObject();
    QStringList passed;
    walk.forEachItem([&](KPNode *node, qint64 kind) { passed << describe(node, kind); });
    EXPECT_EQ(passed, stepped);
    EXPECT_EQ(stepped.size(), 21);
    EXPECT_EQ(walk.currentObject(), QStringLiteral("R")) << "the walk's place is kept";
}

// Advancing to the first item a test takes reads the tree directly: from
// every place of the walk it stands where stepping item by item stands at
// that item (the same item, and the same items after it), and past the
// last one it stands at the document, ready to start over.
TEST_F(SearchEnumeratorTest, AdvancingStandsWhereSteppingToTheSameItemStands)
{
    addNestedRoot();
    KPDocumentSearchEnumerator reference(document);
    const QStringList items = rest(reference);
    ASSERT_EQ(items.size(), 21);
    const auto steppedTo = [this](qsizetype steps) {
        auto walk = std::make_unique<KPDocumentSearchEnumerator>(document);
        for (qsizetype i = 0; i < steps; ++i)
            walk->nextObject();
        return walk;
    };
    for (qsizetype from = 0; from <= items.size(); ++from) {
        for (qsizetype to = from + 1; to <= items.size(); ++to) {
            auto walk = steppedTo(from);
            ASSERT_TRUE(walk->advanceToItem([&](KPNode *node, qint64 kind) {
                return describe(node, kind) == items.at(to - 1);
            })) << from << " to " << to;
            EXPECT_EQ(describe(walk->currentNode(), walk->currentObjectType()), items.at(to - 1));
            EXPECT_EQ(rest(*walk), items.mid(to)) << from << " to " << to;
        }
        auto walk = steppedTo(from);
        EXPECT_FALSE(walk->advanceToItem([](KPNode *, qint64) { return false; })) << from;
        EXPECT_EQ(walk->currentNode(), document.get());
        EXPECT_EQ(rest(*walk), items) << "starts over after the end, from " << from;
    }
}

// A path the document changed under is repaired as the step walk repairs it.
TEST_F(SearchEnumeratorTest, AdvancingOverAnEditedPathGoesOnAsSteppingDoes)
{
    KPDocumentSearchEnumerator stepped(document);
    KPDocumentSearchEnumerator advanced(document);
    for (int step = 0; step < 6; ++step) {
        stepped.nextObject();
        advanced.nextObject();
    }
    ASSERT_EQ(advanced.currentObject(), QStringLiteral("C"));
    r->removeBranch(a);
    stepped.nextObject();
    ASSERT_TRUE(advanced.advanceToItem([](KPNode *, qint64) { return true; }));
    EXPECT_EQ(advanced.currentObject(), QStringLiteral("remark"));
    EXPECT_EQ(rest(advanced), rest(stepped));
}

// An untitled picture is walked under its default title, which the walk
// does not store: the document stays as it was.
TEST_F(SearchEnumeratorTest, WalkingLeavesUntitledObjectsUntitled)
{
    auto untitled = std::make_shared<KPPictureNode>();
    document->disableUndo();
    document->addPicture(untitled);
    document->enableUndo();
    KPDocumentSearchEnumerator walk(document);
    QString last;
    for (QString text = walk.nextObject(); walk.currentObjectType() != 0; text = walk.nextObject())
        last = text;
    EXPECT_EQ(last, untitled->defaultTitle());
    const auto stored = untitled->propertyStorage()->propertyByName(untitled->p_title());
    EXPECT_FALSE(stored && stored->hasValue());
}

TEST_F(SearchEnumeratorTest, BackwardWalkStopsAtTheLastItemOfEarlierBranches)
{
    KPDocumentSearchEnumerator walk(document);
    for (int step = 0; step < 9; ++step)
        walk.nextObject();
    ASSERT_EQ(walk.currentObject(), QStringLiteral("F"));
    QStringList texts;
    for (QString text = walk.previousObject(); !text.isNull(); text = walk.previousObject())
        texts << text;
    // Root branches are entered at their title only.
    EXPECT_EQ(texts, (QStringList { "R" }));

    walk.resetToBegin();
    for (int step = 0; step < 6; ++step)
        walk.nextObject();
    ASSERT_EQ(walk.currentObject(), QStringLiteral("C"));
    texts.clear();
    for (QString text = walk.previousObject(); !text.isNull(); text = walk.previousObject())
        texts << text;
    EXPECT_EQ(texts, (QStringList { "X", "N", "A", "R" }));
}

TEST_F(SearchEnumeratorTest, ReplacingAndStayingOnAnItem)
{
    KPDocumentSearchEnumerator walk(document);
    for (int step = 0; step < 4; ++step)
        walk.nextObject();
    ASSERT_EQ(walk.currentObjectType(), KPDocumentSearchEnumerator::KindNoteText);
    platform::AttributedString bold(QStringLiteral("note body"));
    QFont font;
    font.setBold(true);
    bold.addAttribute(platform::AttributedString::Font, font, 0, 4);
    note->setText(bold);
    EXPECT_EQ(walk.replaceRange(0, 4, QStringLiteral("memo")), QStringLiteral("memo body"));
    // The replacement takes the bold of the word it replaced; the rest keeps its own.
    EXPECT_TRUE(note->text()->attributesAtIndex(0).value(platform::AttributedString::Font)
                    .value<QFont>()
                    .bold());
    EXPECT_TRUE(note->text()->attributesAtIndex(4).isEmpty());
    // Inserted where nothing is replaced, it takes the character before it.
    EXPECT_EQ(walk.replaceRange(4, 0, QStringLiteral("s")), QStringLiteral("memos body"));
    EXPECT_TRUE(note->text()->attributesAtIndex(4).value(platform::AttributedString::Font)
                    .value<QFont>()
                    .bold());
    EXPECT_EQ(note->title(), QStringLiteral("N"));

    walk.setLocation(3);
    EXPECT_EQ(walk.nextObject(), QStringLiteral("memos body"));
    EXPECT_EQ(walk.previousObject(), QStringLiteral("memos body"));
    walk.setLocation(0);
    EXPECT_EQ(walk.previousObject(), QStringLiteral("N"));
    EXPECT_EQ(walk.replaceRange(0, 1, QStringLiteral("Note")), QStringLiteral("Note"));
    EXPECT_EQ(note->title(), QStringLiteral("Note"));

    walk.resetToBegin();
    EXPECT_TRUE(walk.replaceRange(0, 1, QStringLiteral("x")).isNull());
}

TEST_F(SearchEnumeratorTest, PathIsRepairedAfterEdits)
{
    KPDocumentSearchEnumerator walk(document);
    for (int step = 0; step < 6; ++step)
        walk.nextObject();
    ASSERT_EQ(walk.currentObject(), QStringLiteral("C"));
    // The sub-branch goes: its index points past the end of an empty list.
    r->removeBranch(a);
    EXPECT_EQ(walk.currentNode(), r.get());
    EXPECT_EQ(walk.nextObject(), QStringLiteral("remark"));

    // An item without text yields nothing, but the walk goes on.
    r->comment()->setTitle(QString());
    walk.resetToBegin();
    walk.nextObject();
    EXPECT_TRUE(walk.nextObject().isNull());
    EXPECT_EQ(walk.currentObjectType(), KPDocumentSearchEnumerator::KindComment);
    EXPECT_EQ(walk.nextObject(), QStringLiteral("F"));
}

} // namespace
