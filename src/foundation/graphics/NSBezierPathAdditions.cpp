/*
 * Builds rounded outlines, measures paths, tests whether a point lies on a stroke, and fills paths
 * with gradients, blurs, lines and hatches. Measuring and hit testing first turn the QPainterPath
 * into a simpler element list with explicit closes; measuring then flattens that list into
 * polylines, while the hit test works on the curves themselves by finding the roots of a
 * polynomial. The fills draw straight onto the painter they are given, and those that clip it save
 * and restore its state. No data is kept between calls.
 */
#include "foundation/graphics/NSBezierPathAdditions.h"

#include "foundation/graphics/Hatch.h"

#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
namespace bezierpath {

    enum class Kind { Move, Line, Curve, Close };

    // p is the point where the element ends; for a Close that is the start of the subpath. The
    // control points c1 and c2 mean something for a Curve only.
    struct Element
    {
        Kind kind;
        QPointF c1, c2, p;
    };

    // Qt closes a subpath with a line back to its start; such a subpath is
    // taken as closed, so it has joins there and no caps.
    QList<Element> elementsOf(const QPainterPath &path)
    {
        QList<Element> elements;
        qsizetype subpathStart = -1;
        // A closing line is turned into the Close itself: move A, line B, line C, line A becomes
        // move, line, line, close. After a curve that ends at the start, a Close is added instead,
        // as the curve must stay. A subpath of fewer than three elements, the move included, is
        // left open.
        const auto closeIfBack = [&] {
            if (subpathStart < 0 || elements.size() - subpathStart < 3)
                return;
            Element &last = elements.last();
            if (last.p != elements[subpathStart].p)
                return;
            if (last.kind == Kind::Line)
                last.kind = Kind::Close;
            else
                elements.append({ Kind::Close, {}, {}, elements[subpathStart].p });
        };
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                closeIfBack();
                subpathStart = elements.size();
                elements.append({ Kind::Move, {}, {}, e });
                break;
            case QPainterPath::LineToElement:
                elements.append({ Kind::Line, {}, {}, e });
                break;
            case QPainterPath::CurveToElement:
                // Qt stores a cubic as three elements: the first control point, the second and the
                // end. The index skips the two data elements taken here.
                if (i + 2 < path.elementCount()) {
                    elements.append(
                        { Kind::Curve, e, path.elementAt(i + 1), path.elementAt(i + 2) });
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        // The last subpath has no move after it to trigger the check.
        closeIfBack();
        return elements;
    }

    double dot(QPointF a, QPointF b)
    {
        return a.x() * b.x() + a.y() * b.y();
    }
    double squaredLength(QPointF a)
    {
        return dot(a, a);
    }

    // Evaluates a polynomial of degree 5 whose coefficients run from the highest power, p[0], down
    // to the constant, p[5].
    double horner(const double p[6], double x)
    {
        double value = 0;
        for (int i = 0; i < 6; ++i)
            value = value * x + p[i];
        return value;
    }

    QPointF cubicPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
    {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }

    // The distance from the point to the curve can be least only at an end or where the line to
    // the point is square to the tangent. The second condition is a polynomial of degree 5 in t,
    // and its roots in 0 to 1 are tried here. The ends are not tested as such;
    // strokeContainsPoint() covers them with its joins and caps.
    bool curveNear(QPointF p0, QPointF p1, QPointF p2, QPointF p3, QPointF point, double r)
    {
        // These are the power-basis coefficients: B(t) − point = a·t³ + b·t² + c·t + d.
        const QPointF a = -p0 + 3 * p1 - 3 * p2 + p3;
        const QPointF b = 3 * p0 - 6 * p1 + 3 * p2;
        const QPointF c = -3 * p0 + 3 * p1;
        const QPointF d = p0 - point;
        // (B(t) − p)·B′(t), highest power first.
        const double poly[6] = { 3 * dot(a, a), 5 * dot(a, b), 4 * dot(a, c) + 2 * dot(b, b),
            3 * dot(b, c) + 3 * dot(a, d), dot(c, c) + 2 * dot(b, d), dot(c, d) };
        double roots[6];
        const int found = RoundedPolygons::solve_r(poly, roots, 1, 0, 1);
        for (int i = 0; i < found; ++i) {
            if (squaredLength(cubicPoint(p0, p1, p2, p3, roots[i]) - point) <= r * r)
                return true;
        }
        return false;
    }

    bool inCircle(QPointF centre, QPointF point, double r)
    {
        return r * r >= squaredLength(centre - point);
    }

    bool finite(QPointF p)
    {
        return std::isfinite(p.x()) && std::isfinite(p.y());
    }

    constexpr int deepestSubdivision = 16;

    // Halves the curve until both control points lie within the flatness of the chord, then
    // appends the end point only. The caller must have put p0 in the line already. The depth limit
    // keeps one curve to at most 2^16 = 65536 pieces.
    void flattenCubic(
        QPolygonF &line, QPointF p0, QPointF p1, QPointF p2, QPointF p3, double flatness, int depth)
    {
        const QLineF chord(p0, p3);
        const double length = chord.length();
        const auto offChord = [&](QPointF p) {
            // With both ends in one place the chord has no direction, so the distance to that
            // place is used and a loop is still subdivided.
            if (length == 0)
                return QLineF(p0, p).length();
            return std::fabs(
                       (p3.x() - p0.x()) * (p0.y() - p.y()) - (p0.x() - p.x()) * (p3.y() - p0.y()))
                / length;
        };
        if (depth >= deepestSubdivision || std::max(offChord(p1), offChord(p2)) <= flatness) {
            line << p3;
            return;
        }
        // De Casteljau's construction splits the curve at t = 1/2. The left half goes first, so
        // that the points are appended in path order.
        const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
        const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
        const QPointF mid = (p012 + p123) / 2;
        flattenCubic(line, p0, p01, p012, mid, flatness, depth + 1);
        flattenCubic(line, mid, p123, p23, p3, flatness, depth + 1);
    }

    // The part of the plane between the lines through the two points square
    // to the line joining them.
    QPainterPath band(QPointF start, QPointF end, const QRectF &bounds)
    {
        const QLineF axis(start, end);
        // The strip has to stick out of the shape on both sides of the axis: bounds of 30 × 40 and
        // an axis of 10 give a reach of 50 + 10 + 1 = 61.
        const double reach = std::hypot(bounds.width(), bounds.height()) + axis.length() + 1;
        QPointF normal(-(end.y() - start.y()), end.x() - start.x());
        normal /= std::max(axis.length(), 1e-12);
        QPainterPath strip;
        strip.addPolygon(QPolygonF({ start + normal * reach, end + normal * reach,
            end - normal * reach, start - normal * reach }));
        strip.closeSubpath();
        return strip;
    }

    // Averages alpha over 2 × radius + 1 pixels, along the rows first and then down the columns,
    // which together make a square box. Pixels outside the image count as 0. The image must have
    // 32-bit pixels, as they are accessed as QRgb.
    void boxBlurAlpha(QImage &image, int radius)
    {
        if (radius <= 0)
            return;
        const int w = image.width(), h = image.height();
        QList<int> line(std::max(w, h));
        for (int pass = 0; pass < 2; ++pass) {
            const bool horizontal = pass == 0;
            const int outer = horizontal ? h : w, inner = horizontal ? w : h;
            for (int o = 0; o < outer; ++o) {
                const auto at = [&](int i) -> QRgb * {
                    return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(o)) + i
                                      : reinterpret_cast<QRgb *>(image.scanLine(i)) + o;
                };
                // The averages need the old values, so the row or column is copied before it is
                // overwritten.
                for (int i = 0; i < inner; ++i)
                    line[i] = qAlpha(*at(i));
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < inner) ? line[i] : 0;
                for (int i = 0; i < inner; ++i) {
                    const QRgb c = *at(i);
                    *at(i) = qRgba(qRed(c), qGreen(c), qBlue(c), sum / (2 * radius + 1));
                    // The sum slides along by dropping one pixel and taking in the next, so the
                    // cost does not grow with the radius. With radius 1, alphas 0, 0, 255, 0, 0
                    // become 0, 85, 85, 85, 0.
                    const int leaving = i - radius, entering = i + radius + 1;
                    sum -= (leaving >= 0) ? line[leaving] : 0;
                    sum += (entering < inner) ? line[entering] : 0;
                }
            }
        }
    }

    void fillLines(QPainter &painter, const QPainterPath &path, float step, const QColor &line,
        const QColor &background, bool horizontal)
    {
        painter.save();
        painter.fillPath(path, background);
        painter.setClipPath(path, Qt::IntersectClip);
        const QRectF bounds = path.boundingRect();
        QPainterPath lines;
        // A step that does not advance would never end.
        if (step > 0) {
            // The first line lies one step inside the edge and none is drawn on the far edge: from
            // 0 to 10 with step 3 the lines are at 3, 6 and 9.
            if (horizontal) {
                for (float y = float(bounds.top()) + step; y < bounds.bottom(); y += step) {
                    lines.moveTo(float(bounds.left()), y);
                    lines.lineTo(float(bounds.right()), y);
                }
            } else {
                for (float x = float(bounds.left()) + step; x < bounds.right(); x += step) {
                    lines.moveTo(x, float(bounds.top()));
                    lines.lineTo(x, float(bounds.bottom()));
                }
            }
        }
        painter.strokePath(lines, QPen(line, 1));
        painter.restore();
    }

} // namespace bezierpath
} // namespace

