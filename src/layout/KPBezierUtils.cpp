/*
 * Measures painter paths by arc length, cuts them at a length, and builds arrow heads from the
 * pieces. walk() turns the path's elements into cubics, a line becoming one with doubled end
 * points, and the length and trimming functions sum or cut these in path order. Curve lengths come
 * from repeated halving, and the place of a cut from a bisection over such lengths, so both are
 * approximations steered by the given error. No state is kept between calls.
 */
#include "layout/KPBezierUtils.h"

#include <QLineF>
#include <QTransform>
#include <cmath>

namespace bezierutils_cpp {

using KPBezierUtils::Cubic;

// Deep enough for any curve on a map; stops a degenerate one from recursing on.
constexpr int maximumDepth = 40;

bool isFinite(const Cubic &segment)
{
    for (const QPointF &point : segment)
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return false;
    return true;
}

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

QPointF mid(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

QPointF lerp(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

// De Casteljau's construction: f is the curve's point at t, where the halves meet. With x at 0,
// 10, 20, 30 and t 0.5, left gets 0, 5, 10, 15 and right 15, 20, 25, 30. s must not be the same
// object as left, which is written before s[3] is read.
void split(const Cubic &s, double t, Cubic &left, Cubic &right)
{
    const QPointF a = lerp(s[0], s[1], t);
    const QPointF b = lerp(s[1], s[2], t);
    const QPointF c = lerp(s[2], s[3], t);
    const QPointF d = lerp(a, b, t);
    const QPointF e = lerp(b, c, t);
    const QPointF f = lerp(d, e, t);
    left = { s[0], a, d, f };
    right = { f, e, c, s[3] };
}

double lengthAtDepth(const Cubic &s, double maximumError, int depth)
{
    const double chord = distance(s[0], s[3]);
    const double polygon = distance(s[0], s[1]) + distance(s[1], s[2]) + distance(s[2], s[3]);
    // The curve is never shorter than its chord nor longer than its control polygon, so their mean
    // is off by at most half the gap: a chord of 4 and a polygon of 10 give 7, wrong by up to 3.
    // The error is allowed for each piece, not for the sum.
    if (polygon - chord <= maximumError || depth >= maximumDepth)
        return (chord + polygon) / 2;
    Cubic left;
    Cubic right;
    split(s, 0.5, left, right);
    return lengthAtDepth(left, maximumError, depth + 1)
        + lengthAtDepth(right, maximumError, depth + 1);
}

// Walks the path's segments: lines (with the closing edges) and cubics.
template <class Visit> void walk(const QPainterPath &path, Visit &&visit)
{
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            current = element;
            if (!visit(QPainterPath::MoveToElement, Cubic { current, current, current, current }))
                return;
            break;
        case QPainterPath::LineToElement: {
            const Cubic line { current, current, QPointF(element), QPointF(element) };
            current = element;
            if (!visit(QPainterPath::LineToElement, line))
                return;
            break;
        }
        case QPainterPath::CurveToElement: {
            const Cubic curve { current, QPointF(element), QPointF(path.elementAt(i + 1)),
                QPointF(path.elementAt(i + 2)) };
            current = curve[3];
            // A curve takes three elements, two control points and the end; with the loop's own
            // step this lands on the next segment.
            i += 2;
            if (!visit(QPainterPath::CurveToElement, curve))
                return;
            break;
        }
        default:
            break;
        }
    }
}

double segmentLength(QPainterPath::ElementType type, const Cubic &s, double maximumError)
{
    if (type == QPainterPath::LineToElement)
        return distance(s[0], s[3]);
    if (type == QPainterPath::CurveToElement)
        return KPBezierUtils::lengthOfBezier(s, maximumError);
    return 0;
}

// s[0] is not used, so the path must already stand at the segment's start. Callers handle moves
// first, as a move would come out as a curve here.
void appendSegment(QPainterPath &path, QPainterPath::ElementType type, const Cubic &s)
{
    if (type == QPainterPath::LineToElement)
        path.lineTo(s[3]);
    else
        path.cubicTo(s[1], s[2], s[3]);
}

QPainterPath reversed(const QPainterPath &path)
{
    return path.toReversed();
}

// The segment cut at a length along it: a line by its fraction, a curve by
// bisection.
std::pair<Cubic, Cubic> cutAt(QPainterPath::ElementType type, const Cubic &s, double at,
    double segmentLength, double maximumError)
{
    if (type == QPainterPath::LineToElement) {
        const QPointF point = lerp(s[0], s[3], at / segmentLength);
        return { Cubic { s[0], s[0], point, point }, Cubic { point, point, s[3], s[3] } };
    }
    Cubic left;
    Cubic right;
    KPBezierUtils::subdivideBezierAtLength(s, left, right, at, maximumError);
    return { left, right };
}

} // namespace bezierutils_cpp

