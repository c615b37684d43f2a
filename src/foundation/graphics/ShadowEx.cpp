/*
 * Holds a shadow's offset, blur and colour, and paints it by filling a silhouette into an image,
 * blurring that and drawing it under the painter's own opacity. All of this happens in device
 * pixels, with the painter's transformation set aside and restored afterwards. A path gets an
 * image of its full size. A rectangle gets a small blurred square cut into nine cells, unless it
 * is rotated or too small, when it goes the way of a path.
 */
#include "foundation/graphics/ShadowEx.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace shadowex {

// Three box blurs approach a Gaussian of the given radius closely enough for
// a shadow, at a cost independent of the radius.
void boxBlurPass(QImage &image, int radius, bool horizontal)
{
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int window = 2 * radius + 1;
    // The line is overwritten while later sums still need its old values, so they are read from
    // this copy.
    std::vector<quint32> source(length);
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> quint32 & {
            return horizontal ? reinterpret_cast<quint32 *>(image.scanLine(line))[i]
                              : reinterpret_cast<quint32 *>(image.scanLine(i))[line];
        };
        for (int i = 0; i < length; ++i)
            source[i] = pixel(i);
        int sums[4] = { 0, 0, 0, 0 };
        auto add = [&](int i, int sign) {
            // Pixels beyond the ends count as transparent while the divisor stays the full window,
            // so the blur fades out at the image's edges.
            if (i < 0 || i >= length)
                return;
            const quint32 value = source[i];
            for (int c = 0; c < 4; ++c)
                sums[c] += sign * int((value >> (8 * c)) & 0xff);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        // The window slides by one pixel, dropping the leftmost and taking in the next, so the
        // cost does not depend on the radius. With radius 1 the values 0 0 90 0 0 become 0 30 30
        // 30 0. In premultiplied pixels no colour sum exceeds the alpha sum, and dividing all four
        // alike keeps it so.
        for (int i = 0; i < length; ++i) {
            quint32 value = 0;
            for (int c = 0; c < 4; ++c)
                value |= quint32(sums[c] / window) << (8 * c);
            pixel(i) = value;
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

void blur(QImage &image, qreal radius)
{
    // Each pass spreads by this many pixels, three passes by three times as many: radius 6 gives
    // boxes of radius 2 and a spread of 6. A radius below 1.5 rounds to 0 and leaves the image
    // sharp.
    const int box = qMax(0, qRound(radius / 3.0));
    if (box == 0)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(image, box, true);
        boxBlurPass(image, box, false);
    }
}

} // namespace shadowex

Shadow Shadow::withOffset(QSizeF offset, qreal blurRadius, const QColor &color,
    const QPainter *context, bool useContextScale)
{
    const qreal scale = useContextScale ? contextScale(context) : 1.0;
    Shadow shadow;
    shadow._offset = offset * scale;
    shadow._blurRadius = blurRadius * scale;
    if (color.isValid())
        shadow._color = color;
    return shadow;
}

Shadow Shadow::withAngle(qreal angle, qreal distance, qreal blurRadius, const QColor &color,
    const QPainter *context, bool useContextScale)
{
    const qreal scale = useContextScale ? contextScale(context) : 1.0;
    Shadow shadow;
    // The distance has to come first. On the zero offset it gives (distance, 0), which setAngle
    // then turns; setAngle on a zero offset would leave it zero and lose the angle.
    shadow.setDistance(distance * scale);
    shadow.setAngle(angle);
    shadow._blurRadius = blurRadius * scale;
    if (color.isValid())
        shadow._color = color;
    return shadow;
}

qreal Shadow::contextScale(const QPainter *context)
{
    if (!context)
        return 1.0;
    const QTransform transform = context->deviceTransform();
    // Rotation does not change this value: a zoom of 2 turned by 90° has m11 = 0 and m21 = ±2,
    // still giving 2.
    return std::sqrt(transform.m11() * transform.m11() + transform.m21() * transform.m21());
}

QColor Shadow::effectiveColor() const
{
    return _color.isValid() ? _color : QColor::fromRgbF(0, 0, 0, 1.0f / 3.0f);
}

qreal Shadow::angle() const
{
    // A zero offset has angle 0.
    return std::atan2(float(_offset.height()), float(_offset.width()));
}

void Shadow::setAngle(qreal angle)
{
    // Read before the offset is replaced, since the length is not stored apart from it.
    const float distance = float(this->distance());
    _offset = QSizeF(std::cos(float(angle)) * distance, std::sin(float(angle)) * distance);
}

qreal Shadow::distance() const
{
    return std::hypot(float(_offset.width()), float(_offset.height()));
}

void Shadow::setDistance(qreal distance)
{
    // The direction lives only in the offset, so a distance of 0 forgets it and a later distance
    // points along the x axis.
    const float angle = float(this->angle());
    _offset = QSizeF(std::cos(angle) * float(distance), std::sin(angle) * float(distance));
}

void Shadow::drawUsingPath(QPainter &painter, const QPainterPath &path, qreal alpha) const
{
    // Offset and blur are device measures, so the silhouette is rendered in
    // device space and placed there with the painter's transformation set aside.
    const QTransform device = painter.deviceTransform();
    const QPainterPath devicePath = device.map(path);
    const QRectF bounds
        = devicePath.boundingRect().adjusted(-_blurRadius, -_blurRadius, _blurRadius, _blurRadius);
    // Rounded outwards to whole pixels, so the image matches the device's pixel grid.
    const QRect area = bounds.toAlignedRect();
    if (area.isEmpty())
        return;

    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter silhouette(&image);
        silhouette.setRenderHint(QPainter::Antialiasing);
        // Moves the area's corner to the image's origin; drawing the image at the area's position
        // undoes it.
        silhouette.translate(-area.topLeft());
        silhouette.fillPath(devicePath, effectiveColor());
    }
    shadowex::blur(image, _blurRadius);

    painter.save();
    // Afterwards deviceTransform() holds just the device's scale. Its inverse makes one unit one
    // device pixel: at a ratio of 2 the painter gets a scale of 0.5.
    painter.resetTransform();
    // What remains is the device's own scale (a high-density image or screen).
    painter.setWorldTransform(painter.deviceTransform().inverted());
    // Multiplied, so a painter already at 0.5 draws an alpha of 0.6 at 0.3.
    painter.setOpacity(painter.opacity() * alpha);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The offset is y-up; device space is y-down.
    painter.drawImage(QPointF(area.x() + _offset.width(), area.y() - _offset.height()), image);
    painter.restore();
}

