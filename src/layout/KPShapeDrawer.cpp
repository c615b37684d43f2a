/*
 * Builds the outlines of topic frames and paints them with the shadow, fill and lines a style asks
 * for. The rectangle functions add or take off the style's gaps. drawShapeWithFrame() chooses by
 * border type first and frame type second, then paints from the shadow up, so later parts cover
 * earlier ones. clipPathForFrameRect() chooses in a similar way and shares several path builders
 * with the drawing, so a change to one of those alters both. Here y grows upwards, so bottom() of
 * a QRectF is the upper edge on the canvas. No state is kept between calls.
 */
#include "layout/KPShapeDrawer.h"

#include "foundation/graphics/Hatch.h"
#include "foundation/graphics/KPColorComparing.h"
#include "foundation/graphics/NSBezierPathAdditions.h"
#include "foundation/graphics/ShadowEx.h"
#include "layout/KPBranchAppearance.h"
#include "layout/KPBranchStyleValues.h"
#include "styles/PMBranchStyle.h"

#include <QLineF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>
#include <random>

namespace shapedrawer_cpp {

struct Gaps
{
    float left, right, top, bottom;
};

// The bottom gap lies at the low y edge (y grows upwards), the top gap at the
// high one.
template <class Style> QRectF frameFor(const QRectF &content, const Style &style, double sign)
{
    // Frame type 0 has no gaps, so content and frame are the same rectangle in both directions.
    if (style.branchFrameType() == 0)
        return content;
    const Gaps g { style.branchLeftGap(), style.branchRightGap(), style.branchTopGap(),
        style.branchBottomGap() };
    // A sign of 1 grows the rectangle, -1 shrinks it. Content (10, 10) sized 100 by 40 with gaps
    // of 5 left, 7 right, 3 top and 4 bottom gives a frame at (5, 6) sized 112 by 47, and -1 leads
    // back.
    return QRectF(content.x() - sign * g.left, content.y() - sign * g.bottom,
        content.width() + sign * float(g.left + g.right),
        content.height() + sign * float(g.bottom + g.top));
}

// The types below are compared by number. A type that is neither 0 nor listed is drawn as a plain
// rectangle by the last branch of drawShapeWithFrame(), unless the border type is 0 or 1.
constexpr qint64 standardFrame = 4;
constexpr qint64 folderFrame = 11;
constexpr qint64 noteBookHorizontalFrame = 7;
constexpr qint64 noteBookVerticalFrame = 8;
constexpr qint64 handDrawnFrame = 10;
constexpr qint64 cloudFrame = 12;
constexpr qint64 coverFrame = 14;
constexpr qint64 stickyNoteFrame = 17;
constexpr qint64 roundedCapFrame = 18;
constexpr qint64 windowFrame = 22;
constexpr qint64 underlineFrame = 24;
constexpr qint64 noCornerFrame = 25;
// Hatch numbers run up to 52.
constexpr qint64 lastHatch = 52;

// Types 1, 3 and 4 shift the outline's own shadow by the distance along the angle, which is in
// radians. Type 2 ignores the outline and casts the shadow of an oval as wide as the frame and as
// high as the blur, under the low y edge: with blur 6, distance 0 and a frame starting at y = 20,
// the oval spans 14 to 20. Other types cast nothing.
void drawShadow(QPainter &painter, const QPainterPath &outline, const QRectF &spotFrame,
    const KPBranchAppearance &style)
{
    const qint64 type = style.branchShadowType();
    const QColor color = style.branchFrameShadowColor();
    const double blur = double(style.branchFrameShadowWidth());
    const double distance = double(style.branchFrameShadowOffset());
    const float angle = style.branchFrameShadowAngle();
    if (type == 1 || type == 3 || type == 4) {
        const QSizeF offset(distance * std::cos(angle), distance * std::sin(angle));
        Shadow::withOffset(offset, blur, color).drawUsingPath(painter, outline, 0.5);
    } else if (type == 2) {
        QPainterPath oval;
        oval.addEllipse(QRectF(float(spotFrame.x() + distance * std::cos(angle)),
            float(spotFrame.y() - blur + distance * std::sin(angle)), float(spotFrame.width()),
            float(blur)));
        Shadow::withOffset(QSizeF(0, 0), 3, color).drawUsingPath(painter, oval, 0.5);
    }
}

// An invalid first colour leaves the path unfilled for fill types 0 and 1, while type 2 hands both
// colours to the hatch. Only the gradient sends its colours through colorForDevice() here. Fill
// types beyond these three paint nothing.
void drawFill(QPainter &painter, const QPainterPath &path, const KPBranchAppearance &style,
    const QColor &color1, const QColor &color2)
{
    switch (style.branchFillType()) {
    case 0:
        if (color1.isValid())
            painter.fillPath(path, color1);
        return;
    case 1: {
        const QColor first = KPShapeDrawer::colorForDevice(painter, color1);
        const QColor second = KPShapeDrawer::colorForDevice(painter, color2);
        KPShapeDrawer::fillGradient(painter, path, first, second,
            KPShapeDrawer::gradientAngleForPattern(style.branchFillPattern()));
        return;
    }
    case 2:
        if (style.branchFillPattern() > lastHatch)
            return;
        painter.fillPath(path,
            Hatch::uprightFor(painter,
                Hatch::colorWithHatch(qint32(style.branchFillPattern()), color1, color2,
                    Hatch::deviceScaleOf(painter))));
        return;
    default:
        return;
    }
}

void drawInnerBorder(QPainter &painter, const QRectF &frame, const KPBranchAppearance &style)
{
    const QColor color = style.branchFrameInnerColor();
    const double width = style.branchFrameInnerWidth();
    if (!color.isValid() || color.alpha() == 0 || width <= 0)
        return;
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width inwards keeps the whole line inside the frame: at a width of 4 it is
    // centred 2 inside and covers 0 to 4 from the edge.
    const double half = width / 2;
    painter.drawRect(frame.adjusted(half, half, -half, -half));
}

void strokeOutline(
    QPainter &painter, const QPainterPath &outline, const QColor &color, double width)
{
    // Qt draws a pen of width 0 as a line one pixel wide, so 0 has to be caught here for no line
    // to appear.
    if (width <= 0 || !color.isValid())
        return;
    painter.strokePath(outline, QPen(color, width));
}

} // namespace shapedrawer_cpp

