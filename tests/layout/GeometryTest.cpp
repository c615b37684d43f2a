/*
 * Checks the geometry behind the map's drawing: measuring and cutting Bézier paths, arrow heads,
 * the lines between branches, cloud outlines and topic frames. Path tests compare the points of
 * the returned path or its length, and painting tests render into a small image and probe single
 * pixels. The Bézier and cloud tests call plain functions with numbers. The line and frame tests
 * use fixtures that hold the root topic's style; they set its attributes first and then call the
 * drawer, which is handed that style or an appearance made from it.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBezierUtils.h"
#include "layout/KPBranchAppearance.h"
#include "layout/KPBranchLineDrawer.h"
#include "layout/KPShapeDrawer.h"
#include "styles/PMBorderStyle.h"
#include "styles/PMBranchStyle.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <limits>

namespace {

using namespace KPBezierUtils;

// Lists the path's elements without their kinds. A curve adds its two control points as well as
// its end, so a move and one cubic give four points.
QList<QPointF> pointsOf(const QPainterPath &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i));
    return points;
}

TEST(BezierTest, LengthsOfLinesSquaresAndStraightCurves)
{
    // The control points lie evenly on a straight line, so the curve is as long as its chord and
    // the result can be compared exactly, in spite of the tolerance of 0.1.
    EXPECT_DOUBLE_EQ(lengthOfBezier({ QPointF(0, 0), QPointF(10, 0), QPointF(20, 0),
                                         QPointF(30, 0) },
                         0.1),
        30);
    QPainterPath square(QPointF(0, 0));
    square.lineTo(10, 0);
    square.lineTo(10, 10);
    square.lineTo(0, 10);
    // Copied while the square has three sides. One copy gets its last side from closeSubpath(),
    // the other from a drawn line, and both must measure 4 × 10.
    QPainterPath closed = square;
    closed.closeSubpath();
    square.lineTo(0, 0);
    EXPECT_DOUBLE_EQ(length(square), 40);
    EXPECT_DOUBLE_EQ(length(closed), 40);
    EXPECT_TRUE(isPathClosed(closed));
    // Closed as soon as any subpath is, the first open one aside.
    QPainterPath twice(QPointF(50, 50));
    twice.lineTo(60, 50);
    twice.addPath(closed);
    EXPECT_TRUE(isPathClosed(twice));
    QPainterPath open(QPointF(50, 50));
    open.lineTo(60, 50);
    EXPECT_FALSE(isPathClosed(open));
    EXPECT_EQ(length(QPainterPath()), 0);

    // A quarter circle's curve measures within the error of π r / 2.
    QPainterPath arc(QPointF(100, 0));
    arc.arcTo(QRectF(-100, -100, 200, 200), 0, 90);
    EXPECT_NEAR(length(arc), M_PI * 50, 0.2);
}

// Ordered comparisons with NaN are false, so a subdivision that ends only once its error is small
// enough would not end on such input. A length of 0 is the agreed answer.
TEST(BezierTest, NonFiniteInputMeasuresNothingAndEnds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(lengthOfBezier({ QPointF(0, 0), QPointF(nan, 0), QPointF(1, 1), QPointF(2, 2) }, 0.1),
        0);
    EXPECT_EQ(lengthOfBezier({ QPointF(0, 0), QPointF(inf, 0), QPointF(1, 1), QPointF(2, 2) }, 0.1),
        0);
    Cubic left;
    Cubic right;
    // The two halves are not looked at: the check is that the call returns.
    subdivideBezierAtLength(
        { QPointF(0, 0), QPointF(inf, 0), QPointF(1, 1), QPointF(2, 2) }, left, right, 5, 0.1);
}

TEST(BezierTest, TrimmingCutsAtTheLengthAlongThePath)
{
    QPainterPath line(QPointF(0, 0));
    line.lineTo(100, 0);
    EXPECT_EQ(pointsOf(trimmedToLength(line, 30)), (QList<QPointF> { { 0, 0 }, { 30, 0 } }));
    // A Qt path keeps no line of length 0, nor two moves in a row.
    EXPECT_EQ(pointsOf(trimmedToLength(line, 0)), (QList<QPointF> { { 0, 0 } }));
    // A length beyond the path's end gives the whole path back.
    EXPECT_EQ(pointsOf(trimmedToLength(line, 500)), pointsOf(line));
    EXPECT_EQ(pointsOf(trimmedFromLength(line, 30)),
        (QList<QPointF> { { 30, 0 }, { 100, 0 } }));

    QPainterPath curve(QPointF(0, 0));
    curve.cubicTo(QPointF(0, 100), QPointF(100, 100), QPointF(100, 0));
    const double half = length(curve) / 2;
    // Compared with a tolerance, since the length of a curve and the place of the cut are both
    // approximated.
    EXPECT_NEAR(length(trimmedToLength(curve, half)), half, 0.1);

    QPainterPath triangle(QPointF(0, 0));
    triangle.lineTo(30, 0);
    triangle.lineTo(30, 40);
    triangle.closeSubpath();
    // 30 + 40 + 25 of the closing edge of 50: halfway back to the start.
    EXPECT_EQ(lastPoint(trimmedToLength(triangle, 95)), QPointF(15, 20));
}

TEST(BezierTest, ArrowHeadBarbsFollowTheLine)
{
    QPainterPath line(QPointF(0, 0));
    line.lineTo(100, 0);
    // Barbs 10 long, turned 30 degrees to either side of the line, so 60 lie between them. The
    // points run barb, tip, barb, which puts the tip at index 1.
    const QPainterPath open = arrowHeadForStart(line, 10, 30);
    const QList<QPointF> points = pointsOf(open);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[1], QPointF(0, 0));
    EXPECT_NEAR(QLineF(points[1], points[0]).length(), 10, 1e-9);
    EXPECT_NEAR(QLineF(points[1], points[2]).length(), 10, 1e-9);
    const double between = QLineF(points[1], points[0]).angleTo(QLineF(points[1], points[2]));
    // angleTo() goes one way round, from 0 to 360, so the same opening may read as 60 or 300
    // depending on which barb comes first.
    EXPECT_NEAR(std::min(between, 360 - between), 60, 1e-6);
    EXPECT_TRUE(isPathClosed(arrowHeadForStart(line, 10, 30, 1)));
    const QList<QPointF> notched = pointsOf(arrowHeadForStart(line, 10, 30, 0.5));
    // The notch lies 0.5 × 10 = 5 along the line: the fraction is of the barb's length, not of the
    // head's depth, which is 10 · cos 30° ≈ 8.66.
    EXPECT_TRUE(notched.contains(QPointF(5, 0)));
    // At the end of the line the tip moves to the line's last point.
    EXPECT_EQ(pointsOf(arrowHeadForEnd(line, 10, 30))[1], QPointF(100, 0));
}

class BranchLineTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    // Needs root to exist and is itself needed by style, so the order of these three members
    // matters.
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    std::shared_ptr<PMBranchStyle> style = context.styleForBranch(root);
};

TEST_F(BranchLineTest, LineTypesChooseTheirPaths)
{
    const QPointF from(0, 0);
    const QPointF to(50, -30);
    const struct
    {
        const char *name;
        int layoutType;
        qint64 lineType;
        // With layout type 2 the square line runs vertically first, through (0, -30); with 4 it
        // runs horizontally first, through (50, 0). The sloping line bends 10 before the end, at x
        // = 50 - 10 or y = -30 + 10. The curve lists its control points, here at 0.2 of the width
        // and 0.9 of the height, then 0.7 of the width and the full height.
        QList<QPointF> points;
    } cases[] = {
        { "straightlinebranch", 2, KPBranchLineDrawer::Square, { from, { 0, -30 }, to } },
        { "straightlinebranch", 4, KPBranchLineDrawer::Square, { from, { 50, 0 }, to } },
        { "straightcutoffbranchline", 2, KPBranchLineDrawer::Direct, { from, to } },
        { "CSubNodeHandDrawn", 2, KPBranchLineDrawer::Sloping, { from, { 40, -30 }, to } },
        { "CSubNodeHandDrawn", 4, KPBranchLineDrawer::Sloping, { from, { 50, -20 }, to } },
        // "branchline" turns square in the rows and stays direct beside them.
        { "branchline", 4, KPBranchLineDrawer::Square, { from, { 50, 0 }, to } },
        { "branchline", 2, KPBranchLineDrawer::Direct, { from, to } },
        { "sbranchline", 2, KPBranchLineDrawer::Curve, { from, { 10, -27 }, { 35, -30 }, to } },
    };
    for (const auto &test : cases) {
        style->setBranchLineTypeName(QString::fromLatin1(test.name));
        // The type found here also goes into linePath(), so a case covers both the choice by name
        // and the path drawn for it.
        const qint64 type = KPBranchLineDrawer::lineTypeFor(*style, test.layoutType);
        EXPECT_EQ(type, test.lineType) << test.name;
        EXPECT_EQ(pointsOf(KPBranchLineDrawer::linePath(type, from, to, *style, test.layoutType)),
            test.points)
            << test.name << " " << test.layoutType;
    }
}

// What is near the axis is the end point itself, at x = 2. The two ends are 42 and 40 apart, so
// the distance between them is not small.
TEST_F(BranchLineTest, CurveNearAnAxisIsStraight)
{
    const QPainterPath path
        = KPBranchLineDrawer::linePath(KPBranchLineDrawer::Curve, QPointF(-40, 10), QPointF(2, 50), *style, 2);
    EXPECT_EQ(pointsOf(path), (QList<QPointF> { { -40, 10 }, { 2, 50 } }));
}

TEST_F(BranchLineTest, RoundCornerIsLimitedByTheMaximumRadius)
{
    style->setBranchLineTypeName(QStringLiteral("roundbranchline"));
    const QPainterPath path = KPBranchLineDrawer::linePath(
        KPBranchLineDrawer::Round, QPointF(0, 0), QPointF(100, -60), *style, 2);
    // The vertical leg ends 7 above the corner, the horizontal one starts 7
    // right of it.
    EXPECT_TRUE(pointsOf(path).contains(QPointF(0, -53)));
    EXPECT_EQ(lastPoint(path), QPointF(100, -60));
    // The legs of 60 and 100 lose 7 each to the corner, and a quarter circle of radius 7 adds
    // about 11: some 157 in all.
    EXPECT_NEAR(length(path), 60 + 100 - 14 + M_PI * 7 / 2, 0.2);
}

// Thin round lines draw their straight stretch without antialiasing, as the
// square lines do: a line on whole coordinates fills one row of pixels.
TEST_F(BranchLineTest, ThinRoundLinesDrawTheirStraightStretchCrisp)
{
    style->setBranchLineTypeName(QStringLiteral("roundbranchline"));
    style->setBranchLineWidth(1);
    // Counts the rows touched in column 40, well past the rounded corner, where the line runs
    // level at y = 40. The flag says whether the drawer may switch antialiasing off by itself.
    const auto rowsAt = [this](bool manage) {
        QImage image(60, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        KPBranchLineDrawer::drawBranchLine(
            painter, QPointF(5, 5), QPointF(50, 40), KPBranchAppearance(*style), 2, manage);
        // The drawer must leave the caller's render hint as it found it.
        EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
        painter.end();
        int touched = 0;
        for (int y = 35; y < 46; ++y)
            touched += image.pixelColor(40, y) != QColor(Qt::white) ? 1 : 0;
        return touched;
    };
    EXPECT_LT(rowsAt(true), rowsAt(false));
}

} // namespace

namespace {

TEST(CloudTest, CloudsAreStablePerSizeAndFallBackToTheOval)
{
    const QRectF frame(10, 20, 200, 80);
    const QPainterPath cloud = KPShapeDrawer::cloudPathWithRect(frame);
    // Equal frames must give equal paths, or a cloud would change its bumps from one repaint to
    // the next.
    EXPECT_EQ(cloud, KPShapeDrawer::cloudPathWithRect(frame));
    const QRectF bounds = cloud.boundingRect();
    // The outline stays 1.5 inside the frame on each side: 200 - 3 = 197 and 80 - 3 = 77.
    EXPECT_NEAR(bounds.width(), 197, 1e-6);
    EXPECT_NEAR(bounds.height(), 77, 1e-6);
    EXPECT_NEAR(bounds.center().x(), frame.center().x(), 1e-6);
    EXPECT_NEAR(bounds.center().y(), frame.center().y(), 1e-6);
    // An ellipse in a Qt path has 13 elements, so more than 20 shows that this is not the oval.
    EXPECT_GT(cloud.elementCount(), 20);

    // Too narrow for bumps, and a 32 x 32 frame whose base curve is a point:
    // both give the inscribed oval.
    for (const QRectF &small : { QRectF(0, 0, 23, 60), QRectF(0, 0, 32, 32) }) {
        QPainterPath oval;
        oval.addEllipse(small);
        EXPECT_EQ(KPShapeDrawer::cloudPathWithRect(small), oval) << small.width();
    }
}

} // namespace

namespace {

class FrameShapeTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    std::shared_ptr<PMBranchStyle> style = context.styleForBranch(root);

    // Draws the frame into a white image whose rows run y-up like the map.
    QImage drawn(const QRectF &frame)
    {
        // Leaves 10 spare pixels to the right of the frame and above it. A frame is expected to
        // start at 0 or beyond, as the image has no room for negative coordinates.
        QImage image(int(frame.right()) + 10, int(frame.bottom()) + 10, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Moving the origin to the bottom row before flipping puts map point (0, 0) in the lower
        // left corner.
        painter.translate(0, image.height());
        painter.scale(1, -1);
        KPShapeDrawer::drawShapeWithFrame(painter, frame, *style);
        return image;
    }
    // Takes y in map direction, like drawn(): y = 0 is the bottom row, hence the - 1.
    static QColor at(const QImage &image, int x, int y)
    {
        return image.pixelColor(x, image.height() - 1 - y);
    }
};

TEST_F(FrameShapeTest, ClipsOfTheCutCornerShapes)
{
    for (qint64 border : { 20, 25 }) {
        style->setBranchBorderType(border);
        // At a width of 9 the outline still spans the full frame.
        const auto narrow = KPShapeDrawer::clipPathForFrameRect(QRectF(0, 0, 9, 30), *style);
        ASSERT_TRUE(narrow);
        EXPECT_EQ(narrow->boundingRect(), QRectF(0, 0, 9, 30));
        const auto cut = KPShapeDrawer::clipPathForFrameRect(QRectF(0, 0, 100, 30), *style);
        ASSERT_TRUE(cut);
        // With y running up, (99, 29) is the top right corner, the one that is cut away.
        EXPECT_FALSE(cut->contains(QPointF(99, 29)));
        EXPECT_TRUE(cut->contains(QPointF(50, 15)));
    }
}

TEST_F(FrameShapeTest, UnderlineIsABandOfTheLineWidth)
{
    style->setBranchBorderType(24);
    style->setBranchFrameLineWidth(2);
    style->setBranchFrameLineColor(Qt::blue);
    const QImage image = drawn(QRectF(0, 0, 80, 20));
    // The band lies inside the frame on its lower edge and covers rows 0 and 1 for a width of 2.
    // Row 5 stays white, so nothing is filled above it.
    EXPECT_EQ(at(image, 40, 0), QColor(Qt::blue));
    EXPECT_EQ(at(image, 40, 1), QColor(Qt::blue));
    EXPECT_EQ(at(image, 40, 5), QColor(Qt::white));
}

TEST_F(FrameShapeTest, RoundedCapTakesTheSecondColourOnTop)
{
    style->setBranchBorderType(21);
    style->branchshapeBorderStyle()->setBorderCornerWidth(8);
    style->setBranchFrameFillColor(Qt::red);
    style->setBranchFrameFillAltColor(Qt::green);
    // No frame line, so the probes meet fill colours alone.
    style->setBranchFrameLineWidth(0);
    const QImage image = drawn(QRectF(0, 0, 100, 30));
    // 27 is within the corner width of 8 from the top edge at 30, while 10 is far below it.
    EXPECT_EQ(at(image, 50, 27), QColor(Qt::green));
    EXPECT_EQ(at(image, 50, 10), QColor(Qt::red));
}

// With a shadow the sticky note's fold casts one under its lower edge.
TEST_F(FrameShapeTest, AShadowedStickyNoteLiftsItsFold)
{
    style->setBranchBorderType(20);
    style->setBranchFrameFillColor(Qt::red);
    style->setBranchFrameLineWidth(0);
    const QPointF underFold(95, 28);
    // Without a shadow the spot shows the plain fill, which gives the next check something to
    // differ from.
    EXPECT_EQ(at(drawn(QRectF(0, 0, 100, 40)), underFold.x(), underFold.y()), QColor(Qt::red));
    style->setBranchShadowType(1);
    style->setBranchFrameShadowColor(Qt::black);
    // Tests for a change and not for black, as a shadow blends with the fill below it.
    EXPECT_NE(at(drawn(QRectF(0, 0, 100, 40)), underFold.x(), underFold.y()), QColor(Qt::red));
}

TEST_F(FrameShapeTest, ShortStandardDrawsNothing)
{
    style->setBranchBorderType(11);
    style->setBranchFrameFillColor(Qt::red);
    // The limit is a height of 5: 4.9 draws nothing and 5 draws. Row 2 lies within both frames.
    EXPECT_EQ(at(drawn(QRectF(0, 0, 80, 4.9)), 40, 2), QColor(Qt::white));
    EXPECT_EQ(at(drawn(QRectF(0, 0, 80, 5)), 40, 2), QColor(Qt::red));
}

// Rounded corners are circles of the corner width, their centres moved in by
// the corner height; polygon cuts stop at half the frame; no corner at all
// leaves the frame's own rectangle.
TEST_F(FrameShapeTest, RoundedAndCutCornersStayWithinTheirFrame)
{
    const struct
    {
        qint64 border;
        float corner[2];
        QRectF frame;
        // The expected bounding box, which may reach beyond the frame when the arcs bulge.
        QRectF outline;
        // Points that tell apart shapes with the same box. In the diamond (50, 2) gives 0/50 +
        // 18/20 = 0.9 and is inside, while (20, 5) gives 30/50 + 15/20 = 1.35 and is outside.
        std::vector<QPointF> inside, outside;
    } cases[] = {
        // Arcs of radius 10 centred 4 in from the top and the bottom bulge 6 past them.
        { 0, { 10, 4 }, { 0, 0, 100, 30 }, { 0, -6, 100, 42 }, { { 50, -5 }, { 50, 35 } },
            { { 1, -5 } } },
        // Both diameters limited to 60: a circle.
        { 0, { 40, 40 }, { 0, 0, 60, 60 }, { 0, 0, 60, 60 }, { { 30, 1 }, { 1, 30 } },
            { { 4, 4 }, { 56, 56 } } },
        // Cuts limited to 50 by 20: the diamond.
        { 1, { 30, 30 }, { 0, 0, 100, 40 }, { 0, 0, 100, 40 }, { { 50, 2 }, { 98, 20 } },
            { { 20, 5 }, { 80, 35 } } },
        { 1, { 0, 30 }, { 0, 0, 100, 40 }, { 0, 0, 100, 40 }, { { 0.2, 0.2 } }, {} },
    };
    for (const auto &c : cases) {
        // Joins border type and corner width into one number that differs from case to case: 10,
        // 40, 1030 and 1000.
        SCOPED_TRACE(c.border * 1000 + c.corner[0]);
        style->setBranchBorderType(c.border);
        style->branchshapeBorderStyle()->setBorderCornerWidth(c.corner[0]);
        style->branchshapeBorderStyle()->setBorderCornerHeight(c.corner[1]);
        const auto outline = KPShapeDrawer::clipPathForFrameRect(c.frame, *style);
        ASSERT_TRUE(outline);
        const QRectF box = outline->boundingRect();
        EXPECT_NEAR(box.left(), c.outline.left(), 0.01);
        EXPECT_NEAR(box.top(), c.outline.top(), 0.01);
        EXPECT_NEAR(box.right(), c.outline.right(), 0.01);
        EXPECT_NEAR(box.bottom(), c.outline.bottom(), 0.01);
        for (QPointF point : c.inside)
            EXPECT_TRUE(outline->contains(point)) << point.x() << " " << point.y();
        for (QPointF point : c.outside)
            EXPECT_FALSE(outline->contains(point)) << point.x() << " " << point.y();
    }
}

// A square topic whose style keeps no fill colour at all takes its colour
// from the level list by its level; one whose fill colour is merely unset
// (clear) takes none, nor does level 0.
TEST_F(FrameShapeTest, ASquareWithoutFillColoursTakesItsLevelsColour)
{
    style->setBranchBorderType(2);
    style->setBranchFrameLineWidth(0);
    // The list's length must be stored along with its colours, since the level is reduced modulo
    // this count.
    style->setIntegerForAttribute(3, QStringLiteral("branch.frame.fill.bgcolor.count"));
    const QColor levels[] = { Qt::red, Qt::green, Qt::blue };
    for (int i = 0; i < 3; ++i)
        style->setColorForAttribute(levels[i], QStringLiteral("branch.frame.fill.bgcolor.[%1]").arg(i));
    // Paints at the given level and reads the frame's centre. The image is not flipped, which
    // makes no difference to a plain square.
    const auto fillAt = [&](qint64 level) {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        KPShapeAttributes attributes;
        attributes.level = level;
        KPShapeDrawer::drawShapeWithFrame(painter, QRectF(0, 0, 50, 30), *style, attributes);
        painter.end();
        return image.pixelColor(25, 15);
    };
    EXPECT_EQ(fillAt(4), QColor(Qt::white)) << "a clear fill colour is a colour";
    // Stores an invalid colour, which differs from a clear one: a clear colour is valid with an
    // alpha of 0 and still counts as a fill.
    style->setValueForAttribute(QVariant::fromValue(QColor()), QStringLiteral("branchshape.fillcolor1"));
    ASSERT_FALSE(style->branchFrameFillColor().isValid());
    EXPECT_EQ(fillAt(4), QColor(Qt::green)) << "4 mod 3";
    // Level 0 is left out before the modulo; otherwise 0 mod 3 would pick red.
    EXPECT_EQ(fillAt(0), QColor(Qt::white));
}

// A cover's lower edge has a notch between its quarters: a V when they lie
// within 10 of each other, else a flat-topped one 5 high; a window with one
// fill colour gives its title bar that colour too.
TEST_F(FrameShapeTest, CoverNotchesAndAOneColourWindow)
{
    style->setBranchFrameFillColor(Qt::red);
    // The same red as the fill, so an edge line crossing a body probe does not change its colour.
    style->setBranchFrameLineColor(Qt::red);
    style->setBranchFrameLineWidth(1);
    style->setBranchBorderType(18);
    const struct
    {
        double width;
        // The quarters end at 5 and 15 for a width of 20, which is 10 apart and gives the V. For
        // 40 they end at 10 and 30, so 13 and 27 are in the notch, 7 and 33 beside it, and height
        // 8 is above its top of 5.
        std::vector<QPoint> notch, body;
    } covers[] = {
        { 20, { { 10, 2 } }, { { 10, 8 }, { 3, 2 } } },
        { 40, { { 20, 3 }, { 13, 1 }, { 27, 1 } }, { { 20, 8 }, { 7, 1 }, { 33, 1 } } },
    };
    for (const auto &c : covers) {
        SCOPED_TRACE(c.width);
        const QImage image = drawn(QRectF(0, 0, c.width, 30));
        for (QPoint p : c.notch)
            EXPECT_EQ(at(image, p.x(), p.y()), QColor(Qt::white)) << p.x() << " " << p.y();
        for (QPoint p : c.body)
            EXPECT_EQ(at(image, p.x(), p.y()), QColor(Qt::red)) << p.x() << " " << p.y();
    }
    style->setBranchBorderType(22);
    // A line colour unlike the fill shows that the title bar takes the fill and not the line's
    // colour.
    style->setBranchFrameLineColor(Qt::blue);
    const QImage window = drawn(QRectF(0, 0, 80, 40));
    EXPECT_EQ(at(window, 60, 10), QColor(Qt::red)) << "body";
    EXPECT_EQ(at(window, 60, 33), QColor(Qt::red)) << "title bar";
}

// A topic without a frame fills only a fill one can see, inset by 1.
TEST_F(FrameShapeTest, ABorderlessTopicFillsOnlyAVisibleColour)
{
    style->setBranchBorderType(19);
    // Border type 19 has to yield frame type 0, or the test would not reach the borderless case.
    ASSERT_EQ(style->branchFrameType(), 0);
    for (const double alpha : { 0.01, 0.02 }) {
        SCOPED_TRACE(alpha);
        QColor fill(Qt::red);
        fill.setAlphaF(float(alpha));
        style->setBranchFrameFillColor(fill);
        const QImage image = drawn(QRectF(0, 0, 40, 20));
        // Column 0 covers x from 0 to 1, just the strip that the inset leaves free.
        EXPECT_EQ(at(image, 0, 10), QColor(Qt::white)) << "outside the inset";
        // Red at 0.01 would still tint white slightly if it were painted, so pure white means that
        // the fill was skipped. At 0.02 it is painted.
        EXPECT_EQ(at(image, 20, 10) != QColor(Qt::white), alpha > 0.01);
    }
}

} // namespace
