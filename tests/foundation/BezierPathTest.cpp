/*
 * Tests geometry and painting helpers for QPainterPath against values that can be worked out by
 * hand: rounded outlines, stroke hits, polynomial roots, lengths, gradients, fills and blur. Local
 * helpers build one-line paths and measure how near a path comes to a point. Tests that paint use
 * a small white image and end the painter, by block or by end(), before they read pixels. No state
 * is shared between tests.
 */
#include "foundation/graphics/NSBezierPathAdditions.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
namespace beziertest {

    // Measures to the vertices of the flattened path, not to the stretches between them, so it is
    // close on finely divided curves but too large beside the middle of a long straight edge. An
    // empty path gives the largest double.
    double closestDistance(const QPainterPath &path, QPointF point)
    {
        double best = std::numeric_limits<double>::max();
        for (const QPolygonF &line : Geometry::flattened(path, 0.01)) {
            for (const QPointF p : line)
                best = std::min(best, QLineF(p, point).length());
        }
        return best;
    }

    QPainterPath line(QPointF a, QPointF b)
    {
        QPainterPath path(a);
        path.lineTo(b);
        return path;
    }

} // namespace beziertest
} // namespace

using namespace beziertest;
using namespace RoundedPolygons;

TEST(BezierPathTest, RoundedRectanglesClampTheirRadius)
{
    const QRectF rect(0, 0, 40, 10);
    // The radius of 50 is cut to 5, half the shorter side. (0.5, 0.5) is then 6.36 away from the
    // end's centre (5, 5) and falls outside.
    const QPainterPath capsule = bezierPathWithRoundedRect(rect, 50);
    EXPECT_EQ(capsule.boundingRect().toRect(), rect.toRect());
    EXPECT_FALSE(capsule.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(capsule.contains(QPointF(5, 5)));
    // The ends are semicircles of radius 5.
    EXPECT_NEAR(closestDistance(capsule, QPointF(5, 5)), 5, 0.05);
    EXPECT_TRUE(bezierPathWithRoundedRect(rect, 0).contains(QPointF(0.2, 0.2)));
    EXPECT_TRUE(bezierPathWithRoundedRect(QRectF(0, 0, 0, 10), 3).isEmpty());
}

TEST(BezierPathTest, PolygonCornersTakeAtMostHalfOfEachStretch)
{
    const double h = 10 * std::sqrt(3.0) / 2;
    const QList<QPointF> triangle { { 0, 0 }, { 10, 0 }, { 5, h } };
    // An arc of radius r in a 60° corner has its centre 2r from the corner (r / sin 30°), so its
    // nearest point is r away. The distance measured is thus the radius in effect.
    const QPainterPath path = bezierPathWithRoundedPolygonPoints(triangle, 20);
    // Radius 3 at a 60° corner keeps the arc 3 away from the corner itself.
    for (const QPointF corner : triangle)
        EXPECT_NEAR(closestDistance(path, corner), 3, 0.05) << corner.x() << "," << corner.y();
}

TEST(BezierPathTest, StrokeHitsFollowCapsJoinsAndCurves)
{
    const QPainterPath segment = line({ 0, 0 }, { 10, 0 });
    // Width 2 reaches 1 to either side of the line.
    EXPECT_TRUE(strokeContainsPoint(segment, { 5, 0.9f }, 2));
    EXPECT_FALSE(strokeContainsPoint(segment, { 5, 1.1f }, 2));
    EXPECT_FALSE(strokeContainsPoint(segment, { 10.5, 0 }, 2, Qt::FlatCap));
    // A square cap moves the end from x = 10 to x = 11 at full width, so even its corner region
    // counts.
    EXPECT_TRUE(strokeContainsPoint(segment, { 10.9, 0.9 }, 2, Qt::SquareCap));
    EXPECT_FALSE(strokeContainsPoint(segment, { 11.1, 0 }, 2, Qt::SquareCap));
    // Distance from the end point decides here: 0.85 for the first point, 1.13 for the second,
    // against a radius of 1.
    EXPECT_TRUE(strokeContainsPoint(segment, { 10.6, 0.6 }, 2, Qt::RoundCap));
    EXPECT_FALSE(strokeContainsPoint(segment, { 10.8, 0.8 }, 2, Qt::RoundCap));

    // Outside both segments' bands, inside the round join.
    QPainterPath corner = line({ 0, 0 }, { 10, 0 });
    corner.lineTo(10, 10);
    EXPECT_TRUE(strokeContainsPoint(corner, { 10.6, -0.6 }, 2));
    EXPECT_FALSE(strokeContainsPoint(corner, { 10.8, -0.8 }, 2));

    // A closed square has no caps at its start.
    QPainterPath square(QPointF(0, 0));
    square.lineTo(10, 0);
    square.lineTo(10, 10);
    square.lineTo(0, 10);
    square.closeSubpath();
    EXPECT_FALSE(strokeContainsPoint(square, { -1.2, 0 }, 2, Qt::SquareCap));
    // The closing segment meets the first one at (0, 0); this point is 0.85 from there, within the
    // join.
    EXPECT_TRUE(strokeContainsPoint(square, { -0.6, -0.6 }, 2, Qt::SquareCap));

    QPainterPath curve(QPointF(0, 0));
    curve.cubicTo(0, 10, 10, 10, 10, 0);
    // The curve at t = 0.5: y = (3 · 10 + 3 · 10) / 8 = 7.5. The tangent is level there, so a
    // vertical offset is the true distance.
    const QPointF top(5, 7.5);
    EXPECT_TRUE(strokeContainsPoint(curve, top + QPointF(0, 0.99), 2));
    EXPECT_FALSE(strokeContainsPoint(curve, top + QPointF(0, 1.01), 2));
    EXPECT_FALSE(strokeContainsPoint(QPainterPath(), { 0, 0 }, 2));
}

TEST(BezierPathTest, QuinticRootsAreFoundInTheInterval)
{
    // (t − 0.2)(t − 0.5)(t − 0.7)(t + 1)(t − 2), expanded.
    const double p[6] = { 1, -2.4, -0.01, 2.14, -1.11, 0.14 };
    double roots[6];
    // The roots −1 and 2 lie outside 0 to 1 and must be left out; the others are expected in
    // ascending order.
    const int found = solve_r(p, roots, 1, 0, 1);
    // Fatal on purpose: with fewer roots the checks below would read array elements that were
    // never set.
    ASSERT_EQ(found, 3);
    EXPECT_NEAR(roots[0], 0.2, 1e-6);
    EXPECT_NEAR(roots[1], 0.5, 1e-6);
    EXPECT_NEAR(roots[2], 0.7, 1e-6);
    EXPECT_EQ(sign_changes_right_of(p, 0) - sign_changes_right_of(p, 1), 3);
}

TEST(BezierPathTest, LengthsAndMiddlePointsStopOnAnyInput)
{
    // The control point is the last argument. It lies on the chord, so the length is the chord's
    // 10.
    EXPECT_NEAR(Geometry::bezierCurveLengthFromStartPoint({ 0, 0 }, { 10, 0 }, { 5, 0 }), 10, 1e-4);
    // The exact middle would be 5.5; the expected answer is 5.
    EXPECT_EQ(Geometry::middlePoint(line({ 0, 0 }, { 11, 0 })), QPointF(5, 0));
    QPainterPath curve(QPointF(0, 0));
    curve.cubicTo(0, 10, 10, 10, 10, 0);
    EXPECT_NEAR(Geometry::length(curve), curve.length(), 0.2);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QPainterPath broken(QPointF(0, 0));
    broken.cubicTo(nan, 1, 1e308, -1e308, 5, 5);
    EXPECT_EQ(Geometry::length(broken), 0);
    QPainterPath huge(QPointF(-1e300, 0));
    huge.cubicTo(1e300, 1e300, -1e300, -1e300, 1e300, 0);
    // Finite and infinite both pass and NaN does not; beyond that, the call has to return.
    EXPECT_TRUE(std::isfinite(Geometry::length(huge)) || std::isinf(Geometry::length(huge)));
}

TEST(BezierPathTest, GradientsRunAtTheirAngle)
{
    QPainterPath box;
    box.addRect(0, 0, 40, 20);
    EXPECT_EQ(FillGradient::gradientLineForAngle(box, 90), QLineF(0, 0, 0, 20));
    EXPECT_EQ(FillGradient::gradientLineForAngle(box, 0), QLineF(0, 0, 40, 0));
    // 540° is one full turn plus 180°, so the line runs from right to left.
    EXPECT_EQ(FillGradient::gradientLineForAngle(box, 540), QLineF(40, 0, 0, 0));
    // −90 stays −90 and goes through the rotated bounds, running down the box.
    const QLineF turned = FillGradient::gradientLineForAngle(box, -90);
    EXPECT_NEAR(turned.length(), 20, 1e-6);
    EXPECT_LT(turned.dy(), 0);

    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // With the same colour at both ends, a pixel is either black or untouched, which shows
        // where the gradient stops: x = 5 and 35 lie outside the stretch from 10 to 30.
        FillGradient::fillGradientFromPointToPoint(
            painter, box, { 10, 0 }, { 30, 0 }, Qt::black, Qt::black);
    }
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::white)) << "not extended before its start";
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(35, 10), QColor(Qt::white)) << "nor after its end";
}

