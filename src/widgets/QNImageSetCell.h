#pragma once

#include <QImage>
#include <QList>
#include <QStyledItemDelegate>
#include <optional>

// A row of 16 × 16 images, such as a topic's icons in the outline, 17 points
// apart and centred in the cell. As a delegate it draws the images the item
// holds (an image or a list of images in its display role); as a cell it
// draws its own.
class QNImageSetCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QNImageSetCell(QObject *parent = nullptr);

    // A null variant empties the row; an image or list of images sets it;
    // anything else is a programming error.
    QVariant objectValue() const;
    void setObjectValue(const QVariant &value);
    QImage image() const { return _images.isEmpty() ? QImage() : _images.last(); }
    void setImage(const QImage &image);
    QList<QImage> images() const { return _images; }

    // 0 centres the row vertically; anything else puts it at the top.
    uint imageAlignment() const { return _imageAlignment; }
    void setImageAlignment(uint alignment) { _imageAlignment = alignment; }

    static QSizeF cellSize(const QList<QImage> &images);
    QSizeF cellSize() const { return cellSize(_images); }
    // The rectangles the images are drawn in within `frame`.
    QList<QRectF> imageRects(const QRectF &frame, const QList<QImage> &images) const;
    void drawInterior(QPainter &painter, const QRectF &frame, const QList<QImage> &images) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The images a value holds; nothing for values that are not images.
    static std::optional<QList<QImage>> imagesFromValue(const QVariant &value);

private:
    QList<QImage> _images;
    uint _imageAlignment = 0;
};
