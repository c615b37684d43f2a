#pragma once

#include "layout/KPLayoutCell.h"

#include <QPainterPath>
#include <array>
#include <optional>

class KPConnectionNode;
class KPTextCell;

// One connection on the canvas. Between branches it is a cubic curve from
// the edge of the source topic's box to the edge of the target's, bent by
// the two control-point offsets of its style, with a decoration at each end
// and an optional label at its middle; from a floating picture or text it
// places that object beside its target and joins the two by a straight
// connector.
//
// The cell lives in the connection layer, whose coordinates are the
// canvas's; its frame and bounds are one rectangle. The cells at both ends
// are looked up in the context whenever they are needed, so a removed
// target takes the connection off the canvas at once. A connection whose
// target names no branch stays in the model and shows nothing.
class KPConnectionCell : public KPLayoutCell
{
public:
    KPConnectionCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPConnectionCell() override;

    KPConnectionNode *connection() const;
    // The topic cell of the owning branch, else the floating object's cell.
    KPLayoutCell *sourceCell() const;
    // The topic cell of the target branch; none when the target is no branch.
    KPLayoutCell *targetCell() const;
    // The label, made on first use.
    KPTextCell *titleCell();
    bool isBranchConnection() const;
    bool isVisible() const override;

    // One end of the curve: where it leaves the box and the control point
    // the offset gives it.
    struct End
    {
        QPointF point;
        QPointF control;
    };
    // The end for a box (canvas coordinates) and a control-point offset:
    // the point lies on the box grown by 4.
    static End endForBox(const QRectF &box, QPointF offset);
    // The end at a cell: a topic's end point moves in along the same ray to
    // the outline of its shape.
    End endOnOutline(KPLayoutCell *cell, QPointF offset) const;

    // P0 the source box's centre, P1 = P0 + offset 1, P2 = P3 + offset 2, P3
    // the target box's centre, in canvas coordinates; none while either end
    // is missing.
    std::optional<std::array<QPointF, 4>> points() const;

    // The cached paths, in canvas coordinates; empty while either end is
    // missing. The line path is the connection path; it is stroked with the
    // style's dash.
    const QPainterPath &connectionPath();
    const QPainterPath &startPath();
    const QPainterPath &endPath();
    // The curve and the label's rectangle, for the selection's outline.
    const QPainterPath &outlinePath();
    // The width the paths are stroked at.
    double lineWidth();

    // On the curve (stroked at the line width + 2) or inside the label.
    bool isOnConnection(QPointF point);
    bool hitTest(QPointF point) override;
    // A click at a local point: selects the connection alone, or toggles it
    // with Shift. A click with Control, Alt or Meta held is left to the view,
    // as on a topic. Answers whether the click was taken.
    bool trackMouse(QPointF point, Qt::KeyboardModifiers modifiers);
    bool acceptsMouseMoves(QPointF point);
    // Hovering highlights the connection; leaving it clears the highlight.
    void mouseMoved(QPointF point);
    void mouseExited();
    // The same, for the events the context hands on (view coordinates).
    bool trackMouse(const KPMouseEvent &event) override;
    bool acceptsMouseMoves(const KPMouseEvent &event) override;
    void mouseMoved(const KPMouseEvent &event) override;
    void mouseExited(const KPMouseEvent &event) override;

    void display(QPainter &painter) override;
    void draw(QPainter &painter) override;
    void invalidateLayout() override;
    void invalidate() override;
    // Drops the paths and the label.
    void purge();

protected:
    void layout() override;

private:
    struct Decoration
    {
        QPainterPath path;
        Qt::PenCapStyle cap = Qt::RoundCap;
    };
    struct Paths
    {
        QPainterPath connection;
        QPainterPath outline;
        Decoration start;
        Decoration end;
        double width = 1;
        qint64 dash = 0;
    };
    const Paths &paths();
    QRectF boxOf(KPLayoutCell *cell) const;
    void placeFloatingSource();
    void layoutLabel(QRectF &bounds);
    void drawFloatingConnector(QPainter &painter);

    std::optional<Paths> _paths;
    std::unique_ptr<KPTextCell> _titleCell;
};