TEST(BezierPathTest, FillsByTypeAndDashStyles)
{
    QPainterPath box;
    box.addRect(0, 0, 16, 16);
    const auto filled = [&](qint64 type, qint64 mode) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        KPFill::fillType(painter, box, type, mode, QColor(0, 0, 255), QColor(255, 0, 0));
        painter.end();
        return image;
    };
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(filled(2, 60), blank);
    EXPECT_EQ(filled(0, 0).pixelColor(8, 8), QColor(0, 0, 255));
    const QImage checker = filled(2, 12);
    EXPECT_NE(checker.pixelColor(0, 0), checker.pixelColor(1, 0));
    const QImage custom = filled(2, 101);
    EXPECT_NE(custom, blank);

    QPen pen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap);
    KPLineStyle::applyDashStyle(pen, 2);
    // QPen counts dashes in pen widths, hence 1 / 2 and 4 / 2.
    EXPECT_EQ(pen.dashPattern(), QList<qreal>({ 0.5, 2 })) << "1 and 4 points at width 2";
    QPen solid(Qt::black, 2);
    KPLineStyle::applyDashStyle(solid, 0);
    EXPECT_EQ(solid.style(), Qt::SolidLine);
}

TEST(BezierPathTest, BlurAndLineFillsStayInTheirArea)
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainterPath dot;
    dot.addRect(25, 25, 10, 10);
    {
        QPainter painter(&image);
        NSBezierPathEx::drawBlurWithColor(painter, dot, Qt::black, 6);
    }
    EXPECT_LT(qGray(image.pixel(30, 30)), 128);
    // The shape ends at x = 35, so only the blur can darken x = 37.
    EXPECT_LT(qGray(image.pixel(37, 30)), 255) << "the shadow spreads past the shape";
    EXPECT_EQ(qGray(image.pixel(5, 5)), 255);

    image.fill(Qt::white);
    QPainterPath box;
    box.addRect(0, 0, 20, 20);
    {
        QPainter painter(&image);
        NSBezierPathEx::fillHorizontalLinePatternStep(
            painter, box, 5, Qt::black, QColor(255, 0, 0));
        // An empty path with step 0 must return and paint nothing; a loop advancing by 0 would not
        // end.
        NSBezierPathEx::fillVerticalLinePatternStep(painter, QPainterPath(), 0, Qt::black, Qt::red);
    }
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(qGray(image.pixel(10, 5)), 0);
    // Row 5 carries a line, but x = 30 is outside the box, so the lines must be clipped to it.
    EXPECT_EQ(image.pixelColor(30, 5), QColor(Qt::white));
}