using namespace shapedrawer_cpp;

// A widget gets the colour as it is; a painter on another device, such as an image or a printer,
// gets the blended one. An invalid colour comes back unchanged, so callers can still test it with
// isValid().
QColor KPShapeDrawer::colorForDevice(const QPainter &painter, const QColor &color)
{
    const QPaintDevice *device = painter.device();
    const bool screen = device && device->devType() == QInternal::Widget;
    return screen || !color.isValid() ? color : KPColorComparing::blendedColor(color);
}

void KPShapeDrawer::fillGradient(QPainter &painter, const QPainterPath &path, const QColor &first,
    const QColor &second, double degrees)
{
    if (!first.isValid())
        return;
    const QRectF box = path.boundingRect();
    const double radians = degrees * M_PI / 180;
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Half the length of the box as seen along the direction, so the gradient just spans the box
    // at any angle. A box of 100 by 40 gives 50 at 0 degrees, from side to side, and 20 at 270
    // degrees, from the upper edge to the lower.
    const double reach
        = (std::abs(direction.x()) * box.width() + std::abs(direction.y()) * box.height()) / 2;
    QLinearGradient gradient(box.center() - direction * reach, box.center() + direction * reach);
    gradient.setColorAt(0, first);
    // Without a second colour both stops are equal, and the path is filled with the first colour
    // alone.
    gradient.setColorAt(1, second.isValid() ? second : first);
    painter.fillPath(path, gradient);
}

// Degrees turn counter-clockwise with y upwards: 270 runs from the first colour at the top down to
// the second, 315 to the lower right and 225 to the lower left. Other patterns run from left to
// right.
double KPShapeDrawer::gradientAngleForPattern(qint64 pattern)
{
    switch (pattern) {
    case 1:
        return 270;
    case 2:
        return 315;
    case 3:
        return 225;
    default:
        return 0;
    }
}

QRectF KPShapeDrawer::frameRectForContentRect(
    const QRectF &content, const KPBranchAppearance &style)
{
    return frameFor(content, style, 1);
}

// The inverse of frameRectForContentRect() for the same style, up to float rounding. A frame
// smaller than its gaps gives a negative size: 10 wide with gaps of 12 in all comes out as -2.
QRectF KPShapeDrawer::contentRectForFrameRect(const QRectF &frame, const KPBranchAppearance &style)
{
    return frameFor(frame, style, -1);
}

QRectF KPShapeDrawer::frameRectForContentRect(const QRectF &content, const PMBranchStyle &style)
{
    return frameFor(content, style, 1);
}

QRectF KPShapeDrawer::contentRectForFrameRect(const QRectF &frame, const PMBranchStyle &style)
{
    return frameFor(frame, style, -1);
}

QRectF KPShapeDrawer::frameRectForContentRect(
    const QRectF &content, const KPBranchStyleValues &style)
{
    return frameFor(content, style, 1);
}

QPainterPath KPShapeDrawer::roundedRectanglePathWithRect(
    const QRectF &frame, const KPBranchAppearance &style)
{
    const float cw = style.borderCornerWidth();
    const float ch = style.borderCornerHeight();
    QPainterPath path;
    // Without corners the rectangle is drawn in by half a unit, so a line of width 1 lies wholly
    // inside the frame. The rounded path below follows the frame's edge itself.
    if (cw <= 0 || ch <= 0) {
        path.addRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        return path;
    }
    // The corner sizes are radii, doubled and capped at the frame's size. A corner width of 12 in
    // a frame 20 wide gives min(24, 20) / 2 = 10, so the arcs of one side meet in its middle and
    // do not pass each other.
    const float dw = std::min(2 * cw, float(frame.width()));
    const float dh = std::min(2 * ch, float(frame.height()));
    const double rx = dw / 2;
    const double ry = dh / 2;
    const double x = frame.x();
    const double y = frame.y();
    const double maxX = frame.right();
    const double maxY = frame.bottom();
    // Every corner is circular with radius rx; ry only moves the centres.
    auto arc = [&path, rx](QPointF centre, double from) {
        const QRectF circle(centre.x() - rx, centre.y() - rx, 2 * rx, 2 * rx);
        // Qt's angles run counter-clockwise with y down; in y-up space the
        // same numbers run clockwise, so the sweep is negated.
        path.arcTo(circle, -from, -90);
    };
    // Goes from the left side round the low y corners first, then the high ones. arcTo() joins
    // each arc to the point before it with a line, which makes the straight sides; closing the
    // path adds the left one.
    path.moveTo(x, y + ry);
    arc(QPointF(x + rx, y + ry), 180);
    arc(QPointF(maxX - rx, y + ry), 270);
    arc(QPointF(maxX - rx, maxY - ry), 0);
    arc(QPointF(x + rx, maxY - ry), 90);
    path.closeSubpath();
    return path;
}

