/*
 * Paints what joins a topic to its children: the stub between topic and collapse button, a line to
 * each child topic, and the button itself. It relies on the arrangements having run, since it
 * reads the origins they gave the topic, button and child cells as well as the stored layout kind.
 * Lines are drawn first, so the button covers those that start at its centre. Because y grows
 * upwards, QRectF::bottom() is a rectangle's upper edge here and y() its lower one.
 */
#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPBranchLineDrawer.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPShapeDrawer.h"
#include "model/KPBranchNode.h"
#include "styles/PMBranchStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

// Drawing happens in the subtree's own coordinates: anchor at (0, 0), y up.

QPainterPath KPBranchGroupCell::pathHexagon(const QRectF &r)
{
    // Each slanted side takes a quarter of the width. A 10 by 10 rect at the origin gives g = 2.5
    // and the corners (0, 5), (2.5, 9.5), (7.5, 9.5), (10, 5), (7.5, 0.5), (2.5, 0.5).
    const double g = float(0.25 * r.width());
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    QPainterPath path;
    path.addPolygon(
        QPolygonF({ { x, y + h / 2 }, { x + g, y + h - 0.5 }, { x + w - g, y + h - 0.5 },
            { x + w, y + h / 2 }, { x + w - g, y + 0.5 }, { x + g, y + 0.5 } }));
    // addPolygon leaves the outline open; without this, stroking it would miss the lower left
    // edge.
    path.closeSubpath();
    return path;
}

// Unites a rounded rect with a plain one over half of it, which squares the corners on that half.
// None and Circular give an empty path, so such a button shows its sign without fill or outline.
QPainterPath KPBranchGroupCell::pathRoundOut(const QRectF &r, int kind)
{
    const double radius = float(r.width() / 2);
    QPainterPath rounded;
    rounded.addRoundedRect(r, radius, radius);
    QPainterPath square;
    // The straight half lies towards the parent.
    switch (kind) {
    case VerticalRight:
        square.addRect(QRectF(r.x(), r.y(), r.width() / 2, r.height()));
        break;
    case VerticalLeft:
        square.addRect(QRectF(r.center().x(), r.y(), r.width() / 2, r.height()));
        break;
    case Horizontal:
    case Below:
        square.addRect(QRectF(r.x(), r.center().y(), r.width(), r.height() / 2));
        break;
    default:
        return {};
    }
    return rounded.united(square);
}

QPainterPath KPBranchGroupCell::outsideOfTopicClip(const QRectF &body, double margin)
{
    // Everything but the topic's shape, a margin around the subtree.
    QPainterPath area;
    // The topic lies inside both shapes, so the odd-even rule counts it twice and leaves it out of
    // the clip.
    area.setFillRule(Qt::OddEvenFill);
    area.addRect(storedBounds().adjusted(-margin, -margin, margin, margin));
    area.addPath(
        KPShapeDrawer::clipPathForFrameRect(body, _branchCell->appearance()).value_or([&body] {
            QPainterPath rect;
            rect.addRect(body);
            return rect;
        }()));
    return area;
}

bool KPBranchGroupCell::shouldFixAntialiasing()
{
    if (!context() || !context()->fixAntialiasing())
        return false;
    // Both limits are exclusive: a pixel size of 1 or 2 passes, 0.9 or 2.5 does not.
    const double pixel = currentPixelSize().height();
    return pixel > 0.9 && pixel < 2.5 && context()->isMapViewLayout();
}

void KPBranchGroupCell::draw(QPainter &painter)
{
    drawGroupCell(painter, true);
    if (_phType != NoPlaceholder)
        drawPlaceholder(painter);
}

