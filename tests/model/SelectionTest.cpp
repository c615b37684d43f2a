/*
 * Checks selections, which are ordered lists of nodes, and the word and character counts taken
 * from nodes, texts and selections. The fixture builds a small branch tree and registers its
 * document as the open one, which is how a selection's string form finds its way back to nodes.
 * Selections are not edited in place: adding, removing or triggering a node answers with a
 * selection and leaves the first as it was. The queries then differ in how they treat order,
 * duplicates and nodes nested under other selected ones, and the tests pin down those differences.
 */
#include "ChangeRecorder.h"

#include "model/KPCommentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPSelection.h"
#include "model/KPStatistic.h"
#include "platform/Assertion.h"

#include <gtest/gtest.h>

namespace {

// root (level 0) > a (1) > aa (2), and root > b (1); built without undo.
class SelectionTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));
    std::shared_ptr<KPBranchNode> a = makeBranch(QStringLiteral("a"));
    std::shared_ptr<KPBranchNode> aa = makeBranch(QStringLiteral("aa"));
    std::shared_ptr<KPBranchNode> b = makeBranch(QStringLiteral("b"));

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->disableUndo();
        document->addRootBranch(root);
        root->insertBranch(a, -1);
        a->insertBranch(aa, -1);
        root->insertBranch(b, -1);
        document->enableUndo();
        // The provider is static and the lambda captures this fixture, so it must not outlive the
        // test; TearDown replaces it with an empty one.
        KPSelection::setOpenDocuments(
            [this] { return QList<KPDocumentNode *> { document.get() }; });
    }
    void TearDown() override
    {
        KPSelection::setOpenDocuments({});
        RecordedDocumentTest::TearDown();
    }
    // Adds a plain-text note to the document and links it to the target; with a null target the
    // note stays loose, which matters to the statistics.
    std::shared_ptr<KPCommentNode> floatingNote(const QString &text, KPNode *target)
    {
        auto note = std::make_shared<KPCommentNode>();
        note->setPlainText(true);
        document->addComment(note);
        note->setTextString(text);
        if (target)
            note->setFloatingTargetNode(target);
        return note;
    }
};

TEST_F(SelectionTest, EmptySelectionAnswersNothing)
{
    const auto empty = KPSelection::selection();
    EXPECT_EQ(empty->count(), 0);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->firstNode(), nullptr);
    EXPECT_EQ(empty->lastNode(), nullptr);
    EXPECT_FALSE(empty->containsNode(root.get()));
    EXPECT_EQ(empty->stringRepresentation(), QStringLiteral(""));
    EXPECT_TRUE(empty->allBranches().isEmpty());
    EXPECT_TRUE(empty->allPictures().isEmpty());
    EXPECT_TRUE(empty->allTopBranches().isEmpty());
    EXPECT_FALSE(empty->isComment());
    EXPECT_TRUE(KPSelection::selectionWithArray(QList<KPNode *>())->isEqual(empty.get()));
    // The other queries answer an empty selection with null, zero, false or an empty result;
    // access by index throws instead.
    EXPECT_THROW(empty->nodeAtIndex(0), platform::InternalInconsistency);
}

TEST_F(SelectionTest, DerivationsMakeNewSelectionsByIdentity)
{
    const auto one = KPSelection::selectionWithNode(a.get());
    // A node may be held twice: adding it again gives a count of 2, while the selection it came
    // from still counts 1.
    const auto twice = one->selectionByAddingNode(a.get());
    EXPECT_EQ(twice->count(), 2);
    EXPECT_EQ(one->count(), 1);
    // Triggering a held node removes all its occurrences, here both; triggering one that is not
    // held appends it, as the check on b shows.
    EXPECT_TRUE(twice->selectionByTriggeringNode(a.get())->isEmpty());
    // Compares pointers: removing a node that is not held hands back the same selection object,
    // not an equal copy.
    EXPECT_EQ(one->selectionByRemovingNode(b.get()), one);
    EXPECT_EQ(one->selectionByTriggeringNode(b.get())->lastNode(), b.get());
    EXPECT_EQ(one->member(a.get()), a.get());

    const auto ab = KPSelection::selectionWithArray(QList<KPNode *> { a.get(), b.get() });
    const auto ba = KPSelection::selectionWithArray(QList<KPNode *> { b.get(), a.get() });
    // Equality depends on the order of the nodes, but not on how the selection was made: a with b
    // added equals the array of a and b.
    EXPECT_FALSE(ab->isEqual(ba.get()));
    EXPECT_TRUE(ab->isEqual(one->selectionByAddingNode(b.get()).get()));
    EXPECT_THROW(one->selectionByAddingNode(nullptr), platform::InternalInconsistency);
}

