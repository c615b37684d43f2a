/*
 * Lays out and paints an item as an indent, an optional picture and a text part, leaving the text
 * to the widget's style. Painting, size hints, wrapped sizes and editor placement all fetch the
 * picture through image() and derive their offsets from its size. The decoration is removed from
 * the style option so that the style neither draws the picture nor reserves room for it a second
 * time.
 */
#include "widgets/KPImageTextCell.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <algorithm>
#include <limits>

KPImageTextCell::KPImageTextCell(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

qreal KPImageTextCell::nonTextSpace(const QSize &imageSize) const
{
    // An indent of 10 and a picture 16 wide give 30; without a picture only the indent remains.
    return _indent + (imageSize.isEmpty() ? 0 : imageSize.width() + 4);
}

QRect KPImageTextCell::textRect(const QRect &frame, const QSize &imageSize) const
{
    const int space = int(nonTextSpace(imageSize));
    return frame.adjusted(space, 0, 0, 0);
}

QRect KPImageTextCell::imageRect(const QRect &frame, const QSize &imageSize) const
{
    // With indent 10 and a 16-wide picture in a frame at x 0, the picture spans 12 to 28 and the
    // text starts at 30, so the 4-point gap is split evenly around it.
    return QRect(QPoint(frame.x() + _indent + 2, frame.y() + 1), imageSize);
}

QRect KPImageTextCell::editorRect(const QRect &frame, const QSize &imageSize) const
{
    // The editor starts 2 points further in than textRect(). A frame of 200 x 20 at the origin,
    // with indent 10 and a 16-wide picture, gives an editor at (32, 1) of 168 x 18.
    const int k = _indent + 2 + (imageSize.isEmpty() ? 0 : imageSize.width() + 4);
    return { frame.x() + k, frame.y() + 1, frame.width() - k, frame.height() - 2 };
}

// An icon is rendered at the option's decoration size, while images and pixmaps keep their own.
// Anything else yields a null pixmap, which callers treat as no picture.
QPixmap KPImageTextCell::image(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QIcon>() && decoration.typeId() == QMetaType::QIcon)
        return decoration.value<QIcon>().pixmap(option.decorationSize);
    if (decoration.typeId() == QMetaType::QImage)
        return QPixmap::fromImage(decoration.value<QImage>());
    return decoration.value<QPixmap>();
}

void KPImageTextCell::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPixmap picture = image(option, index);
    // Sizes are in device-independent points: a 32-pixel pixmap with a ratio of 2 counts as 16.
    const QSize imageSize = picture.isNull() ? QSize() : picture.deviceIndependentSize().toSize();
    QStyleOptionViewItem text = option;
    initStyleOption(&text, index);
    text.features &= ~QStyleOptionViewItem::HasDecoration;
    text.icon = QIcon();
    if (!picture.isNull()) {
        const QRect afterIndent = option.rect.adjusted(_indent, 0, 0, 0);
        const QVariant background = index.data(Qt::BackgroundRole);
        // The style gets only the text part as its rectangle, so the item's background under the
        // picture is filled here, before the picture is drawn over it.
        if (background.isValid())
            painter->fillRect(afterIndent, background.value<QBrush>());
        painter->drawPixmap(imageRect(option.rect, imageSize), picture);
    }
    text.rect = textRect(option.rect, imageSize);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &text, painter, option.widget);
}

QSize KPImageTextCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem text = option;
    initStyleOption(&text, index);
    text.features &= ~QStyleOptionViewItem::HasDecoration;
    text.icon = QIcon();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &text, QSize(), option.widget);
    const QPixmap picture = image(option, index);
    size.rwidth()
        += int(nonTextSpace(picture.isNull() ? QSize() : picture.deviceIndependentSize().toSize()));
    return size;
}

QSize KPImageTextCell::cellSizeForBounds(
    const QStyleOptionViewItem &option, const QModelIndex &index, const QRect &bounds) const
{
    QStyleOptionViewItem text = option;
    initStyleOption(&text, index);
    const QPixmap picture = image(option, index);
    const int space
        = int(nonTextSpace(picture.isNull() ? QSize() : picture.deviceIndependentSize().toSize()));
    // Bounds 200 wide with 30 of non-text space leave 167 for wrapping. Narrow bounds stop at 0
    // rather than going negative.
    const int width = std::max(0, bounds.width() - space - 3);
    // The huge height leaves the wrapped text unlimited downwards, and halving the maximum keeps
    // the rectangle's arithmetic from overflowing.
    const QRect needed = text.fontMetrics.boundingRect(
        QRect(0, 0, width, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, text.text);
    return { needed.width() + space, needed.height() };
}

void KPImageTextCell::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPixmap picture = image(option, index);
    editor->setGeometry(editorRect(
        option.rect, picture.isNull() ? QSize() : picture.deviceIndependentSize().toSize()));
}
