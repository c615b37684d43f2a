/*
 * Tries out cells and groups without a map: when a cell is laid out again, how far an invalidation
 * spreads, and how points convert between cell, group and canvas. The fixture uses an Outline
 * context and a parentless group called layer, to which the tests add counting cells. The group
 * owns what is added, and tests keep plain pointers to look at the cells afterwards. Groups made
 * by hand are invalidated by hand, before the context they point to goes away.
 */
#include "LayoutTestSupport.h"

#include "foundation/graphics/FoundationFunctions.h"
#include "layout/KPLayoutCell.h"

#include <gtest/gtest.h>

namespace {

// A cell that counts its layouts and can invalidate itself while laying out.
class CountingCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;
    int layouts = 0;
    // How many of the coming layouts end by invalidating the cell again; each such layout uses up
    // one.
    int selfInvalidations = 0;
    QSizeF size { 10, 20 };

protected:
    void layout() override
    {
        ++layouts;
        // Keeps the origin and applies only the size, so an origin set before the layout survives
        // it.
        setFrame(QRectF(origin(), size));
        // Setting the frame marks the cell as laid out, so the invalidation has to come after it
        // or it would be undone.
        if (selfInvalidations > 0) {
            --selfInvalidations;
            invalidateLayout();
        }
    }
};

class LayoutCellTest : public LayoutDocumentTest
{
protected:
    KPLayoutContext &context = makeContext(KPLayoutContext::Outline);
    KPLayoutGroupCell layer { &context, nullptr, nullptr };

    CountingCell *add(KPLayoutGroupCell &group)
    {
        return static_cast<CountingCell *>(
            group.addCell(std::make_unique<CountingCell>(&context, &group, nullptr)));
    }
    void TearDown() override
    {
        // The layer refers to a context that the base fixture tears down, so it lets go first.
        layer.invalidate();
        LayoutDocumentTest::TearDown();
    }
};

TEST_F(LayoutCellTest, SetFrameKeepsTheTransformOfAnUnchangedValidCell)
{
    KPLayoutCell *cell = add(layer);
    cell->setFrame(QRectF(5, 6, 10, 20));
    const QTransform before = cell->transLocalToCanvas();
    cell->setFrame(QRectF(5, 6, 10, 20));
    EXPECT_EQ(cell->transLocalToCanvas(), before);
    // A null cell stands for the canvas: (1, 1) moved by the origin (5, 6) is (6, 7).
    EXPECT_EQ(cell->convertPointToCell(QPointF(1, 1), nullptr), QPointF(6, 7));

    cell->invalidateLayout();
    // The frame is the same as before, yet setting it has to make the invalidated cell valid
    // again. A shortcut that compares frames alone would leave it needing layout.
    cell->setFrame(QRectF(5, 6, 10, 20));
    EXPECT_FALSE(cell->needsLayout());
    EXPECT_EQ(cell->bounds(), QRectF(0, 0, 10, 20));
}

TEST_F(LayoutCellTest, SetOriginMovesWithoutLayoutAndSubcellsFollow)
{
    auto *group = static_cast<KPLayoutGroupCell *>(
        layer.addCell(std::make_unique<KPLayoutGroupCell>(&context, &layer, nullptr)));
    CountingCell *inner = add(*group);
    inner->setOrigin(QPointF(3, 4));
    group->performLayoutIfNeeded();
    // The group's bounds start at (3, 4), where its only cell sits, and that corner is placed at
    // the group's origin (0, 0). The inner offset therefore cancels out.
    EXPECT_EQ(inner->convertPointToCell(QPointF(0, 0), nullptr), QPointF(0, 0));
    const int layouts = inner->layouts;

    group->setOrigin(QPointF(100, 50));
    EXPECT_FALSE(group->needsLayout());
    EXPECT_EQ(inner->layouts, layouts);
    // The group's bounds start at the inner cell, so its origin lands there.
    EXPECT_EQ(inner->convertPointToCell(QPointF(0, 0), nullptr), QPointF(100, 50));
    EXPECT_EQ(inner->convertPointFromCell(QPointF(100, 50), nullptr), QPointF(0, 0));
    EXPECT_EQ(inner->convertRectToCell(QRectF(1, 2, 3, 4), inner), QRectF(1, 2, 3, 4));
}

TEST_F(LayoutCellTest, InvalidationClimbsOnlyToTheFirstInvalidAncestor)
{
    auto *group = static_cast<KPLayoutGroupCell *>(
        layer.addCell(std::make_unique<KPLayoutGroupCell>(&context, &layer, nullptr)));
    CountingCell *a = add(*group);
    CountingCell *b = add(*group);
    layer.performLayoutIfNeeded();
    EXPECT_FALSE(layer.needsLayout());

    // The mark goes up from a through the group to the layer, but not sideways to b.
    a->invalidateLayout();
    EXPECT_TRUE(group->needsLayout());
    EXPECT_TRUE(layer.needsLayout());
    EXPECT_FALSE(b->needsLayout());

    // A cell whose parent needs layout is laid out as part of the parent's pass.
    const int bLayouts = b->layouts;
    // Asked of a alone, yet the group is valid afterwards too. b was still valid, so its count
    // must not rise.
    a->performLayoutIfNeeded();
    EXPECT_FALSE(group->needsLayout());
    EXPECT_EQ(b->layouts, bLayouts);
}