QPainterPath KPShapeDrawer::polygonPathWithRect(
    const QRectF &frame, const KPBranchAppearance &style)
{
    const float cw = style.borderCornerWidth();
    const float ch = style.borderCornerHeight();
    QPainterPath path;
    if (cw <= 0 || ch <= 0) {
        path.addRect(frame);
        return path;
    }
    // The cut is twice the corner size, capped at half the frame. A corner of 10 takes 20 off each
    // end of a side 100 wide, but 15 off a side 30 wide, whose flat part then shrinks to nothing.
    const double dx = std::min(2 * cw, float(frame.width() / 2));
    const double dy = std::min(2 * ch, float(frame.height() / 2));
    const double x = frame.x();
    const double y = frame.y();
    const double maxX = frame.right();
    const double maxY = frame.bottom();
    path.moveTo(x + dx, y);
    path.lineTo(maxX - dx, y);
    path.lineTo(maxX, y + dy);
    path.lineTo(maxX, maxY - dy);
    path.lineTo(maxX - dx, maxY);
    path.lineTo(x + dx, maxY);
    path.lineTo(x, maxY - dy);
    path.lineTo(x, y + dy);
    path.closeSubpath();
    return path;
}

namespace shapedrawer_cpp {

// The base curve of a cloud: a superellipse with |dx/a|³ + |dy/b|³ = 1.
QPointF superellipse(QPointF centre, double a, double b, double t)
{
    // With the power 2/3, the cubes of the two terms add up to cos² + sin² = 1; copysign() puts
    // back the sign that abs() took away. At t = π/4 the point lies at 0.794 of a and b, where an
    // ellipse has 0.707, so the corners are fuller.
    const double c = std::cos(t);
    const double s = std::sin(t);
    return QPointF(centre.x() + std::copysign(std::pow(std::abs(c), 2.0 / 3), c) * a,
        centre.y() + std::copysign(std::pow(std::abs(s), 2.0 / 3), s) * b);
}

double distanceBetween(QPointF p, QPointF q)
{
    return QLineF(p, q).length();
}

} // namespace shapedrawer_cpp

namespace shapedrawer_cpp {

struct Corner
{
    QPointF vertex;
    double radius; // 0: sharp
};

// A closed outline from `start` through the corners, each rounded by a
// tangent arc of its radius, back to `start`.
QPainterPath roundedOutline(QPointF start, const QList<Corner> &corners, bool close = true)
{
    QPainterPath path(start);
    for (qsizetype i = 0; i < corners.size(); ++i) {
        const Corner &corner = corners[i];
        // The arc of the last corner aims at start, so start should lie on a straight side and not
        // be a corner that needs rounding itself.
        const QPointF next = i + 1 < corners.size() ? corners[i + 1].vertex : start;
        if (corner.radius > 0)
            RoundedPolygons::appendArcFromPointToPoint(path, corner.vertex, next, corner.radius);
        else
            path.lineTo(corner.vertex);
    }
    if (close)
        path.closeSubpath();
    return path;
}

// The top right corner cut off by 10.
QPainterPath cutCornerOutline(const QRectF &r)
{
    // bottom() is the high y edge, hence the upper right corner. The fold that
    // drawShapeWithFrame() paints on a sticky note fills the same 10 by 10 corner, so the two
    // sizes must change together.
    QPainterPath path;
    path.addPolygon(QPolygonF({ { r.right() - 10, r.bottom() }, { r.right(), r.bottom() - 10 },
        { r.right(), r.top() }, { r.left(), r.top() }, { r.left(), r.bottom() } }));
    path.closeSubpath();
    return path;
}

QPainterPath standardOutline(const QRectF &f)
{
    // Goes from the middle of the low y edge to the right and round. That edge is 5 shorter at
    // each end; the sides slant out to the full width 10 under the top, step in by 5 and rise to 5
    // under the top, where a tab from x + 10 to x + 50 reaches the full height. These offsets are
    // fixed, and only the stretches between them follow the frame's size.
    const double X = f.x(), Y = f.y(), W = f.width(), H = f.height();
    return roundedOutline(QPointF(X + W / 2, Y),
        { { { X + W - 5, Y }, 3 }, { { X + W, Y + H - 10 }, 3 }, { { X + W - 5, Y + H - 10 }, 0 },
            { { X + W - 5, Y + H - 5 }, 3 }, { { X + 50, Y + H - 5 }, 0 }, { { X + 50, Y + H }, 3 },
            { { X + 10, Y + H }, 3 }, { { X + 10, Y + H - 5 }, 0 }, { { X + 5, Y + H - 5 }, 3 },
            { { X + 5, Y + H - 10 }, 0 }, { { X, Y + H - 10 }, 3 }, { { X + 5, Y }, 3 } });
}

QPainterPath coverOutline(const QRectF &f)
{
    const double X = f.x(), Y = f.y(), W = f.width(), H = f.height();
    const double quarter = float(X + W / 4);
    const double threeQuarters = float(X + 3 * W / 4);
    QList<Corner> corners { { { X, Y + H }, 3 }, { { X, Y }, 3 }, { { quarter, Y }, 0 } };
    // The low y edge has a notch 5 deep with slanted ends. At a width of 100 it opens from 25 to
    // 75 and is flat from 30 to 70. At a width of 20 or less the slants would meet or cross, so a
    // single point in the middle replaces the flat part.
    if (threeQuarters - 5 > quarter + 5)
        corners << Corner { { quarter + 5, Y + 5 }, 0 }
                << Corner { { threeQuarters - 5, Y + 5 }, 0 };
    else
        corners << Corner { { X + W / 2, Y + 5 }, 0 };
    corners << Corner { { threeQuarters, Y }, 0 } << Corner { { X + W, Y }, 3 }
            << Corner { { X + W, Y + H }, 3 };
    return roundedOutline(QPointF(X + W / 2, Y + H), corners);
}

QPainterPath folderBody(const QRectF &f)
{
    // The left half reaches the full height and the right half stops 5 lower. A slanted step
    // between them runs from the middle to 5 left of it, and folderFlap() ends at the foot of that
    // step.
    const double X = f.x(), Y = f.y(), W = f.width(), H = f.height();
    return roundedOutline(QPointF(X + W / 2, Y),
        { { { X + W, Y }, 4 }, { { X + W, Y + H - 5 }, 4 }, { { X + W / 2, Y + H - 5 }, 2.5 },
            { { X + W / 2 - 5, Y + H }, 4 }, { { X, Y + H }, 4 }, { { X, Y }, 4 } });
}

QPainterPath folderFlap(const QRectF &f)
{
    const double X = f.x(), Y = f.y(), W = f.width(), H = f.height();
    // An open line, meant for stroking: up at x + 4, across at 10 under the top, then 5 up to meet
    // the step of folderBody().
    QPainterPath path(QPointF(X + 4, Y));
    RoundedPolygons::appendArcFromPointToPoint(
        path, QPointF(X + 4, Y + H - 10), QPointF(X + W / 2 - 5, Y + H - 10), 2.5);
    RoundedPolygons::appendArcFromPointToPoint(
        path, QPointF(X + W / 2 - 5, Y + H - 10), QPointF(X + W / 2, Y + H - 5), 2.5);
    path.lineTo(X + W / 2, Y + H - 5);
    return path;
}

} // namespace shapedrawer_cpp

