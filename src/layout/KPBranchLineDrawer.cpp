/*
 * Turns a branch style, two end points and a layout type into a painted connector. drawBranchLine
 * first lets lineTypeFor settle the line type, then either fills the outline from standardShape or
 * strokes the path from linePath and adds an arrow head at its end. Nothing is kept between calls,
 * and the painter's state is saved and restored around the drawing. The layout type decides on
 * which side of the child a line arrives, so the same numbers recur in nearly all the helpers.
 */
#include "layout/KPBranchLineDrawer.h"

#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPBezierUtils.h"
#include "layout/KPBranchAppearance.h"

#include <QPainter>
#include <cmath>

namespace branchlinedrawer_cpp {

// The stub a sloping line ends with at the child.
constexpr double knee = 10;

// Puts the knee on the side the line arrives from: for a child at (100, 50), type 2 gives (90,
// 50), type 3 gives (110, 50) and type 4 gives (100, 60). Other types return the child's point
// itself, which callers must expect.
QPointF kneePoint(QPointF to, int layoutType)
{
    switch (layoutType) {
    case 2:
        return QPointF(to.x() - knee, to.y());
    case 3:
        return QPointF(to.x() + knee, to.y());
    case 4:
        return QPointF(to.x(), to.y() + knee);
    default:
        return to;
    }
}

// A point at (2, 80) passes and one at (5, 80) does not, wherever the line starts. Lines that pass
// are drawn straight instead of curved.
bool nearlyAxisPoint(QPointF to)
{
    // The end point's own coordinates, as the curve has always tested them.
    return std::abs(to.x()) < 3 || std::abs(to.y()) < 3;
}

QPen linePen(const KPBranchAppearance &style)
{
    QPen pen(style.branchLineColor(), style.branchLineWidth());
    pen.setCapStyle(Qt::RoundCap);
    KPLineStyle::applyDashStyle(pen, style.branchLineDash());
    return pen;
}

// Thin lines drawn without antialiasing while the caller manages it.
class AntialiasingOff
{
public:
    // The old hint is read before it is switched off, so the destructor can put it back. The
    // object has to be a named local: a temporary would restore the hint before the stroke is
    // drawn.
    AntialiasingOff(QPainter &painter, bool active)
        : _painter(painter)
        , _active(active)
        , _was(painter.testRenderHint(QPainter::Antialiasing))
    {
        if (_active)
            _painter.setRenderHint(QPainter::Antialiasing, false);
    }
    ~AntialiasingOff()
    {
        if (_active)
            _painter.setRenderHint(QPainter::Antialiasing, _was);
    }
    AntialiasingOff(const AntialiasingOff &) = delete;
    AntialiasingOff &operator=(const AntialiasingOff &) = delete;

private:
    QPainter &_painter;
    bool _active;
    bool _was;
};

// The round line up to the end of its corner; a straight stretch to the
// child follows.
QPainterPath roundCorner(QPointF from, QPointF to, const KPBranchAppearance &style, int layoutType)
{
    QPainterPath path(from);
    // Type 4 leaves the parent sideways and arrives vertically; the others leave vertically and
    // arrive sideways.
    const QPointF corner = layoutType == 4 ? QPointF(to.x(), from.y()) : QPointF(from.x(), to.y());
    double radius = std::min(std::abs(from.x() - to.x()), std::abs(from.y() - to.y()));
    const double maxRadius = style.branchLineMaxRadius();
    // A maximum of 0 means no limit. From (0, 0) to (40, 100) the radius is 20 with a maximum of
    // 20, and 40 with a maximum of 0.
    if (maxRadius != 0)
        radius = std::min(radius, maxRadius);
    // When the two points share an x or a y the radius is 0 and there is no corner to round.
    if (radius > 0)
        RoundedPolygons::appendArcFromPointToPoint(path, corner, to, radius);
    else
        path.lineTo(corner);
    return path;
}

} // namespace branchlinedrawer_cpp

using namespace branchlinedrawer_cpp;