TEST_F(LayoutCellTest, GroupLaysOutTwiceThenGivesUp)
{
    CountingCell *cell = add(layer);
    // The first pass ends with the cell invalid again, the second one settles it, hence two
    // layouts.
    cell->selfInvalidations = 1;
    layer.performLayoutIfNeeded();
    EXPECT_EQ(cell->layouts, 2);
    EXPECT_FALSE(layer.needsLayout());

    layer.invalidateLayout();
    cell->layouts = 0;
    // Two passes use up two of the five, so the cell invalidates itself in both. The group then
    // stops and stays marked, which keeps a cell that never settles from looping forever.
    cell->selfInvalidations = 5;
    layer.performLayoutIfNeeded();
    EXPECT_EQ(cell->layouts, 2);
    EXPECT_TRUE(layer.needsLayout());
}

TEST_F(LayoutCellTest, UnionOfVisibleNonEmptyFrames)
{
    std::vector<KPLayoutCell *> none;
    EXPECT_EQ(KPLayoutCell::unionRectForCells(none), QRectF());
    CountingCell *a = add(layer);
    CountingCell *b = add(layer);
    // An empty frame, which the union has to leave out.
    b->size = QSizeF(0, 0);
    a->setOrigin(QPointF(-5, -5));
    // The size 10 x 20 is set only in layout(), so a must have been laid out by the time the union
    // is read, though no test line asks for it.
    EXPECT_EQ(KPLayoutCell::unionRectForCells(layer.cells()), QRectF(-5, -5, 10, 20));
    EXPECT_EQ(layer.bounds(), QRectF(-5, -5, 10, 20));
}

TEST_F(LayoutCellTest, AddingAForeignCellIsAProgrammingError)
{
    KPLayoutGroupCell other { &context, nullptr, nullptr };
    // The new cell names other as its parent, and a group takes only cells made for itself.
    EXPECT_THROW(layer.addCell(std::make_unique<CountingCell>(&context, &other, nullptr)),
        platform::InternalInconsistency);
    EXPECT_THROW(layer.addCell(nullptr), platform::InternalInconsistency);
    // A local group is not covered by TearDown, so it is invalidated here.
    other.invalidate();
}

TEST_F(LayoutCellTest, PlainCellDeclinesEvents)
{
    KPLayoutCell cell(&context, nullptr, nullptr);
    EXPECT_FALSE(cell.hitTest(QPointF(0, 0)));
    cell.invalidate();
    // Invalidating cuts the cell off from its context, so code that holds such a cell has to
    // expect null.
    EXPECT_EQ(cell.context(), nullptr);
}

} // namespace

namespace {

// A cell describes its frame and bounds, and where it shows in its view once
// it is placed in a context that has one.
TEST_F(LayoutCellTest, TheDescriptionTellsTheViewFrameOnceThereIsOne)
{
    KPLayoutCell *cell = add(layer);
    cell->setFrame(QRectF(5, 6, 10, 20));
    const QString alone = cell->description();
    EXPECT_TRUE(alone.contains(QStringLiteral("\n\t frame: {{5, 6}, {10, 20}}; bounds: {{0, 0}, {10, 20}}")))
        << alone.toStdString();
    EXPECT_FALSE(alone.contains(QStringLiteral("view frame"))) << "no view";

    QNBroadcastObserver view;
    KPLayoutContext &shown = makeContext(KPLayoutContext::MindMap, &view);
    KPLayoutGroupCell shownLayer { &shown, nullptr, nullptr };
    auto *placed = static_cast<CountingCell *>(
        shownLayer.addCell(std::make_unique<CountingCell>(&shown, &shownLayer, nullptr)));
    placed->setFrame(QRectF(5, 6, 10, 20));
    // The cell has a view by now, but describing it does not work out the transform, so the view
    // frame is left out.
    EXPECT_FALSE(placed->description().contains(QStringLiteral("view frame")))
        << "no transform worked out yet";
    // Called only for its effect, since the result is dropped: from here on the cell knows its
    // transform.
    placed->transLocalToCanvas();
    const QString described = placed->description();
    const QRectF inView = shown.convertRectFromCell(placed->bounds(), placed);
    EXPECT_TRUE(described.endsWith(QStringLiteral("\n\t view frame: ") + NSStringFromRect(inView)))
        << described.toStdString();
    shownLayer.invalidate();
    // The view is a local that dies before the fixture's TearDown, so the context is ended here
    // while the view still exists.
    shown.invalidate();
}

} // namespace