QPainterPath KPShapeDrawer::cloudPathWithRect(const QRectF &frame)
{
    constexpr double pi = 3.141592;
    constexpr double jitter = 0.41887893333333337; // 24 degrees
    constexpr double bumpHeight = 16;
    const double w = frame.width();
    const double h = frame.height();
    QPainterPath oval;
    oval.addEllipse(frame);
    if (w < 24 || h < 24)
        return oval;
    // Taking 16 off each side leaves room for the bumps, whose control points stand 16 away from
    // this base curve.
    const double a = (w - 32) / 2;
    const double b = (h - 32) / 2;
    const QPointF centre = frame.center();
    auto at = [&](double t) { return superellipse(centre, a, b, t); };
    const QPointF p0 = at(0);
    const double step = std::max(15.0, (w + h) / 10);
    double total = 0;
    for (int i = 1; i <= 99; ++i)
        total += distanceBetween(p0, at(i * pi / 200));
    total *= 4;
    const auto count = qint64(total / step);
    // Too small a frame for one bump: no cloud to divide into.
    if (count < 1)
        return oval;
    // count is rounded down, so bump is never shorter than step: a total of 1000 with a step of 30
    // gives a count of 33 and a bump of about 30.3. The loop adds 0 to 14 to it for each stretch,
    // which makes the bumps uneven.
    const double bump = total / double(count);
    // Seeded from the size, so a frame of a given size keeps its cloud.
    std::minstd_rand generator { static_cast<std::uint_fast32_t>(qint64(total)) };
    const double randomMax = double(std::minstd_rand::max());
    QPainterPath path(p0);
    QPointF prev = p0;
    int j = 1;
    int k = 0;
    // k counts samples of the curve, 400 to a full turn. Each pass starts one sample after the
    // last end and moves on until the chord is at least dist long or the samples run out. So k
    // grows in every pass and the loop ends.
    while (k < 400) {
        const double dist = bump + double(generator() % 15);
        k = j;
        QPointF pt = at(k * 2 * pi / 400);
        if (distanceBetween(prev, pt) < dist && j <= 398) {
            while (k < 399 && distanceBetween(prev, pt) < dist) {
                ++k;
                pt = at(k * 2 * pi / 400);
            }
        }
        QPointF end = pt;
        // An end close to the starting point is moved onto it. That closes the ring without a
        // sliver of a bump, and k = 400 stops the loop.
        if (distanceBetween(pt, p0) < bump / 2) {
            end = p0;
            k = 400;
        }
        // The curve runs counter-clockwise with y upwards, so a quarter turn back from the chord
        // points outwards. c1 leans forward and c2 backward by up to 24 degrees each, towards one
        // another, which rounds the bump between them.
        const double angle = std::atan2(end.y() - prev.y(), end.x() - prev.x()) - 1.570796;
        const double u1 = double(generator()) / randomMax;
        const double u2 = double(generator()) / randomMax;
        const QPointF c1 = prev
            + bumpHeight * QPointF(std::cos(angle + u1 * jitter), std::sin(angle + u1 * jitter));
        const QPointF c2 = end
            + bumpHeight * QPointF(std::cos(angle - u2 * jitter), std::sin(angle - u2 * jitter));
        path.cubicTo(c1, c2, end);
        prev = k >= 400 ? p0 : at(k * 2 * pi / 400);
        j = k + 1;
    }
    path.closeSubpath();
    const QRectF box = path.boundingRect();
    if (box.width() <= 0 || box.height() <= 0)
        return oval;
    // The bumps stick out by varying amounts, so the finished path is scaled to the frame less 3
    // and then centred, which leaves 1.5 free on each side. The minus turns the cloud upside down;
    // since centring comes last, it does not matter where the scaling moved it.
    QTransform scale = QTransform::fromScale((w - 3) / box.width(), -(h - 3) / box.height());
    path = scale.map(path);
    return path.translated(centre - path.boundingRect().center());
}

