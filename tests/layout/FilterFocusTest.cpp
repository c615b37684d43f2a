/*
 * Tests which branches a context shows, as decided by the document's filter, by focus mode, by the
 * detail level and by the focused branch. All tests use one small tree, and its branches are
 * listed in a fixed order by all(). Helpers turn the state of the tree into short strings with one
 * character for each branch, so an expectation reads as a picture of the whole tree. The filter
 * result is checked in two places: the sets held by the context and the visibility flags stored in
 * the branch styles.
 */
#include "LayoutTestSupport.h"
#include "support/FilterBuilding.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPPictureCell.h"
#include "model/KPPictureNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPFilterSetNode.h"
#include "platform/UndoManager.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QImage>

using filterbuilding::condition;
using filterbuilding::group;

namespace {

// Records both notices in the order they arrive, so a test sees the sequence as well as the filter
// each one names; no filter is written as "none".
class FilterNotices : public KPLayoutContextObserving::WillChangeFilter,
                      public KPLayoutContextObserving::DidChangeFilter
{
public:
    QStringList lines;
    void notifiedOfLayoutContextWillChangeFilter(KPLayoutContext *, KPFilterNode *filter) override
    {
        lines << QStringLiteral("will %1").arg(filter ? filter->name() : QStringLiteral("none"));
    }
    void notifiedOfLayoutContextDidChangeFilter(KPLayoutContext *, KPFilterNode *filter) override
    {
        lines << QStringLiteral("did %1").arg(filter ? filter->name() : QStringLiteral("none"));
    }
};

// root ─ a ─ aa ─ aaa      other
//      └ b
class FilterFocusTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *aa = addChild(a, QStringLiteral("aa"));
    KPBranchNode *aaa = addChild(aa, QStringLiteral("aaa"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    KPBranchNode *other = addRoot(QStringLiteral("other"));

    // Fixes what each position means in the strings of classes(), flags() and collapsed: "---mhh"
    // has aaa matched and b and other hidden.
    QList<KPBranchNode *> all() const { return { root, a, aa, aaa, b, other }; }

    // A top-level filter of the document's set passing titles equal to the text.
    std::shared_ptr<KPFilterNode> titleFilter(const QString &title, qint32 op = 3)
    {
        // A group with a single condition. It is named after the title it looks for, which is how
        // the notices below can be read.
        auto filter = group({ condition(KPFilterNode::BranchTextType, title, op) });
        filter->setName(title);
        document->filterSet()->addFilter(filter);
        return filter;
    }
    // "h" hidden, "m" matched, "-" neither, per branch of all().
    static QString classes(const KPLayoutContext &context, const QList<KPBranchNode *> &branches)
    {
        QString text;
        for (KPBranchNode *branch : branches) {
            // Hidden wins over matched. The matched set is read directly because isBranchMatched()
            // also answers true without a filter, which would blur the "-" case.
            const bool hidden = context.isBranchHidden(branch);
            const bool matched = context.filterMatchedNodes()
                && context.filterMatchedNodes()->contains(branch);
            text += hidden ? u'h' : matched ? u'm' : u'-';
        }
        return text;
    }
    // The visibility flags kept in the branch styles, which can be read without any context.
    QString flags() const
    {
        QString text;
        for (KPBranchNode *branch : all())
            text += branch->branchStyle()->branchFilterVisible() ? u'1' : u'0';
        return text;
    }
    // Names of the topics to be drawn, in stack order; other kinds of cell are skipped.
    QStringList stackedTopics(KPLayoutContext &context) const
    {
        QStringList names;
        for (KPLayoutCell *cell : context.drawStack())
            if (dynamic_cast<KPBranchCell *>(cell))
                names << cell->node()->nodeName();
        return names;
    }
};

} // namespace

TEST_F(FilterFocusTest, AMatchDeepInTheTreeKeepsItsPathAndHidesTheRest)
{
    auto &context = makeContext(KPLayoutContext::MindMap);
    context.setFilter(titleFilter(QStringLiteral("aaa")));
    // root, a and aa are only the way to the match, so they are neither hidden nor matched. In the
    // stored flags the way counts as visible like the match itself.
    EXPECT_EQ(classes(context, all()), QStringLiteral("---mhh"));
    EXPECT_EQ(flags(), QStringLiteral("111100"));
    EXPECT_TRUE(document->isCustomFilterActive());
    // Hidden branches get no cells; the path to the match does.
    EXPECT_TRUE(context.branchCellForNode(aaa));
    EXPECT_FALSE(context.branchCellForNode(b));
    EXPECT_FALSE(context.branchCellForNode(other));
    const auto highlights = context.highlights();
    EXPECT_EQ(highlights->nodes().size(), 1);
    EXPECT_TRUE(highlights->containsNode(aaa));

    // Timelines and Gantt charts show the same result without highlights.
    auto &gantt = makeContext(KPLayoutContext::Gantt);
    // The filter belongs to the document, so a second context has only to compute its own result;
    // no filter is set on it.
    gantt.performFilter();
    EXPECT_EQ(classes(gantt, all()), QStringLiteral("---mhh"));
    EXPECT_TRUE(gantt.highlights()->isEmpty());
}

// Filtering by an icon marks a branch visible when it or a branch below it
// carries the icon, and answers whether any branch of the list does.
TEST_F(FilterFocusTest, AnIconMarksItsBranchAndThePathToIt)
{
    auto &context = makeContext(KPLayoutContext::MindMap);
    aa->setBranchIcons(QStringLiteral("flag"));
    b->setBranchIcons(QStringLiteral("star;flag"));
    // aa makes itself, a and root visible but not aaa below it. b carries the flag as the second
    // of two icons, so the list must be split at the semicolon.
    EXPECT_TRUE(context.performFilterIconForNodes(QStringLiteral("flag"), { root, other }));
    EXPECT_EQ(flags(), QStringLiteral("111010"));
    EXPECT_TRUE(context.performFilterIconForNodes(QStringLiteral("star"), { root, other }));
    EXPECT_EQ(flags(), QStringLiteral("100010"));
    // Only the subtree of a is gone through here, so root and b keep the flags of the search
    // before.
    EXPECT_FALSE(context.performFilterIconForNodes(QStringLiteral("none"), { a }));
    EXPECT_EQ(flags(), QStringLiteral("100010"));
}

TEST_F(FilterFocusTest, FiltersThatMatchEverythingOrNothing)
{
    auto &context = makeContext(KPLayoutContext::MindMap);
    context.setFilter(titleFilter(QStringLiteral("zzz"), 100));
    // A highlight would single out nothing when everything matches, so none is expected.
    EXPECT_EQ(classes(context, all()), QStringLiteral("mmmmmm"));
    EXPECT_TRUE(context.highlights()->isEmpty());

    // Nothing matches: the last root branch stays, so the map is not empty.
    context.setFilter(titleFilter(QStringLiteral("zzz")));
    // other is kept on screen without being counted as a match, hence "-" and no highlight.
    EXPECT_EQ(classes(context, all()), QStringLiteral("hhhhh-"));
    EXPECT_TRUE(context.branchCellForNode(other));
    EXPECT_TRUE(context.highlights()->isEmpty());
}

TEST_F(FilterFocusTest, SettingTheFilterAnnouncesItAndFollowsItsEdits)
{
    FilterNotices notices;
    auto &context = makeContext(KPLayoutContext::MindMap, &notices);
    const auto filter = titleFilter(QStringLiteral("b"));
    context.setFilter(filter);
    // The first notice names the filter that is leaving, the second the one that has come.
    EXPECT_EQ(notices.lines, (QStringList { "will none", "did b" }));
    EXPECT_EQ(document->documentStyle()->documentFilterID(), filter->uniqueId());
    notices.lines.clear();
    // Setting the filter that is already active must announce nothing.
    context.setFilter(filter);
    EXPECT_TRUE(notices.lines.isEmpty());

    // An edit of a condition of the active filter recomputes the result.
    filter->filters().first()->setValue(QStringLiteral("aa"));
    // The context was not told of the edit by the test. aaa lies below the match but does not
    // match itself, so it is hidden.
    EXPECT_EQ(classes(context, all()), QStringLiteral("--mhhh"));
    // Outgoing and incoming filter are the same object here, still named b although it now looks
    // for "aa".
    EXPECT_EQ(notices.lines, (QStringList { "will b", "did b" }));

    // Off: nothing hidden, and every branch visible again.
    context.setFilter(nullptr);
    EXPECT_FALSE(document->isFilterActive());
    EXPECT_EQ(classes(context, all()), QStringLiteral("------"));
    EXPECT_EQ(flags(), QStringLiteral("111111"));
    EXPECT_EQ(context.filter(), nullptr);
    // The observer is local to this test, so the context is shut down before it goes out of scope.
    context.invalidate();
}

TEST_F(FilterFocusTest, AFilterThatTestsNothingShowsTheStoredFlags)
{
    platform::UndoManager undo;
    document->setUndoManager(&undo);
    // Set by hand, these flags are the input this time: a filter that tests nothing reads them
    // where others write them.
    b->branchStyle()->setBranchFilterVisible(false);
    aaa->branchStyle()->setBranchFilterVisible(false);
    auto &context = makeContext(KPLayoutContext::MindMap);
    // An id that names no filter of the set acts as the layers filter too.
    document->documentStyle()->setDocumentFilterID(QStringLiteral("{nothing}"));
    document->documentStyle()->setDocumentFilterIsActive(true);
    context.performFilter();
    // Branches with the flag set count as matched, the two without it as hidden.
    EXPECT_EQ(classes(context, all()), QStringLiteral("mmmhhm"));
    // isBranchMatched() holds for b although b is hidden; the two answers are not opposites.
    EXPECT_TRUE(context.isBranchMatched(b));

    // Mirroring the result into the flags is no edit of the user's.
    document->setCurrentFilter(titleFilter(QStringLiteral("a")).get());
    // Lets the undo group of the edits above close before the stack is emptied; otherwise it could
    // still arrive later and be taken for the filter's doing.
    time.advance(KPDocumentNode::undoGroupingDelay);
    undo.removeAllActions();
    context.performFilter();
    // Gives a step registered by performFilter() the time to show up. The flags prove that it did
    // change the styles, so the empty undo stack means something.
    time.advance(KPDocumentNode::undoGroupingDelay);
    EXPECT_EQ(flags(), QStringLiteral("110000"));
    EXPECT_FALSE(undo.canUndo());
    // The undo manager is a local variable and must be detached before it is destroyed.
    document->setUndoManager(nullptr);
}

TEST_F(FilterFocusTest, SetsGivenByOtherViews)
{
    auto &context = makeContext(KPLayoutContext::MindMap);
    context.setFilterHiddenBranches(QList<KPBranchNode *> { b });
    context.setFilterMatchedBranches(QList<KPBranchNode *> { aaa, a });
    EXPECT_EQ(context.filterHiddenNodes(), (KPLayoutContext::NodeSet { b }));
    EXPECT_EQ(context.filterMatchedNodes(), (KPLayoutContext::NodeSet { aaa, a }));
    // Without a filter nothing counts as hidden, and everything as matched.
    EXPECT_FALSE(context.isBranchHidden(b));
    EXPECT_TRUE(context.isBranchMatched(root));
    // No set at all is a state of its own, distinct from an empty set.
    context.setFilterHiddenNodes(std::nullopt);
    EXPECT_FALSE(context.filterHiddenNodes());
}

TEST_F(FilterFocusTest, FocusModeScale)
{
    auto &context = makeContext(KPLayoutContext::MindMap);
    // The order matters, since 0 asks for the last scale used: 200 at first, but 400 after 1000
    // was cut to the upper limit. 30 is raised to the lower limit of 50.
    const std::pair<qint32, qint32> cases[] = { { 0, 200 }, { 30, 50 }, { 1000, 400 }, { 0, 400 },
        { 120, 120 } };
    for (const auto &[asked, scale] : cases) {
        context.setFocusModeWithScale(asked);
        EXPECT_EQ(context.focusModeScale(), scale) << asked;
        EXPECT_TRUE(context.focusMode());
    }
    context.leaveFocusMode();
    EXPECT_FALSE(context.focusMode());
    // Leaving keeps the scale, ready for the next time 0 is asked for.
    EXPECT_EQ(context.focusModeScale(), 120);

    // Focus mode selects one topic: the last selected branch, else the
    // focused one, else the first one shown.
    const auto selected = [&context] { return context.selection()->nodes(); };
    // An empty selection and no focused branch, so the first topic is taken.
    context.setSelection(KPSelection::selection());
    context.setFocusModeWithScale(0);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(selected().first().get(), root);
    context.leaveFocusMode();
    // The document node is selected but is no branch, so the focused branch decides.
    context.setSelection(KPSelection::selectionWithNode(document.get()));
    context.setFocusedBranch(a);
    context.setFocusModeWithScale(0);
    EXPECT_EQ(selected().first().get(), a);
    context.leaveFocusMode();
    // The document comes last in the list but is passed over, which makes aa the last selected
    // branch. a is still focused and must give way to it.
    context.setSelection(KPSelection::selectionWithArray(QList<KPNode *> { b, aa, document.get() }));
    context.setFocusModeWithScale(0);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(selected().first().get(), aa);
}

TEST_F(FilterFocusTest, DetailLevels)
{
    auto &context = makeContext(KPLayoutContext::MindMap);
    const auto collapsed = [this] {
        QString text;
        for (KPBranchNode *branch : all())
            text += branch->branchStyle()->branchCollapsed() ? u'c' : u'-';
        return text;
    };
    context.setDetailLevel(1);
    // Level 1 collapses the branches one step below a root: a, and b although it has no children.
    EXPECT_EQ(collapsed(), QStringLiteral("-c--c-"));
    context.setDetailLevel(2);
    // Level 2 opens those again and collapses the next step, which here is aa alone.
    EXPECT_EQ(collapsed(), QStringLiteral("--c---"));
    // Level 0 on a focused branch opens its subtree and leaves the rest.
    context.setDetailLevel(1);
    context.setFocusedBranch(a);
    context.setDetailLevel(0);
    EXPECT_EQ(collapsed(), QStringLiteral("----c-"));
}

TEST_F(FilterFocusTest, OnlyTheFocusedSubtreeIsDrawn)
{
    auto &context = makeContext(KPLayoutContext::MindMap);
    context.performLayoutIfNeeded();
    EXPECT_EQ(stackedTopics(context).size(), 6);
    // Taken while b is still drawn. The pixel check further down looks at this place, so b must
    // not move in between.
    const QRectF bFrame = context.branchCellForNode(b)->transLocalToCanvas().mapRect(
        context.branchCellForNode(b)->bounds());

    context.setFocusedBranch(a);
    EXPECT_EQ(stackedTopics(context), (QStringList { "a", "aa", "aaa" }));
    // Connections are drawn only between drawn topics.
    aaa->addConnection()->setTargetNode(b);
    // This connection stays within the focused subtree; the one above leaves it and must not be
    // drawn, which gives a count of 1.
    aa->addConnection()->setTargetNode(a);
    // Floating objects only with their topic, none without a topic.
    auto loose = std::make_shared<KPPictureNode>();
    document->addPicture(loose);
    auto linked = std::make_shared<KPPictureNode>();
    linked->setFloatingTargetNode(b);
    document->addPicture(linked);
    // The argument is a null pointer that only carries the cell type to the template. The layout
    // runs first so that new nodes have their cells when the stack is counted.
    const auto stacked = [&context]<class Cell>(Cell *) {
        context.performLayoutIfNeeded();
        return std::count_if(context.drawStack().cbegin(), context.drawStack().cend(),
            [](KPLayoutCell *cell) { return dynamic_cast<Cell *>(cell) != nullptr; });
    };
    const auto connections = [&] { return stacked(static_cast<KPConnectionCell *>(nullptr)); };
    const auto pictures = [&] { return stacked(static_cast<KPPictureCell *>(nullptr)); };
    EXPECT_EQ(connections(), 1);
    EXPECT_EQ(pictures(), 0);
    context.setFocusedBranch(b);
    EXPECT_EQ(pictures(), 1);
    // Unfocused: both branch connections and the linked picture's connector.
    context.setFocusedBranch(nullptr);
    EXPECT_EQ(connections(), 3);
    EXPECT_EQ(pictures(), 2);
    // Without the pictures, nothing floating can leave ink in the place checked below.
    document->removePicture(loose);
    document->removePicture(linked);
    context.setFocusedBranch(a);
    EXPECT_TRUE(context.inFocus(aaa));
    EXPECT_TRUE(context.inFocus(a));
    EXPECT_FALSE(context.inFocus(b));
    // The document is no branch and counts as in focus whatever the focused branch is.
    EXPECT_TRUE(context.inFocus(document.get()));

    // Drawing a rectangle draws nothing of the branches outside the focus.
    const QRectF canvas = context.cellsBounds();
    QImage image(canvas.size().toSize(), QImage::Format_ARGB32);
    const auto drawsB = [&] {
        image.fill(Qt::transparent);
        context.drawIntoImage(image, canvas);
        // The corner pixel stands for the empty page and must lie clear of any cell.
        const QColor page = image.pixelColor(0, 0);
        // Image rows run down while canvas y runs up: with the canvas reaching to 300 and the top
        // of b at 120, b begins in row 180. The loops stay a pixel inside the frame because its
        // position is rounded.
        const int top = int(canvas.bottom() - bFrame.bottom());
        for (int y = top + 1; y < top + int(bFrame.height()) - 1; ++y)
            for (int x = int(bFrame.left() - canvas.left()) + 1; x < int(bFrame.right() - canvas.left()) - 1; ++x)
                if (image.pixelColor(x, y) != page)
                    return true;
        return false;
    };
    EXPECT_FALSE(drawsB());
    context.setFocusedBranch(nullptr);
    // The counterpart to the check above: it shows that the place examined is really where b is
    // drawn.
    EXPECT_TRUE(drawsB());

    // A focused branch inside a collapsed subtree stacks nothing.
    a->setCollapsedRecursive(true, false);
    context.setFocusedBranch(aa);
    context.performLayoutIfNeeded();
    EXPECT_TRUE(stackedTopics(context).isEmpty());
}
