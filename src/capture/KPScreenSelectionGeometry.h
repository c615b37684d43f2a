#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One screen's picture: its place on the desktop (logical pixels, y down,
// as Qt's global coordinates) and the image, which may have more pixels
// than the place has points.
struct KPScreenGrab
{
    QRect geometry;
    QImage image;
};

// The arithmetic of choosing a region on the screens, free of widgets so
// that it can be checked case by case. Points are global, y down.
namespace KPScreenSelectionGeometry {

QPointF flooredPoint(QPointF point);
// The rectangle two corners span, whichever way they lie.
QRectF rectFromPoints(QPointF a, QPointF b);
// A selection without width or height is no selection.
bool isEmptySelection(const QRectF &rect);
// The 12 x 12 marker square of a point, centred half a point beyond it.
QRectF markerRect(QPointF point);
// The rectangle drawn during a drag: between the centres of the markers.
QRectF dragRect(QPointF start, QPointF current);
// "<width>\n<height>" of the dragged rectangle, each rounded.
QString sizeLabel(QPointF start, QPointF current);
// "<x>\n<y>" of the point under the cross-hair.
QString positionLabel(QPointF current);
// Where the size label stands: right of the marker when the drag goes
// right, else left of its centre; above the marker when it goes up.
QPointF sizeLabelOrigin(const QRectF &marker, QSizeF label, QPointF start, QPointF current);
// The position label: right of the marker, just above it.
QPointF positionLabelOrigin(const QRectF &marker, QSizeF label);

// The region cut from the screens' pictures into one image, at the finest
// pixel ratio of the screens it meets; parts on no screen stay black. Null
// for an empty region or one that meets no screen.
QImage composeRegion(const QList<KPScreenGrab> &grabs, const QRect &region);
// A grab that failed or that a display server refused: null, or every pixel
// black (what a compositor without capture rights hands out).
bool isBlankGrab(const QImage &image);

} // namespace KPScreenSelectionGeometry
