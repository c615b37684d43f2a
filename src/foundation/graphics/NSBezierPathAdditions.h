#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QPainter;

// Path helpers the drawing code shares: rounded shapes, the stroke hit test,
// lengths and middle points, gradient, blur, line and style fills, dashes.
// Paths are Qt paths; the stroke's width and cap are passed along, since a
// Qt path has none. Coordinates are those of whoever draws.

namespace RoundedPolygons {

QPainterPath bezierPathWithRoundedRect(const QRectF &rect, float cornerRadius);
// An empty rectangle appends nothing; a radius above half the shorter side
// gives semicircular ends.
void appendBezierPathWithRoundedRect(QPainterPath &path, const QRectF &rect, float cornerRadius);
QPainterPath bezierPathWithRoundedPolygonPoints(const QList<QPointF> &points, float cornerRadius);
// A closed polygon through the points whose corners are arcs of at most the
// radius, never more than half of the stretch on either side.
void appendBezierPathWithRoundedPolygonPoints(
    QPainterPath &path, const QList<QPointF> &points, float cornerRadius);
// From the current point towards `corner`, an arc of the radius tangent to
// both lines, ending on the line from `corner` towards `next`.
void appendArcFromPointToPoint(QPainterPath &path, QPointF corner, QPointF next, double radius);

// Whether the point lies on the path's stroke of that width and cap; joins
// count as round. A subpath ending where it began is closed and has no caps.
bool strokeContainsPoint(
    const QPainterPath &path, QPointF point, float lineWidth, Qt::PenCapStyle cap = Qt::FlatCap);

bool point_is_in_stroked_line(QPointF start, QPointF end, QPointF point, double lineWidth);
bool point_is_in_line_cap(
    Qt::PenCapStyle cap, QPointF end, QPointF neighbour, QPointF point, float lineWidth);
// The roots in [a, b] of the quintic with the coefficients, highest power
// first, found by Budan–Fourier bisection; at most five are written.
int solve_r(const double p[6], double *out, int depth, double a, double b);
int sign_changes_right_of(const double p[6], double x);

} // namespace RoundedPolygons

namespace Geometry {

// The length of the quadratic curve, summed over 50 chords.
double bezierCurveLengthFromStartPoint(QPointF start, QPointF end, QPointF control);
// The path as polylines, curves flattened to within `flatness`. Subdivision
// stops at a fixed depth, and a path with coordinates that are not finite
// flattens to nothing, so no input makes it run without end.
QList<QPolygonF> flattened(const QPainterPath &path, double flatness = 0.2);
double length(const QPainterPath &path);
// The point at that distance along the path (its end when the path is shorter).
QPointF pointAtLength(const QPainterPath &path, double distance);
// The point at half the path's length, rounded down to a whole number.
QPointF middlePoint(const QPainterPath &path);

} // namespace Geometry

namespace FillGradient {

// A linear gradient at the angle (degrees) across the path's bounds.
void fillGradientFromTo(
    QPainter &painter, const QPainterPath &path, const QColor &from, const QColor &to, float angle);
// The two ends of that gradient.
QLineF gradientLineForAngle(const QPainterPath &path, float angle);
// A linear gradient between the points, not extended beyond them.
void fillGradientFromPointToPoint(QPainter &painter, const QPainterPath &path, QPointF start,
    QPointF end, const QColor &startColor, const QColor &endColor);

} // namespace FillGradient

namespace NSBezierPathEx {

// Only the blurred shadow of the path's filled shape.
void drawBlurWithColor(
    QPainter &painter, const QPainterPath &path, const QColor &color, double radius);
void fillHorizontalLinePatternStep(QPainter &painter, const QPainterPath &path, float step,
    const QColor &line, const QColor &background);
void fillVerticalLinePatternStep(QPainter &painter, const QPainterPath &path, float step,
    const QColor &line, const QColor &background);

} // namespace NSBezierPathEx

namespace KPFill {

// Fills as a style's fill says: type 1 gradient (by mode), 2 hatch pattern
// (by mode; 53 to 100 draw nothing), else solid in the first colour.
void fillType(QPainter &painter, const QPainterPath &path, qint64 type, qint64 mode,
    const QColor &color1, const QColor &color2);
// The brush of a hatch fill (type 2) by its mode for a painter drawing at
// that scale (Hatch::deviceScaleOf); no brush for the modes that draw nothing.
QBrush hatchBrush(qint64 mode, const QColor &color1, const QColor &color2, qreal deviceScale);

} // namespace KPFill

namespace KPLineStyle {

// Dash styles 1 dashes, 2 dots, 3 dash and dot, 4 dash and two dots; others
// leave the pen's pattern as it is.
void applyDashStyle(QPen &pen, qint64 style);

} // namespace KPLineStyle
