/*
 * Checks how a document keeps its legend, citations and bibliography sources, and how these lists
 * follow edits, undo and a move to another document. The fixture observes the document and
 * collects the key of each notice, and its clock is moved by hand, so a test ends an undo step by
 * calling closeStep(). The usual course is to fill the lists, close the step, make one change, and
 * compare whole lists, order included, before and after undo. The last test goes on to a note's
 * text, which is rendered from the same citations and sources.
 */
#include "BibliographyTestSupport.h"

#include "bibliography/KPBibliographyHost.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// A document with an undo manager and the bibliography support installed;
// it writes down every document notice.
class DocumentCitationListsTest : public ::testing::Test, public KPNodeObserving::DocumentNodeChange
{
protected:
    // Members are built in this order and destroyed in reverse. The clock is thus manual before
    // the document exists, and the undo manager outlasts the fixture's hold on the document, which
    // was given its address.
    platform::RunLoop::ManualTime time;
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    QStringList notices;

    void SetUp() override
    {
        KPBibliographySetup::install();
        document->setUndoManager(&undo);
        document->addToObservers(this);
    }
    void TearDown() override
    {
        // The fixture stops observing first, so nothing the document sends while it is being
        // destroyed is written down.
        document->removeFromObservers(this);
        document->destroy();
    }
    void notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key) override
    {
        notices << key;
    }
    // Moves the clock past the delay for which the document gathers changes into one undo step.
    // Without this call the next change would join the step before it, and a single undo would
    // take back both.
    void closeStep() { time.advance(KPDocumentNode::undoGroupingDelay); }
    // Returned as a plain KPNode, so that the result goes straight into a NodeList and compares
    // with one. Tests that need the source's own methods cast it back.
    static std::shared_ptr<KPNode> source(const QString &title)
    {
        return KPBibliographySourceNode::sourceWithTypeAttributes(
            KPBibliographyTypeBook, { { QStringLiteral("title"), title } });
    }
    static std::shared_ptr<KPNode> citation(const QString &sourceId, const QString &owner)
    {
        return KPCitationNode::citationWithSourceIdForOwner(sourceId, owner);
    }
};

TEST_F(DocumentCitationListsTest, LegendItemsAreMadeInsertedAndSearched)
{
    // Index -1 appends, 1 puts the second item behind the first, and 0 puts the last one in front
    // of both, which gives front, first, second.
    const auto first = document->addLegendItemWithType(KPLegendNode::IconItem, -1);
    const auto second = document->addLegendItemWithType(KPLegendNode::ColorItem, 1);
    const auto front = document->addLegendItemWithType(KPLegendNode::IconItem, 0);
    EXPECT_EQ(document->legend(), (KPDocumentNode::NodeList { front, first, second }));
    EXPECT_EQ(first->parentNode(), document.get());
    // Two of the three items are icon items, yet the list of icons has a single entry.
    EXPECT_EQ(document->legendIcons(), QStringList { QStringLiteral("happy") });
    EXPECT_EQ(document->legendColors().size(), 1);
    EXPECT_EQ(document->indexForLegendItem(second.get()), 2);
    EXPECT_EQ(document->legendItemForId(first->uniqueId()), first.get());
    EXPECT_TRUE(notices.contains(QStringLiteral("legend")));
    // A type that is neither icon nor color is a programming error and throws; it does not come
    // back as null.
    EXPECT_THROW(document->addLegendItemWithType(3, -1), platform::InternalInconsistency);

    // Separates the additions from the removal. Otherwise the undo below would take back the
    // additions too.
    closeStep();
    // Both indexes refer to the list as it stands before the call: 0 is front and 2 is second, so
    // first remains. Applied one after the other from the start, index 2 would lie outside the
    // shortened list.
    document->removeLegendItems({ 0, 2 });
    EXPECT_EQ(document->legend(), KPDocumentNode::NodeList { first });
    EXPECT_FALSE(front->parentNode());
    closeStep();
    undo.undo();
    // One undo brings back both removed items.
    EXPECT_EQ(document->legend().size(), 3);
}

