#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

class QScreen;
class QWindow;

// Screen geometry. Frames here are Qt's global, top-left, y-down
// coordinates; the CG conversions flip between them and the bottom-left,
// y-up coordinates that stored window frames and capture rectangles use,
// about the height of the primary screen.
namespace ScreenGeometry {

// The primary screen's height, 0 when there is no screen.
qreal zeroScreenHeight();
// The union of every screen's geometry.
QRectF allScreensFrame();

// (x, H − y); the same in both directions.
QPointF convertFromCGCoordinatePoint(QPointF point, qreal height = zeroScreenHeight());
QPointF convertToCGCoordinatePoint(QPointF point, qreal height = zeroScreenHeight());
// (x, H − y − height, width, height); the same in both directions.
QRectF convertFromCGCoordinateRect(const QRectF &rect, qreal height = zeroScreenHeight());
QRectF convertToCGCoordinateRect(const QRectF &rect, qreal height = zeroScreenHeight());

// The index of the frame sharing the largest area with `window`, the earlier
// one on ties; -1 when none meets it.
int indexOfLargestOverlap(const QRectF &window, const QList<QRectF> &screens);
// The screen that shows the larger part of the window; null when none does.
QScreen *screenContainingWindow(const QWindow *window);

} // namespace ScreenGeometry