// Rounded shapes ----------------------------------------------------------------------

void RoundedPolygons::appendArcFromPointToPoint(
    QPainterPath &path, QPointF corner, QPointF next, double radius)
{
    // The arc touches both the line from the current position to the corner and the line from the
    // corner to next. The path then ends at the second touching point, short of next. Without a
    // radius or with a side of no length, the corner stays sharp.
    const QPointF from = path.currentPosition();
    const QLineF in(corner, from), out(corner, next);
    if (radius <= 0 || in.length() == 0 || out.length() == 0) {
        path.lineTo(corner);
        return;
    }
    // Rounding can push the quotient just past 1 or −1, where acos() would give NaN.
    const double cosine = std::clamp(
        bezierpath::dot(from - corner, next - corner) / (in.length() * out.length()), -1.0, 1.0);
    const double half = std::acos(cosine) / 2;
    // Lines that run on or turn straight back have no arc between them.
    if (std::sin(half) < 1e-9 || std::cos(half) < 1e-9) {
        path.lineTo(corner);
        return;
    }
    const QPointF u = (from - corner) / in.length();
    const QPointF v = (next - corner) / out.length();
    // The half angle between the sides gives both distances: for a right angle and radius 10, the
    // arc starts 10 / tan 45° = 10 from the corner, and its centre is 10 / sin 45° ≈ 14.14 away on
    // the bisector.
    const double reach = radius / std::tan(half);
    const QPointF start = corner + u * reach;
    const QPointF end = corner + v * reach;
    // The sum cannot be zero here, because sides pointing in opposite directions have already
    // returned above.
    QPointF bisector = u + v;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector * (radius / std::sin(half));
    path.lineTo(start);
    const QRectF circle(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // arcTo() counts angles counter-clockwise while y grows downwards, hence the negated y
    // differences.
    const double startAngle
        = qRadiansToDegrees(std::atan2(-(start.y() - centre.y()), start.x() - centre.x()));
    const double endAngle
        = qRadiansToDegrees(std::atan2(-(end.y() - centre.y()), end.x() - centre.x()));
    // Brings the sweep to the shorter way round: from 170° to −170° the difference is −340°, which
    // becomes 20°.
    double sweep = endAngle - startAngle;
    while (sweep > 180)
        sweep -= 360;
    while (sweep <= -180)
        sweep += 360;
    path.arcTo(circle, startAngle, sweep);
}

QPainterPath RoundedPolygons::bezierPathWithRoundedRect(const QRectF &rect, float cornerRadius)
{
    QPainterPath path;
    appendBezierPathWithRoundedRect(path, rect, cornerRadius);
    return path;
}

void RoundedPolygons::appendBezierPathWithRoundedRect(
    QPainterPath &path, const QRectF &rect, float cornerRadius)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (cornerRadius <= 0) {
        path.addRect(rect);
        return;
    }
    // Arcs larger than half the shorter side would overlap: a 100 × 20 rectangle with radius 15
    // gets 10.
    const double r = std::min<double>(cornerRadius, std::min(rect.width(), rect.height()) / 2);
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Starting in the middle of a side leaves the first arc at least its radius of straight line
    // to begin from. closeSubpath() later draws the rest of that side.
    path.moveTo(x + w / 2, y + h);
    appendArcFromPointToPoint(path, QPointF(x, y + h), QPointF(x, y), r);
    appendArcFromPointToPoint(path, QPointF(x, y), QPointF(x + w, y), r);
    appendArcFromPointToPoint(path, QPointF(x + w, y), QPointF(x + w, y + h), r);
    appendArcFromPointToPoint(path, QPointF(x + w, y + h), QPointF(x, y + h), r);
    path.closeSubpath();
}

