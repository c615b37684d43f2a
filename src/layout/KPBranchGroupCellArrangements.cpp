#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPCompactLayout.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <cmath>

// The arrangements work in the subtree's own coordinates: y grows upwards and
// the anchor is at (0, 0). Setting a child's origin puts the lower-left corner
// of its bounds there.

void KPBranchGroupCell::layoutSubcellsVertical(
    const QList<KPBranchGroupCell *> &cells, bool rightToLeft)
{
    const KPLayoutContext::DocumentLayoutValues &document = context()->documentLayoutValues();
    const double gapV = document.gapVertical;
    const double gapH = document.gapHorizontal;
    const double dir = rightToLeft ? -1 : 1;
    const bool placeTopic = !(_layoutType == Circular && isRoot());
    const bool custom = isCustomLayout();
    const qsizetype n = cells.size();

    double heights = 0;
    for (KPBranchGroupCell *cell : cells)
        heights += cell->frame().height();
    const double H = heights + double(n - 1) * gapV;

    const QRectF topicFrame = _branchCell->frame();
    const double ownW = isRoot() ? topicFrame.width() : _branchCell->boxFrame().width();
    const QRectF topicBounds = _branchCell->bounds();
    double anchor = topicBounds.height() - _branchCell->bodyFrame().height();
    const KPBranchStyleValues &style = styleValues();
    const qint64 frameType = style.branchFrameType();
    if (frameType != 0 && frameType != 24
        && !(style.branchLineDrawthrough() && style.branchFrameLineWidth() == 0))
        anchor += _branchCell->boxFrame().height() / 2;

    if (_collapseCell) {
        const QSizeF size = _collapseCell->frame().size();
        _collapseCell->setOrigin(
            QPointF(7 * dir - std::floor(size.width() / 2), -std::floor(size.height() / 2)));
    }
    if (placeTopic)
        _branchCell->setOrigin(QPointF(rightToLeft ? 0 : -ownW, -anchor));
    if (n == 0)
        return;

    const KPCompactLayout::Stacking stacking = KPCompactLayout::stackVertically(cells, rightToLeft);
    const QList<qint64> &offsets = stacking.offsets;
    double X = gapH * dir;
    if (!placeTopic)
        X += dir * std::ceil(ownW / 2);
    const QRectF firstBounds = cells.first()->bounds();
    const QRectF lastBounds = cells.last()->bounds();
    // Packed children leave the gaps out of the span: it runs between the
    // anchors of the first and the last child.
    const double S = stacking.packed
        ? double(offsets.first()) - firstBounds.y() - (double(offsets.last()) + lastBounds.y())
        : H - (cells.first()->frame().height() + firstBounds.y()) + lastBounds.y();
    const double B = stacking.packed ? 0 : lastBounds.y();

    QList<double> ys(n);
    // An only child sits half a gap above the anchor, so its line rises a
    // little out of the parent instead of running flat into the next topic.
    ys[n - 1] = B - std::ceil(S / 2) + (n == 1 ? std::floor(gapV / 2) : 0);
    for (qsizetype i = n - 1; i > 0; --i)
        ys[i - 1] = ys[i] + double(offsets[i - 1] - offsets[i]) + gapV;

    // A free position runs from the parent's topic corner to the child's
    // near lower corner, as files of the format store it.
    const QPointF topicOrigin = _branchCell->frame().topLeft();
    for (qsizetype i = 0; i < n; ++i) {
        KPBranchGroupCell *cell = cells[i];
        const double w = cell->frame().width();
        double x = rightToLeft ? X - w : X;
        double y = ys[i];
        if (custom) {
            const auto childStyle = cell->branchStyle();
            const QPointF offset = childStyle->branchParentOffset();
            if (offset.isNull()) {
                childStyle->setBranchParentOffset(
                    QPointF(x + (rightToLeft ? w : 0) - topicOrigin.x(), y - topicOrigin.y()));
            } else {
                x = offset.x() + topicOrigin.x() - (rightToLeft ? w : 0);
                y = offset.y() + topicOrigin.y();
            }
        }
        cell->setOrigin(QPointF(x, y));
    }
}

void KPBranchGroupCell::layoutSubcellsHorizontal(const QList<KPBranchGroupCell *> &cells)
{
    const KPLayoutContext::DocumentLayoutValues &document = context()->documentLayoutValues();
    const double gapV = document.gapVertical;
    const double gapH = document.gapHorizontal;
    const bool custom = isCustomLayout();
    const qsizetype n = cells.size();

    double widths = 0;
    for (KPBranchGroupCell *cell : cells)
        widths += cell->frame().width();
    const double W = widths + double(n - 1) * gapH;

    if (_collapseCell) {
        const QSizeF size = _collapseCell->frame().size();
        _collapseCell->setOrigin(
            QPointF(-std::floor(size.width() / 2), std::floor(size.height()) * -1.5));
    }
    _branchCell->setOrigin(QPointF(-std::ceil(_branchCell->frame().width() / 2), 0));
    if (n == 0)
        return;

    const KPCompactLayout::Stacking stacking = KPCompactLayout::stackHorizontally(cells);
    const QList<qint64> &offsets = stacking.offsets;
    const double yTop = isRoot() ? -2 * gapV : -gapV;
    double x = -std::ceil(W / 2);
    if (stacking.packed) {
        // The anchors of the first and the last child are centred.
        const double first = cells.first()->bounds().x();
        const double last = cells.last()->bounds().x();
        x = first - std::ceil((first + double(offsets.last() - offsets.first()) - last) / 2);
    }
    for (qsizetype i = 0; i < n; ++i) {
        KPBranchGroupCell *cell = cells[i];
        const double h = cell->frame().height();
        double cx = x;
        double cy = yTop - h;
        if (custom) {
            const QPointF offset = cell->branchStyle()->branchParentOffset();
            cx += offset.x();
            // A stored offset can only move a child down.
            cy = std::min(offset.y() + yTop - h, yTop - h);
        }
        cell->setOrigin(QPointF(cx, cy));
        if (i + 1 < n)
            x += double(offsets[i + 1] - offsets[i]) + gapH;
    }
}