void KPBranchGroupCell::drawGroupCell(QPainter &painter, bool lines)
{
    const KPBranchAppearance &style = _branchCell->appearance();
    const float lineWidth = style.branchLineWidth();
    const qint64 frameType = style.branchFrameType();
    const bool drawthrough = style.branchLineDrawthrough();
    // Negates the test by which layoutSubcellsVertical raises the anchor to half the box's height.
    // The two must agree, or lines leave the topic at the wrong height.
    const bool underlineLike
        = (drawthrough && style.branchFrameLineWidth() == 0) || frameType == 0 || frameType == 24;
    const bool fix = shouldFixAntialiasing();
    const QRectF body = _branchCell->bodyFrame().translated(
        _branchCell->frame().topLeft() - _branchCell->bounds().topLeft());

    painter.save();
    if (lines) {
        QPainterPath stub;
        // The underline runs the body's width back from the anchor, which lies at the topic's
        // right end for VerticalRight and at its left end for VerticalLeft.
        if (branchNode()->level() > 0 && _layoutType != Horizontal && _layoutType != Below
            && (frameType == 0 || (drawthrough && underlineLike))) {
            const double w = body.width();
            stub.moveTo(_layoutType == VerticalRight ? -w : w, 0);
            stub.lineTo(0, 0);
        }
        QPointF c(0, 0);
        if (_collapseCell) {
            const QRectF frame = _collapseCell->frame();
            // The same floored halves were subtracted when the button was placed, so they cancel
            // out: an 11 wide button right of the topic has its origin at x = 7 - 5 = 2, and c is
            // x = 2 + 5 = 7.
            c = frame.topLeft()
                + QPointF(std::floor(frame.width() / 2), std::floor(frame.height() / 2));
            stub.moveTo(0, _layoutType == Horizontal ? 2 : 0);
            stub.lineTo(c);
        }
        QPen pen(style.branchLineColor(), lineWidth);
        pen.setCapStyle(Qt::SquareCap);
        KPLineStyle::applyDashStyle(pen, style.branchLineDash());
        painter.save();
        if (fix && lineWidth < 2)
            painter.setRenderHint(QPainter::Antialiasing, false);
        if (!underlineLike)
            painter.setClipRect(body, Qt::IntersectClip);
        painter.strokePath(stub, pen);
        painter.restore();

        if (!_collapsed && !cells().empty()) {
            painter.save();
            // Lines may start inside the topic, as in the circular layout; the clip hides that
            // part.
            painter.setClipPath(outsideOfTopicClip(body, 15), Qt::IntersectClip);
            for (KPBranchGroupCell *child : childCells())
                drawLineToChild(painter, child, c, body, fix);
            painter.restore();
        }
    }
    if (_collapseCell)
        drawCollapseButton(painter, lines);
    painter.restore();
}

namespace {
// How much of a bracket's bend must show beyond the topic for the line to
// be seen to leave it.
constexpr double bendShownAtLeast = 10;
} // namespace