QPainterPath RoundedPolygons::bezierPathWithRoundedPolygonPoints(
    const QList<QPointF> &points, float cornerRadius)
{
    QPainterPath path;
    appendBezierPathWithRoundedPolygonPoints(path, points, cornerRadius);
    return path;
}

void RoundedPolygons::appendBezierPathWithRoundedPolygonPoints(
    QPainterPath &path, const QList<QPointF> &points, float cornerRadius)
{
    if (points.isEmpty())
        return;
    const qsizetype n = points.size();
    // The outline starts halfway along the side from the last point to the first, so that both of
    // those corners can be rounded like the others.
    const QPointF start(float((points.first().x() + points.last().x()) / 2),
        float((points.first().y() + points.last().y()) / 2));
    path.moveTo(start);
    const auto half = [](QPointF a, QPointF b) { return float(QLineF(a, b).length()) / 2; };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // The radius is limited by half of what is left of the incoming side and half of the
        // outgoing side, then rounded up to a whole number: a radius of 5 with halves of 3.2 and 8
        // gives 4.
        const float r = std::ceil(std::min({ cornerRadius, half(path.currentPosition(), points[i]),
            half(points[i], points[i + 1]) }));
        appendArcFromPointToPoint(path, points[i], points[i + 1], r);
    }
    const float r = std::ceil(std::min({ cornerRadius, half(path.currentPosition(), points.last()),
        half(points.last(), points.first()) }));
    // The last corner heads for the starting point rather than the first corner, because the
    // outline closes there.
    appendArcFromPointToPoint(path, points.last(), start, r);
    path.closeSubpath();
}