// For a plain line, layout types 4 and 5 are forced to Square, and 2 and 3 only if the style has
// line offsets. Otherwise the style's own type stands if it is one of the enum's values; a 5, for
// example, gives -1 and no line is drawn.
qint64 KPBranchLineDrawer::lineTypeFor(const KPBranchAppearance &style, int layoutType)
{
    const bool plain = style.isPlainBranchLine();
    if (plain && (layoutType == 2 || layoutType == 3)) {
        if (style.hasLineOffsets())
            return Square;
    } else if (plain && (layoutType == 4 || layoutType == 5)) {
        return Square;
    }
    const qint64 type = style.branchLineType();
    switch (type) {
    case Square:
    case Direct:
    case Sloping:
    case RoundSloping:
    case Curve:
    case SmallArrow:
    case Standard:
    case Round:
        return type;
    default:
        return -1;
    }
}

// The path begins at the parent and ends at the child, and arrow heads depend on that direction. A
// type without a case here, Standard included, yields only the start point.
QPainterPath KPBranchLineDrawer::linePath(
    qint64 lineType, QPointF from, QPointF to, const KPBranchAppearance &style, int layoutType)
{
    QPainterPath path(from);
    const double dx = from.x() - to.x();
    const double dy = from.y() - to.y();
    switch (lineType) {
    case Square:
        if (layoutType == 4)
            path.lineTo(to.x(), from.y());
        else
            path.lineTo(from.x(), to.y());
        path.lineTo(to);
        break;
    case Direct:
        path.lineTo(to);
        break;
    case Sloping:
        path.lineTo(kneePoint(to, layoutType));
        path.lineTo(to);
        break;
    case RoundSloping: {
        const QPointF corner = kneePoint(to, layoutType);
        // Where the layout type has no knee, the corner equals the end point and leaves no second
        // leg to round into, so a straight line is drawn.
        if (corner != to)
            RoundedPolygons::appendArcFromPointToPoint(path, corner, to, knee);
        path.lineTo(to);
        break;
    }
    // Types 4 and 5 leave sideways and arrive vertically. The others rise early and arrive level:
    // from (0, 0) to (100, 50) the control points are (20, 45) and (70, 50).
    case Curve:
        if (nearlyAxisPoint(to))
            path.lineTo(to);
        else if (layoutType == 4 || layoutType == 5)
            path.cubicTo(QPointF(from.x() + (to.x() - from.x()) / 2, from.y()),
                QPointF(to.x(), to.y() - (to.y() - from.y()) / 2), to);
        else
            path.cubicTo(QPointF(from.x() - std::ceil(0.2 * dx), from.y() - std::ceil(0.9 * dy)),
                QPointF(from.x() - std::ceil(0.7 * dx), from.y() - std::ceil(dy)), to);
        break;
    // Layout types other than 4 and 5 get the same control points as Curve. Type 4 is flatter at
    // first: its control points lie at 70 and 90 percent of the width but only 10 and 20 percent
    // of the height.
    case SmallArrow:
        if (nearlyAxisPoint(to))
            path.lineTo(to);
        else if (layoutType == 5)
            path.cubicTo(QPointF(from.x(), 0.2 * from.y()), QPointF(from.x(), to.y()), to);
        else if (layoutType == 4)
            path.cubicTo(QPointF(from.x() - std::ceil(0.7 * dx), from.y() - std::ceil(0.1 * dy)),
                QPointF(from.x() - std::ceil(0.9 * dx), from.y() - std::ceil(0.2 * dy)), to);
        else
            path.cubicTo(QPointF(from.x() - std::ceil(0.2 * dx), from.y() - std::ceil(0.9 * dy)),
                QPointF(from.x() - std::ceil(0.7 * dx), from.y() - std::ceil(dy)), to);
        break;
    case Round:
        path = roundCorner(from, to, style, layoutType);
        path.lineTo(to);
        break;
    default:
        break;
    }
    return path;
}

