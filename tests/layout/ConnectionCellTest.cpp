/*
 * Checks the curve that joins two connected topics, from the arithmetic of one end up to the
 * drawn, clickable cell. The first test calls endForBox directly with plain numbers. The fixture
 * then builds a root with three branches, connects the first to the second and lays the map out.
 * Its tests change the model, a style or a mask, let the layout settle, and read the result back
 * in canvas coordinates, where y grows upwards. Since a change may replace or remove a cell, the
 * helpers look it up afresh from the connection node.
 */
#include "LayoutTestSupport.h"

#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPBezierUtils.h"
#include "layout/KPBranchCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPTextCell.h"
#include "model/KPConnectionNode.h"
#include "styles/PMBorderStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QFont>

namespace {

// The expected controls scale the offset by its length over 50, with 2.5 as the ceiling, and add
// it to the box's centre. (2, 100) is 100.02 long, so the factor is 2.0004 and the control lies
// (4.0008, 200.04) from (50, 20). The end itself depends only on the offset's direction: it is
// where the ray from the centre leaves the grown box.
TEST(ConnectionEndTest, EndAndControlPointFollowTheOffset)
{
    // A box 100 by 40 grows by 4 to 108 by 48 around the centre (50, 20).
    const QRectF box(0, 0, 100, 40);
    // The grown box reaches 54 to either side of the centre and 24 up and down. For (50, 10) the
    // ray meets the side at x = 50 + 54 = 104 and y = 20 + 54 * 10 / 50 = 30.8; the scaled offset
    // would stop near x = 101, still inside, so the control falls back to the end.
    const struct
    {
        QPointF offset;
        QPointF end;
        QPointF control;
    } cases[] = {
        // Straight up: the middle of the grown upper edge, the control 50 up.
        { { 0, 50 }, { 50, 44 }, { 50, 70 } },
        { { 0, -50 }, { 50, -4 }, { 50, -30 } },
        // 150 long: scaled by 2.5 at most, the end on the side edge.
        { { 150, 0 }, { 104, 20 }, { 425, 20 } },
        { { -150, 0 }, { -4, 20 }, { -325, 20 } },
        // Shorter than the way to the edge: the control point is the end.
        { { 0, 10 }, { 50, 44 }, { 50, 44 } },
        // Steep: the ray leaves through the upper edge just beside the centre.
        { { 2, 100 }, { 50 + 4.0008 * 24 / 200.04, 44 }, { 54.0008, 220.04 } },
        // Shallow enough to leave through the side.
        { { 50, 10 }, { 104, 30.8 }, { 104, 30.8 } },
    };
    for (const auto &c : cases) {
        const KPConnectionCell::End end = KPConnectionCell::endForBox(box, c.offset);
        // The table holds rounded values, hence a tolerance in place of equality.
        EXPECT_NEAR(end.point.x(), c.end.x(), 0.01) << c.offset.x() << "," << c.offset.y();
        EXPECT_NEAR(end.point.y(), c.end.y(), 0.01) << c.offset.x() << "," << c.offset.y();
        EXPECT_NEAR(end.control.x(), c.control.x(), 0.01) << c.offset.x() << "," << c.offset.y();
        EXPECT_NEAR(end.control.y(), c.control.y(), 0.01) << c.offset.x() << "," << c.offset.y();
    }
}

// A root with three main branches; the first is connected to the second.
class ConnectionCellTest : public LayoutDocumentTest
{
protected:
    // The initialisers run in the order of declaration and each uses members above it, so the tree
    // and the connection exist before the context is made. Reordering these lines would read
    // members not yet set.
    KPBranchNode *root = addRoot(QStringLiteral("Centre"));
    KPBranchNode *from = addChild(root, QStringLiteral("From"));
    KPBranchNode *to = addChild(root, QStringLiteral("To"));
    KPBranchNode *third = addChild(root, QStringLiteral("Third"));
    // The shared pointer keeps the node alive after the document has dropped it, so cell() can
    // still ask for its cell by address once the target is removed.
    std::shared_ptr<KPConnectionNode> connection = from->addConnection();
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);