// Stroke hit test ---------------------------------------------------------------------

bool RoundedPolygons::point_is_in_stroked_line(
    QPointF start, QPointF end, QPointF point, double lineWidth)
{
    const QPointF d = end - start;
    const double lengthSquared = bezierpath::squaredLength(d);
    if (lengthSquared == 0)
        return false;
    // t is the place of the point's projection along the line, 0 at the start and 1 at the end.
    // Anything beyond is rejected, which makes the ends flat: on a line from (0, 0) to (10, 0) of
    // width 4, (5, 2) is a hit and (11, 0), with t = 1.1, is not.
    const double t = bezierpath::dot(point - start, d) / lengthSquared;
    if (t < 0 || t > 1)
        return false;
    return lineWidth / 2 >= std::sqrt(bezierpath::squaredLength(point - (start + t * d)));
}

bool RoundedPolygons::point_is_in_line_cap(
    Qt::PenCapStyle cap, QPointF end, QPointF neighbour, QPointF point, float lineWidth)
{
    switch (cap) {
    case Qt::RoundCap:
        return (lineWidth / 2) * (lineWidth / 2) >= float(bezierpath::squaredLength(end - point));
    case Qt::SquareCap: {
        const QPointF d = end - neighbour;
        const double length = std::sqrt(bezierpath::squaredLength(d));
        if (length == 0)
            return false;
        // A square cap is tested as the same line made longer by half its width. A flat cap adds
        // nothing and falls to the default.
        return point_is_in_stroked_line(
            neighbour, end + d / length * (lineWidth / 2), point, lineWidth);
    }
    default:
        return false;
    }
}