void Shadow::drawUsingRect(QPainter &painter, const QRectF &rect, qreal alpha, bool underRect) const
{
    const QTransform device = painter.deviceTransform();
    // How far the blur reaches out of (and into) the shape, in device pixels.
    const int reach
        = int(std::max(std::ceil(_blurRadius), 3.0 * qMax(0, qRound(_blurRadius / 3.0)))) + 1;
    const QRect shape = device.mapRect(rect).toRect();
    // The corner cells are 2 × reach wide and the shadow is the shape plus reach on both sides, so
    // a narrower shape would make them overlap. A rotated edge cannot be stretched along rows and
    // columns.
    if (device.isRotating() || shape.width() < 2 * reach || shape.height() < 2 * reach) {
        QPainterPath path;
        path.addRect(rect);
        drawUsingPath(painter, path, alpha);
        return;
    }
    // A square whose middle row and column lie beyond the blur's reach of
    // every edge: its corners are the shape's corners, its middle lines the
    // profile of each edge, stretched along it.
    const int corner = 2 * reach;
    // For a blur radius of 3 the reach is 4, the corner 8 and the side 17. The filled part covers
    // pixels 4 to 12, and the middle pixel 8 blurs over 5 to 11, all filled.
    const int side = 2 * corner + 1;
    QImage piece(side, side, QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    {
        QPainter silhouette(&piece);
        silhouette.fillRect(
            QRect(reach, reach, side - 2 * reach, side - 2 * reach), effectiveColor());
    }
    shadowex::blur(piece, _blurRadius);

    // The offset is y-up; device space is y-down.
    const QRectF outer = QRectF(shape.adjusted(-reach, -reach, reach, reach))
                             .translated(_offset.width(), -_offset.height());
    // Grid lines of the nine target cells: the corners keep their size and the bands between take
    // up the rest.
    const double xs[4]
        = { outer.left(), outer.left() + corner, outer.right() - corner, outer.right() };
    const double ys[4]
        = { outer.top(), outer.top() + corner, outer.bottom() - corner, outer.bottom() };
    // The middle band of the source is one pixel wide, from corner to corner + 1, and is stretched
    // to the target's length.
    const int sources[4] = { 0, corner, corner + 1, side };
    painter.save();
    painter.resetTransform();
    // What remains is the device's own scale (a high-density image or screen).
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.setOpacity(painter.opacity() * alpha);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The eight cells around the middle are drawn in either case.
            if (row == 1 && column == 1 && !underRect)
                continue;
            const QRectF target(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            // A QRect built from two points includes the second one, hence the - 1.
            const QRect source(QPoint(sources[column], sources[row]),
                QPoint(sources[column + 1] - 1, sources[row + 1] - 1));
            // The middle bands have no extent when the shape is exactly 2 × reach wide or high.
            if (!target.isEmpty())
                painter.drawImage(target, piece, source);
        }
    }
    painter.restore();
}