    void SetUp() override
    {
        connection->setTargetNode(to);
        settle();
    }
    // Runs the loop before asking for layout, so that work queued by a change is done when the
    // geometry is computed. Tests that read paths or frames after an edit go through here first.
    void settle()
    {
        runLoop();
        context.performLayoutIfNeeded();
    }
    // Null when the context has no cell for the connection, or one of another type. Tests that
    // change things call this again instead of keeping the pointer.
    KPConnectionCell *cell()
    {
        return dynamic_cast<KPConnectionCell *>(context.cellForNode(connection.get()));
    }
    // The topic's box is in the cell's own coordinates; mapping it makes it comparable with the
    // connection's path and points.
    QRectF canvasBox(KPBranchNode *branch)
    {
        KPBranchCell *topic = context.branchCellForNode(branch);
        return topic->transLocalToCanvas().mapRect(topic->boxFrame());
    }
    // Whether a canvas point lies on the topic's outline, within a pixel:
    // just inside it along the ray from the box's centre, outside beyond.
    ::testing::AssertionResult onOutline(KPBranchNode *branch, QPointF point)
    {
        // With the centre at (50, 20) and the point at (50, 44) the step is (0, 1), so (50, 43)
        // must be inside and (50, 45) outside. The point must differ from the centre, or the ray
        // has no direction.
        KPBranchCell *topic = context.branchCellForNode(branch);
        const QPainterPath outline = topic->transLocalToCanvas().map(topic->outline());
        const QLineF ray(canvasBox(branch).center(), point);
        const QPointF step = ray.unitVector().p2() - ray.p1();
        // Both halves are needed: the first rejects a point that floats outside the outline, the
        // second one that lies too deep inside the topic.
        if (outline.contains(point - step) && !outline.contains(point + step))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "(" << point.x() << ", " << point.y() << ") is not on the outline of "
            << branch->title().toStdString();
    }
    // Compares addresses only, so a null cell, as there may be once the target is removed, is
    // simply not found.
    bool drawn(KPLayoutCell *wanted)
    {
        const auto &stack = context.drawStack();
        return std::find(stack.begin(), stack.end(), wanted) != stack.end();
    }
};

TEST_F(ConnectionCellTest, CurveRunsFromBoxToBoxAndIsHitAlongIt)
{
    KPConnectionCell *c = cell();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isBranchConnection());
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(drawn(c));
    // The default offsets point right and down (y grows upwards).
    const QPointF offset = c->connectionStyle()->connectionOffset1();
    EXPECT_EQ(offset, QPointF(50, -50));
    EXPECT_EQ(c->connectionStyle()->connectionOffset2(), offset);
    const QPainterPath &path = c->connectionPath();
    EXPECT_TRUE(onOutline(from, KPBezierUtils::firstPoint(path)));
    EXPECT_TRUE(onOutline(to, KPBezierUtils::lastPoint(path)));
    // The four points run centre, handle, handle, centre. The handles add the raw offset: (50,
    // -50) is 70.7 long and endForBox would stretch it by 1.41, but here it is expected unchanged.
    const auto points = c->points();
    ASSERT_TRUE(points);
    EXPECT_EQ((*points)[0], canvasBox(from).center());
    EXPECT_EQ((*points)[1], canvasBox(from).center() + offset);
    EXPECT_EQ((*points)[2], canvasBox(to).center() + offset);
    EXPECT_EQ((*points)[3], canvasBox(to).center());
    // Its frame takes in both boxes and the curve.
    EXPECT_TRUE(c->frame().contains(canvasBox(from)));
    EXPECT_TRUE(c->frame().contains(canvasBox(to)));
    EXPECT_TRUE(c->frame().contains(path.boundingRect()));
    const QPointF onCurve = path.pointAtPercent(0.5);
    // A near miss of 1.5 still counts as a hit, while 20 away does not. With y growing upwards,
    // bottomRight is the frame's upper right corner on the canvas, so the last point lies outside
    // the frame altogether.
    EXPECT_TRUE(c->hitTest(onCurve));
    EXPECT_TRUE(c->hitTest(onCurve + QPointF(1.5, 0)));
    EXPECT_FALSE(c->hitTest(onCurve + QPointF(0, 20)));
    EXPECT_FALSE(c->hitTest(c->frame().bottomRight() + QPointF(5, 5)));
}

