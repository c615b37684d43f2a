/*
 * Draws the preview of a drop inside a group: it picks a reference child next to the insertion
 * index, derives an end point, direction and line kind from that child's frame, then paints a
 * highlighted connector and a thick bar there. Type and index come from the fields set by
 * setPlaceholderType. With y up, a QRectF's top() is the visually lower edge and bottom() the
 * upper one, so adding to bottom() moves above a child and subtracting from top() moves below it.
 */
#include "layout/KPBranchAppearance.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPBranchLineDrawer.h"
#include "layout/KPLayoutContext.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <optional>

// Where a dragged topic would land: a connector from the collapse button (or
// the anchor) and a bar standing for the new topic, in the subtree's own
// coordinates (y up).

namespace placeholder_cpp {

struct Target
{
    QPointF point;
    double direction = 1;
    int lineKind = 0;
    bool vertical = false;
};

QRectF boundsInParent(KPBranchGroupCell *child)
{
    return child->frame();
}

} // namespace placeholder_cpp

using namespace placeholder_cpp;

void KPBranchGroupCell::drawPlaceholder(QPainter &painter)
{
    if (_phType == NoPlaceholder || !_branchCell)
        return;
    const QList<KPBranchGroupCell *> children = childCells();
    const qsizetype count = children.size();
    // With three children, index 1 gives prev = child 0 and next = child 1, while -1 or 3 gives
    // prev = child 2 and no next. The reference e prefers prev and is null only when there are no
    // children.
    const qsizetype i = _phIndex >= 0 && _phIndex < count ? qsizetype(_phIndex) : count;
    KPBranchGroupCell *prev = i >= 1 ? children[i - 1] : nullptr;
    KPBranchGroupCell *next = i < count ? children[i] : nullptr;
    KPBranchGroupCell *e = prev ? prev : next;
    const std::shared_ptr<PMBranchStyle> reference = e ? e->branchStyle() : branchStyle();
    // The bar is len long when it lies sideways and t long when it hangs down: a minimum width of
    // 120 gives 120 and 30, one of 40 gives 40 and 20.
    const double len = std::max<double>(reference->branchMinWidth(), 20);
    const double t = std::max(len / 4, 20.0);
    PMDocumentStyle &document = context()->documentStyle();
    const double gapV = document.documentGapVertical();
    const double gapH = document.documentGapHorizontal();
    const QRectF r = e ? boundsInParent(e) : QRectF();
    const QRectF B = storedBounds();

    QPointF s(0, 0);
    if (_collapseCell) {
        const QRectF frame = _collapseCell->frame();
        s = frame.topLeft() + QPointF(frame.width() / 2, frame.height() / 2);
    }

    Target target;
    if (_layoutType == Horizontal) {
        target.vertical = true;
        if (e) {
            // Halfway into the gap beside the reference. With prev ending at x 100 and a gap of
            // 20, the bar hangs at x 110.
            target.point = QPointF(prev ? r.right() + gapH / 2 : r.left() - gapH / 2,
                std::min(r.bottom(), s.y()) - gapV);
            target.lineKind = e->storedLayoutType();
        } else {
            target.point = QPointF(B.center().x(), B.top() - gapV);
            target.lineKind = Horizontal;
        }
    } else if (e) {
        const bool root = _layoutType == Circular;
        // Children of a Circular group can sit on either side, so the reference child's own layout
        // tells the side; elsewhere the group's layout does.
        const bool rightReference = root ? e->storedLayoutType() == VerticalRight
                                         : _layoutType == VerticalRight || _layoutType == Below;
        std::optional<double> y;
        double x = 0;
        target.lineKind = e->storedLayoutType();
        // The mark is wanted on the left but the reference child is on the right, so its frame
        // can't position it unless the next child is on the right too.
        if (root && _phType == LeftPlaceholder && rightReference) {
            if (!next) {
                x = B.left() - gapH;
                target.direction = -1;
                y = B.center().y() - gapV / 2;
                target.lineKind = VerticalLeft;
            } else if (next->storedLayoutType() == VerticalLeft) {
                const QRectF n = boundsInParent(next);
                x = n.right();
                target.direction = -1;
                // Left-hand children are ordered upward, so the place before the first of them is
                // below it.
                y = n.top() - gapV / 2;
                target.lineKind = VerticalLeft;
            } else {
                x = r.left();
                target.direction = 1;
            }
        } else if (root && _phType == RightPlaceholder && !rightReference && count > 0) {
            if (children.first()->storedLayoutType() == VerticalLeft) {
                x = B.right() + gapH;
                target.direction = 1;
                y = B.center().y() + gapV / 2;
                target.lineKind = VerticalRight;
            } else {
                x = r.right();
                target.direction = -1;
            }
        } else if (rightReference) {
            x = r.left();
            target.direction = 1;
        } else {
            x = r.right();
            target.direction = -1;
        }
        const bool rootLeftSide = root && !rightReference;
        // A y set above is kept. Otherwise the mark goes below prev, or above the reference when
        // there is no prev or when the order climbs on the left of a Circular group.
        if (!y)
            y = !prev || rootLeftSide ? r.bottom() + gapV / 2 : r.top() - gapV / 2;
        target.point = QPointF(x, *y);
    } else {
        // No child to measure from, so the mark stands one horizontal gap outside the group's
        // bounds, on the side the layout type or placeholder type asks for.
        const bool left = (_layoutType == Circular && _phType == LeftPlaceholder)
            || _layoutType == VerticalLeft || _layoutType == None;
        target.direction = left ? -1 : 1;
        target.point
            = QPointF(left ? B.left() - gapH : B.right() + gapH, B.center().y() + gapV / 2);
        target.lineKind = _layoutType;
    }

    const QColor colour = QGuiApplication::palette().color(QPalette::Highlight);
    // A separate style with the reference as its defaults takes the highlight colour and thin
    // width, so these are not set on the reference itself.
    auto lineStyle = PMStyle::styleWithEmptyStorage<PMBranchStyle>();
    lineStyle->setDefaults(reference);
    lineStyle->setBranchLineColor(colour);
    lineStyle->setBranchLineType(reference->branchLineType());
    lineStyle->setBranchLineWidth(1);

    painter.save();
    // Moves the body frame from the topic cell's coordinates into the group's, where the connector
    // is drawn; the clip then keeps the highlight off the topic's body.
    const QRectF body = _branchCell->bodyFrame().translated(
        _branchCell->frame().topLeft() - _branchCell->bounds().topLeft());
    painter.setClipPath(outsideOfTopicClip(body, 150), Qt::IntersectClip);
    KPBranchLineDrawer::drawBranchLine(
        painter, s, target.point, KPBranchAppearance(*lineStyle), target.lineKind, false);
    QPen bar(colour, 10);
    bar.setCapStyle(Qt::RoundCap);
    const QPointF p = target.point;
    if (target.vertical) {
        painter.setPen(QPen(colour, 1));
        // The short thin stem joins the connector to the bar. From y -50 with t = 30, the stem
        // ends at -60 and the bar at -90.
        painter.drawLine(p, p - QPointF(0, 10));
        painter.setPen(bar);
        painter.drawLine(p - QPointF(0, 10), p - QPointF(0, 10 + t));
    } else {
        painter.setPen(bar);
        painter.drawLine(p, p + QPointF(target.direction * len, 0));
    }
    painter.restore();
}