std::optional<QPainterPath> KPShapeDrawer::clipPathForFrameRect(
    const QRectF &frame, const KPBranchAppearance &style)
{
    // Frame type 0 gives no path even when the border type is 0 or 1. After that the border type
    // is asked before the frame type, as in drawShapeWithFrame().
    if (style.branchFrameType() == 0)
        return std::nullopt;
    if (style.branchBorderType() == 1)
        return polygonPathWithRect(frame, style);
    if (style.branchBorderType() == 0)
        return roundedRectanglePathWithRect(frame, style);
    QPainterPath path;
    switch (style.branchFrameType()) {
    case cloudFrame:
        return cloudPathWithRect(frame);
    case handDrawnFrame:
        return handDrawnClipWithRect(frame);
    case standardFrame:
        return standardOutline(frame);
    case stickyNoteFrame:
    case noCornerFrame:
        // The cut takes 10 off both ways, so on a smaller frame the outline would cross itself;
        // such a frame gets the plain rectangle below.
        if (frame.width() < 10 || frame.height() < 10)
            break;
        return cutCornerOutline(frame);
    case roundedCapFrame: {
        const double r = std::max(style.borderCornerWidth(), style.borderCornerHeight());
        path.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        return path;
    }
    case windowFrame:
        path.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        return path;
    // Covers, folders, both notebooks, the underline and plain squares clip to the whole frame
    // rectangle, not to the outline they draw.
    default:
        break;
    }
    path.addRect(frame);
    return path;
}