// By the Budan–Fourier theorem, the drop in this count from a to b is the number of roots between
// them, or more than that by an even number. For x² − 3x + 2 the signs at 0 are +, −, + with 2
// changes, and at 3 they are all + with none, which matches the roots 1 and 2.
int RoundedPolygons::sign_changes_right_of(const double p[6], double x)
{
    // The Taylor coefficients of p at x, by repeated synthetic division.
    std::array<double, 6> q { p[0], p[1], p[2], p[3], p[4], p[5] };
    std::array<double, 6> taylor {};
    for (int k = 0; k < 6; ++k) {
        for (int i = 1; i < 6 - k; ++i)
            q[i] += q[i - 1] * x;
        taylor[5 - k] = q[5 - k];
    }
    // Highest first: taylor[0] is p⁽⁵⁾/5! ... taylor[5] is p.
    const std::array<double, 6> &sequence = taylor;
    int changes = 0;
    int reference = 0;
    for (int i = 1; i < 6; ++i) {
        // Zero coefficients have no sign and are passed over, so the next one that is not zero is
        // compared with the last one before them.
        if (sequence[reference] == 0) {
            reference = i;
            continue;
        }
        if (sequence[reference] * sequence[i] < 0) {
            ++changes;
            reference = i;
        }
    }
    return changes;
}

// Writes the roots between a and b to out in rising order and returns their number. Equal sign
// counts at both ends rule out a root; otherwise the interval is halved, the left half by
// recursion and the right half by the loop. An interval from 0 to 1 is narrow enough after 27
// halvings, as 2^−27 is below 1e-8. With degree 5 there are at most five sign changes to share
// out, so out needs room for five roots.
int RoundedPolygons::solve_r(const double p[6], double *out, int depth, double a, double b)
{
    if (sign_changes_right_of(p, a) == sign_changes_right_of(p, b))
        return 0;
    int count = 0;
    for (;;) {
        const double m = (a + b) / 2;
        if (b - a < 1e-8 || depth >= 40) {
            // The sign count may promise roots that are not there, so a narrow interval yields one
            // only if the polynomial is zero at an end or changes sign across it.
            const double pa = bezierpath::horner(p, a), pb = bezierpath::horner(p, b);
            double root = m;
            if (pa == 0)
                root = a;
            else if (pb == 0)
                root = b;
            else if (pa * pb > 0)
                return count;
            out[count] = root;
            return count + 1;
        }
        ++depth;
        count += solve_r(p, out + count, depth, a, m);
        if (sign_changes_right_of(p, m) == sign_changes_right_of(p, b))
            return count;
        a = m;
    }
}