TEST_F(ConnectionCellTest, CurveEndsOnTheOutlinesOfBothTopics)
{
    // Both topics get the same border and both ends the same offset, so each case tests a source
    // end and a target end. The cases run on one document and overwrite each other's values, so
    // each must set everything it depends on.
    const struct
    {
        qint64 border;
        // Serves as both the width and the height of the corner.
        double corner;
        QPointF offset;
        // Frames that are their box: the ends lie on the box's edge too.
        bool boxEdge;
    } cases[] = {
        { 0, 0, { 50, -50 }, true }, // rectangle
        { 0, 8, { 0, 50 }, true }, // rounded, straight up: the flat top
        { 0, 12, { 50, 50 }, false }, // rounded, into a corner
        { 0, 8, { 150, 0 }, true }, // rounded, to the side
        { 1, 8, { -50, 50 }, false }, // cut corners
        { 13, 0, { -150, 0 }, false }, // cloud
        { 21, 12, { 60, 30 }, false }, // capsule
        { 14, 0, { 2, -100 }, true }, // no frame: the box
    };
    for (const auto &c : cases) {
        for (KPBranchNode *branch : { from, to }) {
            auto style = context.styleForBranch(branch);
            style->setBranchBorderType(c.border);
            style->branchshapeBorderStyle()->setBorderCornerWidth(float(c.corner));
            style->branchshapeBorderStyle()->setBorderCornerHeight(float(c.corner));
        }
        cell()->connectionStyle()->setConnectionOffset1(c.offset);
        cell()->connectionStyle()->setConnectionOffset2(c.offset);
        // Styles of both topics and both offsets are in place before the layout runs; the path
        // read below belongs to this case only after it.
        settle();
        const QPainterPath &path = cell()->connectionPath();
        const QPointF first = KPBezierUtils::firstPoint(path);
        const QPointF last = KPBezierUtils::lastPoint(path);
        EXPECT_TRUE(onOutline(from, first))
            << c.border << " " << c.offset.x() << "," << c.offset.y();
        EXPECT_TRUE(onOutline(to, last)) << c.border << " " << c.offset.x() << "," << c.offset.y();
        // Where the outline departs from the box, being on the outline is all that can be asked of
        // the ends.
        if (!c.boxEdge)
            continue;
        for (const auto &[branch, point] : { std::pair { from, first }, std::pair { to, last } }) {
            const QRectF box = canvasBox(branch);
            // The distance to the nearest of the four edge lines, which run on beyond the corners.
            // A point far off but level with an edge would pass here; the outline check above has
            // ruled that out.
            const double edge
                = std::min({ std::abs(point.x() - box.left()), std::abs(point.x() - box.right()),
                    std::abs(point.y() - box.top()), std::abs(point.y() - box.bottom()) });
            EXPECT_LE(edge, 1) << c.border << " " << c.offset.x() << "," << c.offset.y();
        }
    }
}

TEST_F(ConnectionCellTest, DefaultEndsAreADiscAndAClosedHead)
{
    KPConnectionCell *c = cell();
    const QPointF first = KPBezierUtils::firstPoint(c->connectionPath());
    const QPointF last = KPBezierUtils::lastPoint(c->connectionPath());
    // The disc is 4 across and centred on the curve's first point, so its bounds start 2 before
    // the point in both directions.
    EXPECT_EQ(c->startPath().boundingRect(), QRectF(first - QPointF(2, 2), QSizeF(4, 4)));
    EXPECT_TRUE(KPBezierUtils::isPathClosed(c->endPath()));
    const QRectF head = c->endPath().boundingRect();
    // The tip sits on the border of the head's bounds, where rounding could put it just outside,
    // hence the small margin.
    EXPECT_TRUE(head.adjusted(-0.01, -0.01, 0.01, 0.01).contains(last));
    // The head turns with the curve, so neither side of its upright bounds is its exact length;
    // the longer one comes close enough.
    EXPECT_NEAR(std::max(head.width(), head.height()), 5, 0.5);
    // Style 2 at the start: an open head, 5 times the line width long.
    c->connectionStyle()->setConnectionArrowTypeStart(2);
    c->connectionStyle()->setConnectionLineWidth(2);
    // Arrow type 0 leaves the end bare, which shows as an empty path.
    c->connectionStyle()->setConnectionArrowTypeEnd(0);
    settle();
    EXPECT_FALSE(KPBezierUtils::isPathClosed(c->startPath()));
    EXPECT_TRUE(c->endPath().isEmpty());
    EXPECT_EQ(c->lineWidth(), 2);
}

