#pragma once

#include "layout/KPLayoutCell.h"

#include <QColor>
#include <QRectF>
#include <QVariantMap>
#include <array>
#include <optional>

class KPBranchNode;

// What a cell offers the selection's knobs: a snapshot of its resizable
// values (keys of its own choosing), applying one through its node's style,
// and adapting itself to a proposed frame (in its parent's coordinates) with,
// per axis, the edge the user moves (-1 the low edge, 1 the high edge, 0
// none).
class KPSelectionCell_Resizing
{
public:
    virtual ~KPSelectionCell_Resizing() = default;
    virtual QVariantMap resizing_state() = 0;
    virtual void resizing_setState(const QVariantMap &state) = 0;
    virtual void resizing_setFrame(const QRectF &frame, int tracksX, int tracksY) = 0;
};

// The mark of one selected node, in the context's selection layer (canvas
// coordinates): a frame with knobs around a topic, picture or text, whose
// knobs resize it, or a dashed outline along a connection with two handles
// that bend the curve and two at its ends that attach it elsewhere.
//
// Dragging is state the view drives: mouseDown() answers whether a drag
// began, mouseDragged() and mouseUp() continue and end it; points are in
// view coordinates. A whole knob drag is one undo step.
class KPSelectionCell : public KPLayoutCell
{
public:
    enum Mode {
        Nothing = 0,
        Topic = 1,
        TopicWithPicture = 2,
        Picture = 3,
        Text = 4,
        Connection = 5,
    };

    KPSelectionCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPSelectionCell() override;

    Mode mode();
    // The cell that shows the node, looked up afresh; none when it is hidden.
    KPLayoutCell *markedCell();
    // Nothing of a style template is resized or re-attached.
    bool shouldResize() const;

    // Knobs 1 to 8 on the bounds shrunk by 4: the low-x side (1 to 3, low y
    // to high y), the middle (4 low y, 5 high y), the high-x side (6 to 8).
    static QPointF knobPosition(const QRectF &bounds, int knob);
    // The square a knob answers clicks in, side 8 device pixels.
    QRectF knobRectAtPoint(QPointF point);
    // The knob under a local point, among those the mode offers; 0 for none.
    int knobAtPoint(QPointF point);

    // The platform's colours for selected controls; the secondary one marks
    // a selection in a view without the keyboard focus.
    static QColor selectedControlColor();
    static QColor alternateSelectedControlColor();
    static QColor secondarySelectedControlColor();

    // The selection layer is never the target of a plain hit test.
    bool hitTest(QPointF) override { return false; }
    bool mouseDown(QPointF viewPoint);
    void mouseDragged(QPointF viewPoint);
    void mouseUp(QPointF viewPoint);
    bool isTracking() const { return _drag.has_value(); }
    // A left press on a knob or handle starts a drag; the context hands the
    // drags and the release that follow to this cell until it ends.
    bool trackMouse(const KPMouseEvent &event) override;

    void draw(QPainter &painter) override;
    void invalidateLayout() override;
    // A drag still running ends here: undo and canvas sizing come back on.
    void invalidate() override;

protected:
    void layout() override;

private:
    enum class Handle { None, Control1, Control2, SourceEnd, TargetEnd };
    struct Drag
    {
        int knob = 0;
        Handle handle = Handle::None;
        QPointF start;
        // Low x, high x, low y, high y of the frame when the drag began.
        std::array<double, 4> edges {};
        QVariantMap startState;
        KPBranchNode *dropBranch = nullptr;
    };
    struct Marked
    {
        KPLayoutCell *cell = nullptr;
        Mode mode = Nothing;
    };
    Marked resolve() const;
    double pixel();
    std::optional<std::array<QPointF, 4>> controlPoints();
    void drawKnob(QPainter &painter, QPointF point);
    void drawSpot(QPainter &painter, QPointF point);
    void drawConnection(QPainter &painter);
    bool beginResize(QPointF local, QPointF canvas);
    bool beginCurveChange(QPointF local, QPointF canvas);
    void resizeTo(QPointF canvas);
    void changeCurveTo(QPointF canvas, QPointF viewPoint);
    void finishResize();
    void finishCurveChange();
    // The last of a drag: the arrow pointer, and the canvas sized again.
    void showArrowAndAutosize();
    void abandonDrag();

    Mode _mode = Nothing;
    std::optional<Drag> _drag;
};