void KPBranchGroupCell::layoutSubcellsCircular()
{
    const QList<KPBranchGroupCell *> children = childCells();
    const qsizetype n = children.size();
    QList<qint64> sides(n);
    for (qsizetype i = 0; i < n; ++i)
        sides[i] = children[i]->styleValues().branchLayoutType();

    // A later explicit right wins over an earlier left; an earlier explicit
    // left draws every later child to the left.
    qsizetype lastRight = -1;
    for (qsizetype i = 0; i < n; ++i)
        if (sides[i] == VerticalRight)
            lastRight = i;
    for (qsizetype i = 0; i <= lastRight; ++i)
        sides[i] = VerticalRight;
    qsizetype firstLeft = n;
    for (qsizetype i = 0; i < n; ++i)
        if (sides[i] == VerticalLeft) {
            firstLeft = i;
            break;
        }
    for (qsizetype i = firstLeft; i < n; ++i)
        sides[i] = VerticalLeft;

    // Automatic children fill the right from the front and the left from the
    // back; the left takes one whenever it is not heavier (ties go left).
    double rightSum = 0;
    double leftSum = 0;
    qsizetype front = 0;
    qsizetype back = n - 1;
    while (front <= back && n > 0) {
        const bool frontLeft = sides[front] == VerticalLeft;
        if (!frontLeft) {
            if (sides[front] == None)
                sides[front] = VerticalRight;
            rightSum += children[front]->frame().height();
        }
        while (frontLeft ? back >= front : back > front) {
            if (sides[back] == VerticalLeft) {
                leftSum += children[back]->frame().height();
                --back;
            } else if (sides[back] == None && n >= 3 && leftSum <= rightSum) {
                sides[back] = VerticalLeft;
                leftSum += children[back]->frame().height();
                --back;
            } else {
                break;
            }
        }
        if (front >= back)
            break;
        ++front;
    }

    if (isCustomLayout()) {
        for (qsizetype i = 0; i < n; ++i) {
            const double x = children[i]->branchStyle()->branchParentOffset().x();
            if (x > 0)
                sides[i] = VerticalRight;
            else if (x < 0)
                sides[i] = VerticalLeft;
        }
    }

    const QRectF body = _branchCell->bodyFrame();
    const double topicH = _branchCell->frame().height();
    _branchCell->setOrigin(QPointF(-std::ceil(body.width() / 2),
        -(float(topicH - body.height()) + std::ceil(body.height() / 2))));

    QList<KPBranchGroupCell *> right;
    QList<KPBranchGroupCell *> left;
    for (qsizetype i = 0; i < n; ++i) {
        KPBranchGroupCell *child = children[i];
        // A stored kind that is neither side joins the left and stays stored
        // as it is: the map changes nothing it does not understand.
        const int side = int(sides[i]);
        if (side == VerticalRight)
            right << child;
        else
            left.prepend(child);
        if (side != child->layoutType())
            child->setLayoutType(side);
    }
    if (!left.isEmpty())
        layoutSubcellsVertical(left, true);
    if (!right.isEmpty())
        layoutSubcellsVertical(right, false);
}

void KPBranchGroupCell::layoutSubcellsBelow(const QList<KPBranchGroupCell *> &cells)
{
    const KPLayoutContext::DocumentLayoutValues &document = context()->documentLayoutValues();
    const double gapV = document.gapVertical;
    const double gapH = document.gapHorizontal;
    const qsizetype n = cells.size();
    double H = 0;
    for (KPBranchGroupCell *cell : cells)
        H += cell->frame().height();

    if (_collapseCell) {
        const QSizeF size = _collapseCell->frame().size();
        const double x = _branchCollapserType == 1 ? 7 - std::floor(size.width() / 2)
                                                   : -std::floor(size.width() / 2);
        _collapseCell->setOrigin(QPointF(x, -4 - std::floor(size.height())));
    }
    _branchCell->setOrigin(QPointF(-1, 0));
    double y = -std::ceil(H + float(double(n) * gapV)) - gapV;
    for (qsizetype i = n - 1; i >= 0; --i) {
        cells[i]->setOrigin(QPointF(gapH, y));
        y += cells[i]->frame().height() + gapV;
    }
}
