/*
 * Asks a laid-out context which topic lies under a point and which object an arrow key would reach
 * from a given cell. The fixture builds one root with the children a, b and c, makes a
 * left-to-right context over them and runs the loop once, so that cells exist before a test looks
 * for them. Probe points are computed from the cells' laid-out bounds, converted to the context's
 * coordinates, rather than written down as numbers. The quadrant test at the end needs none of
 * this and works on bare coordinates.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPPictureCell.h"
#include "layout/KPTextCell.h"
#include "model/KPPictureNode.h"
#include "styles/PMFloatingStyle.h"

#include <functional>

namespace {

class HitTestingTest : public LayoutDocumentTest
{
protected:
    // Members are initialised in the order written, so the whole tree stands before the context is
    // made.
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    KPBranchNode *c = addChild(root, QStringLiteral("c"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);

    void SetUp() override { runLoop(); }
    KPBranchCell *topic(KPBranchNode *branch) { return context.branchCellForNode(branch); }
    QPointF centreOf(KPBranchNode *branch)
    {
        // A cell's bounds are in its own coordinates, while the hit tests take points of the
        // context, hence the conversion.
        KPBranchCell *cell = topic(branch);
        return context.convertRectFromCell(cell->bounds(), cell).center();
    }
};

TEST_F(HitTestingTest, PointsFindTheirTopics)
{
    for (KPBranchNode *branch : { root, a, b, c }) {
        const QPointF point = centreOf(branch);
        EXPECT_EQ(context.branchCellAtPoint(point), topic(branch)) << branch->nodeName().toStdString();
        EXPECT_EQ(context.branchNodeAtPoint(point), branch);
        EXPECT_EQ(context.nodeAtPoint(point), branch);
        EXPECT_EQ(context.textCellAtPoint(point), topic(branch)->titleCell());
    }
    // The second argument lists cells to pass over. With a left out, nothing else lies at its
    // centre, so the answer is null and not a neighbour.
    EXPECT_EQ(context.branchCellAtPoint(centreOf(a), { topic(a) }), nullptr);
    // Between the root and its children lies nothing.
    const QPointF gap((context.convertRectFromCell(topic(root)->bounds(), topic(root)).right()
                          + context.convertRectFromCell(topic(b)->bounds(), topic(b)).left())
            / 2,
        centreOf(b).y());
    // The x is the mean of the root's right edge and b's left edge: edges at 100 and 140 would
    // give 120. The y is that of b's centre.
    EXPECT_EQ(context.branchCellAtPoint(gap), nullptr);
    EXPECT_EQ(context.nodeAtPoint(gap), nullptr);
}

TEST_F(HitTestingTest, TheFrontMostOfOverlappingTopicsWins)
{
    // A new root branch reaches the context by itself.
    KPBranchNode *second = addRoot(QStringLiteral("second root"));
    // The second root gets its cell only in this turn of the loop, and topic(second) below needs
    // it.
    runLoop();
    const QPointF point = centreOf(root);
    // Guards the premise: unless both topics cover the point, the next check says nothing about
    // which one is in front.
    ASSERT_TRUE(context.convertRectFromCell(topic(second)->bounds(), topic(second)).contains(point));
    EXPECT_EQ(context.branchNodeAtPoint(point), second);
}

TEST_F(HitTestingTest, ArrowKeysMoveToTheNearestObject)
{
    const struct
    {
        KPBranchNode *from;
        // A pointer to the context's method, so that each row can name its direction. A null
        // target in the row means that no cell is to be found that way.
        KPLayoutCell *(KPLayoutContext::*move)(KPLayoutCell *);
        KPBranchNode *to;
    } cases[] = {
        { a, &KPLayoutContext::cellBelowCell, b },
        { b, &KPLayoutContext::cellBelowCell, c },
        { c, &KPLayoutContext::cellAboveCell, b },
        { root, &KPLayoutContext::cellOnRight, b },
        { b, &KPLayoutContext::cellOnLeft, root },
        { a, &KPLayoutContext::cellAboveCell, nullptr },
        { c, &KPLayoutContext::cellOnRight, nullptr },
    };
    for (const auto &test : cases) {
        // Through std::invoke: GCC 12's undefined-behaviour check misplaces the
        // object of a member-pointer call on a reference member and fails it.
        KPLayoutCell *found = std::invoke(test.move, context, topic(test.from));
        EXPECT_EQ(found, test.to ? topic(test.to) : nullptr)
            << test.from->nodeName().toStdString() << " to "
            << (test.to ? test.to->nodeName().toStdString() : "none");
    }
    // Off the corridor, the nearest object of the side's list is taken: the
    // root lies above-left of c, beside no corridor of c's.
    EXPECT_EQ(context.cellOnLeft(topic(a)), topic(root));
    const auto &transitions = context.transitionsForCell(topic(c));
    // Calling front() on an empty list is undefined, so the test stops here if nothing lies above
    // c.
    ASSERT_FALSE(transitions.top.empty());
    EXPECT_EQ(transitions.top.front().object, topic(b));
    // Compares addresses: a second request has to hand back the same stored lists, not an equal
    // copy.
    EXPECT_EQ(&context.transitionsForCell(topic(c)), &transitions);
}

// A floating picture is one of the objects the arrow keys move between.
TEST_F(HitTestingTest, ArrowKeysReachFloatingPictures)
{
    const auto picture = std::make_shared<KPPictureNode>();
    document->addPicture(picture);
    embedImage(*picture, filledImage(QSize(32, 32), Qt::green));
    picture->setFloatingTargetNode(a);
    // Canvas y grows upwards, so an offset of +300 puts the picture above a.
    PMStyle::styleWithContext<PMFloatingStyle>(&context, picture.get())
        ->setFloatingTargetOffset(QPointF(0, 300));
    runLoop();
    context.performLayoutIfNeeded();
    auto *cell = dynamic_cast<KPPictureCell *>(context.cellForNode(picture.get()));
    ASSERT_TRUE(cell);
    const QRectF shown = context.convertRectFromCell(cell->bounds(), cell);
    const QRectF topicRect = context.convertRectFromCell(topic(a)->bounds(), topic(a));
    ASSERT_GT(shown.center().y(), topicRect.center().y());
    EXPECT_EQ(context.cellAboveCell(topic(a)), cell);
    EXPECT_EQ(context.cellBelowCell(cell), topic(a));
}

TEST(QuadrantTest, QuadrantsAroundAPoint)
{
    // With y growing upwards, 1 is right and below, 2 right and above, 3 left and above, 0 left
    // and below. The centre itself and (1, 0), which lies on an axis, give 0 as well, so 0 alone
    // does not prove a point to be at the lower left.
    const struct
    {
        double x, y;
        int quadrant;
    } cases[] = {
        { 1, -1, 1 },
        { 1, 1, 2 },
        { -1, 1, 3 },
        { -1, -1, 0 },
        { 0, 0, 0 },
        { 1, 0, 0 },
    };
    for (const auto &test : cases)
        EXPECT_EQ(KPQuadrant(test.x, test.y, 0, 0), test.quadrant) << test.x << "," << test.y;
}

} // namespace