void KPShapeDrawer::drawShapeWithFrame(QPainter &painter, const QRectF &frame,
    const KPBranchAppearance &style, const KPShapeAttributes &attributes)
{
    painter.save();
    const qint64 border = style.branchBorderType();
    const qint64 frameType = style.branchFrameType();
    if (border == 0 || border == 1) {
        // Rule A colours; the outline honours the attributes.
        const QPainterPath outline = border == 0 ? roundedRectanglePathWithRect(frame, style)
                                                 : polygonPathWithRect(frame, style);
        const QColor color1 = attributes.fill.value_or(style.branchFrameFillColor());
        // An overriding fill without a second colour of its own drops the style's second colour
        // too. A gradient then gets an invalid second colour and comes out in the overriding
        // colour alone, not blended into one of the style's.
        const QColor color2 = attributes.altfill.value_or(
            attributes.fill ? QColor() : style.branchFrameFillAltColor());
        drawShadow(painter, outline, frame, style);
        drawFill(painter, outline, style, color1, color2);
        // The inner border is a plain rectangle, so it is left out on the polygon, whose corners
        // are cut.
        if (border == 0)
            drawInnerBorder(painter, frame, style);
        strokeOutline(painter, outline, attributes.linecolor.value_or(style.branchFrameLineColor()),
            attributes.lineWidth.value_or(style.branchFrameLineWidth()));
    } else if (frameType == standardFrame || frameType == coverFrame || frameType == folderFrame) {
        // Outlines on the frame offset by half a unit; nothing under 5 high.
        if (frame.height() < 5) {
            // Pairs with the save() at the top, which an early return would otherwise leave open.
            painter.restore();
            return;
        }
        // With the shift, a line of width 1 on the whole coordinate 10 covers 10 to 11 instead of
        // 9.5 to 10.5.
        const QRectF f = frame.translated(0.5, 0.5);
        const QPainterPath outline = frameType == standardFrame ? standardOutline(f)
            : frameType == coverFrame                           ? coverOutline(f)
                                                                : folderBody(f);
        drawShadow(painter, outline, f, style);
        drawFill(
            painter, outline, style, style.branchFrameFillColor(), style.branchFrameFillAltColor());
        QPen pen(style.branchFrameLineColor(), style.branchFrameLineWidth());
        pen.setJoinStyle(frameType == coverFrame ? Qt::RoundJoin : Qt::MiterJoin);
        painter.strokePath(outline, pen);
        if (frameType == standardFrame) {
            // Level with the points where the sides of standardOutline() step in, so the 10 here
            // and the 5 below must match the offsets there.
            const double bar = f.bottom() - 10;
            QPainterPath separator(QPointF(f.x() + 5, bar));
            separator.lineTo(f.right() - 5, bar);
            painter.strokePath(separator, pen);
        } else if (frameType == folderFrame) {
            painter.strokePath(folderFlap(f), pen);
        }
    } else if (frameType == stickyNoteFrame || frameType == noCornerFrame) {
        const QRectF inset = frame.adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath outline = cutCornerOutline(inset);
        drawShadow(painter, outline, inset, style);
        drawFill(
            painter, outline, style, style.branchFrameFillColor(), style.branchFrameFillAltColor());
        if (frameType == stickyNoteFrame) {
            QPainterPath fold;
            fold.addPolygon(QPolygonF({ { inset.right() - 10, inset.bottom() },
                { inset.right() - 10, inset.bottom() - 10 },
                { inset.right(), inset.bottom() - 10 } }));
            fold.closeSubpath();
            QColor foldColor = style.branchFrameFillColor();
            // A shadowed note lifts its fold: the fold and the outline cast a
            // short shadow downwards.
            if (style.branchShadowType() != 0) {
                const Shadow lift
                    = Shadow::withOffset(QSizeF(0, -2), 2, style.branchFrameShadowColor());
                if (foldColor.isValid())
                    lift.drawUsingPath(painter, fold);
                QPainterPathStroker stroke;
                stroke.setWidth(style.branchFrameLineWidth());
                lift.drawUsingPath(painter, stroke.createStroke(outline));
            }
            if (foldColor.isValid()) {
                // Four fifths of the fill's own opacity, so 0.5 becomes 0.4, laid over the fill
                // that is already there.
                foldColor.setAlphaF(foldColor.alphaF() * 0.8);
                painter.fillPath(fold, foldColor);
            }
        }
        painter.strokePath(
            outline, QPen(style.branchFrameLineColor(), style.branchFrameLineWidth()));
    } else if (frameType == roundedCapFrame) {
        const double r = std::max(style.borderCornerWidth(), style.borderCornerHeight());
        QPainterPath outline;
        outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        drawShadow(painter, outline, frame, style);
        // Only the two fills can be overridden here, not the line. Unlike with border types 0 and
        // 1, an overriding fill alone keeps the style's second colour, which then shows in the
        // band.
        const QColor first = attributes.fill.value_or(style.branchFrameFillColor());
        const QColor second = attributes.altfill.value_or(style.branchFrameFillAltColor());
        if (first.isValid())
            painter.fillPath(outline, first);
        // A save and restore of its own, so the band's clip is gone again before the outline is
        // stroked.
        painter.save();
        // The top band, as high as the corners are round, takes the second colour.
        painter.setClipRect(
            QRectF(frame.x(), frame.bottom() - r, frame.width(), r), Qt::IntersectClip);
        painter.fillPath(outline, second.isValid() ? second : first);
        painter.restore();
        painter.strokePath(
            outline, QPen(style.branchFrameLineColor(), style.branchFrameLineWidth()));
    } else if (frameType == windowFrame) {
        QPainterPath outline;
        outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        // The title bar is 14 high. The buttons, 6 high, lie from 10 to 4 under the top, which
        // leaves 4 free above and below them.
        const double barY = frame.bottom() - 14;
        const QPainterPath titleBar = roundedOutline(QPointF(frame.x(), barY),
            { { { frame.right(), barY }, 0 }, { { frame.right(), frame.bottom() }, 5 },
                { { frame.x(), frame.bottom() }, 5 } });
        QPainterPath separator(QPointF(frame.x(), barY));
        separator.lineTo(frame.right(), barY);
        QPainterPath buttons;
        buttons.addEllipse(QRectF(frame.x() + 8, frame.bottom() - 10, 6, 6));
        buttons.addEllipse(QRectF(frame.x() + 18, frame.bottom() - 10, 6, 6));
        drawShadow(painter, outline, frame, style);
        const QColor first = style.branchFrameFillColor();
        const QColor second = style.branchFrameFillAltColor();
        if (first.isValid())
            painter.fillPath(outline, first);
        // Without a second colour the bar takes the first, and with neither it stays unpainted.
        if (second.isValid() || first.isValid())
            painter.fillPath(titleBar, second.isValid() ? second : first);
        const QColor line = style.branchFrameLineColor();
        painter.strokePath(separator, QPen(line, 1));
        painter.fillPath(buttons, line);
        painter.strokePath(outline, QPen(line, style.branchFrameLineWidth()));
    } else if (frameType == underlineFrame) {
        // The shape is a band along the low y edge, as thick as the line is wide: a width of 2 on
        // a frame from y = 10 covers 10 to 12. A valid line colour is painted over the band's
        // fill.
        const double lw = style.branchFrameLineWidth();
        QPainterPath band;
        band.addRect(QRectF(frame.x(), frame.y(), frame.width(), lw));
        drawShadow(painter, band, frame, style);
        drawFill(
            painter, band, style, style.branchFrameFillColor(), style.branchFrameFillAltColor());
        drawInnerBorder(painter, frame, style);
        if (lw > 0 && style.branchFrameLineColor().isValid())
            painter.fillPath(band, style.branchFrameLineColor());
    } else if (frameType == noteBookVerticalFrame) {
        drawNoteBookVerticalShapeWithFrame(painter, frame, style);
    } else if (frameType == noteBookHorizontalFrame) {
        drawNoteBookHorizontalShapeWithFrame(painter, frame, style);
    } else if (frameType == handDrawnFrame) {
        drawHandDrawnShapeWithFrame(painter, frame, style);
    } else if (frameType == cloudFrame) {
        // The same frame gives the same cloud each time, so the clip that clipPathForFrameRect()
        // takes from this function follows the drawn outline.
        const QPainterPath outline = cloudPathWithRect(frame);
        drawShadow(painter, outline, frame, style);
        drawFill(
            painter, outline, style, style.branchFrameFillColor(), style.branchFrameFillAltColor());
        QPen pen(style.branchFrameLineColor(), style.branchFrameLineWidth());
        pen.setJoinStyle(Qt::RoundJoin);
        if (style.branchFrameLineColor().isValid())
            painter.strokePath(outline, pen);
    } else if (frameType == 0) {
        // No frame here, only a background 1 smaller on each side; an opacity of 0.01 or less
        // counts as no fill.
        const QColor fill = style.branchFrameFillColor();
        if (fill.isValid() && fill.alphaF() > 0.01)
            painter.fillRect(frame.adjusted(1, 1, -1, -1), fill);
    } else {
        // The square, and what draws as it.
        QPainterPath outline;
        outline.addRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        QColor color1 = style.branchFrameFillColor();
        QColor color2 = style.branchFrameFillAltColor();
        const QList<QColor> &levels = style.levelColors();
        const qint64 level = attributes.level.value_or(0);
        // The level colours step in only when the style has neither fill colour. The index wraps
        // round: with 3 colours, levels 1, 2, 3 and 4 take entries 1, 2, 0 and 1. Level 0, also
        // the default, takes none.
        if (!color1.isValid() && !color2.isValid() && !levels.isEmpty() && level >= 1)
            color1 = color2 = levels[qsizetype(level % levels.size())];
        drawShadow(painter, outline, frame, style);
        drawFill(painter, outline, style, color1, color2);
        drawInnerBorder(painter, frame, style);
        strokeOutline(painter, outline, style.branchFrameLineColor(), style.branchFrameLineWidth());
    }
    painter.restore();
}

