/*
 * Lays out small topic trees through real layout contexts and checks where the subtrees, topics,
 * numbers, boundaries and collapse buttons end up. A test adds nodes under one shared root, makes
 * a context for a layout tag, writes styles if it needs them, runs the loop until the layout is
 * stable, and then reads cell frames or rendered pixels. Styles are read and written through the
 * newest context, so a context has to exist before a style is touched. Coordinates are y-up while
 * the rectangles are QRectF, so top() is the lower edge on screen and bottom() the upper one.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchBoundaryCell.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPNumberingCell.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "styles/PMBoundaryStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <cmath>

namespace {

// Tests that need a style in place before the first pass call makeContext(), write through
// styleOf(), then settle(); the others use laidOut(), which does the first and last step together.
class ArrangementTest : public LayoutDocumentTest
{
protected:
    // The initialiser runs after the base class is constructed and before a test body starts, so
    // each test begins with a fresh root that has no children yet.
    KPBranchNode *root = addRoot(QStringLiteral("central topic"));

    KPLayoutContext &laidOut(qint32 tag)
    {
        KPLayoutContext &context = makeContext(tag);
        settle();
        return context;
    }
    // Side and position writes cause one more pass, as a view would run.
    void settle()
    {
        // One pass is not enough after a style write: the pass that places the cells may store
        // sides or offsets, and those writes ask for another pass. Checking frames earlier could
        // catch a layout that is about to change.
        for (int turn = 0; turn < 3; ++turn)
            runLoop();
    }
    // Where a child's anchor lies in its parent subtree's coordinates.
    static QPointF anchorOf(KPBranchGroupCell *cell)
    {
        // frame() is in the parent's coordinates and bounds() in the cell's own, so their
        // difference is the point where the cell's own (0, 0) lies in the parent. A frame starting
        // at (40, -10) with bounds starting at (-60, -25) puts the anchor at (100, 15).
        return cell->frame().topLeft() - cell->bounds().topLeft();
    }
    // Sides and positions are kept per layout: read and write them in the
    // context's layout.
    std::shared_ptr<PMBranchStyle> styleOf(KPBranchNode *branch)
    {
        // This reads the last context, so calling it before any context exists is undefined. A
        // test that makes several contexts must write its styles again after each makeContext(),
        // because sides and offsets written for one layout do not belong to another.
        return contexts.back().styleForBranch(branch);
    }
    // Returns the stored layout types in the order of the given branches, so a test can compare a
    // whole row of sides at once.
    QList<qint64> sidesOf(const QList<KPBranchNode *> &branches)
    {
        QList<qint64> sides;
        for (KPBranchNode *branch : branches)
            sides << styleOf(branch)->branchLayoutType();
        return sides;
    }
};

TEST_F(ArrangementTest, MindMapBalancesAutomaticMainBranches)
{
    // Up to two main branches all go right. From three on, half of them rounded down go right and
    // the rest left: 3 gives one right and two left, 5 gives two right and three left. The
    // right-hand ones come first in child order.
    constexpr qint64 R = KPBranchGroupCell::VerticalRight;
    constexpr qint64 L = KPBranchGroupCell::VerticalLeft;
    const struct
    {
        int count;
        QList<qint64> sides;
    } cases[] = {
        { 1, { R } },
        { 2, { R, R } },
        { 3, { R, L, L } },
        { 4, { R, R, L, L } },
        { 5, { R, R, L, L, L } },
    };
    for (const auto &test : cases) {
        QList<KPBranchNode *> mains;
        for (int i = 0; i < test.count; ++i)
            mains << addChild(root, QStringLiteral("main"));
        KPLayoutContext &context = laidOut(KPLayoutContext::MindMap);
        EXPECT_EQ(sidesOf(mains), test.sides) << test.count;
        KPBranchGroupCell *rootCell = context.branchGroupCellForNode(root);
        for (qsizetype i = 0; i < mains.size(); ++i) {
            // The stored side alone does not prove the placing, so the sign of the anchor's x is
            // compared with it: positive is right of the root's anchor.
            const double x = anchorOf(context.branchGroupCellForNode(mains[i])).x();
            EXPECT_EQ(x > 0, test.sides[i] == R) << test.count << " child " << i;
        }
        // The root has children in each of these cases and still gets no collapse button.
        EXPECT_EQ(rootCell->collapseCell(), nullptr);
        // The context is invalidated before its branches go, and the root is emptied so that the
        // next case starts from nothing. Without this the case for 2 would lay out 1 + 2 = 3 main
        // branches and expect the wrong sides.
        context.invalidate();
        for (KPBranchNode *branch : mains)
            root->removeBranch(std::static_pointer_cast<KPBranchNode>(branch->shared_from_this()));
    }
}

// A style being designed keeps its looks per level, but each topic of its
// sample map keeps its own side: the topics are spread on both sides, and no
// side reaches the levels a saved style carries to other maps.
TEST_F(ArrangementTest, AStyleBeingDesignedSpreadsItsTopicsOnBothSides)
{
    // This has to be set before the context is made, so that the very first pass already stores
    // sides the way a style template does.
    document->setStyleTemplate(true);
    QList<KPBranchNode *> mains;
    for (int i = 0; i < 4; ++i)
        mains << addChild(root, QStringLiteral("main"));
    KPLayoutContext &context = laidOut(KPLayoutContext::MindMap);
    constexpr qint64 R = KPBranchGroupCell::VerticalRight;
    constexpr qint64 L = KPBranchGroupCell::VerticalLeft;
    EXPECT_EQ(sidesOf(mains), (QList<qint64> { R, R, L, L }));
    EXPECT_LT(anchorOf(context.branchGroupCellForNode(mains[3])).x(), 0);
    PMReference *side = PMReference::referenceByName(QStringLiteral("branch.layout.type"));
    // Both parts are searched group by group. A level group passes if it has no side property at
    // all, or has one without a value; a single stored value in a level would give every topic of
    // that level the same side.
    for (const auto &part : { document->layoutStyleForTag(0), document->sharedStyle() }) {
        for (const QString &group : part->groups())
            EXPECT_FALSE(group.startsWith(QLatin1String("Level")) && part->property(side, group)
                && part->property(side, group)->hasValue())
                << group.toStdString();
    }
}

TEST_F(ArrangementTest, LaterExplicitRightWinsAndSidesStay)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    makeContext(KPLayoutContext::MindMap);
    // Child order runs from the right side to the left, so a left branch cannot come before a
    // right one. The explicit right on b therefore turns a's stored left (3) into right (2).
    styleOf(a)->setBranchLayoutType(KPBranchGroupCell::VerticalLeft);
    styleOf(b)->setBranchLayoutType(KPBranchGroupCell::VerticalRight);
    settle();
    EXPECT_EQ(sidesOf({ a, b }), (QList<qint64> { 2, 2 }));

    // Stored sides keep a new main branch from moving the others.
    KPBranchNode *c = addChild(root, QStringLiteral("c"));
    KPBranchNode *d = addChild(root, QStringLiteral("d"));
    settle();
    EXPECT_EQ(sidesOf({ a, b, c, d }), (QList<qint64> { 2, 2, 3, 3 }));
}

// A main branch that stores a kind of its own (neither automatic nor a side)
// is placed with the left side and keeps what it stores.
TEST_F(ArrangementTest, AnUnknownStoredKindGoesLeftAndStays)
{
    KPBranchNode *odd = addChild(root, QStringLiteral("odd"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    KPBranchNode *c = addChild(root, QStringLiteral("c"));
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    // Three automatic branches would give right, left, left. Here the first one counts as left, so
    // b and c, which come after it, go left as well, and the 7 is not overwritten by 3.
    styleOf(odd)->setBranchLayoutType(7);
    settle();
    EXPECT_EQ(sidesOf({ odd, b, c }), (QList<qint64> { 7, 3, 3 }));
    for (KPBranchNode *branch : { odd, b, c })
        EXPECT_LT(anchorOf(context.branchGroupCellForNode(branch)).x(), 0)
            << branch->title().toStdString();
}

TEST_F(ArrangementTest, VerticalChildrenAreCentredOnTheAnchor)
{
    KPBranchNode *only = addChild(root, QStringLiteral("only"));
    KPLayoutContext &context = laidOut(KPLayoutContext::LeftRight);
    const double gapV = context.documentStyle().documentGapVertical();
    const double gapH = context.documentStyle().documentGapHorizontal();
    KPBranchGroupCell *onlyCell = context.branchGroupCellForNode(only);
    // A single child is not centred exactly: its anchor is lifted by half the vertical gap,
    // rounded down. A gap of 15 gives 7.
    EXPECT_EQ(anchorOf(onlyCell).y(), std::floor(gapV / 2));
    // The anchor of a right-hand subtree is the outer edge of its topic.
    EXPECT_EQ(onlyCell->frame().x(), gapH);
    EXPECT_EQ(onlyCell->branchCell()->frame().right(), 0);

    KPBranchNode *second = addChild(root, QStringLiteral("second"));
    runLoop();
    // The cell is looked up again after the new pass before its frame is read.
    onlyCell = context.branchGroupCellForNode(only);
    const QPointF first = anchorOf(onlyCell);
    const QPointF last = anchorOf(context.branchGroupCellForNode(second));
    // With two children of equal height the anchors are symmetric about the parent's. For a height
    // of 30 and a gap of 20 they lie at 25 and -25, and their distance is 50.
    EXPECT_EQ(first.y(), -last.y());
    EXPECT_EQ(first.y() - last.y(), onlyCell->frame().height() + gapV);
}

TEST_F(ArrangementTest, LeftLayoutMirrorsTheRightOne)
{
    KPBranchNode *child = addChild(root, QStringLiteral("child"));
    KPLayoutContext &context = laidOut(KPLayoutContext::RightLeft);
    const double gapH = context.documentStyle().documentGapHorizontal();
    KPBranchGroupCell *cell = context.branchGroupCellForNode(child);
    // On the left side the near edge is the right one, so it is right() that stands one gap from
    // the parent's anchor, and the topic's left edge that lies on the subtree's own origin.
    EXPECT_EQ(cell->frame().right(), -gapH);
    EXPECT_EQ(cell->branchCell()->frame().left(), 0);
    EXPECT_EQ(cell->storedLayoutType(), KPBranchGroupCell::VerticalLeft);
}

TEST_F(ArrangementTest, TopDownRowsHangBelowTheirTopics)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    addChild(root, QStringLiteral("b"));
    KPBranchNode *a1 = addChild(a, QStringLiteral("a1"));
    KPLayoutContext &context = laidOut(KPLayoutContext::TopDown);
    const double gapV = context.documentStyle().documentGapVertical();
    const double gapH = context.documentStyle().documentGapHorizontal();
    KPBranchGroupCell *rootCell = context.branchGroupCellForNode(root);
    KPBranchGroupCell *aCell = context.branchGroupCellForNode(a);
    // Starting at minus one gap cancels the gap added after the last child, so n children count n
    // - 1 gaps. Widths of 40 and 60 with a gap of 10 give -10 + 50 + 70 = 110, and the row then
    // starts at -55.
    double rowWidth = -gapH;
    for (const auto &child : rootCell->cells())
        rowWidth += child->frame().width() + gapH;
    // In y-up coordinates bottom() is the subtree's upper edge. Main branches hang two vertical
    // gaps below the root's anchor, while the next level, checked below, hangs just one gap below
    // its parent's.
    EXPECT_EQ(aCell->frame().bottom(), -2 * gapV);
    EXPECT_EQ(aCell->frame().left(), -std::ceil(rowWidth / 2));
    EXPECT_EQ(context.branchGroupCellForNode(a1)->frame().bottom(), -gapV);
    // The topic's bottom edge is centred on the anchor.
    EXPECT_EQ(rootCell->branchCell()->frame().y(), 0);
    // Half the width is rounded up before it is negated, so an odd width leans to the left: 101
    // gives -51.
    EXPECT_EQ(rootCell->branchCell()->frame().x(),
        -std::ceil(rootCell->branchCell()->frame().width() / 2));
}

TEST_F(ArrangementTest, IndentedChildrenStartTwoGapsBelow)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *a1 = addChild(a, QStringLiteral("a1"));
    KPBranchNode *a2 = addChild(a, QStringLiteral("a2"));
    KPLayoutContext &context = laidOut(KPLayoutContext::TopDownRight);
    const double gapV = context.documentStyle().documentGapVertical();
    const double gapH = context.documentStyle().documentGapHorizontal();
    EXPECT_EQ(context.branchGroupCellForNode(a)->storedLayoutType(), KPBranchGroupCell::Below);
    KPBranchGroupCell *first = context.branchGroupCellForNode(a1);
    KPBranchGroupCell *next = context.branchGroupCellForNode(a2);
    EXPECT_EQ(first->frame().x(), gapH);
    EXPECT_EQ(next->frame().x(), gapH);
    EXPECT_EQ(first->frame().bottom(), -2 * gapV);
    // The next child's upper edge lies one gap under the lower edge of the first. With a gap of 10
    // and a height of 20, the first spans -20 down to -40 and the next one starts at -50.
    EXPECT_EQ(next->frame().bottom(), first->frame().y() - gapV);
}

TEST_F(ArrangementTest, CollapsedBranchKeepsItsButtonButNoChildren)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    addChild(a, QStringLiteral("a1"));
    KPBranchNode *leaf = addChild(root, QStringLiteral("leaf"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    // Written before the first pass, so the children of this branch are not laid out even once
    // before the check.
    styleOf(a)->setBranchCollapsed(true);
    settle();
    KPBranchGroupCell *aCell = context.branchGroupCellForNode(a);
    EXPECT_TRUE(aCell->cells().empty());
    ASSERT_NE(aCell->collapseCell(), nullptr);
    EXPECT_EQ(aCell->collapseCell()->frame().size(), QSizeF(11, 11));
    EXPECT_EQ(context.branchGroupCellForNode(leaf)->collapseCell(), nullptr);

    styleOf(a)->setBranchCollapsed(false);
    settle();
    // The same cell pointer is used before and after unfolding, so a style change must update the
    // group cell in place and not replace it.
    EXPECT_EQ(aCell->cells().size(), 1u);
}

// The collapse button's shape follows the collapser type: 3 a hexagon with
// its corners cut, 4 a square rounded on the side towards the children,
// any other a square; a collapsed subtree's sign is a plus, an open one's a
// minus.
TEST_F(ArrangementTest, CollapseButtonsTakeTheirTypesShapeAndSign)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    addChild(a, QStringLiteral("a1"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    const auto style = styleOf(a);
    // The fill is red and the sign blue, so one pixel is enough to tell the button's body from the
    // strokes on it.
    const QColor fill(220, 0, 0);
    style->setBranchCollapserFillColor(fill);
    style->setBranchCollapserColor(QColor(0, 0, 200));
    const struct
    {
        const char *type;
        bool collapsed;
        // Filled just inside the low-x and the high-x corners; whether the
        // sign has its upright stroke.
        bool nearCorner, farCorner, plus;
    } cases[] = {
        { "CSquareCollapsed", true, true, true, true },
        { "CDiamondCollapsed", true, false, false, true },
        { "CSquareRoundOutCollapsed", false, true, false, false },
        { "CSquareCollapsed", false, true, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        style->setStringForAttribute(QString::fromLatin1(c.type), QStringLiteral("branch.collapsertype"));
        style->setBranchCollapsed(c.collapsed);
        settle();
        KPLayoutCell *button = context.branchGroupCellForNode(a)->collapseCell();
        ASSERT_NE(button, nullptr);
        const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
        const QImage image = renderArea(context, area);
        const QRectF r = button->bounds();
        // Points are given in the button's own coordinates, which is why they are taken from
        // bounds() and not from frame().
        const auto at = [&](double x, double y) { return pixelAt(image, area, button, QPointF(x, y)); };
        // The branch lies to the right, so its children are towards high x. The type that is
        // rounded on that side keeps the low-x corner filled and loses the other one.
        EXPECT_EQ(at(r.left() + 1.5, r.top() + 1.5) == fill, c.nearCorner);
        EXPECT_EQ(at(r.right() - 1.5, r.top() + 1.5) == fill, c.farCorner);
        // Three units in from the edge on the centre line lies on the plus sign's upright but
        // clear of the minus sign's single bar, where the red fill shows instead.
        const QColor upright = at(r.center().x(), r.top() + 3);
        EXPECT_EQ(upright.blue() > 100 && upright.red() < 100, c.plus);
    }
}

// A boundary filled with a hatch pattern past the 52 there are is left
// unfilled, and its outline is still drawn.
TEST_F(ArrangementTest, ABoundaryWithAnUnknownHatchIsStrokedOnly)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    addChild(a, QStringLiteral("a1"));
    addChild(a, QStringLiteral("a2"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    const auto boundary = styleOf(a)->boundaryStyle();
    boundary->setBoundaryShow(true);
    boundary->setBoundaryFillType(2);
    boundary->setBoundaryFillColor(QColor(220, 0, 0));
    // Both fill colours are the same red, so a hatched pixel counts as filled whichever of the two
    // it is painted with.
    boundary->setBoundaryFillAltColor(QColor(220, 0, 0));
    boundary->setBoundaryLineColor(QColor(0, 160, 0));
    boundary->setBoundaryLineWidth(2);
    // 5 lies within the known patterns and 53 is the first one past the end, so the same boundary
    // is rendered once with a fill and once without.
    for (const qint64 pattern : { 5, 53 }) {
        SCOPED_TRACE(pattern);
        boundary->setBoundaryFillPattern(pattern);
        settle();
        KPBranchBoundaryCell *cell = context.branchGroupCellForNode(a)->boundaryCell();
        ASSERT_NE(cell, nullptr);
        const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
        const QImage image = renderArea(context, area);
        const QRectF frame = cell->bounds();
        int red = 0;
        int green = 0;
        // Skipping 4 units at the lower and upper edges leaves the side edges in the scan, and
        // these supply the green outline pixels. The colour limits are loose so that blended edge
        // pixels do not decide the result.
        for (double y = frame.top() + 4; y < frame.bottom() - 4; y += 1)
            for (double x = frame.left(); x < frame.right(); x += 1) {
                const QColor pixel = pixelAt(image, area, cell, QPointF(x, y));
                red += pixel.red() > 150 && pixel.green() < 80;
                green += pixel.green() > 120 && pixel.red() < 80;
            }
        EXPECT_EQ(red > 0, pattern <= 52) << red;
        EXPECT_GT(green, 0);
    }
}

// A topic without a frame stands on its line, drawn along under it; a
// framed one gets none.
TEST_F(ArrangementTest, OnlyATopicWithoutAFrameIsUnderlined)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a topic"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    const QColor line(0, 160, 0);
    styleOf(a)->setBranchLineColor(line);
    styleOf(a)->setBranchLineWidth(2);
    // Shape codes: 14 draws no frame, 0 a plain one.
    for (const qint64 shape : { 14, 0 }) {
        SCOPED_TRACE(shape);
        styleOf(a)->setBranchBorderType(shape);
        settle();
        KPBranchGroupCell *group = context.branchGroupCellForNode(a);
        const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
        const QImage image = renderArea(context, area);
        const double w = group->branchCell()->bodyFrame().width();
        int drawn = 0;
        // In this layout the topic ends at x = 0 of its subtree, so -w / 2 is the middle of its
        // width. Seven samples in half-unit steps across y = 0 find the line even if it is drawn
        // slightly above or below.
        for (double y = -1.5; y <= 1.5; y += 0.5) {
            const QColor pixel = pixelAt(image, area, group, QPointF(-w / 2, y));
            drawn += pixel.green() > 120 && pixel.red() < 80 && pixel.blue() < 80;
        }
        EXPECT_EQ(drawn > 0, shape == 14) << drawn;
    }
}

TEST_F(ArrangementTest, CustomLayoutStoresThenUsesFreePositions)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    // The custom layout flag belongs to the document style, so it is set through the document and
    // before the context is made; the first pass then already stores each automatic place as an
    // offset.
    PMStyle::styleWithContext<PMDocumentStyle>(nullptr, document.get())
        ->setDocumentLayoutCustom(true);
    KPLayoutContext &context = laidOut(KPLayoutContext::MindMap);
    // Offsets are measured from this corner of the root topic for both sides, so it is kept for
    // the checks on a and b.
    const QPointF topic = context.branchGroupCellForNode(root)->branchCell()->frame().topLeft();
    // The automatic place is kept, stored from the root topic's corner to
    // the branch's near lower corner.
    const QRectF aFrame = context.branchGroupCellForNode(a)->frame();
    EXPECT_EQ(styleOf(a)->branchParentOffset(), aFrame.topLeft() - topic);

    // A stored offset on the left moves the branch there.
    styleOf(b)->setBranchParentOffset(QPointF(-300, 40));
    settle();
    KPBranchGroupCell *bCell = context.branchGroupCellForNode(b);
    EXPECT_EQ(styleOf(b)->branchLayoutType(), KPBranchGroupCell::VerticalLeft);
    EXPECT_EQ(bCell->frame().right(), -300 + topic.x());
    EXPECT_EQ(bCell->frame().y(), 40 + topic.y());
}

} // namespace

namespace {

TEST_F(ArrangementTest, NumbersStandBeforeTheTitles)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    context.documentStyle().setDocumentBranchNumbering(1);
    settle();
    KPBranchCell *rootTopic = context.branchCellForNode(root);
    // The root has a numbering cell even though it shows no number, so its presence alone says
    // nothing; the empty size does.
    ASSERT_NE(rootTopic->numberingCell(), nullptr);
    // Above the start level there is no number: nothing to measure.
    EXPECT_EQ(rootTopic->numberingCell()->frame().size(), QSizeF(0, 0));
    for (KPBranchNode *branch : { a, b }) {
        KPBranchCell *topic = context.branchCellForNode(branch);
        KPNumberingCell *numbering = topic->numberingCell();
        ASSERT_NE(numbering, nullptr);
        EXPECT_FALSE(numbering->number().isEmpty());
        const QRectF number = numbering->frame();
        // Number and title read as one text: no gap of the minimum branch
        // length between them.
        EXPECT_LT(number.width(), context.documentStyle().documentBranchMinLength());
        EXPECT_EQ(topic->titleCell()->frame().x(), number.right());
        // Rearranged, number.bottom() equals the title's bottom(): the two are aligned on that
        // edge even when their heights differ.
        EXPECT_EQ(number.top(), topic->titleCell()->frame().bottom() - number.height());
    }
    EXPECT_NE(context.branchCellForNode(a)->numberingCell()->number(),
        context.branchCellForNode(b)->numberingCell()->number());
}

} // namespace

namespace {

TEST_F(ArrangementTest, BoundariesSurroundSubtreesButNeverARoot)
{
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    addChild(a, QStringLiteral("a1"));
    addChild(a, QStringLiteral("a2"));
    KPLayoutContext &context = laidOut(KPLayoutContext::LeftRight);
    KPBranchGroupCell *aCell = context.branchGroupCellForNode(a);
    // Measured before any boundary is shown, as the reference for both the widened and the
    // restored frame.
    const double plainWidth = aCell->frame().width();

    styleOf(root)->boundaryStyle()->setBoundaryShow(true);
    styleOf(a)->boundaryStyle()->setBoundaryShow(true);
    settle();
    // The root's boundary is switched on as well, yet no cell is made for it.
    EXPECT_EQ(context.branchGroupCellForNode(root)->boundaryCell(), nullptr);
    KPBranchBoundaryCell *boundary = aCell->boundaryCell();
    ASSERT_NE(boundary, nullptr);
    const auto &style = *boundary->boundaryStyle();
    // The margin is half the roundness plus the line width plus 4, rounded up, and it is added on
    // both sides. A roundness of 10 and a line width of 1 give 5 + 1 + 4 = 10, so the subtree
    // grows by 20.
    const double margin
        = std::ceil(style.boundaryLineRoundness() * 0.5f + style.boundaryLineWidth() + 4);
    EXPECT_EQ(aCell->frame().width(), plainWidth + 2 * margin);
    const QRectF around = boundary->frame();
    for (const auto &child : aCell->cells())
        EXPECT_TRUE(around.contains(child->frame()));
    EXPECT_TRUE(around.contains(aCell->branchCell()->frame()));
    EXPECT_FALSE(boundary->outline().isEmpty());
    // At the back of the draw stack and out of the hit stack.
    EXPECT_EQ(context.drawStack().front(), boundary);
    const auto &hits = context.hitStack();
    EXPECT_EQ(std::find(hits.begin(), hits.end(), boundary), hits.end());

    styleOf(a)->boundaryStyle()->setBoundaryShow(false);
    settle();
    // Hiding the boundary must remove its cell and also give back the margin, otherwise the
    // neighbours would stay pushed apart.
    EXPECT_EQ(aCell->boundaryCell(), nullptr);
    EXPECT_EQ(aCell->frame().width(), plainWidth);
}

} // namespace

namespace {

TEST_F(ArrangementTest, ASingleChildSitsHalfAGapAboveItsParentsAnchorAndItsLineReachesIt)
{
    KPBranchNode *only = addChild(root, QStringLiteral("only child"));
    const QColor red(200, 0, 0);
    for (const qint32 tag : { KPLayoutContext::MindMap, KPLayoutContext::LeftRight,
             KPLayoutContext::RightLeft, KPLayoutContext::TopDown }) {
        KPLayoutContext &context = makeContext(tag);
        styleOf(only)->setBranchLineColor(red);
        styleOf(only)->setBranchLineWidth(3);
        settle();
        KPBranchGroupCell *rootCell = context.branchGroupCellForNode(root);
        KPBranchGroupCell *child = context.branchGroupCellForNode(only);
        const QRectF parent = rootCell->branchCell()->frame();
        // The child's topic in the root subtree's coordinates.
        const QRectF topic = child->branchCell()->frame().translated(
            child->frame().topLeft() - child->bounds().topLeft());
        QPointF gap;
        if (tag == KPLayoutContext::TopDown) {
            // Centring rounds half widths to whole units, so the anchors may differ by up to one
            // unit here, unlike the exact check in the other layouts.
            EXPECT_NEAR(anchorOf(child).x(), 0, 1) << tag;
            // y-up: the parent's lower edge is its top(), the child's upper
            // edge its bottom().
            gap = QPointF(anchorOf(child).x(), (parent.top() + topic.bottom()) / 2);
        } else {
            const double gapV = context.documentStyle().documentGapVertical();
            EXPECT_EQ(anchorOf(child).y(), std::floor(gapV / 2)) << tag;
            // A single main branch of a mind map goes right, so that layout shares the formula
            // with LeftRight. A parent ending at 80 and a topic starting at 120 give a sample at x
            // = 100.
            gap = QPointF(tag == KPLayoutContext::RightLeft ? (parent.left() + topic.right()) / 2
                                                            : (parent.right() + topic.left()) / 2,
                anchorOf(child).y());
        }
        // The line crosses the gap there, level with the child's anchor (or
        // straight below the parent's).
        const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
        const QColor seen = pixelAt(renderArea(context, area), area, rootCell, gap);
        EXPECT_GT(seen.red(), 150) << tag;
        EXPECT_LT(seen.green(), 100) << tag;
        context.invalidate();
    }
}

TEST_F(ArrangementTest, AFreeMainBranchSitsAtItsStoredOffsetFromTheRootTopic)
{
    KPBranchNode *free = addChild(root, QStringLiteral("free"));
    PMStyle::styleWithContext<PMDocumentStyle>(nullptr, document.get())
        ->setDocumentLayoutCustom(true);
    const struct
    {
        qint32 tag;
        float storedX;
    } cases[] = {
        { KPLayoutContext::MindMap, 150 },
        { KPLayoutContext::MindMap, -150 },
        { KPLayoutContext::LeftRight, 150 },
        { KPLayoutContext::RightLeft, -150 },
    };
    for (const auto &c : cases) {
        KPLayoutContext &context = makeContext(c.tag);
        // As a file stores it, y down: from the root topic's lower-left
        // corner, 150 aside and 30 down to the branch's lower near corner.
        styleOf(free)->setValueForAttribute(c.storedX, QStringLiteral("branch.parentoffsetx"));
        // The raw attribute counts y downwards, so 30 puts the branch 30 below the root topic's
        // lower edge, the opposite sign to setBranchParentOffset().
        styleOf(free)->setValueForAttribute(30.0f, QStringLiteral("branch.parentoffsety"));
        settle();
        const QPointF topic = context.branchGroupCellForNode(root)->branchCell()->frame().topLeft();
        KPBranchGroupCell *cell = context.branchGroupCellForNode(free);
        // The near edge is the one facing the root. With the root topic's left edge at -50, a
        // stored 150 puts the branch's left edge at 100, and -150 puts its right edge at -200.
        const double nearEdge = c.storedX > 0 ? cell->frame().left() : cell->frame().right();
        EXPECT_EQ(nearEdge, c.storedX + topic.x()) << c.tag;
        EXPECT_EQ(cell->frame().y(), topic.y() - 30) << c.tag;
        context.invalidate();
    }
}

} // namespace
