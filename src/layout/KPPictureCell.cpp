/*
 * Sizes, lays out, draws and resizes a picture that sits in a topic or floats on the map. Its size
 * comes from the style or, while that has none, from the image. Layout turns the size into bounds
 * and frame, and draw paints through a cache of one scaled image, keyed by device size and
 * rotate-and-flip code. The resizing methods write to the styles only, where layout later picks
 * the values up.
 */
#include "layout/KPPictureCell.h"

#include "layout/KPLayoutContext.h"
#include "model/KPPictureNode.h"
#include "styles/PMFloatingStyle.h"

#include <QPainter>
#include <cmath>

namespace picturecell_cpp {

// Quarter turns of a rotate-and-flip code: bits 0 and 1; bit 2 mirrors.
int quarterTurns(qint64 code)
{
    // Code 6 gives 2 here, a half turn, and is mirrored as well because bit 2 is set.
    return int(code & 3);
}

bool mirrored(qint64 code)
{
    return (code & 4) != 0;
}

} // namespace picturecell_cpp

using namespace picturecell_cpp;

QImage KPPictureCell::image() const
{
    auto *picture = qobject_cast<KPPictureNode *>(node());
    return picture ? picture->image() : QImage();
}

bool KPPictureCell::isFloating() const
{
    return node() && node()->isFloating();
}

// Neither side of the image may be zero, as both serve as divisors; the callers return early for a
// null image.
QSizeF KPPictureCell::fittedSize(QSizeF image, float scale)
{
    const double w = image.width();
    const double h = image.height();
    // Scaled sides are rounded up: 101 by 50 at 0.25 gives 26 by 13, before any limits apply.
    double width = std::ceil(scale * w);
    double height = std::ceil(scale * h);
    if (height < minimumSide)
        width = std::ceil(minimumSide * w / h);
    if (width < minimumSide)
        height = std::ceil(minimumSide * h / w);
    return KPPictureNode::sizeWithinLimits(QSizeF(width, height));
}

QSizeF KPPictureCell::pictureSize() const
{
    const QSizeF stored = pictureStyle()->pictureSize();
    // A stored size with a side of zero counts as none.
    if (!stored.isEmpty())
        return stored;
    const QImage picture = image();
    if (picture.isNull())
        return {};
    const double w = std::abs(double(picture.width()));
    const double h = std::abs(double(picture.height()));
    // The mean of the scales that would bring the width and the height to 128. For 256 by 128 they
    // are 0.5 and 1, so 0.75 is used and gives 192 by 96 before the limits.
    const float scale = float((128 / w + 128 / h) / 2);
    return fittedSize(QSizeF(w, h), scale);
}

QSizeF KPPictureCell::adjustSize(QSizeF proposed, bool tracksX, bool tracksY) const
{
    const QSizeF clamped(std::clamp(proposed.width(), minimumSide, maximumSide),
        std::clamp(proposed.height(), minimumSide, maximumSide));
    const QImage picture = image();
    // With no image there are no proportions to keep, so the clamped proposal stands.
    if (picture.isNull())
        return clamped;
    QSizeF effective(picture.size());
    // An odd number of quarter turns swaps the sides: a 300 by 200 image turned once is fitted as
    // 200 by 300.
    if (quarterTurns(pictureStyle()->pictureRotateFlip()) % 2 == 1)
        effective.transpose();
    const float xRatio = float(clamped.width() / effective.width());
    const float yRatio = float(clamped.height() / effective.height());
    // One tracked side decides the scale alone; with both or neither, the mean does. For a 200 by
    // 100 image and a proposal of 100 by 75, within the limits, the ratios are 0.5 and 0.75: x
    // alone gives 100 by 50, y alone 150 by 75, both 125 by 63.
    float scale = (xRatio + yRatio) / 2;
    if (tracksX && !tracksY)
        scale = xRatio;
    else if (tracksY && !tracksX)
        scale = yRatio;
    return fittedSize(effective, scale);
}

void KPPictureCell::layout()
{
    const QSizeF size = pictureSize();
    const QSizeF rounded(std::ceil(size.width()), std::ceil(size.height()));
    QPointF origin = storedFrame().topLeft();
    const auto *reference = dynamic_cast<KPReferenceNode *>(node());
    // Only a floating picture without a target takes its position from the style's offset; the
    // others keep the stored corner.
    if (isFloating() && reference && !reference->floatingTargetNode())
        origin = floatingStyle()->floatingTargetOffset();
    setBoundsRect(QRectF(QPointF(0, 0), rounded));
    setFrameRect(QRectF(origin, rounded));
}

void KPPictureCell::invalidateLayout()
{
    // Drops a call that comes back to this cell while the base class is still invalidating, which
    // would otherwise recurse.
    if (_invalidating)
        return;
    _invalidating = true;
    KPLayoutCell::invalidateLayout();
    _invalidating = false;
}

bool KPPictureCell::hitTest(QPointF point)
{
    // A picture inside a topic never reports a hit.
    return isFloating() && bounds().contains(point);
}

