#pragma once

#include <QPainterPath>
#include <QPointF>
#include <array>

// Lengths, trimming and curve-following arrow heads of paths made of moves,
// lines and cubic segments. A path's closing edge is a line here, as Qt keeps
// it. Non-finite coordinates measure as length 0, so nothing loops on them.
namespace KPBezierUtils {

using Cubic = std::array<QPointF, 4>;

constexpr double defaultMaximumError = 0.1;

double lengthOfBezier(const Cubic &segment, double maximumError);
// Splits at the parameter where the left part is `length` long, within the error.
void subdivideBezierAtLength(
    const Cubic &segment, Cubic &left, Cubic &right, double length, double maximumError);

double length(const QPainterPath &path, double maximumError = defaultMaximumError);
QPainterPath trimmedToLength(
    const QPainterPath &path, double length, double maximumError = defaultMaximumError);
QPainterPath trimmedFromLength(
    const QPainterPath &path, double length, double maximumError = defaultMaximumError);
QPointF firstPoint(const QPainterPath &path);
QPointF lastPoint(const QPainterPath &path);
// Whether a subpath starting at or after the element ends where it began.
bool subpathContainingElementIsClosed(const QPainterPath &path, int index);
bool isPathClosed(const QPainterPath &path);
// Appends the other path, leaving out its first move.
void appendRemovingInitialMove(QPainterPath &path, const QPainterPath &other);

// Where the segment from `from` towards `to` first enters the filled shape,
// within a hundredth of a unit; `to` itself when it never does.
QPointF entryIntoShape(const QPainterPath &shape, QPointF from, QPointF to);

// An arrow head whose barbs are the path's own first (last) stretch of
// `length`, turned by ±angle degrees about the tip. Shift 0 leaves it open;
// otherwise its back is closed through the point at length × shift (a
// triangle at exactly 1).
QPainterPath arrowHeadForStart(
    const QPainterPath &path, double length, double angle, double shift = 0);
QPainterPath arrowHeadForEnd(
    const QPainterPath &path, double length, double angle, double shift = 0);

} // namespace KPBezierUtils