namespace shapedrawer_cpp {

// Appends an arc as the platform's arcs go: a line from the current point to
// the arc's start, then the arc from one angle to the other (degrees, y up),
// counter-clockwise unless said otherwise.
void appendArc(QPainterPath &path, QPointF centre, double radius, double from, double to,
    bool clockwise = false)
{
    const double start = from * M_PI / 180;
    path.lineTo(centre + radius * QPointF(std::cos(start), std::sin(start)));
    // Brings the sweep into the direction asked for. From 180 to 0 clockwise it is -180 and passes
    // over the top; counter-clockwise it would become 180 and pass below. From 90 to 450 it stays
    // 360, a full circle.
    double sweep = to - from;
    if (!clockwise && sweep < 0)
        sweep += 360;
    if (clockwise && sweep > 0)
        sweep -= 360;
    // Qt's angles turn the other way round in y-up coordinates.
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -from,
        -sweep);
}

// The strip itself takes 15 and the hooks of the rings 2 beyond it, so the body starts 17 in from
// the edge.
constexpr double stripHeight = 17;

// Body and strip: the strip is stroked at width 1, the body at the style's.
void drawNoteBook(QPainter &painter, const QRectF &f, const QRectF &bodyRect,
    QPainterPath strip, const QList<QPainterPath> &rings, const KPBranchAppearance &style)
{
    QPainterPath body;
    body.addRect(bodyRect);
    QPainterPath both = body;
    both.addPath(strip);
    drawShadow(painter, both, f, style);
    const QColor fill = style.branchFrameFillColor();
    if (fill.isValid()) {
        painter.save();
        drawFill(painter, body, style, fill, style.branchFrameFillAltColor());
        // The strip gets the first colour plain, even where the body has a gradient or a hatch.
        painter.fillPath(strip, fill);
        painter.restore();
    }
    // The rings join the strip only now, after shadow and fill, so they are stroked but neither
    // filled nor shadowed. strip is passed by value, so the caller's path stays as it was.
    for (const QPainterPath &ring : rings)
        strip.addPath(ring);
    const QColor line = style.branchFrameLineColor();
    if (!line.isValid())
        return;
    QPen thin(line, 1, Qt::SolidLine, Qt::RoundCap);
    painter.strokePath(strip, thin);
    strokeOutline(painter, body, line, style.branchFrameLineWidth());
}

// The design box of the hand-drawn shape is 100 by 95, mapped onto the frame.
QTransform handDrawnTransform(const QRectF &frame)
{
    // Both axes divide by 100: on a frame 200 by 50 at (10, 10), the design point (50, 100) lands
    // at (110, 60). The oval takes 95 of the height, and the tail reaches the full 100.
    return QTransform(frame.width() / 100, 0, 0, frame.height() / 100, frame.x(), frame.y());
}

} // namespace shapedrawer_cpp

QList<QPointF> KPShapeDrawer::noteBookRingCentres(const QRectF &frame, bool vertical)
{
    const QRectF f = frame.translated(0.5, 0.5);
    const double along = vertical ? f.width() : f.height();
    // Rings stand 8 apart, with at least 10 of the length left over. For a length of 100, n is 11
    // and 12 are left; half of that, 6, goes before the first ring's stretch, and the centres run
    // from 10 to 90, counted from the shifted edge. A length under 18 has no rings.
    int n = int(std::floor((along - 10) / 8));
    if (n < 1)
        n = 0;
    const float start
        = float(vertical ? f.x() : f.y()) + std::floor(float(along - 8.0 * n) / 2.0f);
    QList<QPointF> centres;
    for (int i = 0; i < n; ++i) {
        const float c = (start + 4) + 8.0f * float(i);
        centres << (vertical ? QPointF(c, float(f.y() + f.height() - 10)) : QPointF(f.x() + 10, c));
    }
    return centres;
}

