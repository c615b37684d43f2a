#pragma once

#include <QPainterPath>
#include <QPointF>

class KPBranchAppearance;
class QPainter;

// Stateless drawing of the line from a parent topic to a child, in the line
// type, width, colour and dash of the child's branch style, with its arrow
// head. The layout type is the subtree kind the caller chooses for the line.
class KPBranchLineDrawer
{
public:
    enum LineType : qint64 {
        Square = 0,
        Direct = 1,
        Sloping = 2,
        RoundSloping = 3,
        Curve = 4,
        SmallArrow = 6,
        Standard = 7,
        Round = 8,
    };

    static void drawBranchLine(QPainter &painter, QPointF from, QPointF to,
        const KPBranchAppearance &style, int layoutType, bool manageAntialiasing);
    // The line type a style and layout type draw with; -1 for none.
    static qint64 lineTypeFor(const KPBranchAppearance &style, int layoutType);
    // The path of a stroked line type (not the standard one, which is filled).
    static QPainterPath linePath(qint64 lineType, QPointF from, QPointF to,
        const KPBranchAppearance &style, int layoutType);
    static QPainterPath standardShape(QPointF from, QPointF to, float lineWidth, int layoutType);
    // Arrow heads: kind 2 closed, kind 3 small closed; others nothing.
    static void drawConnectionCap(QPainter &painter, const QPainterPath &path, qint64 capType,
        float width);
};