using namespace bezierutils_cpp;

namespace KPBezierUtils {

double lengthOfBezier(const Cubic &segment, double maximumError)
{
    // With a NaN coordinate the stopping test is never true and the recursion would branch down to
    // the full depth, so such input counts as length 0.
    if (!isFinite(segment) || !std::isfinite(maximumError))
        return 0;
    return lengthAtDepth(segment, std::max(maximumError, 1e-9), 0);
}

void subdivideBezierAtLength(
    const Cubic &segment, Cubic &left, Cubic &right, double length, double maximumError)
{
    // Bisection on t, narrowing lower and upper around the cut. On an evenly spaced straight curve
    // of length 100 cut at 25, t 0.5 measures 50, then t 0.25 measures 25 and the loop ends.
    float t = 0.5f;
    float lower = 0;
    float upper = 1;
    for (;;) {
        split(segment, t, left, right);
        const double measured = lengthOfBezier(left, maximumError / 2);
        if (std::abs(length - measured) < maximumError || !std::isfinite(measured))
            return;
        const float previous = t;
        if (length > measured) {
            lower = t;
            t = (upper + t) / 2;
        } else {
            upper = t;
            t = (lower + t) / 2;
        }
        // Float precision has run out. This also ends the search for a length well beyond the
        // curve: t climbs to 1 and left becomes the whole curve.
        if (t == previous)
            return;
    }
}

double length(const QPainterPath &path, double maximumError)
{
    double total = 0;
    walk(path, [&](QPainterPath::ElementType type, const Cubic &s) {
        total += segmentLength(type, s, maximumError);
        return true;
    });
    return total;
}

QPainterPath trimmedToLength(const QPainterPath &path, double limit, double maximumError)
{
    QPainterPath result;
    double running = 0;
    walk(path, [&](QPainterPath::ElementType type, const Cubic &s) {
        if (type == QPainterPath::MoveToElement) {
            result.moveTo(s[0]);
            return true;
        }
        const double d = segmentLength(type, s, maximumError);
        // Equality takes the segment whole, so a cut is made only when the limit falls before the
        // segment's end. A limit past the path's length returns the whole path.
        if (running + d <= limit) {
            appendSegment(result, type, s);
            running += d;
            return true;
        }
        appendSegment(result, type, cutAt(type, s, limit - running, d, maximumError).first);
        return false;
    });
    return result;
}

QPainterPath trimmedFromLength(const QPainterPath &path, double limit, double maximumError)
{
    QPainterPath result;
    double running = 0;
    walk(path, [&](QPainterPath::ElementType type, const Cubic &s) {
        if (type == QPainterPath::MoveToElement) {
            result.moveTo(s[0]);
            return true;
        }
        const double d = segmentLength(type, s, maximumError);
        if (running > limit) {
            appendSegment(result, type, s);
            running += d;
            return true;
        }
        const double previous = running;
        running += d;
        // With two joined lines of 10 and a limit of 10, the first ends at the limit and is
        // skipped; the second is then cut at 0 and so kept whole.
        if (limit < running) {
            const Cubic right = cutAt(type, s, limit - previous, d, maximumError).second;
            result.moveTo(right[0]);
            appendSegment(result, type, right);
        }
        return true;
    });
    return result;
}

QPointF firstPoint(const QPainterPath &path)
{
    if (path.elementCount() == 0 || !path.elementAt(0).isMoveTo())
        return QPointF();
    return path.elementAt(0);
}

QPointF lastPoint(const QPainterPath &path)
{
    return firstPoint(reversed(path));
}

bool subpathContainingElementIsClosed(const QPainterPath &path, int index)
{
    const int count = path.elementCount();
    if (index < 0 || index >= count)
        return false;
    // Qt closes a subpath with a line back to its move; find the move that
    // starts the subpath holding the element.
    int start = index;
    while (start > 0 && !path.elementAt(start).isMoveTo())
        --start;
    for (int i = start; i < count;) {
        int end = i + 1;
        while (end < count && !path.elementAt(end).isMoveTo())
            ++end;
        // A move and a single line back to it do not count as closed: at least three elements are
        // needed. QPointF compares with a tolerance, so a tiny rounding gap does not matter.
        if (end - i > 2 && QPointF(path.elementAt(end - 1)) == QPointF(path.elementAt(i)))
            return true;
        i = end;
    }
    return false;
}

bool isPathClosed(const QPainterPath &path)
{
    return subpathContainingElementIsClosed(path, 0);
}

void appendRemovingInitialMove(QPainterPath &path, const QPainterPath &other)
{
    for (int i = 0; i < other.elementCount(); ++i) {
        const QPainterPath::Element element = other.elementAt(i);
        // Without its move, the first segment starts from the path's current point, which joins
        // the two. In arrowHeadForStart() that point and the skipped one are both the tip.
        if (i == 0 && element.isMoveTo())
            continue;
        switch (element.type) {
        case QPainterPath::MoveToElement:
            path.moveTo(element);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(element);
            break;
        case QPainterPath::CurveToElement:
            path.cubicTo(element, other.elementAt(i + 1), other.elementAt(i + 2));
            i += 2;
            break;
        default:
            break;
        }
    }
}

QPainterPath arrowHeadForStart(const QPainterPath &path, double length, double angle, double shift)
{
    const QPainterPath piece = trimmedToLength(path, length);
    const QPointF tip = firstPoint(path);
    auto turned = [&tip](double degrees) {
        QTransform transform;
        // QTransform applies the last call first: the tip goes to the origin, the piece is turned,
        // and the tip goes back.
        transform.translate(tip.x(), tip.y());
        transform.rotate(degrees);
        transform.translate(-tip.x(), -tip.y());
        return transform;
    };
    // One barb runs from its end to the tip and the other from the tip outwards, making a single
    // stroke. For a path from (0, 0) along x, length 10 and angle 30, it goes (8.66, -5), (0, 0),
    // (8.66, 5).
    QPainterPath head = turned(-angle).map(piece).toReversed();
    appendRemovingInitialMove(head, turned(angle).map(piece));
    if (shift == 0)
        return head;
    // A shift of 0 has left the head open, and 1 closes it straight from barb to barb. Other
    // values pass through a point on the path first: 0.5 with length 10 puts it 5 from the tip.
    if (shift != 1)
        head.lineTo(lastPoint(trimmedToLength(path, length * shift)));
    head.closeSubpath();
    return head;
}

QPainterPath arrowHeadForEnd(const QPainterPath &path, double length, double angle, double shift)
{
    return arrowHeadForStart(reversed(path), length, angle, shift);
}

QPointF entryIntoShape(const QPainterPath &shape, QPointF from, QPointF to)
{
    // Steps of half a unit find the first point inside; halving the last
    // step then closes in on the edge.
    const double distance = QLineF(from, to).length();
    if (!std::isfinite(distance) || shape.isEmpty())
        return to;
    // A distance of 10 gives 20 steps. The minimum of 1 still tests the target itself when both
    // points coincide.
    const int steps = std::max(1, int(std::ceil(distance * 2)));
    double outside = 0;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        if (!shape.contains(from + (to - from) * t)) {
            outside = t;
            continue;
        }
        double inside = t;
        // inside always stands for a point tested to be in the shape, so the result is one too. A
        // half-unit step takes six halvings, as 0.5 / 64 is the first gap below 0.01.
        while ((inside - outside) * distance > 0.01) {
            const double middle = (inside + outside) / 2;
            (shape.contains(from + (to - from) * middle) ? inside : outside) = middle;
        }
        return from + (to - from) * inside;
    }
    return to;
}

} // namespace KPBezierUtils