// Builds a closed outline to be filled, broad at the parent and tapering to the line width at the
// child, so the width is part of the shape and not of a pen.
QPainterPath KPBranchLineDrawer::standardShape(QPointF from, QPointF to, float lineWidth, int layoutType)
{
    const double fx = from.x();
    const double fy = from.y();
    const double tx = to.x();
    const double ty = to.y();
    const double half = lineWidth / 2.0;
    QPainterPath path;
    if (layoutType == 4 || layoutType == 5) {
        // The ratio shrinks the offsets on steep lines. From (0, 100) to (20, 20) with width 4 it
        // is 0.25, so a is 101.25 and b is 31. If the points are level the division gives infinity
        // or NaN, and the minimum then falls back to 5 and the line width.
        const float ratio = float(std::abs((fx - tx) / (fy - ty)));
        const double a = fy + std::min(5.0f, 5 * ratio);
        const double b = ty + 10 + std::min(lineWidth, lineWidth * ratio);
        QList<QPointF> points;
        if (fx > tx)
            points = { { fx - 5, a }, { tx - half, b }, { tx - half, ty }, { tx + half, ty },
                { tx + half, ty + 10 }, { fx + 5, fy } };
        else
            points = { { fx - 5, fy }, { tx - half, ty + 10 }, { tx - half, ty },
                { tx + half, ty }, { tx + half, b }, { fx + 5, a } };
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        return path;
    }
    // The sign pairs the outer start point with the outer edge at the child, which keeps the two
    // curves from crossing. From (0, 0) to (100, 40) with width 4, the outline runs from (-8, 0)
    // to (100, 42), down to (100, 38) and back to (8, 0).
    const double s = fy <= ty ? half : -half;
    const bool leftward = fx > tx;
    const double p1 = leftward ? fx + 8 : fx - 8;
    const double p2 = leftward ? fx - 8 : fx + 8;
    const double c1 = leftward ? tx + 20 : tx - 20;
    const double c2 = leftward ? tx + 17 : tx - 17;
    path.moveTo(p1, fy);
    path.cubicTo(QPointF(c1, ty + s), QPointF(c1, ty + s), QPointF(tx, ty + s));
    path.lineTo(tx, ty - s);
    path.cubicTo(QPointF(c2, ty - s), QPointF(c2, ty - s), QPointF(p2, fy));
    path.closeSubpath();
    return path;
}

// The head grows with the line: at width 2, kind 2 is 11 long and kind 3 is 8. Its colour comes
// from the painter's current pen, so the line's pen must be set first.
void KPBranchLineDrawer::drawConnectionCap(
    QPainter &painter, const QPainterPath &path, qint64 capType, float width)
{
    double length = 0;
    double angle = 0;
    if (capType == 2) {
        length = 5.5 * width;
        angle = 17;
    } else if (capType == 3) {
        length = 4.0 * width;
        angle = 15;
    } else {
        return;
    }
    QPainterPath head = KPBezierUtils::arrowHeadForEnd(path, length, angle);
    head.closeSubpath();
    const QColor color = painter.pen().color();
    // A fresh pen leaves out the line's dash pattern, so the head's outline stays solid.
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    painter.fillPath(head, color);
    painter.strokePath(head, pen);
}

void KPBranchLineDrawer::drawBranchLine(QPainter &painter, QPointF from, QPointF to,
    const KPBranchAppearance &style, int layoutType, bool manageAntialiasing)
{
    const qint64 type = lineTypeFor(style, layoutType);
    // Returning before save() keeps save and restore balanced.
    if (type < 0)
        return;
    painter.save();
    if (type == Standard) {
        painter.fillPath(standardShape(from, to, style.branchLineWidth(), layoutType),
            style.branchLineColor());
        painter.restore();
        return;
    }
    const QPen pen = linePen(style);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const bool thin = manageAntialiasing && style.branchLineWidth() < 2;
    // The whole path is built even if a thin Round line is stroked in two pieces, because the
    // arrow head is taken from its end.
    const QPainterPath path = linePath(type, from, to, style, layoutType);
    if (thin && type == Round) {
        // The corner stays smooth; the straight stretch after it is drawn
        // crisp, as the square lines are.
        const QPainterPath corner = roundCorner(from, to, style, layoutType);
        painter.strokePath(corner, pen);
        QPainterPath straight(corner.currentPosition());
        straight.lineTo(to);
        const AntialiasingOff off(painter, true);
        painter.strokePath(straight, pen);
    } else {
        const AntialiasingOff off(painter, thin && type == Square);
        painter.strokePath(path, pen);
    }
    qint64 cap = style.branchConnectionCap();
    // A SmallArrow line swaps whatever head the style names for the small one, but a style with no
    // head keeps none.
    if (type == SmallArrow && cap != 0)
        cap = 3;
    drawConnectionCap(painter, path, cap, style.branchLineWidth());
    painter.restore();
}