void KPShapeDrawer::drawNoteBookVerticalShapeWithFrame(
    QPainter &painter, const QRectF &frame, const KPBranchAppearance &style)
{
    // A frame lower than the strip and its hooks has no room for a body, and nothing is drawn.
    if (frame.height() < stripHeight)
        return;
    const QRectF f = frame.translated(0.5, 0.5);
    QPainterPath strip;
    strip.addRect(QRectF(f.x(), f.y() + f.height() - stripHeight, f.width(), 15));
    QList<QPainterPath> rings;
    // Passes the unshifted frame, because noteBookRingCentres() adds the half unit itself; passing
    // f would shift the rings twice.
    for (const QPointF c : noteBookRingCentres(frame, true)) {
        // An eye on the strip, a wire up and a hook over the top edge.
        QPainterPath ring(c);
        appendArc(ring, c, 2, 90, 450);
        ring.moveTo(c);
        // The centre lies 10 under the top, so a wire of 8 ends on the strip's upper edge, and the
        // hook of radius 2 fills the space left up to the frame's edge.
        ring.lineTo(c + QPointF(0, 8));
        const QPointF hook = c + QPointF(2, 8);
        ring.moveTo(hook);
        appendArc(ring, hook, 2, 180, 0, true);
        rings << ring;
    }
    drawNoteBook(painter, f, QRectF(f.x(), f.y(), f.width(), f.height() - stripHeight), strip,
        rings, style);
}

void KPShapeDrawer::drawNoteBookHorizontalShapeWithFrame(
    QPainter &painter, const QRectF &frame, const KPBranchAppearance &style)
{
    if (frame.width() < stripHeight)
        return;
    const QRectF f = frame.translated(0.5, 0.5);
    QPainterPath strip;
    strip.addRect(QRectF(f.x() + 2, f.y(), 15, f.height()));
    const double wireEnd = f.x() + 2;
    QList<QPainterPath> rings;
    for (const QPointF c : noteBookRingCentres(frame, false)) {
        QPainterPath ring(c);
        appendArc(ring, c, 2, 180, 540);
        ring.moveTo(c);
        ring.lineTo(wireEnd, c.y());
        // The upright ring laid on its side: the wire ends on the strip's outer edge, and the hook
        // starts 4 above it, bulges out to the frame's edge and comes back to the wire's end.
        const QPointF hook(wireEnd, c.y() + 2);
        ring.moveTo(hook);
        appendArc(ring, hook, 2, 90, 270);
        rings << ring;
    }
    drawNoteBook(painter, f,
        QRectF(f.x() + stripHeight, f.y(), f.width() - stripHeight, f.height()), strip, rings,
        style);
}

QPainterPath KPShapeDrawer::handDrawnClipWithRect(const QRectF &frame)
{
    QPainterPath oval;
    // Uses the design space of the drawn ring, but is 88 high where the ring reaches 95, so the
    // clip stops short of the ring's upper part.
    oval.addEllipse(QRectF(0, 0, 100, 88));
    return handDrawnTransform(frame).map(oval);
}

void KPShapeDrawer::drawHandDrawnShapeWithFrame(
    QPainter &painter, const QRectF &frame, const KPBranchAppearance &style)
{
    const QTransform t = handDrawnTransform(frame);
    QPainterPath outer;
    // Under the odd-even rule the inner oval, added further down, becomes a hole, so filling this
    // path paints only the ring. The ring is uneven, like a pen stroke: in design units it is 1
    // thick at the left and 3 at the right, 3 at the low y side and 1 at the high one.
    outer.setFillRule(Qt::OddEvenFill);
    outer.addEllipse(QRectF(0, 0, 100, 95));
    QPainterPath inner;
    inner.addEllipse(QRectF(1, 3, 96, 91));
    // A sickle that starts as a point at the left, half way up, and is 4 thick where it ends at
    // (53, 100).
    QPainterPath tail(QPointF(0, 50));
    tail.cubicTo(QPointF(2.5, 87), QPointF(32, 97), QPointF(53, 100));
    tail.lineTo(53, 96);
    tail.cubicTo(QPointF(32, 94), QPointF(6.5, 85), QPointF(0, 50));
    tail.closeSubpath();
    outer.addPath(inner);
    const QPainterPath ring = t.map(outer);
    const QPainterPath brush = t.map(tail);
    QPainterPath both = ring;
    both.addPath(brush);
    drawShadow(painter, both, frame, style);
    // Paints a gradient whatever the fill type says, at the style's own angle in degrees and not
    // at one taken from the fill pattern.
    fillGradient(painter, t.map(inner), style.branchFrameFillColor(),
        style.branchFrameFillAltColor(), style.branchFrameFillAngle());
    // The ring and the tail are the shape's line; its width plays no part.
    const QColor line = style.branchFrameLineColor();
    if (!line.isValid())
        return;
    painter.save();
    painter.fillPath(ring, line);
    painter.fillPath(brush, line);
    painter.restore();
}
