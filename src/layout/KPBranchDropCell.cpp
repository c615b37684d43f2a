/*
 * Splits a topic's body into five drop zones, finds the one under a point and paints it over the
 * topic. frameFromFrame() defines the zones for both hit testing and painting, and
 * constructStrokePath() repeats its fractions for the dividing lines, so the two must change
 * together. layout() copies the topic's body frame, which the other methods then read as bounds().
 */
#include "layout/KPBranchDropCell.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"

#include <QPainter>

KPBranchDropCell::~KPBranchDropCell()
{
    // Skipped once both context and parent are gone. The call is qualified because virtual
    // dispatch no longer reaches further derived classes from a destructor.
    if (context() || parent())
        KPBranchDropCell::invalidate();
}

// The zones tile the frame without gaps, with y growing upwards. In a frame of 200 by 80 at the
// origin, zone 1 is (50, 40, 100, 40), zone 2 (0, 0, 50, 80), zone 3 (150, 0, 50, 80), zone 4 (50,
// 0, 50, 40) and zone 5 (100, 0, 50, 40).
QRectF KPBranchDropCell::frameFromFrame(const QRectF &frame, int zone)
{
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    switch (zone) {
    case 1:
        return QRectF(x + w / 4, y + h / 2, w / 2, h / 2);
    case 2:
        return QRectF(x, y, w / 4, h);
    case 3:
        return QRectF(x + 3 * w / 4, y, w / 4, h);
    case 4:
        return QRectF(x + w / 4, y, w / 4, h / 2);
    case 5:
        return QRectF(x + w / 2, y, w / 4, h / 2);
    // Zone 0, no highlight, ends up here, and draw() relies on the empty rectangle to paint
    // nothing.
    default:
        return {};
    }
}

int KPBranchDropCell::highlightDropZoneAtPoint(QPointF point)
{
    const QRectF frame = bounds();
    // QRectF::contains() counts the edges, so a point on a shared edge goes to the lower number:
    // in that same frame (50, 60) is in zone 1, not 2.
    for (int zone = 1; zone <= 5; ++zone) {
        if (frameFromFrame(frame, zone).contains(point)) {
            _highlightedDropZone = zone;
            return zone;
        }
    }
    return 0;
}

QPainterPath KPBranchDropCell::constructStrokePath()
{
    const QRectF b = bounds();
    const double x = b.x();
    const double y = b.y();
    const double w = b.width();
    const double h = b.height();
    QPainterPath path;
    path.addRect(b);
    path.moveTo(x + w / 4, y);
    path.lineTo(x + w / 4, y + h);
    path.moveTo(x + 3 * w / 4, y);
    path.lineTo(x + 3 * w / 4, y + h);
    path.moveTo(x + w / 4, y + h / 2);
    path.lineTo(x + 3 * w / 4, y + h / 2);
    // This line stops at half height because zone 1 spans the whole middle above it.
    path.moveTo(x + w / 2, y + h / 2);
    path.lineTo(x + w / 2, y);
    return path;
}

void KPBranchDropCell::draw(QPainter &painter)
{
    const QRectF zone = frameFromFrame(bounds(), _highlightedDropZone);
    if (zone.isEmpty())
        return;
    painter.save();
    painter.fillRect(zone, QColor::fromRgbF(0, 0, 1, 0.5));
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(constructStrokePath());
    if (const QString name = zoneImageName(_highlightedDropZone); !name.isEmpty()) {
        // The picture keeps its shape in the middle of the zone, upright
        // (images run downwards, cells upwards).
        const QImage &image = KPBranchCell::markImage(name);
        QSizeF size = image.size();
        // A square image in a zone of 50 by 40 becomes 40 by 40.
        size.scale(zone.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(zone.center());
        // The two calls map y to 2 * top + height - y, which turns the target over onto itself:
        // with y 10 and height 20, 10 and 30 change places.
        painter.translate(0, 2 * target.y() + target.height());
        painter.scale(1, -1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
    painter.restore();
}

QString KPBranchDropCell::zoneImageName(int zone)
{
    switch (zone) {
    case 4:
        return QStringLiteral("zone_float");
    case 5:
        return QStringLiteral("zone_attachment");
    default:
        return {};
    }
}

void KPBranchDropCell::layout()
{
    KPBranchCell *topic = context() ? context()->branchCellForNode(node()) : nullptr;
    // Without a topic cell the rectangle is empty, so no zone holds a point and nothing is drawn.
    const QRectF body = topic ? topic->bodyFrame() : QRectF();
    setBoundsRect(body);
    setFrameRect(body);
    invalidateTransform();
}