TEST_F(SelectionTest, BranchQueriesByLevel)
{
    // The levels are 0, 2 and 1 in selection order, so the answers cannot come from position
    // alone.
    const auto levels
        = KPSelection::selectionWithArray(QList<KPNode *> { root.get(), aa.get(), a.get() });
    EXPECT_EQ(levels->branchNodeAtLevel(2, false), aa.get());
    // With true, a level nobody has falls back to a shallower branch: asked for 3, it finds aa at
    // 2. With false only an exact match counts.
    EXPECT_EQ(levels->branchNodeAtLevel(3, true), aa.get());
    EXPECT_EQ(levels->branchNodeAtLevel(3, false), nullptr);
    EXPECT_EQ(levels->branchNodeForStyleAtLevel(3), aa.get());
    EXPECT_EQ(levels->topmostBranchNode(), root.get());

    const auto deep = KPSelection::selectionWithArray(QList<KPNode *> { aa.get(), a.get() });
    // The fallback does not go deeper: nothing selected is at level 0 or above, so the answer is
    // null. The style query still answers, with aa, although a is nearer to level 0.
    EXPECT_EQ(deep->branchNodeAtLevel(0, true), nullptr);
    EXPECT_EQ(deep->branchNodeForStyleAtLevel(0), aa.get());

    const auto mixed
        = KPSelection::selectionWithArray(QList<KPNode *> { aa.get(), a.get(), b.get() });
    // a and b share level 1, the smallest here; the one selected first wins.
    EXPECT_EQ(mixed->topmostBranchNode(), a.get());
    // aa lies under the selected root and is dropped, though its direct parent a is not selected.
    // The siblings below both stay.
    EXPECT_EQ(
        KPSelection::selectionWithArray(QList<KPNode *> { root.get(), aa.get() })->allTopBranches(),
        QList<KPBranchNode *> { root.get() });
    EXPECT_EQ(KPSelection::selectionWithArray(QList<KPNode *> { a.get(), b.get() })
                  ->allTopBranches()
                  .size(),
        2);
}

TEST_F(SelectionTest, PicturesOfBranchesThenFloatingOnesOnce)
{
    const auto topic = a->addPicture();
    const auto floating = std::make_shared<KPPictureNode>();
    document->addPicture(floating);
    const auto both = KPSelection::selectionWithArray(QList<KPNode *> { a.get(), floating.get() });
    EXPECT_EQ(both->allPictures(), (QList<KPNode *> { topic.get(), floating.get() }));
    const auto pictures = KPSelection::selectionWithArray(
        QList<KPNode *> { floating.get(), topic.get(), floating.get() });
    // A repeated picture is listed once, at its first place; likewise a branch held twice gives
    // its picture once.
    EXPECT_EQ(pictures->allPictures(), (QList<KPNode *> { floating.get(), topic.get() }));
    const auto twice = KPSelection::selectionWithNode(a.get())->selectionByAddingNode(a.get());
    EXPECT_EQ(twice->allPictures(), QList<KPNode *> { topic.get() });
    EXPECT_TRUE(pictures->isPictures());
    EXPECT_EQ(both->allReferencesForType(KPReferenceNode::KindPicture).size(), 0);

    // Placed pictures: a topic's picture, selected with its topic or alone;
    // a floating picture is none. Each answer is also the comparison of the
    // two lists (no selection below holds a node twice).
    const struct
    {
        // For a with the floating picture, the lists compared below hold 2 and 1 pictures, so one
        // is placed; for b with it they hold 1 and 1. Selecting aa does not bring in the picture
        // of its parent a.
        QList<KPNode *> nodes;
        bool placed;
    } cases[] = {
        { { a.get(), floating.get() }, true },
        { { b.get(), floating.get() }, false },
        { { b.get(), aa.get() }, false },
        { { aa.get(), a.get() }, true },
        { { topic.get() }, true },
        { { floating.get() }, false },
        { { floating.get(), topic.get() }, true },
    };
    for (const auto &c : cases) {
        const auto selection = KPSelection::selectionWithArray(c.nodes);
        EXPECT_EQ(selection->holdsPlacedPictures(), c.placed) << c.nodes.size();
        EXPECT_EQ(selection->allPictures().size() > selection->allFloatingPictures().size(),
            c.placed)
            << c.nodes.size();
    }
}

