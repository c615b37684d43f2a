/*
 * Paints the sample images that stand for a colour, or for no colour. The no-colour image is
 * painted on first use and handed out by reference; the others are looked up in a cache and
 * painted and stored when missing.
 */
#include "foundation/graphics/NSImageColorPane.h"

#include "foundation/graphics/ColorStrings.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace ColorPane {

namespace {
    namespace colorpanedetail {

        QImage blank(QSize size)
        {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }

        QPen framePen()
        {
            return QPen(QColor(Qt::lightGray), 1);
        }

    } // namespace colorpanedetail
} // namespace

using namespace colorpanedetail;

const QImage &imageClearColor()
{
    static const QImage swatch = [] {
        QImage image = blank({ 40, 20 });
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel offset puts the 1-wide pen on whole pixels: the left edge at 0.5 covers 0
        // to 1, the right one at 39.5 covers 39 to 40.
        const QRectF frame(0.5, 0.5, 39, 19);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(framePen());
        painter.drawRect(frame);
        painter.drawLine(frame.topLeft(), frame.bottomRight());
        painter.drawLine(frame.bottomLeft(), frame.topRight());
        return image;
    }();
    return swatch;
}

QImage imagePreviewFromColor(const QColor &color, QSize size, int shape)
{
    static QHash<QString, QImage> cache;
    const QString key = NSHexRGBFromColor(color)
        + QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height()) + QString::number(shape);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QImage image = blank(size);
    {
        // The painter ends with this block, before the image is copied: copying a QImage still
        // being painted makes a deep copy, and the cached and returned images would differ in
        // cacheKey().
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inside = QRectF(image.rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        if (shape == Oval)
            path.addEllipse(inside);
        else
            path.addRect(inside);
        painter.fillPath(path, color);
        painter.strokePath(path, framePen());
    }
    cache.insert(key, image);
    return image;
}

} // namespace ColorPane
