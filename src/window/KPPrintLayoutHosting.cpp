#include "window/KPPrintLayoutHosting.h"

#include "window/KPWindowServices.h"

#include <QImage>
#include <QPainter>

void KPComposedPicture::draw(QPainter &painter, const QRectF &target) const
{
    if (isNull() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    // A picture replays scaled by the device's resolution over its own;
    // here its units are the painter's.
    if (const QPaintDevice *device = painter.device()) {
        const double x = double(picture->logicalDpiX()) / device->logicalDpiX();
        const double y = double(picture->logicalDpiY()) / device->logicalDpiY();
        painter.scale(x, y);
    }
    painter.drawPicture(QPointF(0, 0), *picture);
    painter.restore();
}

QImage KPComposedPicture::paintImage(
    const QSize &pixels, const std::function<void(QPainter &)> &draw)
{
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter);
    return image;
}

QImage KPComposedPicture::toImage(const QSize &pixels) const
{
    if (isNull())
        return {};
    return paintImage(
        pixels, [&](QPainter &painter) { draw(painter, QRectF(QPointF(0, 0), QSizeF(pixels))); });
}

bool KPPrintLayoutHosting::isInstalled()
{
    return bool(KPWindowServices::current().makePrintLayout);
}

QWidget *KPPrintLayoutHosting::make(KPWindowController &window, QWidget *parent)
{
    const auto &make = KPWindowServices::current().makePrintLayout;
    return make ? make(window, parent) : nullptr;
}

KPPrintLayoutHosting *KPPrintLayoutHosting::of(QWidget *view)
{
    return dynamic_cast<KPPrintLayoutHosting *>(view);
}
