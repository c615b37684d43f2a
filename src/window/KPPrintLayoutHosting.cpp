#include "window/KPPrintLayoutHosting.h"

#include "foundation/graphics/KPClipKeepingDevice.h"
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
    // Replayed straight, the clips the picture recorded would replace the
    // painter's: a printed sheet drew the picture over its neighbours, its
    // margins and the window beside it. The device measures as a picture
    // does, so the picture's units are the painter's.
    {
        KPClipKeepingDevice device(painter);
        QPainter keeping(&device);
        keeping.setRenderHints(painter.renderHints());
        keeping.drawPicture(QPointF(0, 0), *picture);
    }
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