TEST_F(ConnectionCellTest, LabelBoxIsBetween30And100Wide)
{
    // The label is switched on and its font fixed, so that the first title is narrower than the
    // lower limit and the second wider than the upper one.
    cell()->connectionStyle()->setConnectionLabelActive(true);
    cell()->connectionStyle()->setConnectionTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The widths are those of the text box without its margin: the frames come out as 30 + 6 = 36
    // and 100 + 6 = 106.
    const struct
    {
        QString title;
        double width;
    } cases[] = {
        { QStringLiteral("a"), 30 },
        { QStringLiteral("a label much longer than one hundred points"), 100 },
    };
    for (const auto &c : cases) {
        connection->setTitle(c.title);
        settle();
        // Fetched after the layout of the new title. The outline check below counts on the label
        // being the last subpath of the cell's outline.
        KPTextCell *label = cell()->titleCell();
        // Grown by 3 on either side.
        EXPECT_EQ(label->frame().width(), c.width + 6) << c.title.toStdString();
        EXPECT_TRUE(cell()->frame().contains(label->frame()));
        // The selection's outline runs round the label too.
        EXPECT_EQ(cell()->outlinePath().toSubpathPolygons().last().boundingRect(),
            label->frame());
        // The label sits on the middle of the line.
        EXPECT_NEAR(label->frame().center().x(),
            Geometry::middlePoint(cell()->connectionPath()).x(), 3.5);
        EXPECT_TRUE(cell()->hitTest(label->frame().center()));
    }
}

// A label wraps inside its box with each line centred in it, unless its
// text style aligns it otherwise.
TEST_F(ConnectionCellTest, LabelLinesAreCentredInTheirBox)
{
    const auto style = cell()->connectionStyle();
    style->setConnectionLabelActive(true);
    style->setConnectionTextFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    connection->setTitle(QStringLiteral("a label much longer than one hundred points"));
    // The left and right ink edges of each line of the label, in canvas x.
    const auto lineInk = [&] {
        // Settling in here lets each call measure the style as it stands at that moment.
        settle();
        KPTextCell *label = cell()->titleCell();
        // Rounding outwards to whole units puts the left edge on a pixel boundary, so that
        // area.left() plus a pixel column is a canvas x. That sum takes one pixel for one unit.
        const QRectF area = label->transLocalToCanvas().mapRect(label->bounds()).toAlignedRect();
        const QImage image = renderArea(context, area);
        QList<std::pair<double, double>> lines;
        bool inLine = false;
        for (int y = 0; y < image.height(); ++y) {
            // Start values that any dark pixel beats; a row without one keeps right at -1, which
            // is how it is recognised as blank.
            int left = image.width();
            int right = -1;
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Only pixels dark in all three channels count, so the pale fringe of antialiased
                // glyphs does not widen a line.
                if (std::max({ pixel.red(), pixel.green(), pixel.blue() }) < 110) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            // A blank row ends the current line. The gap below the dot of an i does not split a
            // line as long as another letter has ink in that row.
            if (right < 0) {
                inLine = false;
                continue;
            }
            if (!inLine)
                lines.append({ area.left() + left, area.left() + right });
            inLine = true;
            // Widens the line to the union of its rows: rows inked from 12 to 40 and from 10 to 38
            // give 10 to 40.
            lines.last().first = std::min(lines.last().first, area.left() + left);
            lines.last().second = std::max(lines.last().second, area.left() + right);
        }
        return lines;
    };
    auto lines = lineInk();
    // At least two lines, or the text has not wrapped and the comparison between lines proves
    // nothing.
    ASSERT_GE(lines.size(), 2);
    // The frame is the text box grown equally on both sides, so the two share one centre.
    const QRectF plate = cell()->titleCell()->frame();
    for (const auto &[left, right] : lines)
        EXPECT_NEAR((left + right) / 2, plate.center().x(), 2.5) << left << " " << right;

    style->setParagraphStyleForAttribute(PMTextAlignment::Left, QStringLiteral("branchrelation"));
    lines = lineInk();
    ASSERT_GE(lines.size(), 2);
    const double start = lines.first().first;
    // Letters begin at slightly different distances from the line's start, so the ink edges agree
    // only roughly.
    for (const auto &line : lines)
        EXPECT_NEAR(line.first, start, 1.5);
    // The text starts inside the frame's margin of 3.
    EXPECT_NEAR(start, cell()->titleCell()->frame().left() + 3, 2);
}