// Walks the subpaths and tests each piece, the joins between pieces and, on open subpaths, the two
// caps. Joins are tested as circles of half the line width, whatever join a pen may use.
bool RoundedPolygons::strokeContainsPoint(
    const QPainterPath &path, QPointF point, float lineWidth, Qt::PenCapStyle cap)
{
    using bezierpath::Kind;
    const QList<bezierpath::Element> elements = bezierpath::elementsOf(path);
    if (elements.size() < 2 || elements.first().kind != Kind::Move)
        return false;
    const double r = lineWidth / 2;
    // S is the start of the subpath and T the end of its first piece; C is the current point and Q
    // the one before it. S with T and C with Q give the two caps their directions.
    QPointF S = elements.first().p, C = S, T, Q;
    // Counts the points of the current subpath: 1 after a move, so there is no join yet, and 0
    // after a close, when only another move may follow.
    int n = 1;
    const auto capsHit = [&] {
        return point_is_in_line_cap(cap, C, Q, point, lineWidth)
            || point_is_in_line_cap(cap, S, T, point, lineWidth);
    };
    for (qsizetype i = 1; i < elements.size(); ++i) {
        const bezierpath::Element &e = elements[i];
        switch (e.kind) {
        case Kind::Move:
            if (n > 1 && capsHit())
                return true;
            S = C = e.p;
            n = 1;
            continue;
        case Kind::Line:
            if (n == 0)
                return false;
            if (point_is_in_stroked_line(C, e.p, point, lineWidth))
                return true;
            break;
        case Kind::Curve:
            if (n == 0)
                return false;
            if (bezierpath::curveNear(C, e.c1, e.c2, e.p, point, r))
                return true;
            break;
        case Kind::Close:
            if (n == 0)
                return false;
            // A closed subpath has joins at both ends of its closing line and no caps; setting n
            // to 0 keeps capsHit() from running for it.
            if (n > 1 && (bezierpath::inCircle(C, point, r) || bezierpath::inCircle(S, point, r)))
                return true;
            if (point_is_in_stroked_line(C, S, point, lineWidth))
                return true;
            n = 0;
            continue;
        }
        if (n > 1 && bezierpath::inCircle(C, point, r))
            return true;
        // Done after the tests, which still need the old C as the start of this piece.
        Q = C;
        C = e.p;
        if (n == 1)
            T = e.p;
        ++n;
    }
    return n > 1 && capsHit();
}

// Lengths -------------------------------------------------------------------------------

double Geometry::bezierCurveLengthFromStartPoint(QPointF start, QPointF end, QPointF control)
{
    // Adds up 50 chords of a quadratic curve, at t = 0.02, 0.04 and so on to 1. Chords cut
    // corners, so the result is at most the true length, apart from rounding.
    double length = 0;
    QPointF previous = start;
    for (int step = 1; step <= 50; ++step) {
        const double t = step * 0.02;
        const QPointF sample = (1 - t) * (1 - t) * start + 2 * t * (1 - t) * control + t * t * end;
        length += float(QLineF(previous, sample).length());
        previous = sample;
    }
    return length;
}

// Gives one polyline per subpath; a closed one ends at its starting point again, and a lone move
// gives a single point. One coordinate that is not finite empties the whole result, since the
// flatness test cannot work with NaN.
QList<QPolygonF> Geometry::flattened(const QPainterPath &path, double flatness)
{
    QList<QPolygonF> lines;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (!bezierpath::finite(path.elementAt(i)))
            return {};
    }
    for (const bezierpath::Element &e : bezierpath::elementsOf(path)) {
        switch (e.kind) {
        case bezierpath::Kind::Move:
            lines.append(QPolygonF({ e.p }));
            break;
        case bezierpath::Kind::Line:
        case bezierpath::Kind::Close:
            if (!lines.isEmpty())
                lines.last() << e.p;
            break;
        case bezierpath::Kind::Curve:
            if (!lines.isEmpty())
                bezierpath::flattenCubic(
                    lines.last(), lines.last().last(), e.c1, e.c2, e.p, flatness, 0);
            break;
        }
    }
    return lines;
}

double Geometry::length(const QPainterPath &path)
{
    double total = 0;
    for (const QPolygonF &line : flattened(path)) {
        for (qsizetype i = 1; i < line.size(); ++i)
            total += QLineF(line[i - 1], line[i]).length();
    }
    return total;
}

