#include "gantt/KPGanttTaskRelationCell.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Points = QList<QPointF>;

TEST(GanttRelationCellTest, RoutesForEveryLinkTypeInBothDirections)
{
    // The predecessor's bar in row 0 (y 5 to 13), x 100 to 200.
    const QRectF before(100, 5, 100, 8);
    const struct
    {
        const char *name;
        int type;
        QRectF after;
        Points points;
    } cases[] = {
        // FS, the successor lower and 20 points after the end: right, then
        // down into its top edge.
        { "FS lower after", 1, QRectF(220, 25, 50, 8),
            Points { { 200, 9 }, { 220, 9 }, { 220, 25 } } },
        // Exactly 5 points after the end: the vertical at its start.
        { "FS lower +5", 1, QRectF(205, 25, 50, 8),
            Points { { 200, 9 }, { 205, 9 }, { 205, 25 } } },
        // FS, the successor higher: up into its bottom edge.
        { "FS higher after", 1, QRectF(220, -35, 50, 8),
            Points { { 200, 9 }, { 220, 9 }, { 220, -27 } } },
        // Starting before the predecessor ends: around, 2 points above it,
        // into its start from the left.
        { "FS lower overlapping", 1, QRectF(150, 25, 100, 8),
            Points { { 200, 9 }, { 205, 9 }, { 205, 23 }, { 140, 23 }, { 140, 29 }, { 150, 29 } } },
        // Higher and ending less than 5 points after: 2 points below it.
        { "FS higher short", 1, QRectF(180, -35, 23, 8),
            Points {
                { 200, 9 }, { 205, 9 }, { 205, -25 }, { 170, -25 }, { 170, -31 }, { 180, -31 } } },
        // FF: 10 points right of the later end, into the successor's end.
        { "FF lower", 0, QRectF(150, 25, 80, 8),
            Points { { 200, 9 }, { 240, 9 }, { 240, 29 }, { 230, 29 } } },
        { "FF higher", 0, QRectF(120, -35, 40, 8),
            Points { { 200, 9 }, { 210, 9 }, { 210, -31 }, { 160, -31 } } },
        // SS: 10 points left of the earlier start, into the successor's start.
        { "SS lower", 3, QRectF(150, 25, 80, 8),
            Points { { 100, 9 }, { 90, 9 }, { 90, 29 }, { 150, 29 } } },
        { "SS higher", 3, QRectF(60, -35, 80, 8),
            Points { { 100, 9 }, { 50, 9 }, { 50, -31 }, { 60, -31 } } },
        // SF ending 15 points or more left of the start: three segments.
        { "SF lower clear", 2, QRectF(30, 25, 55, 8),
            Points { { 100, 9 }, { 95, 9 }, { 95, 29 }, { 85, 29 } } },
        // SF otherwise: around into the successor's end from the right.
        { "SF lower overlapping", 2, QRectF(60, 25, 80, 8),
            Points { { 100, 9 }, { 95, 9 }, { 95, 19 }, { 150, 19 }, { 150, 29 }, { 140, 29 } } },
        { "SF higher overlapping", 2, QRectF(60, -35, 80, 8),
            Points { { 100, 9 }, { 95, 9 }, { 95, -1 }, { 150, -1 }, { 150, -31 }, { 140, -31 } } },
        // Unknown types have no route.
        { "unknown", 7, QRectF(220, 25, 50, 8), Points {} },
    };
    for (const auto &row : cases)
        EXPECT_EQ(KPGanttTaskRelationCell::routePoints(before, row.after, row.type), row.points)
            << row.name;
}

TEST(GanttRelationCellTest, ArrowPointsIntoTheSuccessor)
{
    const QPainterPath down = KPGanttTaskRelationCell::constructPathForRect1(
        QRectF(100, 5, 100, 8), QRectF(220, 25, 50, 8), 1);
    // The head's two strokes run 4 points back up from the end, 30 degrees
    // to either side: the arrow points down into the successor's top edge.
    const int n = down.elementCount();
    ASSERT_GE(n, 4);
    for (int i : { n - 3, n - 1 }) {
        const QPointF tip = down.elementAt(i - 1);
        const QPointF back = down.elementAt(i);
        EXPECT_EQ(tip, QPointF(220, 25));
        EXPECT_NEAR(back.y(), 25 - 4 * std::cos(M_PI / 6), 1e-9);
        EXPECT_NEAR(std::abs(back.x() - 220), 2, 1e-9);
    }
    EXPECT_TRUE(KPGanttTaskRelationCell::constructPathForRect1(
        QRectF(100, 5, 100, 8), QRectF(220, 25, 50, 8), 9)
                    .isEmpty());
}

} // namespace
