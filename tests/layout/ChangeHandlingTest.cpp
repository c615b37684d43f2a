/*
 * Checks how a layout context reacts when its selection, its highlights or the document beneath it
 * change. Each test starts from one small map whose first layout has run, makes a change or hands
 * the context a notice directly, then looks at the cells and their flags. Flags are read before
 * runLoop, because the pending layout runs there and settles them. Cells are compared by pointer:
 * the same pointer after a layout means the cell was kept, not rebuilt.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPTextCell.h"
#include "model/KPConnectionNode.h"
#include "model/KPTextNode.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

namespace {

// Records the selection and highlight notices in the order they came.
class NoticeRecorder : public KPLayoutContextObserving::WillChangeSelection,
                       public KPLayoutContextObserving::DidChangeSelection,
                       public KPLayoutContextObserving::WillChangeHighlights,
                       public KPLayoutContextObserving::DidChangeHighlights
{
public:
    QStringList notices;
    KPSelection::Ptr lastSelection;
    void notifiedOfLayoutContextWillChangeSelection(
        KPLayoutContext *, const KPSelection::Ptr &) override
    {
        notices << QStringLiteral("will select");
    }
    void notifiedOfLayoutContextDidChangeSelection(
        KPLayoutContext *, const KPSelection::Ptr &selection) override
    {
        notices << QStringLiteral("did select");
        lastSelection = selection;
    }
    void notifiedOfLayoutContextWillChangeHighlights(
        KPLayoutContext *, const KPSelection::Ptr &) override
    {
        notices << QStringLiteral("will highlight");
    }
    void notifiedOfLayoutContextDidChangeHighlights(
        KPLayoutContext *, const KPSelection::Ptr &) override
    {
        notices << QStringLiteral("did highlight");
    }
};

// The map is root with children a and b, and a1 below a, so a1 has a parent that can be removed
// and b lies beside its path to the root.
class ChangeHandlingTest : public LayoutDocumentTest
{
protected:
    NoticeRecorder recorder;
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    KPBranchNode *a1 = addChild(a, QStringLiteral("a1"));
    // Member initializers run in declaration order, so the recorder and the four topics exist
    // before the context is made.
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight, &recorder);

    // Runs the posted first layout, so that cells can be looked up and no layout is pending when a
    // test body begins.
    void SetUp() override { runLoop(); }
};

TEST_F(ChangeHandlingTest, SelectionNoticesOnlyForANewSelectionObject)
{
    // Kept in a variable because the same object is passed twice: the context compares by
    // identity, not by content. The notice count goes to 2, stays there, then rises to 4 for a
    // second object naming the same topic.
    const KPSelection::Ptr selection = KPSelection::selectionWithNode(a);
    context.setSelection(selection);
    EXPECT_EQ(recorder.notices, QStringList({ "will select", "did select" }));
    EXPECT_TRUE(context.branchCellForNode(a)->isSelected());
    EXPECT_FALSE(context.branchCellForNode(b)->isSelected());

    context.setSelection(selection);
    EXPECT_EQ(recorder.notices.size(), 2) << "the very same object sends nothing";
    context.setSelection(KPSelection::selectionWithNode(a));
    EXPECT_EQ(recorder.notices.size(), 4) << "an equal but distinct one does";

    context.setHighlights(KPSelection::selectionWithNode(b));
    EXPECT_TRUE(context.branchCellForNode(b)->isHighlighted());
    // Handing back the current highlights is no change, so the three calls give two pairs of
    // notices. Null is accepted and clears the highlight.
    context.setHighlights(context.highlights());
    context.setHighlights(nullptr);
    EXPECT_EQ(recorder.notices.mid(4),
        QStringList({ "will highlight", "did highlight", "will highlight", "did highlight" }));
    EXPECT_FALSE(context.branchCellForNode(b)->isHighlighted());
}

TEST_F(ChangeHandlingTest, RemovingASelectedTopicSelectsTheDocument)
{
    // The test selects a1 but removes a, so the context has to find the selected topic inside the
    // removed subtree.
    context.setSelection(KPSelection::selectionWithNode(a1));
    context.setHighlights(KPSelection::selectionWithNode(a1));
    // The selected topic leaves with its parent.
    root->removeBranch(root->branches().first());
    // Neither object is null after the removal: the selection falls back to the document, the
    // highlights to an empty selection.
    ASSERT_TRUE(context.selection());
    EXPECT_TRUE(context.selection()->isDocument());
    EXPECT_TRUE(context.highlights()->isEmpty());

    context.setSelection(KPSelection::selectionWithNode(b));
    context.setHighlights(KPSelection::selectionWithNode(b));
    root->insertBranch(makeBranch(QStringLiteral("new")), -1);
    EXPECT_EQ(context.selection()->firstNode(), b) << "other removals and additions leave it";
    EXPECT_FALSE(context.highlights()->isEmpty());
}

TEST_F(ChangeHandlingTest, FocusModeKeepsATopicSelected)
{
    // A selection of the document node holds no topic, so selectionKeepingTopic supplies one: the
    // focused branch if set, else the first branch.
    const KPSelection::Ptr nothing = KPSelection::selectionWithNode(document.get());
    EXPECT_EQ(context.selectionKeepingTopic(nothing)->firstNode(), root)
        << "no focused branch: the first branch";
    document->setFocusedBranch(a);
    EXPECT_EQ(context.selectionKeepingTopic(nothing)->firstNode(), a);
    const KPSelection::Ptr withBranch = KPSelection::selectionWithNode(b);
    // Compares pointers: a selection that already has a topic comes back as the same object, so
    // setting it again as the current one sends no notices.
    EXPECT_EQ(context.selectionKeepingTopic(withBranch), withBranch);
}

TEST_F(ChangeHandlingTest, AChangeInvalidatesWhatShowsIt)
{
    auto propertyNamed = [](const char *name) {
        return PMProperty::propertyWithRef(PMReference::referenceByName(QString::fromLatin1(name)));
    };
    // A property of the title text invalidates the title cell inside the
    // topic and the path to the root, nothing beside it.
    KPTextCell *title = context.branchCellForNode(a1)->titleCell();
    ASSERT_NE(title->node(), nullptr);
    // The notice is sent by hand while the model stays as it is, so the flags show how the context
    // reacts to this property on this node.
    context.notifiedOfPropertyNodeDidChangeOldValue(
        nullptr, title->node(), propertyNamed("branchtext.font.size"), {});
    EXPECT_TRUE(title->needsLayout());
    // The root is two levels above a1, so the flag has to climb through a to reach it.
    EXPECT_TRUE(context.branchGroupCellForNode(root)->needsLayout());
    EXPECT_FALSE(context.branchCellForNode(b)->needsLayout());
    runLoop();

    // A new connection reloads the connection layer, not the topics.
    KPBranchCell *topic = context.branchCellForNode(b);
    context.notifiedOfBranchNodeChange(b, QStringLiteral("connections"));
    EXPECT_TRUE(context.needsLayout());
    runLoop();
    EXPECT_EQ(context.branchCellForNode(b), topic);

    // Document properties: "document.info." rebuilds the topics, another one
    // that is no layout, tile or style-group property only lays out again.
    context.notifiedOfPropertyNodeDidChangeOldValue(
        nullptr, document.get(), propertyNamed("document.vert_gap"), {});
    EXPECT_TRUE(topic->needsLayout());
    runLoop();
    EXPECT_EQ(context.branchCellForNode(b), topic);
    context.notifiedOfPropertyNodeDidChangeOldValue(
        nullptr, document.get(), propertyNamed("document.info.filltype"), {});
    runLoop();
    EXPECT_NE(context.branchCellForNode(b), topic);

    // The undo counter, raised by every closed undo step, shows nowhere.
    context.notifiedOfPropertyNodeDidChangeOldValue(
        nullptr, document.get(), propertyNamed("document.undostatechanged"), {});
    // The loop has just settled the rebuild before it, so a flag seen here would come from this
    // notice.
    EXPECT_FALSE(context.needsLayout());
}

TEST_F(ChangeHandlingTest, AFloatingTopicsCellsGoWithIt)
{
    auto floating = makeBranch(QStringLiteral("floating"));
    document->addRootBranch(floating);
    KPBranchNode *sub = addChild(floating.get(), QStringLiteral("sub"));
    KPConnectionNode *link = sub->addConnection().get();
    link->setTargetNode(b);
    // Builds the cells of the floating topic and its connection. The two assertions below ensure
    // that a null found later means a dropped cell, not one that never existed.
    runLoop();
    // Once the topic is destroyed, shown, sub and link serve as addresses to look up or compare;
    // the test does not dereference them again.
    const KPBranchNode *shown = floating.get();
    ASSERT_NE(context.branchGroupCellForNode(floating.get()), nullptr);
    ASSERT_NE(context.cellForNode(link), nullptr);
    KPBranchGroupCell *rootCell = context.branchGroupCellForNode(root);

    // Removed as an undo does, the undo list keeping it for a moment: then
    // an edit empties the list before the posted reload runs, and its
    // notice reaches every topic's cell.
    document->removeRootBranch(floating);
    // Proves that the local reference was the last one. Were the topic still held elsewhere, the
    // lookups below would not exercise a destroyed node.
    const std::weak_ptr<KPBranchNode> gone = floating;
    floating.reset();
    ASSERT_TRUE(gone.expired());
    // No runLoop has come since the removal, so the cells must already be gone without waiting for
    // the reload, those of the subtopic and its connection included.
    EXPECT_EQ(context.branchGroupCellForNode(const_cast<KPBranchNode *>(shown)), nullptr);
    EXPECT_EQ(context.branchGroupCellForNode(sub), nullptr);
    EXPECT_EQ(context.cellForNode(link), nullptr);
    for (const auto &cell : context.branchLayer()->cells())
        EXPECT_NE(cell->node(), shown) << "a cell names the topic that went";
    EXPECT_EQ(context.branchGroupCellForNode(root), rootCell) << "the other topics keep theirs";
    // A click before the reload looks through the cells it may hit.
    for (KPLayoutCell *cell : context.hitStack())
        EXPECT_NE(cell->node(), link);
    context.notifiedOfPropertyNodeDidChangeOldValue(nullptr, document.get(),
        PMProperty::propertyWithRef(PMReference::referenceByName(QStringLiteral("document.vert_gap"))),
        {});
    runLoop();
    EXPECT_NE(context.branchGroupCellForNode(root), nullptr);
}

// The side of a main branch stored through a layout context reads back
// through the branch's own style and survives a relayout.
TEST_F(ChangeHandlingTest, StoredSideReadsBackThroughTheNode)
{
    KPLayoutContext &mindMap = makeContext(KPLayoutContext::MindMap);
    runLoop();
    auto *cell = mindMap.branchGroupCellForNode(b);
    cell->setLayoutType(KPBranchGroupCell::VerticalLeft);
    // The side is read by three routes: the context's style for the branch, the attribute in the
    // branch's own style and, after a relayout, a freshly looked up cell.
    EXPECT_EQ(mindMap.styleForBranch(b)->branchLayoutType(), KPBranchGroupCell::VerticalLeft);
    EXPECT_EQ(b->style()->attribute(PMBranchStyle::p_branchLayoutType()).toInt(),
        KPBranchGroupCell::VerticalLeft);
    runLoop();
    EXPECT_EQ(
        mindMap.branchGroupCellForNode(b)->storedLayoutType(), KPBranchGroupCell::VerticalLeft);
}

} // namespace
