/*
 * Follows a context through its life: changes to the document are gathered until the loop runs,
 * one reload then builds and places the cells, and invalidation ends it. A listener passed in as
 * the view counts layouts and teardowns, which shows how often work was done and not just its
 * result. Other tests read the canvas size, the registry that maps nodes to cells and the
 * conversion through a view's transform. Most checks need runLoop between a change and its effect,
 * while marks for needed layout and the end of a canvas suspension take effect at once.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"

#include <QImage>
#include <QPainter>

namespace {

class DidLayoutCounter : public KPLayoutContextObserving::DidLayout,
                         public KPLayoutContextObserving::WillInvalidate
{
public:
    int layouts = 0;
    int invalidations = 0;
    void notifiedOfLayoutContextDidLayout(KPLayoutContext *) override { ++layouts; }
    void notifiedOfLayoutContextWillInvalidate(KPLayoutContext *) override { ++invalidations; }
};

// The listener outlives the contexts, which the fixture tears down.
class LayoutContextTest : public LayoutDocumentTest
{
protected:
    DidLayoutCounter counter;
};

TEST_F(LayoutContextTest, NonMapLayoutsBuildNoCells)
{
    addRoot(QStringLiteral("root"));
    // The timeline builds its own cells (TimelineTest).
    for (qint32 tag : { KPLayoutContext::Outline, KPLayoutContext::Gantt }) {
        // One counter per layout kind, so the two cannot mix. It dies at the end of the round,
        // which is why the context is invalidated before that.
        DidLayoutCounter local;
        KPLayoutContext &context = makeContext(tag, &local);
        runLoop();
        EXPECT_EQ(context.cellsBounds(), QRectF()) << tag;
        EXPECT_EQ(local.layouts, 0) << tag;
        EXPECT_EQ(context.branchLayer(), nullptr) << tag;
        context.invalidate();
    }
}

TEST_F(LayoutContextTest, ChangesInOneTurnLayOutOnce)
{
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight, &counter);
    runLoop();
    EXPECT_EQ(counter.layouts, 1);
    ASSERT_NE(context.branchGroupCellForNode(root), nullptr);

    // Five changes without a turn of the loop between them must raise the count from 1 to 2, not
    // to 6.
    for (int i = 0; i < 5; ++i)
        addChild(root, QStringLiteral("child %1").arg(i));
    runLoop();
    EXPECT_EQ(counter.layouts, 2);
    EXPECT_FALSE(context.needsLayout());
    EXPECT_EQ(context.branchGroupCellForNode(root)->cells().size(), 5u);

    // Three different requests in one turn also share a single layout.
    context.postReloadBranches();
    context.postReloadFloatings();
    context.postReloadSelection();
    runLoop();
    EXPECT_EQ(counter.layouts, 3);
}

TEST_F(LayoutContextTest, EmptyDocumentCanvasIsScreenMargin)
{
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    runLoop();
    // 80 % of 1000 x 500, plus the margin of 400, centred on the origin.
    EXPECT_EQ(context.canvasBounds(), QRectF(-600, -400, 1200, 800));
}

TEST_F(LayoutContextTest, CanvasGrowsPastItsSlackAndKeepsItsSizeWithin)
{
    // With an empty screen the canvas depends on the cells alone: cells of 100 x 50 would get 500
    // x 450.
    screen.size = QSizeF();
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    runLoop();
    const QRectF cells = context.cellsBounds();
    const QRectF canvas = context.canvasBounds();
    EXPECT_EQ(canvas.size(), cells.size() + QSizeF(400, 400));

    // A child below the root that fits in the slack keeps the size.
    addChild(root, QStringLiteral("a"));
    runLoop();
    // Makes sure the growth really is less than the slack of 400; otherwise the canvas would be
    // right to change.
    ASSERT_LT(context.cellsBounds().height() - cells.height(), 400);
    EXPECT_EQ(context.canvasBounds().size(), canvas.size());

    // Growing past the canvas enlarges it to what is needed plus 400.
    for (int i = 0; i < 20; ++i)
        addChild(root, QStringLiteral("b%1").arg(i));
    runLoop();
    // Only the height is compared, as the new children are stacked. The size is taken afresh from
    // the cells, not added to the old canvas.
    EXPECT_EQ(context.canvasBounds().height(), context.cellsBounds().height() + 400);
}

TEST_F(LayoutContextTest, SuspendedSizingLaysOutWhenTheLastSuspensionEnds)
{
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap, &counter);
    runLoop();
    // Suspensions are counted: two calls to disable need two to enable, so after the first enable
    // the count is still 1.
    context.disableCanvasAutosize();
    context.disableCanvasAutosize();
    context.enableCanvasAutosize();
    EXPECT_EQ(counter.layouts, 1);
    context.enableCanvasAutosize();
    // The last enable lays out on the spot; no loop runs before this check.
    EXPECT_EQ(counter.layouts, 2);
    EXPECT_FALSE(context.isDisabledCanvasAutosize());
}

TEST_F(LayoutContextTest, InvalidateCancelsThePendingReload)
{
    addRoot(QStringLiteral("root"));
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap, &counter);
    // The loop has not run yet, so the first reload is still waiting. It must not run on a context
    // that has ended.
    context.invalidate();
    runLoop();
    EXPECT_EQ(counter.layouts, 0);
    EXPECT_EQ(counter.invalidations, 1);
}

// A document freed under a live context (nobody told the context's owner)
// tears the context down: no cell names a freed node, and the context's own
// teardown later leaves the freed document alone.
TEST_F(LayoutContextTest, ADocumentFreedUnderItsContextTearsTheContextDown)
{
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap, &counter);
    runLoop();
    ASSERT_NE(context.cellForNode(root), nullptr);
    // Kept for a look after the teardown, when the layer object has to exist still, with its
    // context pointer cleared.
    const KPLayoutCell *branches = context.branchLayer();

    document->destroy();
    document.reset();
    EXPECT_FALSE(context.isValid());
    EXPECT_EQ(context.document(), nullptr);
    EXPECT_EQ(context.documentNode(), nullptr);
    EXPECT_EQ(counter.invalidations, 1);
    // The document and its nodes are gone by now, so root serves only as a key to look up.
    EXPECT_EQ(context.cellForNode(root), nullptr);
    EXPECT_EQ(branches->context(), nullptr);
    // Asked again, it lays out and draws nothing.
    context.invalidateAll();
    context.performLayoutIfNeeded();
    QImage image(64, 64, QImage::Format_ARGB32);
    QPainter painter(&image);
    context.drawRect(painter, QRectF(0, 0, 64, 64));
    context.invalidate();
    // The second invalidate, on a context already torn down, must not tell its listeners again.
    EXPECT_EQ(counter.invalidations, 1);
    // The member would otherwise still be null when the fixture's TearDown runs.
    document = std::make_shared<KPDocumentNode>();
}

TEST_F(LayoutContextTest, RegistryKeepsTheNewestCell)
{
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    runLoop();
    KPLayoutCell *first = context.cellForNode(root);
    // Lives on the stack and is not added to the layer; it only takes over the root's entry in the
    // registry.
    KPBranchGroupCell second(&context, context.branchLayer(), root);
    context.setCellForNode(&second, root);
    // A cell may clear the registry entry only while the entry is its own. If the older cell
    // removed it regardless, the newer one would no longer be found.
    first->invalidate();
    EXPECT_EQ(context.cellForNode(root), &second);
    // Has to happen before second goes out of scope, or the registry would keep a pointer to a
    // dead cell.
    second.invalidate();
    EXPECT_EQ(context.cellForNode(root), nullptr);
}

TEST_F(LayoutContextTest, TitleEditRelaysOutThePathToTheRootOnly)
{
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    KPBranchNode *deep = addChild(addChild(a, QStringLiteral("a1")), QStringLiteral("deep"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    runLoop();
    const double before = context.branchCellForNode(deep)->frame().width();

    // The marks are set at once, before the loop runs. a is an ancestor of deep and needs layout,
    // while its sibling b keeps what it has.
    deep->setTitle(QStringLiteral("a much longer title than before"));
    EXPECT_TRUE(context.branchGroupCellForNode(a)->needsLayout());
    EXPECT_FALSE(context.branchGroupCellForNode(b)->needsLayout());
    runLoop();
    EXPECT_FALSE(context.needsLayout());
    EXPECT_GT(context.branchCellForNode(deep)->frame().width(), before);
}

TEST_F(LayoutContextTest, ViewTransformConvertsIntoCells)
{
    class ScaledView : public KPDocumentViewing, public QNBroadcastObserver
    {
    public:
        std::optional<QTransform> documentViewTransform() const override
        {
            // Qt applies the left factor first, so a point is doubled and then moved by 10 in x:
            // (1, 1) becomes (12, 2).
            return QTransform::fromScale(2, 2) * QTransform::fromTranslate(10, 0);
        }
    } view;
    addRoot(QStringLiteral("root"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight, &view);
    runLoop();
    KPLayoutCell *cell = context.branchLayer()->cells().front().get();
    const QPointF local(1, 1);
    const QPointF inView = context.convertPointFromCell(local, cell);
    // Going to the view and back must return the same point, so both ways have to include the
    // view's transform.
    EXPECT_EQ(context.convertPointToCell(inView, cell), local);
    // A size has no position, so only the scale is undone and the shift of 10 plays no part.
    EXPECT_EQ(context.convertSizeToCell(QSizeF(2, 2), nullptr), QSizeF(1, 1));
    // The view is a local of this test, so the context has to let go of it before it is destroyed.
    context.invalidate();
}

} // namespace