void KPBranchGroupCell::drawLineToChild(
    QPainter &painter, KPBranchGroupCell *child, QPointF c, const QRectF &body, bool fix)
{
    KPBranchCell *topic = child->branchCell();
    const QRectF f = topic->frame();
    const QRectF b = topic->bodyFrame();
    const KPBranchAppearance &childStyle = topic->appearance();
    // Takes points from the child's own coordinates to this cell's; the child's anchor (0, 0)
    // lands exactly on shift.
    const QPointF shift = child->frame().topLeft() - child->bounds().topLeft();
    const int childKind = child->storedLayoutType();
    QPointF start = c;
    QPointF end;
    int lineLayout = childKind;
    if (_layoutType == Horizontal || _layoutType == Below) {
        if (childKind == Below && child->branchNode()->level() <= 1) {
            // Middle of the topic's upper edge, reached by a line shaped as for a horizontal row
            // although the child stacks its own children below.
            end = QPointF(f.x() + std::ceil(f.width() / 2), f.bottom()) + shift;
            lineLayout = Horizontal;
        } else if (childKind == Below) {
            // The line meets the topic's left side at its lower edge, unless the baseline setting
            // picks the body's middle (1) or the upper edge (2).
            double y = f.y();
            const qint64 baseline = childStyle.branchBaseline();
            if (baseline == 1)
                y = f.bottom() - b.height() / 2;
            else if (baseline == 2)
                y = f.bottom();
            end = QPointF(f.x(), y) + shift;
            lineLayout = Below;
        } else {
            // A Horizontal child has its anchor on the topic's lower edge, so this is one unit
            // inside the upper edge: a 30 high topic is met 29 above the anchor.
            end = QPointF(shift.x(), shift.y() + f.height() - 1);
        }
    } else {
        // Any stored kind but VerticalRight counts as left, as layoutSubcellsCircular groups them.
        const double sign = childKind == VerticalRight ? 1 : -1;
        // The child's anchor is on the far side of its topic, so the topic's width leads back to
        // the near side: anchor x 120 and width 80 give 40. The clamp below keeps the end from
        // falling behind the start.
        end = QPointF(shift.x() - sign * f.width(), shift.y());
        if (sign > 0)
            end.setX(std::max(end.x(), c.x()));
        else
            end.setX(std::min(end.x(), c.x()));
        const qint64 lineType = childStyle.branchLineType();
        if (_layoutType == Circular
            && (lineType == KPBranchLineDrawer::Square || lineType == KPBranchLineDrawer::Round)) {
            // The bend stands inside the topic's side, unless the child is
            // so near the topic's middle that the bend would show no more
            // than a stub above or below the topic: then it stands just
            // beside the topic, so the line is seen to leave it (a lone
            // child beside its own subtree, a filter leaving one child on
            // a side).
            const double inset
                = std::abs(end.y() - c.y()) < body.height() / 2 + bendShownAtLeast ? -1 : 10;
            // With c at 0 and a body 100 wide and 40 high, a child 50 above starts its line at 50
            // - 10 = 40, inside the topic; one 25 above is under the limit of 20 + 10 and starts
            // at 50 + 1 = 51.
            start = QPointF(c.x() + sign * (std::floor(body.width() / 2) - inset), c.y());
        }
    }
    // The child's appearance styles the line, so siblings can differ in colour, width and line
    // type.
    KPBranchLineDrawer::drawBranchLine(painter, start, end, childStyle, lineLayout, fix);
}

void KPBranchGroupCell::drawCollapseButton(QPainter &painter, bool lines)
{
    const KPBranchAppearance &style = _branchCell->appearance();
    // Half a unit in on each side keeps the 1 wide outline within the button's frame.
    const QRectF r = _collapseCell->frame().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    switch (_branchCollapserType) {
    case 1:
        shape.addEllipse(r);
        break;
    case 2:
        shape.addRoundedRect(r, 2, 2);
        break;
    case 3:
        shape = pathHexagon(r);
        break;
    case 4:
        shape = pathRoundOut(r, _layoutType);
        break;
    default:
        shape.addRect(r);
        break;
    }
    if (lines) {
        const QColor first
            = KPShapeDrawer::colorForDevice(painter, style.branchCollapserFillColor());
        // Without a valid second colour the first is used twice, which leads to the flat fill
        // below, or to no fill if that one is invalid too.
        QColor second = style.branchCollapserFillAltColor();
        second = KPShapeDrawer::colorForDevice(
            painter, second.isValid() ? second : style.branchCollapserFillColor());
        if (first != second) {
            QLinearGradient gradient(
                QPointF(r.center().x(), r.y()), QPointF(r.center().x(), r.bottom()));
            gradient.setColorAt(0, first);
            gradient.setColorAt(1, second);
            painter.fillPath(shape, gradient);
        } else if (first.isValid()) {
            painter.fillPath(shape, first);
        }
    }
    const QPointF centre = r.center();
    const double k = float(0.33 * r.width());
    QPainterPath sign;
    sign.moveTo(centre.x() - k, centre.y());
    sign.lineTo(centre.x() + k, centre.y());
    // The bar alone is a minus, for an expanded branch; the upright stroke turns it into a plus.
    if (_collapsed) {
        sign.moveTo(centre.x(), centre.y() - k);
        sign.lineTo(centre.x(), centre.y() + k);
    }
    painter.strokePath(sign, QPen(style.branchCollapserColor(), 1));
    if (lines)
        painter.strokePath(shape, QPen(style.branchCollapserLineColor(), 1));
}
