/*
 * Builds rectangles and texts from plain values and measures distances. The functions keep no
 * state, and the distance to a rectangle is built from the distances to its four sides.
 */
#include "foundation/graphics/FoundationFunctions.h"

#include <algorithm>
#include <cmath>

QRectF NSMakeRectFromPoints(const QPointF &p1, const QPointF &p2)
{
    // Minimum and absolute difference make the order of the corners irrelevant: (5, 1) and (2, 4)
    // give origin (2, 1) and size 3 by 3.
    return QRectF(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y()), std::abs(p2.x() - p1.x()),
        std::abs(p2.y() - p1.y()));
}

QString NSStringFromInt(qint32 value)
{
    return QString::number(value);
}

QString NSStringFromUInt(quint32 value)
{
    return QString::number(value);
}

QString NSStringFromRect(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

float NSDistanceToSegment(const QPointF &point, const QPointF &start, const QPointF &end)
{
    const float px = float(point.x()), py = float(point.y());
    const float sx = float(start.x()), sy = float(start.y());
    const float ex = float(end.x()), ey = float(end.y());
    const float dx = ex - sx, dy = ey - sy;
    const float wx = px - sx, wy = py - sy;
    const float length2 = dx * dx + dy * dy;
    // Where the foot lies along the segment, 0 at start and 1 at end. For (5, 3) against (0, 0) to
    // (10, 0), t is 50 / 100 = 0.5 and the distance 30 / 100 * 10 = 3.
    const float t = (wx * dx + wy * dy) / length2;
    if (t >= 0.0f && t <= 1.0f)
        return std::fabs((sy - py) * dx - dy * (sx - px)) / length2 * std::sqrt(length2);
    // Also reached for a segment of zero length, where t is not a number.
    return std::min(std::hypot(px - sx, py - sy), std::hypot(px - ex, py - ey));
}

float NSDistanceToRect(const QPointF &point, const QRectF &rect)
{
    const qreal minX = rect.left(), minY = rect.top(), maxX = rect.right(), maxY = rect.bottom();
    // Half-open: a point on the right or bottom edge is not inside, yet its distance to that edge
    // still comes out as 0.
    const bool inside
        = point.x() >= minX && point.x() < maxX && point.y() >= minY && point.y() < maxY;
    if (inside)
        return 0.0f;
    return std::min({ NSDistanceToSegment(point, { minX, minY }, { maxX, minY }),
        NSDistanceToSegment(point, { maxX, minY }, { maxX, maxY }),
        NSDistanceToSegment(point, { maxX, maxY }, { minX, maxY }),
        NSDistanceToSegment(point, { minX, minY }, { minX, maxY }) });
}