TEST_F(DocumentCitationListsTest, CitationsAreFoundBySourceAndOwner)
{
    const auto a1 = citation(QStringLiteral("S1"), QStringLiteral("{A}"));
    const auto b1 = citation(QStringLiteral("S1"), QStringLiteral("{B}"));
    const auto a2 = citation(QStringLiteral("S2"), QStringLiteral("{A}"));
    // S1 is cited by two owners and {A} cites two sources, so neither the source nor the owner
    // alone picks out the first citation.
    document->setCitations({ a1, b1, a2 });
    EXPECT_EQ(document->citationsForSourceAndOwner(QStringLiteral("S1"), QStringLiteral("{A}")),
        KPDocumentNode::NodeList { a1 });
    EXPECT_EQ(
        document->citationsForOwner(QStringLiteral("{A}")), (KPDocumentNode::NodeList { a1, a2 }));
    // No match gives a result that tests as false, not an empty list, so callers have to check it
    // before use. Null source and owner match nothing; they do not stand for "any".
    EXPECT_FALSE(document->citationsForSource(QStringLiteral("S9")));
    EXPECT_FALSE(document->citationsForSourceAndOwner(QString(), QString()));
    // {A} owns two citations but is listed once.
    EXPECT_EQ(document->allCitationOwners(),
        (QStringList { QStringLiteral("{A}"), QStringLiteral("{B}") }));
    EXPECT_EQ(document->citationsForId(b1->uniqueId()), b1.get());
    // The bibliography library reaches the same list through its host.
    KPBibliographyHost *host = KPBibliographyHost::of(document.get());
    ASSERT_TRUE(host);
    EXPECT_EQ(host->citationsForOwner(QStringLiteral("{B}")).size(), 1);
    // The pointers are compared, so the host has to hand out the document's own object and not a
    // copy.
    EXPECT_EQ(host->citationForId(a2->uniqueId()).get(), a2.get());
}

TEST_F(DocumentCitationListsTest, SourcesAreAddedOnceAndMadeQuietlyForACitation)
{
    const auto book = source(QStringLiteral("T"));
    document->addBibliographySource(book);
    // Ends the step of the first addition and empties both records, so that whatever shows up
    // below comes from the calls that follow.
    closeStep();
    undo.removeAllActions();
    notices.clear();

    // Another object with the same type and title. Adding it must neither lengthen the list nor
    // send a notice.
    const auto twin = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { QStringLiteral("title"), QStringLiteral("T") } });
    document->addBibliographySource(twin);
    EXPECT_EQ(document->bibliographySources().size(), 1);
    EXPECT_TRUE(notices.isEmpty());

    // No source has this id. Asking for the citation's source creates one inside the document,
    // with the document as parent, but as a side effect of looking it up it may leave neither an
    // undo step nor a notice.
    const auto cite = citation(QStringLiteral("MISSING"), QStringLiteral("{A}"));
    const auto made = document->bibliographySourceForCitation(cite.get());
    ASSERT_TRUE(made);
    EXPECT_EQ(document->bibliographySources().size(), 2);
    EXPECT_EQ(made->parentNode(), document.get());
    // An undo step still being gathered is closed before canUndo() is asked.
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(notices.isEmpty());

    // Empty attributes ask for the type alone.
    EXPECT_EQ(document->bibliographySourceForType(KPBibliographyTypeBook, {}), book.get());
    const QVariantMap held = qobject_cast<KPBibliographySourceNode *>(book.get())->allAttributes();
    // firstKey() below needs a map that is not empty.
    ASSERT_FALSE(held.isEmpty());
    EXPECT_EQ(document->bibliographySourceForType(KPBibliographyTypeBook, held), book.get());
    // One attribute with another value is enough to rule the book out, even though the type and
    // the remaining attributes agree.
    QVariantMap differing = held;
    differing.insert(held.firstKey(), QStringLiteral("U"));
    EXPECT_FALSE(document->bibliographySourceForType(KPBibliographyTypeBook, differing));
    EXPECT_FALSE(document->bibliographySourceForType(KPBibliographyTypeFilm, {}));
    EXPECT_EQ(
        document->bibliographySourceForAttribute(QStringLiteral("title"), QStringLiteral("T")),
        book.get());
}

TEST_F(DocumentCitationListsTest, RemovingASourceRemovesItsCitationsInOneUndoStep)
{
    const auto book = source(QStringLiteral("T"));
    const QString sourceId = qobject_cast<KPBibliographySourceNode *>(book.get())->sourceId();
    document->addBibliographySource(book);
    // This citation goes with the book. The other one names S2 and has to survive the removal.
    const auto citing = citation(sourceId, QStringLiteral("{A}"));
    const auto other = citation(QStringLiteral("S2"), QStringLiteral("{A}"));
    document->setCitations({ citing, other });
    closeStep();

    document->removeBibliographySource(book);
    EXPECT_TRUE(document->bibliographySources().isEmpty());
    EXPECT_EQ(document->citations(), KPDocumentNode::NodeList { other });
    closeStep();
    // A single undo restores the book and its citation, and the citation returns to its old place
    // ahead of the other.
    undo.undo();
    EXPECT_EQ(document->bibliographySources(), KPDocumentNode::NodeList { book });
    EXPECT_EQ(document->citations(), (KPDocumentNode::NodeList { citing, other }));
}

