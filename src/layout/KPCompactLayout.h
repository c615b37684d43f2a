#pragma once

#include "layout/QNRangedValue.h"

#include <QList>
#include <QRectF>

class KPBranchGroupCell;
class QPainterPath;

// The outline of one subtree in its subtree cell's coordinates (y up), kept
// while compact packing applies, so that a sibling subtree can slide into the
// free space of an uneven outline instead of keeping clear of its bounding
// rectangle.
//
// left and right run over y (the least and greatest x covered at a height),
// top and bottom over x (the greatest and least y covered). The subtree cell
// refreshes it at the end of every layout.
class KPCompactLayout
{
public:
    explicit KPCompactLayout(KPBranchGroupCell *cell);
    KPCompactLayout(const KPCompactLayout &) = delete;
    KPCompactLayout &operator=(const KPCompactLayout &) = delete;

    const QNRangedValue &leftValues() const { return _left; }
    const QNRangedValue &rightValues() const { return _right; }
    const QNRangedValue &topValues() const { return _top; }
    const QNRangedValue &bottomValues() const { return _bottom; }

    // Positions are truncated toward zero.
    void addRect(const QRectF &rect);
    void clear();
    // The outline of the finished subtree: the children's outlines moved into
    // this cell, then the topic (or the whole boundary) and the collapse button.
    void refresh();

    // Each range as a line, to look at the outlines.
    void drawLinesToPath(QPainterPath &path) const;
    static void drawLinesFromValues(const QNRangedValue &values, QPainterPath &path, bool vertical);

    // Where children packed one above the other (vertical) or side by side
    // (horizontal) go: integer offsets along the stacking direction, and
    // whether any child moved into the free space of an earlier one.
    struct Stacking
    {
        QList<qint64> offsets;
        qint64 last = 0;
        bool packed = false;
    };
    static Stacking stackVertically(const QList<KPBranchGroupCell *> &cells, bool toLeft);
    static Stacking stackHorizontally(const QList<KPBranchGroupCell *> &cells);

private:
    KPBranchGroupCell *_gcell;
    QNRangedValue _left;
    QNRangedValue _right;
    QNRangedValue _top;
    QNRangedValue _bottom;
};
