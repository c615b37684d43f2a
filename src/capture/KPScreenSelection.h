#pragma once

#include <QPointF>
#include <QRectF>

// Told how a region selection goes.
class KPScreenSelectionViewDelegate
{
public:
    virtual ~KPScreenSelectionViewDelegate() = default;
    // The first drag movement of a selection happened.
    virtual void screenSelectionWillStart() = 0;
    // The selection ended; an empty rectangle means cancelled.
    virtual void screenSelectionDidFinish(const QRectF &rect) = 0;
    // The current point moved.
    virtual void selectionDidChange() = 0;
};

// The state of choosing a region with the mouse, shared by the selection
// views of every screen: hovering until the left button is pressed and the
// mouse moves, then dragging until it is released. Escape and a right click
// cancel; a click without movement ends nothing. Points are global, y down.
class KPScreenSelection
{
public:
    explicit KPScreenSelection(KPScreenSelectionViewDelegate *delegate = nullptr)
        : _delegate(delegate)
    {
    }

    void setDelegate(KPScreenSelectionViewDelegate *delegate) { _delegate = delegate; }
    QPointF currentPoint() const { return _currentPoint; }
    QPointF startPoint() const { return _startPoint; }
    bool isDragging() const { return _dragging; }
    bool resizing() const { return _dragging; }
    bool hideUI() const { return _hideUI; }
    void setHideUI(bool hide) { _hideUI = hide; }

    // Floors the point; a change is told to the delegate.
    void setCurrentPoint(QPointF point);
    // Back to hovering at the origin, without telling the delegate.
    void reset();

    // The events of the views, in global coordinates.
    void mouseMoved(QPointF point);
    void leftMouseDown(QPointF point);
    void leftMouseDragged(QPointF point);
    void leftMouseUp(QPointF point);
    void rightMouseUp();
    void escape();
    // Reports the empty rectangle: the selection is cancelled.
    void discardSelection();

private:
    void finish(QPointF end);

    KPScreenSelectionViewDelegate *_delegate;
    QPointF _currentPoint;
    QPointF _startPoint;
    QPointF _downPoint;
    bool _pressed = false;
    bool _dragging = false;
    bool _hideUI = false;
};