TEST_F(DocumentCitationListsTest, ABranchTakesItsCitationsAlongAndBackOnUndo)
{
    auto root = std::make_shared<KPBranchNode>();
    auto topic = std::make_shared<KPBranchNode>();
    document->addRootBranch(root);
    root->insertBranch(topic, -1);
    // A citation belongs to a branch through the owner id alone: one is the topic's, the other its
    // parent's, and both cite the same source.
    const auto own = citation(QStringLiteral("S1"), topic->uniqueId());
    const auto others = citation(QStringLiteral("S1"), root->uniqueId());
    document->setCitations({ own, others });
    closeStep();

    // Only the removed topic's citation leaves the list.
    root->removeBranch(topic);
    EXPECT_EQ(document->citations(), KPDocumentNode::NodeList { others });
    closeStep();
    undo.undo();
    // Back once each; the returning topic's citations come after the others.
    EXPECT_EQ(document->citations(), (KPDocumentNode::NodeList { others, own }));
    // Going back and forth a second time shows that replaying the steps neither doubles nor loses
    // the citation. The last redo leaves the topic outside the document for the part that follows.
    undo.redo();
    EXPECT_EQ(document->citations(), KPDocumentNode::NodeList { others });
    undo.undo();
    EXPECT_EQ(document->citations(), (KPDocumentNode::NodeList { others, own }));
    undo.redo();

    // A removed topic put into another document brings its citations there.
    auto elsewhere = std::make_shared<KPDocumentNode>();
    auto otherRoot = std::make_shared<KPBranchNode>();
    elsewhere->addRootBranch(otherRoot);
    otherRoot->insertBranch(topic, -1);
    ASSERT_EQ(elsewhere->citations().size(), 1);
    // The very same citation object moves over with the topic; no copy is made.
    EXPECT_EQ(elsewhere->citations().first(), own);
    // TearDown() takes care of the fixture's document only.
    elsewhere->destroy();
}

// A note shows its citations as texts of their sources: a changed citation
// shows at once, a changed source the next time the note's citations are
// looked at (its save).
TEST_F(DocumentCitationListsTest, ANoteRendersItsCitationsAgainWhenTheyOrTheirSourcesChange)
{
    // The branch joins the document before the note is made, so the note can find the document's
    // citations.
    auto branch = std::make_shared<KPBranchNode>();
    document->addRootBranch(branch);
    const auto note = branch->addTextnote();
    note->setText(platform::AttributedString(QStringLiteral("See ")));
    // Without a title the source is cited by its authors.
    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { QStringLiteral("year"), QStringLiteral("1600") } });
    const auto other = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { QStringLiteral("year"), QStringLiteral("1700") } });
    document->setBibliographySources({ book, other });
    const auto cited
        = std::static_pointer_cast<KPCitationNode>(citation(book->sourceId(), note->uniqueId()));
    cited->setPages(QStringLiteral("12"));
    document->setCitations({ cited });
    // The note's text has no link yet; position -1 puts the missing citation at its end, behind
    // "See ".
    note->validateCitationsWithInsertPosition(-1, true);
    const auto shown = [&note] { return note->text()->string(); };
    ASSERT_TRUE(shown().endsWith(QStringLiteral("12)"))) << shown().toStdString();

    // There is no validating call before the check: the new pages have to reach the text by
    // themselves.
    cited->setPages(QStringLiteral("13"));
    EXPECT_TRUE(shown().endsWith(QStringLiteral("13)"))) << shown().toStdString();

    // In contrast to the pages above, a changed source needs validateCitations() before the text
    // shows the author.
    book->setValueForAttribute(
        typedPersons({ QStringLiteral("William Shakespeare") }), QStringLiteral("Author"));
    note->validateCitations();
    EXPECT_TRUE(shown().contains(QStringLiteral("Shakespeare"))) << shown().toStdString();

    // A source the note does not cite leaves it alone.
    note->setText(platform::AttributedString(QStringLiteral("Plain")));
    other->setValueForAttribute(
        typedPersons({ QStringLiteral("Anne Other") }), QStringLiteral("Author"));
    note->validateCitations();
    EXPECT_EQ(shown(), QStringLiteral("Plain"));
}

} // namespace