// Walks the polylines as if joined end to end, without counting the gaps between subpaths. On two
// segments of 10 each, a distance of 15 passes the first and lands halfway along the second. A
// distance beyond the total gives the end of the last polyline, and an empty path gives (0, 0).
QPointF Geometry::pointAtLength(const QPainterPath &path, double distance)
{
    QPointF last;
    double walked = 0;
    for (const QPolygonF &line : flattened(path)) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QLineF segment(line[i - 1], line[i]);
            if (walked + segment.length() >= distance && segment.length() > 0)
                return segment.pointAt((distance - walked) / segment.length());
            walked += segment.length();
        }
        if (!line.isEmpty())
            last = line.last();
    }
    return last;
}

QPointF Geometry::middlePoint(const QPainterPath &path)
{
    // Half the length is rounded down to a whole unit: a path of 15 is cut at 7, and one shorter
    // than 2 gives its starting point.
    return pointAtLength(path, std::floor(length(path) / 2));
}

// Gradients -------------------------------------------------------------------------

QLineF FillGradient::gradientLineForAngle(const QPainterPath &path, float angle)
{
    const QRectF b = path.boundingRect();
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    const float tolerance = std::asin(0.5f / float(std::max(w, h)));
    // Takes off whole turns and keeps the sign: 450 becomes 90, while −45 stays −45.
    const float reduced = angle - 360 * std::trunc(angle / 360);
    if (std::fabs(reduced - 0) < tolerance)
        return { x, y, x + w, y };
    if (std::fabs(reduced - 90) < tolerance)
        return { x, y, x, y + h };
    if (std::fabs(reduced - 180) < tolerance)
        return { x + w, y, x, y };
    if (std::fabs(reduced - 270) < tolerance)
        return { x, y + h, x, y };
    // For a slanted angle the path is turned back until the gradient runs along x; the top edge of
    // its bounds there, turned forward again, is the gradient line. It spans the whole path: at
    // 45° a 10 × 10 square gets a line about 14.14 long.
    const QTransform rotation = QTransform().rotate(-reduced);
    const QRectF turned = rotation.map(path).boundingRect();
    const QTransform back = rotation.inverted();
    return { back.map(turned.topLeft()), back.map(QPointF(turned.right(), turned.top())) };
}

void FillGradient::fillGradientFromTo(
    QPainter &painter, const QPainterPath &path, const QColor &from, const QColor &to, float angle)
{
    const QLineF line = gradientLineForAngle(path, angle);
    fillGradientFromPointToPoint(painter, path, line.p1(), line.p2(), from, to);
}

void FillGradient::fillGradientFromPointToPoint(QPainter &painter, const QPainterPath &path,
    QPointF start, QPointF end, const QColor &startColor, const QColor &endColor)
{
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, startColor.toRgb());
    gradient.setColorAt(1, endColor.toRgb());
    // The clips only narrow the one the painter already has, and restore() brings that one back.
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    // The gradient paints between its ends only, not beyond them.
    if (start != end)
        painter.setClipPath(bezierpath::band(start, end, path.boundingRect()), Qt::IntersectClip);
    painter.fillPath(path, gradient);
    painter.restore();
}

// Blur and line fills -----------------------------------------------------------------

