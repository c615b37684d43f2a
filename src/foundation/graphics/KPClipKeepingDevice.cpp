/*
 * Replays whatever is drawn on the device onto the target painter, through a paint engine of type
 * User. QPainter reports changed state to updateState(), which copies it to the target, and then
 * calls the draw functions, which pass their arguments on. The engine captures the target's
 * transform and clip once, when it is constructed, and works out later transforms and clips from
 * those two. The target is held by reference, so it must outlive the device.
 */
#include "foundation/graphics/KPClipKeepingDevice.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

namespace clipkeepingdetail {

class ClipKeepingEngine : public QPaintEngine
{
public:
    // The base clip is stored already mapped through the target's transform, because clipPath()
    // answers in logical coordinates, and those change meaning once the drawing sets a transform
    // of its own.
    explicit ClipKeepingEngine(QPainter &target)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , _target(target)
        , _base(target.transform())
        , _clipped(target.hasClipping())
        , _baseClip(target.transform().map(target.clipPath()))
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        // The transform goes first and the clip last, since the target reads a clip path in its
        // current transform. The drawing's transform applies before the base: with a base of scale
        // 2 and a drawing shifted by 10, x = 1 lands at (1 + 10) × 2 = 22.
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            _target.setTransform(state.transform() * _base);
        if (flags & DirtyPen)
            _target.setPen(state.pen());
        if (flags & DirtyBrush)
            _target.setBrush(state.brush());
        if (flags & DirtyBrushOrigin)
            _target.setBrushOrigin(state.brushOrigin());
        if (flags & DirtyFont)
            _target.setFont(state.font());
        if (flags & DirtyBackground)
            _target.setBackground(state.backgroundBrush());
        if (flags & DirtyBackgroundMode)
            _target.setBackgroundMode(state.backgroundMode());
        if (flags & DirtyHints)
            _target.setRenderHints(state.renderHints());
        if (flags & DirtyCompositionMode)
            _target.setCompositionMode(state.compositionMode());
        if (flags & DirtyOpacity)
            _target.setOpacity(state.opacity());
        if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
            updateClip(state, flags);
    }

    void drawPath(const QPainterPath &path) override { _target.drawPath(path); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // A polyline stays open and unfilled. Convex polygons take the odd-even branch, which
        // fills them just as the winding rule would.
        if (mode == PolylineMode)
            _target.drawPolyline(points, count);
        else
            _target.drawPolygon(
                points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        _target.drawPixmap(rect, pixmap, source);
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
        Qt::ImageConversionFlags flags) override
    {
        _target.drawImage(rect, image, source, flags);
    }
    void drawTextItem(const QPointF &point, const QTextItem &item) override
    {
        _target.drawTextItem(point, item);
    }

private:
    void updateClip(const QPaintEngineState &state, DirtyFlags flags)
    {
        const Qt::ClipOperation operation = state.clipOperation();
        if (operation == Qt::NoClip || operation == Qt::ReplaceClip || !state.isClipEnabled()) {
            // Back to the clip the drawing began under.
            const QTransform transform = _target.transform();
            // The base clip is already mapped, so it has to be set under the identity transform.
            // The drawing's transform is put back for the clip set below.
            _target.setTransform(QTransform());
            if (_clipped)
                _target.setClipPath(_baseClip, Qt::ReplaceClip);
            else
                _target.setClipping(false);
            _target.setTransform(transform);
        }
        if (operation == Qt::NoClip || !state.isClipEnabled())
            return;
        // Under a clipped target even a replacing clip only intersects, the base clip having just
        // been restored. A target without a clip has nothing to keep, so there the clip may
        // replace.
        const Qt::ClipOperation keeping
            = _clipped || operation == Qt::IntersectClip ? Qt::IntersectClip : Qt::ReplaceClip;
        if (flags & DirtyClipPath)
            _target.setClipPath(state.clipPath(), keeping);
        else if (flags & DirtyClipRegion)
            _target.setClipRegion(state.clipRegion(), keeping);
    }

    QPainter &_target;
    const QTransform _base;
    const bool _clipped;
    const QPainterPath _baseClip;
};

} // namespace clipkeepingdetail

KPClipKeepingDevice::KPClipKeepingDevice(QPainter &target)
    : _engine(std::make_unique<clipkeepingdetail::ClipKeepingEngine>(target))
{
}

KPClipKeepingDevice::~KPClipKeepingDevice() = default;

QPaintEngine *KPClipKeepingDevice::paintEngine() const
{
    return _engine.get();
}

int KPClipKeepingDevice::metric(PaintDeviceMetric metric) const
{
    // The device is 1,048,576 units wide and high, and the millimetres follow from the resolution:
    // at 96 dpi, 1048576 × 25.4 / 96 gives 277435.
    static constexpr int extent = 1 << 20;
    static const QPicture picture;
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        return extent;
    case PdmWidthMM:
        return int(extent * 25.4 / picture.logicalDpiX());
    case PdmHeightMM:
        return int(extent * 25.4 / picture.logicalDpiY());
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return picture.logicalDpiX();
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return picture.logicalDpiY();
    case PdmDepth:
        return picture.depth();
    case PdmNumColors:
        return picture.colorCount();
    case PdmDevicePixelRatio:
        return 1;
    default:
        // This is a pixel ratio of 1 in the fixed-point form Qt uses for fractional ratios.
        return int(devicePixelRatioFScale());
    }
}
