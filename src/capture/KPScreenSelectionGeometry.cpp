/*
 * Works out, without any state, the rectangles, labels and label places of a region selection, and
 * cuts the chosen region out of the screens' pictures. Marker, drag frame and position label share
 * a half-point shift to the middle of a pixel, while the size label uses the plain points.
 */
#include "capture/KPScreenSelectionGeometry.h"

#include <QPainter>
#include <cmath>

namespace KPScreenSelectionGeometry {

QPointF flooredPoint(QPointF point)
{
    return { std::floor(point.x()), std::floor(point.y()) };
}

QRectF rectFromPoints(QPointF a, QPointF b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

bool isEmptySelection(const QRectF &rect)
{
    // Written as a negation so that NaN sizes count as empty too.
    return !(rect.width() > 0 && rect.height() > 0);
}

QRectF markerRect(QPointF point)
{
    return QRectF(point.x() + 0.5 - 6, point.y() + 0.5 - 6, 12, 12);
}

QRectF dragRect(QPointF start, QPointF current)
{
    return rectFromPoints(markerRect(start).center(), markerRect(current).center());
}

QString sizeLabel(QPointF start, QPointF current)
{
    const QRectF rect = rectFromPoints(start, current);
    return QStringLiteral("%1\n%2").arg(std::lround(rect.width())).arg(std::lround(rect.height()));
}

QString positionLabel(QPointF current)
{
    // lround takes halves away from zero: for x = 10 the sum is 10.5 and the label says 11.
    return QStringLiteral("%1\n%2")
        .arg(std::lround(current.x() + 0.5))
        .arg(std::lround(current.y() + 0.5));
}

QPointF sizeLabelOrigin(const QRectF &marker, QSizeF label, QPointF start, QPointF current)
{
    // The marker of (50, 60) has its centre at 50.5 and its top at 54.5. For a drag there from
    // (100, 100), a 30 x 24 label lands at x = 50.5 - 30 - 2 = 18.5 and y = 54.5 - 2 - 24 = 28.5.
    const double x
        = current.x() > start.x() ? marker.right() : marker.center().x() - label.width() - 2;
    const double y
        = current.y() < start.y() ? marker.top() - 2 - label.height() : marker.bottom() + 2;
    return { x, y };
}

QPointF positionLabelOrigin(const QRectF &marker, QSizeF label)
{
    return { marker.right(), marker.top() - 2 - label.height() };
}

QImage composeRegion(const QList<KPScreenGrab> &grabs, const QRect &region)
{
    if (region.isEmpty())
        return {};
    double ratio = 0;
    for (const KPScreenGrab &grab : grabs) {
        // A screen 1000 points wide with a 2000 pixel image gives 2, a plain neighbour 1. A 200 x
        // 50 region across both then becomes 400 x 100 pixels, and the plain screen's part is
        // scaled up.
        if (grab.geometry.intersects(region) && !grab.geometry.isEmpty())
            ratio = std::max(ratio, double(grab.image.width()) / grab.geometry.width());
    }
    if (ratio <= 0)
        return {};
    QImage result(QSize(std::lround(region.width() * ratio), std::lround(region.height() * ratio)),
        QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const KPScreenGrab &grab : grabs) {
        const QRect part = grab.geometry.intersected(region);
        if (part.isEmpty() || grab.image.isNull())
            continue;
        const double own = double(grab.image.width()) / grab.geometry.width();
        const QRectF source(
            (part.topLeft() - grab.geometry.topLeft()) * own, QSizeF(part.size()) * own);
        const QRectF target(
            QPointF(part.topLeft() - region.topLeft()) * ratio, QSizeF(part.size()) * ratio);
        painter.drawImage(target, grab.image, source);
    }
    return result;
}

bool isBlankGrab(const QImage &image)
{
    if (image.isNull())
        return true;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The top byte of an RGB32 pixel is 0xff and no colour, so it is masked out.
            if ((line[x] & 0xffffff) != 0)
                return false;
        }
    }
    return true;
}

} // namespace KPScreenSelectionGeometry
