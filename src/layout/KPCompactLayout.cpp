/*
 * Builds a subtree's outline from those of its children plus its own topic or boundary, and uses
 * such outlines to pack siblings closer than their bounding rectangles allow. refresh reads the
 * children's outlines as they stand, so children have to be refreshed before their parent. The two
 * stacking functions keep a running outline of what is already placed and return offsets; they
 * move no cells themselves.
 */
#include "layout/KPCompactLayout.h"

#include "layout/KPBranchBoundaryCell.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"

#include <QPainterPath>
#include <algorithm>
#include <optional>

namespace compactlayout_cpp {

int truncated(double value)
{
    return int(value);
}

// The cell's local-to-parent translation.
QPointF translation(KPBranchGroupCell *cell)
{
    const QRectF frame = cell->frame();
    const QRectF bounds = cell->bounds();
    return frame.topLeft() - bounds.topLeft();
}

} // namespace compactlayout_cpp

using namespace compactlayout_cpp;

KPCompactLayout::KPCompactLayout(KPBranchGroupCell *cell)
    : _gcell(cell)
{
}

void KPCompactLayout::addRect(const QRectF &rect)
{
    // Only the ranges are cut to integers; the edge positions keep their fraction. With x 10.7 and
    // width 20.5 the range starts at 10 with length 20, while the right edge stays at 31.2.
    const int x = truncated(rect.x());
    const int y = truncated(rect.y());
    const int w = truncated(rect.width());
    const int h = truncated(rect.height());
    _left.setMinValue(float(rect.x()), y, h);
    _right.setMaxValue(float(rect.x() + rect.width()), y, h);
    _top.setMaxValue(float(rect.y() + rect.height()), x, w);
    _bottom.setMinValue(float(rect.y()), x, w);
}

void KPCompactLayout::clear()
{
    _left.clean();
    _right.clean();
    _top.clean();
    _bottom.clean();
}

void KPCompactLayout::refresh()
{
    // The setters below merge into what is already there, so a leftover outline would keep free
    // space closed that the new layout has opened.
    clear();
    for (const auto &cell : _gcell->cells()) {
        auto *child = static_cast<KPBranchGroupCell *>(cell.get());
        const KPCompactLayout *outline = child->compactLayout();
        if (!outline)
            continue;
        const QPointF d = translation(child);
        _left.setMinValues(outline->_left, truncated(d.y()), float(d.x()));
        _right.setMaxValues(outline->_right, truncated(d.y()), float(d.x()));
        _top.setMaxValues(outline->_top, truncated(d.x()), float(d.y()));
        _bottom.setMinValues(outline->_bottom, truncated(d.x()), float(d.y()));
    }
    // A boundary encloses the whole subtree, so nothing may slide into it.
    if (KPBranchBoundaryCell *boundary = _gcell->boundaryCell())
        addRect(boundary->frame());
    else if (KPBranchCell *topic = _gcell->branchCell())
        addRect(topic->frame().adjusted(-2, -2, 2, 2));
    if (KPLayoutCell *collapse = _gcell->collapseCell())
        addRect(collapse->frame().adjusted(-2, -2, 2, 2));
}

void KPCompactLayout::drawLinesToPath(QPainterPath &path) const
{
    drawLinesFromValues(_left, path, true);
    drawLinesFromValues(_right, path, true);
    drawLinesFromValues(_top, path, false);
    drawLinesFromValues(_bottom, path, false);
}

void KPCompactLayout::drawLinesFromValues(
    const QNRangedValue &values, QPainterPath &path, bool vertical)
{
    for (const QNRangedValue::Record &record : values.records()) {
        if (vertical) {
            path.moveTo(record.value, record.start);
            path.lineTo(record.value, record.end);
        } else {
            path.moveTo(record.start, record.value);
            path.lineTo(record.end, record.value);
        }
    }
}

KPCompactLayout::Stacking KPCompactLayout::stackVertically(
    const QList<KPBranchGroupCell *> &cells, bool toLeft)
{
    // The lower outline of the children stacked so far, x measured from their
    // common edge and moved so that the stack's lowest point is 0.
    QNRangedValue stacked;
    Stacking result;
    result.offsets.reserve(cells.size());
    qint64 prev = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        KPBranchGroupCell *child = cells[i];
        const QRectF frame = child->frame();
        const QRectF b = child->bounds();
        qint64 offset = qint64(double(prev) - frame.height());
        std::optional<qint64> next;
        if (const KPCompactLayout *outline = child->compactLayout()) {
            // Puts the common edge at x 0. With bounds starting at -5 and a width of 100, s is 5
            // and the child covers 0 to 100; with toLeft it is -95 and the child covers -100 to 0.
            const int s = truncated(-b.left() - (toLeft ? frame.width() : 0));
            if (i == 0) {
                stacked.setMinValues(outline->_bottom, s, -outline->_bottom.minValue());
            } else {
                const int d = truncated(calcDist(outline->_top, s, stacked));
                if (d > 0) {
                    // The child slides up by d. With prev -100, height 20 and d 30 it lands at
                    // -90, yet next stays -100, so the following child still starts from the
                    // lowest bottom reached so far.
                    offset += d;
                    result.packed = true;
                    next = std::min(prev, offset);
                }
                // The child's top edge, b.bottom() with y up, belongs d above the stack's lowest
                // point. For a top edge of 30 and d 5 the shift is -25; the increment then brings
                // the lowest point back to 0.
                stacked.setMinValues(outline->_bottom, s, -float(truncated(b.bottom() - d)));
                stacked.increment(-stacked.minValue());
            }
        }
        result.offsets << offset;
        prev = next.value_or(offset);
    }
    result.last = prev;
    return result;
}

KPCompactLayout::Stacking KPCompactLayout::stackHorizontally(
    const QList<KPBranchGroupCell *> &cells)
{
    // The right outline of the children placed so far, y measured from the
    // row top and moved so that its least value is 0.
    QNRangedValue stacked;
    Stacking result;
    result.offsets.reserve(cells.size());
    qint64 maxEnd = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        KPBranchGroupCell *child = cells[i];
        const QRectF frame = child->frame();
        const QRectF b = child->bounds();
        qint64 offset = maxEnd;
        if (const KPCompactLayout *outline = child->compactLayout()) {
            // Brings the child's top edge to y 0: a top() of -10 with height 40 gives s -30, so
            // -10 to 30 becomes -40 to 0.
            const int s = truncated(-frame.height() - b.top());
            if (i == 0) {
                stacked.setMaxValues(outline->_right, s, -outline->_right.minValue());
            } else {
                const float stackedMax = stacked.maxValue();
                const float leftMin = outline->_left.minValue();
                // The stack is the first argument here, so the child's shift enters with its sign
                // reversed.
                const int d = truncated(calcDist(stacked, -s, outline->_left));
                if (d > 0) {
                    offset = maxEnd - d;
                    result.packed = true;
                }
                stacked.setMaxValues(
                    outline->_right, s, float(truncated(stackedMax - leftMin - d)));
                stacked.increment(-stacked.minValue());
            }
        }
        result.offsets << offset;
        // A child tucked inside the row must not pull the end back: with maxEnd 100, d 30 and
        // width 20 it ends at 90, and maxEnd stays 100.
        maxEnd = std::max(maxEnd, offset + qint64(truncated(frame.width())));
    }
    result.last = maxEnd;
    return result;
}
