/*
 * Shapes and paints the boundary around a subtree. draw() takes its path from outline(), fills it
 * by the style's fill type and then strokes it, so the inner half of the line lies over the fill.
 * outline() works from two rectangles in this cell's coordinates, the cell's own bounds and the
 * topic's, and compares the room on either side of the topic to choose between a rounded rectangle
 * and a tapered polygon.
 */
#include "layout/KPBranchBoundaryCell.h"

#include "foundation/graphics/Hatch.h"
#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPShapeDrawer.h"
#include "styles/PMBorderStyle.h"
#include "styles/PMBoundaryStyle.h"
#include "styles/PMFillStyle.h"

#include <QPainter>
#include <cmath>

// Without a subtree cell as parent or without a style the path stays empty, and filling or
// stroking it paints nothing.
QPainterPath KPBranchBoundaryCell::outline()
{
    auto *group = dynamic_cast<KPBranchGroupCell *>(parent());
    QPainterPath path;
    if (!group || !_boundaryStyle)
        return path;
    const float cw = _boundaryStyle->borderStyle()->borderCornerWidth();
    const float ch = _boundaryStyle->borderStyle()->borderCornerHeight();
    // Half a unit of inset keeps a line of width 1, which is stroked centred on the path, inside
    // the bounds.
    const QRectF b = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    KPBranchCell *topic = group->branchCell();
    const QRectF t = topic->convertRectToCell(topic->bounds(), this).adjusted(0.5, 0.5, -0.5, -0.5);
    const int kind = group->storedLayoutType();
    auto rounded = [&] {
        path.addRoundedRect(b, cw, ch);
        return path;
    };
    if (kind == KPBranchGroupCell::Horizontal || kind == KPBranchGroupCell::Below
        || group->wasCollapsedAtReload())
        return rounded();
    // y up: a rectangle's top() is its low edge, bottom() its high one.
    if (kind == KPBranchGroupCell::VerticalRight) {
        // m is the margin on the side away from the children. If the other side has no more room
        // than that, there is nothing to taper towards and the plain shape is used.
        const float m = float(t.left() - b.left());
        if (m >= b.right() - t.right())
            return rounded();
        // With b from (0, 0) to (300, 200) and t from (10, 80) to (110, 120), m is 10: the left
        // edge runs from y 70 to 130, then slants out to full height at x 110.
        return RoundedPolygons::bezierPathWithRoundedPolygonPoints(
            { { b.left(), t.top() - m }, { b.left(), t.bottom() + m }, { t.right(), b.bottom() },
                { b.right(), b.bottom() }, { b.right(), b.top() }, { t.right(), b.top() } },
            cw);
    }
    // The remaining layout kinds use the mirror image, with the narrow edge on the right.
    const float m = float(b.right() - t.right());
    if (m >= t.left() - b.left())
        return RoundedPolygons::bezierPathWithRoundedRect(b, cw);
    return RoundedPolygons::bezierPathWithRoundedPolygonPoints(
        { { b.right(), t.bottom() + m }, { b.right(), t.top() - m }, { t.left(), b.top() },
            { b.left(), b.top() }, { b.left(), b.bottom() }, { t.left(), b.bottom() } },
        cw);
}

void KPBranchBoundaryCell::draw(QPainter &painter)
{
    if (!_boundaryStyle)
        return;
    const PMBoundaryStyle &style = *_boundaryStyle;
    const QPainterPath path = outline();
    const QColor first = KPShapeDrawer::colorForDevice(painter, style.boundaryFillColor());
    const QColor second = KPShapeDrawer::colorForDevice(painter, style.fillStyle()->fillAltColor());
    switch (style.boundaryFillType()) {
    case 0:
        if (first.isValid())
            painter.fillPath(path, first);
        break;
    case 1:
        KPShapeDrawer::fillGradient(painter, path, first, second,
            KPShapeDrawer::gradientAngleForPattern(style.boundaryFillPattern()));
        break;
    case 2:
        // A pattern number above 52 leaves the shape unfilled; the line below is still drawn.
        if (style.boundaryFillPattern() <= 52)
            painter.fillPath(path,
                Hatch::uprightFor(painter,
                    Hatch::colorWithHatch(qint32(style.boundaryFillPattern()), first, second,
                        Hatch::deviceScaleOf(painter))));
        break;
    default:
        break;
    }
    const QColor line = style.boundaryLineColor();
    // The width has to be tested because Qt draws a pen of width 0 as a hairline, not as nothing.
    if (line.isValid() && style.boundaryLineWidth() > 0) {
        QPen pen(line, style.boundaryLineWidth());
        KPLineStyle::applyDashStyle(pen, style.boundaryLineDash());
        painter.strokePath(path, pen);
    }
}