// The pointer leads into this cell's cache, so it is good only until a call with another size or
// rotation. Null means that there is no image or that a side is under 4 device pixels.
const QImage *KPPictureCell::imageForSize(QSize size, qint64 rotation)
{
    if (size.width() < 4 || size.height() < 4)
        return nullptr;
    if (!_cachedImg.isNull() && size == _cacheImageSize && rotation == _cacheImageRotation)
        return &_cachedImg;
    _cacheImageSize = size;
    _cacheImageRotation = rotation;
    // The old pixels go before the image is fetched. If there is none, the cache stays null and
    // the test above cannot match, so the next call tries again.
    _cachedImg = QImage();
    QImage picture = image();
    if (picture.isNull())
        return nullptr;
    // The turn comes before the mirroring below; with an odd number of quarter turns the other
    // order would give a different picture.
    if (const int turns = quarterTurns(rotation))
        picture = picture.transformed(QTransform().rotate(90.0 * turns));
    _cachedImg = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, which would show through the picture's
    // transparent parts.
    _cachedImg.fill(Qt::transparent);
    QPainter painter(&_cachedImg);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (mirrored(rotation)) {
        // Together these map x to width - x: in an image 100 wide, 30 lands on 70.
        painter.translate(size.width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), picture);
    return &_cachedImg;
}

void KPPictureCell::draw(QPainter &painter)
{
    const QSizeF size = pictureSize();
    const auto style = pictureStyle();
    const QSizeF device = context() ? context()->convertSizeFromCell(size, this) : size;
    // Device pixels, so each zoom level gets an image of matching sharpness. The absolute values
    // allow for an axis that the conversion turns round.
    const QImage *cached = imageForSize(
        QSize(int(std::ceil(std::abs(device.width()))), int(std::ceil(std::abs(device.height())))),
        style->pictureRotateFlip());
    if (!cached)
        return;
    const QRectF bounds = storedBounds();
    const QRectF rect(bounds.x() + std::ceil((bounds.width() - size.width()) / 2),
        bounds.y() + std::ceil((bounds.height() - size.height()) / 2), size.width(),
        size.height());
    const float opacity = style->pictureOpacity();
    painter.save();
    painter.save();
    // Multiplied into the painter's opacity, so that a fade set by the caller still holds.
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Images run downwards: turn the picture upright within its rectangle.
    painter.translate(0, rect.y() + rect.bottom());
    // y becomes top plus bottom minus y. For a rectangle from 10 to 40 that is 50 - y, so the
    // rectangle lands on itself with its content turned over.
    painter.scale(1, -1);
    painter.drawImage(rect, *cached);
    // Ends the flip and the picture's opacity before the tint is painted.
    painter.restore();
    if (isPictureSelected()) {
        // A light tint over the picture, the stronger the fainter it is.
        const QSizeF pixel = currentPixelSize();
        QColor tint = KPSelectionCell::alternateSelectedControlColor();
        // Opacity 1 gives no tint, 0.4 an alpha of 0.2, and 0 one third.
        tint.setAlphaF(std::clamp((1 - opacity) / 3, 0.0f, 1.0f));
        painter.fillRect(rect.adjusted(std::abs(pixel.width()), std::abs(pixel.height()),
                             -std::abs(pixel.width()), -std::abs(pixel.height())),
            tint);
    }
    painter.restore();
}

bool KPPictureCell::isPictureSelected() const
{
    if (isSelected())
        return true;
    // A picture in a topic also counts as selected while its parent cell is.
    return !isFloating() && parent() && parent()->isSelected();
}

QVariantMap KPPictureCell::resizing_state()
{
    return { { QStringLiteral("targetOffset"), floatingStyle()->floatingTargetOffset() },
        { QStringLiteral("pictureSize"), pictureStyle()->pictureSize() } };
}

void KPPictureCell::resizing_setState(const QVariantMap &state)
{
    // Each key is optional; an absent one leaves its value as it is.
    const auto size = state.constFind(QStringLiteral("pictureSize"));
    if (size != state.cend())
        pictureStyle()->setPictureSize(size->toSizeF());
    const auto offset = state.constFind(QStringLiteral("targetOffset"));
    if (offset != state.cend())
        floatingStyle()->setFloatingTargetOffset(offset->toPointF());
}

void KPPictureCell::resizing_setFrame(const QRectF &proposed, int tracksX, int tracksY)
{
    const QRectF current = frame();
    const double left = std::floor(current.left());
    const double bottom = std::floor(current.top());
    // The frame is widened to whole units for the comparisons below: from 10.4 to 50.2 becomes 10
    // to 51, a width of 41.
    const QRectF integral(left, bottom, std::ceil(current.right()) - left,
        std::ceil(current.bottom()) - bottom);
    const auto style = pictureStyle();
    QSizeF size = proposed.size();
    // The size may now differ from the proposed one in either direction.
    if (style->pictureKeepAspect())
        size = adjustSize(size, tracksX != 0, tracksY != 0);
    // An unchanged size writes nothing, neither size nor offset.
    if (size == integral.size())
        return;
    style->setPictureSize(size);
    // Inside a topic only the size is stored; the offset belongs to floating pictures.
    if (!isFloating())
        return;
    const auto floating = floatingStyle();
    QPointF offset = floating->floatingTargetOffset();
    if (proposed.topLeft() == integral.topLeft()) {
        offset.ry() += size.height() - proposed.height();
    } else {
        if (tracksX < 0)
            offset.rx() += proposed.x() - integral.x();
        if (tracksY > 0)
            offset.ry() += proposed.y() - integral.y();
    }
    floating->setFloatingTargetOffset(offset);
}
