#pragma once

#include <QRectF>
#include <QSizeF>

class QImage;
class QWidget;

// What a zoomable document view offers the scaling scroll view around it.
// View coordinates are the document view's own, unscaled, y up; the scroll
// view multiplies them by its scale factor on screen.
class KPScaling
{
public:
    virtual ~KPScaling() = default;
    virtual float scalingMinFactor() const = 0;
    virtual float scalingMaxFactor() const = 0;
    // What "fit" must show, in view coordinates.
    virtual QRectF scalingContentsRect() = 0;
    virtual void reflectScalingFactor() = 0;

    // The view's frame size, unscaled; the scroll view shows it times its scale.
    virtual QSizeF scalingFrameSize() const = 0;
    // The visible size in view coordinates changed (the viewport was resized
    // or the scale changed).
    virtual void visibleSizeDidChange() { }
    // After every scroll or zoom.
    virtual void visibleRectDidChange() { }
};

// What the overview window asks of a map view.
class KPOverview
{
public:
    virtual ~KPOverview() = default;
    // Draws the whole map into the image.
    virtual void overviewDrawPreviewToImage(QImage &image) = 0;
    // The page in view coordinates.
    virtual QRectF overviewDocumentViewFrame() const = 0;
    // Changes whenever the picture would change.
    virtual qint32 overviewChangeCount() const = 0;
};