TEST_F(SelectionTest, StringFormNamesTheOpenDocument)
{
    const auto selection = KPSelection::selectionWithArray(QList<KPNode *> { a.get(), b.get() });
    const QString text = selection->stringRepresentation();
    // The string ends with the node ids in selection order, each followed by a semicolon.
    EXPECT_TRUE(text.endsWith(a->uniqueId() + QLatin1Char(';') + b->uniqueId() + QLatin1Char(';')));
    EXPECT_TRUE(KPSelection::selectionFromString(text)->isEqual(selection.get()));

    QString unknown = text;
    // An id that matches no node is skipped and the rest is still read, leaving b alone.
    unknown.replace(a->uniqueId(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(KPSelection::selectionFromString(unknown)->nodes(), KPSelection::NodeList { b });

    // Without an open document to look in, the result is null rather than an empty selection.
    KPSelection::setOpenDocuments([] { return QList<KPDocumentNode *>(); });
    EXPECT_EQ(KPSelection::selectionFromString(text), nullptr);
}

TEST_F(SelectionTest, StatisticsCountOwnTitlesAndNotes)
{
    root->setTitle(QStringLiteral("Hello world"));
    a->setTitle(QStringLiteral("One"));
    aa->setTitle(QStringLiteral("a,\tb"));
    b->setTitle(QStringLiteral("Two"));
    const auto linked = floatingNote(QStringLiteral("linked note"), a.get());
    const auto loose = floatingNote(QStringLiteral("loose"), nullptr);

    const KPStatisticCounts title = KPStatistic::countsOfNode(aa.get());
    EXPECT_EQ(title.words, 2);
    // Only the letters of the words in the one; punctuation and the tab in the other.
    EXPECT_EQ(title.chars, 2);
    // Despite its name, charsNoSpaces counts spaces, tabs and punctuation and leaves out line
    // breaks: "Hello, world!" gives 13 with its space, and "one two\nthree" gives 12 of its 13
    // characters. chars counts the letters of the words alone, 10 and 11 for these two.
    EXPECT_EQ(title.charsNoSpaces, 4);
    const struct
    {
        const char *text;
        qint64 words, chars, charsNoSpaces;
    } texts[] = {
        { "Hello, world!", 2, 10, 13 },
        { "one two\nthree", 3, 11, 12 },
        { "  \r\n ", 0, 0, 3 },
        { "", 0, 0, 0 },
    };
    for (const auto &text : texts) {
        SCOPED_TRACE(text.text);
        const KPStatisticCounts counts = KPStatistic::countsOfText(QString::fromUtf8(text.text));
        EXPECT_EQ(counts.words, text.words);
        EXPECT_EQ(counts.chars, text.chars);
        EXPECT_EQ(counts.charsNoSpaces, text.charsNoSpaces);
    }

    // Every branch and the notes linked to them; the loose note counts nowhere.
    const KPStatisticCounts total = KPStatistic::countsOfNode(document.get());
    EXPECT_EQ(total.branches, 4);
    // In order: "Hello world", "One", "a,\tb", "Two" and "linked note", 8 words together.
    EXPECT_EQ(total.words, 2 + 1 + 2 + 1 + 2);

    const auto both = KPSelection::selectionWithArray(QList<KPNode *> { a.get(), linked.get() });
    EXPECT_EQ(both->countOfBranches(), 1);
    // "One" and "linked note": the note counts once, though it is both selected and linked to a,
    // and the words of the unselected child aa stay out.
    EXPECT_EQ(both->countOfWords(), 3);
    const auto notes
        = KPSelection::selectionWithArray(QList<KPNode *> { b.get(), linked.get(), loose.get() });
    // Selected directly, a note counts whether its target is selected or not, and so does the
    // loose one that the document total leaves out.
    EXPECT_EQ(notes->countOfWords(), 1 + 2 + 1);
}

} // namespace
