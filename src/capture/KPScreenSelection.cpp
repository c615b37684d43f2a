/*
 * A small state machine over _pressed and _dragging that turns mouse events into delegate calls.
 * The first real movement after a press starts the drag, and the release hands the rectangle to
 * the delegate through finish. Escape and the right button go through discardSelection, which
 * clears both flags, so a left release that follows is ignored.
 */
#include "capture/KPScreenSelection.h"

#include "capture/KPScreenSelectionGeometry.h"

#include <cmath>

using KPScreenSelectionGeometry::flooredPoint;

void KPScreenSelection::setCurrentPoint(QPointF point)
{
    const QPointF floored = flooredPoint(point);
    if (floored == _currentPoint)
        return;
    _currentPoint = floored;
    if (_delegate)
        _delegate->selectionDidChange();
}

void KPScreenSelection::reset()
{
    _dragging = false;
    _pressed = false;
    _hideUI = false;
    _startPoint = _currentPoint = _downPoint = QPointF();
}

void KPScreenSelection::mouseMoved(QPointF point)
{
    if (!_dragging)
        setCurrentPoint(point);
}

void KPScreenSelection::leftMouseDown(QPointF point)
{
    _pressed = true;
    _downPoint = QPointF(std::round(point.x()), std::round(point.y()));
}

void KPScreenSelection::leftMouseDragged(QPointF point)
{
    // Rounding keeps jitter from starting a drag: pressed at x = 10.2, a move to 10.4 still rounds
    // to 10, while 10.6 gives 11 and starts one.
    if (!_pressed || QPointF(std::round(point.x()), std::round(point.y())) == _downPoint)
        return;
    if (!_dragging) {
        if (_delegate)
            _delegate->screenSelectionWillStart();
        _dragging = true;
        _startPoint = flooredPoint(point);
    }
    setCurrentPoint(point);
}

void KPScreenSelection::leftMouseUp(QPointF point)
{
    if (!_pressed)
        return;
    _pressed = false;
    if (!_dragging)
        return;
    // The release may lie beyond the last move, so it is taken in before the rectangle is made.
    setCurrentPoint(point);
    _dragging = false;
    finish(_currentPoint);
}

void KPScreenSelection::rightMouseUp()
{
    discardSelection();
}

void KPScreenSelection::escape()
{
    discardSelection();
}

void KPScreenSelection::discardSelection()
{
    _pressed = false;
    _dragging = false;
    if (_delegate)
        _delegate->screenSelectionDidFinish(QRectF());
}

void KPScreenSelection::finish(QPointF end)
{
    const QRectF rect = KPScreenSelectionGeometry::rectFromPoints(_startPoint, end);
    // A repaint while the delegate runs shows the bare picture.
    _hideUI = true;
    if (_delegate)
        _delegate->screenSelectionDidFinish(rect);
    _hideUI = false;
}