void NSBezierPathEx::drawBlurWithColor(
    QPainter &painter, const QPainterPath &path, const QColor &color, double radius)
{
    const QTransform device = painter.deviceTransform();
    // The length of the transformed x unit is the zoom, even when the painter is rotated. The
    // shadow is drawn at device resolution so that it is not enlarged afterwards.
    const double scale = std::hypot(device.m11(), device.m12());
    const QRectF area = path.boundingRect().adjusted(-radius, -radius, radius, radius);
    if (area.isEmpty() || !std::isfinite(scale) || scale <= 0)
        return;
    const QSize pixels((area.size() * scale).toSize() + QSize(1, 1));
    // Bounds the memory used: a shadow wider or higher than 16384 pixels is not drawn at all.
    if (pixels.width() > 16384 || pixels.height() > 16384)
        return;
    QImage shadow(pixels, QImage::Format_ARGB32);
    shadow.fill(Qt::transparent);
    {
        // The inner block ends this painter before the blur accesses the pixels directly.
        QPainter shape(&shadow);
        shape.setRenderHint(QPainter::Antialiasing, true);
        // The last call acts on points first: they are moved by the area's corner and then scaled,
        // so with the corner at x = 10 and scale 2, x = 13 lands on pixel 6.
        shape.scale(scale, scale);
        shape.translate(-area.topLeft());
        shape.fillPath(path, color);
    }
    // Three box blurs come close to a Gaussian of the radius.
    const int box = std::max(1, int(std::lround(radius * scale / 3)));
    for (int pass = 0; pass < 3; ++pass)
        bezierpath::boxBlurAlpha(shadow, box);
    painter.drawImage(area, shadow);
}

void NSBezierPathEx::fillHorizontalLinePatternStep(QPainter &painter, const QPainterPath &path,
    float step, const QColor &line, const QColor &background)
{
    bezierpath::fillLines(painter, path, step, line, background, true);
}

void NSBezierPathEx::fillVerticalLinePatternStep(QPainter &painter, const QPainterPath &path,
    float step, const QColor &line, const QColor &background)
{
    bezierpath::fillLines(painter, path, step, line, background, false);
}

// Fills by style -------------------------------------------------------------------

void KPFill::fillType(QPainter &painter, const QPainterPath &path, qint64 type, qint64 mode,
    const QColor &color1, const QColor &color2)
{
    // Type 1 is a gradient, type 2 a hatch with color1 in front, and every other type a plain fill
    // with color1.
    if (type == 1) {
        // At 270 the gradient runs from the edge with the largest y to the smallest; modes other
        // than 1 to 3 run along x.
        const float angle = mode == 1 ? 270 : mode == 2 ? 315 : mode == 3 ? 225 : 0;
        FillGradient::fillGradientFromTo(painter, path, color1, color2, angle);
        return;
    }
    if (type == 2) {
        const QBrush brush = hatchBrush(mode, color1, color2, Hatch::deviceScaleOf(painter));
        if (brush.style() != Qt::NoBrush)
            painter.fillPath(path, Hatch::uprightFor(painter, brush));
        return;
    }
    painter.fillPath(path, color1);
}

QBrush KPFill::hatchBrush(
    qint64 mode, const QColor &color1, const QColor &color2, qreal deviceScale)
{
    // No pattern has these numbers. The default brush has the style NoBrush, by which fillType()
    // knows to paint nothing.
    if (mode >= 53 && mode <= 100)
        return {};
    return mode >= 101 ? Hatch::colorWithCustomHatch(qint32(mode), color1, color2, deviceScale)
                       : Hatch::colorWithHatch(qint32(mode), color1, color2, deviceScale);
}

void KPLineStyle::applyDashStyle(QPen &pen, qint64 style)
{
    if (style < 1 || style > 4)
        return;
    // Round and square caps lengthen each dash by one pen width and shorten the gap by as much.
    // With k = 2 a gap of 2 therefore still shows as 1, the same as with flat caps. The cap style
    // must be set on the pen before this call.
    const double k = pen.capStyle() == Qt::FlatCap ? 1 : 2;
    // Qt measures dashes in pen widths.
    const double dash = 4, gap = k, dot = 1 / k;
    QList<qreal> pattern;
    // Each pattern has an even number of entries, dashes and gaps in turn, as Qt requires.
    switch (style) {
    case 1:
        pattern = { dash, gap };
        break;
    case 2:
        pattern = { dot, gap };
        break;
    case 3:
        pattern = { dash, gap, dot, gap };
        break;
    default:
        pattern = { dash, gap, dot, gap, dot, gap };
        break;
    }
    pen.setDashPattern(pattern);
    pen.setDashOffset(0);
}