TEST_F(ConnectionCellTest, WithoutATargetBranchTheConnectionStaysInTheModelUnseen)
{
    connection->setTargetRef(QStringLiteral("branch:{00000000-0000-0000-0000-000000000000}"));
    settle();
    // The cell exists but has no path, takes no hits and is left out of the draw stack; the source
    // branch still owns its connection.
    ASSERT_NE(cell(), nullptr);
    EXPECT_FALSE(cell()->isVisible());
    EXPECT_TRUE(cell()->connectionPath().isEmpty());
    EXPECT_FALSE(cell()->hitTest(canvasBox(from).center()));
    EXPECT_FALSE(drawn(cell()));
    EXPECT_EQ(from->connections().size(), 1);
}

TEST_F(ConnectionCellTest, RemovingTheTargetTakesTheConnectionOffAtOnce)
{
    ASSERT_TRUE(cell()->isVisible());
    // The branches keep the order in which they were added, so index 1 is the connection's target.
    const auto removed = root->branches()[1];
    root->removeBranch(removed);
    // The connection leaves the document with its target: its cell goes at
    // once, or at least shows nothing.
    EXPECT_TRUE(!cell() || !cell()->isVisible());
    // After a layout the draw stack must be free of it too; drawn() copes with the cell being
    // gone.
    settle();
    EXPECT_FALSE(drawn(cell()));
}

TEST_F(ConnectionCellTest, ANewTargetOrANewConnectionIsLaidOutAgain)
{
    connection->setTargetNode(third);
    settle();
    EXPECT_TRUE(onOutline(third, KPBezierUtils::lastPoint(cell()->connectionPath())));
    // The second connection is made after the context and must get a cell of its own beside the
    // first, hence two cells on the layer.
    auto second = third->addConnection();
    second->setTargetNode(root);
    settle();
    ASSERT_NE(context.cellForNode(second.get()), nullptr);
    EXPECT_TRUE(context.cellForNode(second.get())->isVisible());
    EXPECT_EQ(context.connectionLayer()->cells().size(), 2u);
}

TEST_F(ConnectionCellTest, ClicksSelectTheConnectionAndShiftTogglesIt)
{
    KPConnectionCell *c = cell();
    const QPointF onCurve = c->connectionPath().pointAtPercent(0.5);
    // A click 30 off the curve is refused and must leave the selection alone.
    EXPECT_FALSE(c->trackMouse(onCurve + QPointF(0, 30), Qt::NoModifier));
    EXPECT_TRUE(context.selection()->isEmpty());

    EXPECT_TRUE(c->trackMouse(onCurve, Qt::NoModifier));
    EXPECT_TRUE(context.selection()->containsNode(connection.get()));
    EXPECT_TRUE(c->isSelected());
    // Shift toggles it.
    EXPECT_TRUE(c->trackMouse(onCurve, Qt::ShiftModifier));
    EXPECT_TRUE(context.selection()->isEmpty());

    // Hovering uses the same curve: the highlight comes on it and has to go again when the mouse
    // leaves.
    c->mouseMoved(onCurve);
    EXPECT_TRUE(c->isHighlighted());
    c->mouseMoved(onCurve + QPointF(0, 30));
    EXPECT_FALSE(c->isHighlighted());
}

TEST_F(ConnectionCellTest, ConnectionsFollowTheDocumentSettingAndTheDrawMask)
{
    context.documentStyle().setDocumentShowsBranchConnections(false);
    // Makes the next drawStack() call build the stack anew, so the setting is seen without a
    // layout.
    context.invalidateDrawStack();
    EXPECT_FALSE(drawn(cell()));
    // The document setting is still off here, yet the connection is expected in the stack: with
    // DrawSelection taken out of the mask, the setting no longer hides it.
    context.setDrawMask(KPLayoutContext::DrawEverything & ~KPLayoutContext::DrawSelection);
    settle();
    EXPECT_TRUE(drawn(cell()));
    // With the page background alone in the mask, no connection is stacked.
    context.setDrawMask(KPLayoutContext::DrawPageBackground);
    settle();
    EXPECT_FALSE(drawn(cell()));
}

} // namespace
