#pragma once

#include <QPaintDevice>
#include <memory>

class QPainter;

// A paint device that hands every drawing call on to a painter, keeping to
// the clip and the transform that painter has when the device is made: a
// clip the drawing sets intersects the painter's, and a clip the drawing
// replaces or drops goes back to the painter's.
//
//     KPClipKeepingDevice device(sheetPainter);
//     QPainter keeping(&device);
//     keeping.drawPicture(QPointF(0, 0), picture);   // stays on the sheet
//
// A QPicture replays each clip it recorded with its own operation, and a
// clip recorded while the recording painter had none is a replacing one,
// so replayed straight onto a sheet it drew over the neighbouring sheets.
// A widget rendered onto a printer is drawn as one picture of pixels;
// rendered through this device it stays text and lines. The device
// measures as a picture does (its resolution and size), so fonts keep the
// sizes the drawing gives them.
class KPClipKeepingDevice : public QPaintDevice
{
public:
    explicit KPClipKeepingDevice(QPainter &target);
    ~KPClipKeepingDevice() override;
    KPClipKeepingDevice(const KPClipKeepingDevice &) = delete;
    KPClipKeepingDevice &operator=(const KPClipKeepingDevice &) = delete;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<QPaintEngine> _engine;
};
