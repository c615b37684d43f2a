/*
 * Draws a row of small images in an item view's cell. imagesFromValue turns a variant into a list
 * of images: setObjectValue treats a value it can't read as an error, while paint and sizeHint
 * fall back to an empty row. Painting lets the style draw the item's background, then drawInterior
 * puts the images into the rectangles from imageRects. paint and sizeHint take their images from
 * the index, not from the cell's own list.
 */
#include "widgets/QNImageSetCell.h"

#include "platform/Assertion.h"

#include <QApplication>
#include <QPainter>
#include <cmath>

QNImageSetCell::QNImageSetCell(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// An empty list means a value without images; no list at all means a value of a foreign type.
std::optional<QList<QImage>> QNImageSetCell::imagesFromValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QList<QImage>();
    if (value.typeId() == QMetaType::QImage)
        return QList<QImage> { value.value<QImage>() };
    if (value.typeId() == QMetaType::QPixmap)
        return QList<QImage> { value.value<QPixmap>().toImage() };
    if (value.typeId() == QMetaType::fromType<QList<QImage>>().id())
        return value.value<QList<QImage>>();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QImage> images;
    // Nested lists are flattened, so { A, { B, C } } gives A, B, C. A null entry adds nothing, and
    // one foreign entry rejects the whole value.
    for (const QVariant &entry : value.toList()) {
        const auto some = imagesFromValue(entry);
        if (!some)
            return std::nullopt;
        images.append(*some);
    }
    return images;
}

QVariant QNImageSetCell::objectValue() const
{
    // An empty row answers an invalid variant, which setObjectValue reads back as an empty row.
    return _images.isEmpty() ? QVariant() : QVariant::fromValue(_images);
}

void QNImageSetCell::setObjectValue(const QVariant &value)
{
    const auto images = imagesFromValue(value);
    if (!images)
        platform::raiseInternalInconsistency(QStringLiteral("Invalid class for setObjectValue:"));
    _images = *images;
}

void QNImageSetCell::setImage(const QImage &image)
{
    _images = image.isNull() ? QList<QImage>() : QList<QImage> { image };
}

QSizeF QNImageSetCell::cellSize(const QList<QImage> &images)
{
    if (images.isEmpty())
        return { 20, 16 };
    // One point leads the row and one follows each image: two images 16 wide take 1 + 17 + 17 =
    // 35. A single one takes 18 and is raised to the minimum of 20.
    float width = 1;
    for (const QImage &image : images)
        width += float(qMin(image.width(), 16)) + 1;
    return { qMax(20.0f, width), 16 };
}

QList<QRectF> QNImageSetCell::imageRects(const QRectF &frame, const QList<QImage> &images) const
{
    // Rounding down keeps the offset whole: two full-width images in a frame 100 wide start at
    // floor(32.5) = 32. In a frame 20 wide the offset is -8, and drawInterior clips what sticks
    // out.
    qreal x = frame.x() + std::floor((frame.width() - cellSize(images).width()) * 0.5);
    qreal y = frame.y();
    if (_imageAlignment == 0)
        y += std::floor((frame.height() - 16) * 0.5);
    QList<QRectF> rects;
    for (qsizetype i = 0; i < images.size(); ++i, x += 17)
        rects.append(QRectF(x, y, 16, 16));
    return rects;
}

void QNImageSetCell::drawInterior(
    QPainter &painter, const QRectF &frame, const QList<QImage> &images) const
{
    painter.save();
    // Intersecting keeps the clip the view has already set, and save and restore hand the painter
    // back as it was.
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QList<QRectF> rects = imageRects(frame, images);
    for (qsizetype i = 0; i < images.size(); ++i)
        painter.drawImage(rects[i], images[i]);
    painter.restore();
}

void QNImageSetCell::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Items holding anything else draw no images.
    const QList<QImage> images
        = imagesFromValue(index.data(Qt::DisplayRole)).value_or(QList<QImage>());
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption may fill in text from the display role; it is cleared so the style draws
    // only the background and selection under the images.
    background.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    drawInterior(*painter, option.rect, images);
}

QSize QNImageSetCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return cellSize(imagesFromValue(index.data(Qt::DisplayRole)).value_or(QList<QImage>()))
        .toSize();
}
