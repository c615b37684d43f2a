/*
 * Paints an item's text itself over a background drawn by the style, so that the text can be
 * centred vertically and struck through. paint takes text, font, colour and alignment from the
 * model, falls back on the view's option or a default, and asks titleRectForBounds where the text
 * goes. Items without text go wholly to the base delegate.
 */
#include "widgets/QNMiddleTextFieldCell.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

QNMiddleTextFieldCell::QNMiddleTextFieldCell(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRectF QNMiddleTextFieldCell::titleRectForBounds(
    const QRectF &bounds, const QString &text, const QFont &font) const
{
    QRectF title = bounds;
    if (!_centered)
        return title;
    const QFontMetricsF metrics(font);
    const qreal height
        = metrics.boundingRect(QRectF(0, 0, title.width(), title.height()), Qt::TextWordWrap, text)
              .height();
    const qreal needed = qMin(height, title.height());
    if (needed < title.height()) {
        // setY moves the top edge and leaves the bottom, so the height must be set afterwards.
        // With bounds 40 high and text needing 16, the top moves down by 12 and the height becomes
        // 16.
        title.setY(bounds.y() + (bounds.height() - needed) * 0.5);
        title.setHeight(needed);
    }
    return title;
}

void QNMiddleTextFieldCell::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption fills in the text, so it is cleared after that call; otherwise the style
    // would draw it under ours.
    background.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    QFont font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>()
                                                    : option.font;
    // Set either way: a model font's own strike-out gives way to _crossed.
    font.setStrikeOut(_crossed);
    // A colour from the model wins even in a selected row.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor color = foreground.isValid()     ? foreground.value<QBrush>().color()
        : (option.state & QStyle::State_Selected) ? option.palette.color(QPalette::HighlightedText)
                                                  : option.palette.color(QPalette::Text);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    // Vertical flags are masked out because title already holds the vertical place.
    const Qt::Alignment horizontal = alignment.isValid()
        ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
        : Qt::AlignLeft;
    const QRectF textArea = QRectF(option.rect).adjusted(2, 0, -2, 0);
    const QRectF title = titleRectForBounds(textArea, text, font);
    const QFontMetricsF metrics(font);
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    painter->setClipRect(option.rect);
    // Text that does not fit ends in an ellipsis on its last visible line.
    const int lines = qMax(1, int(title.height() / metrics.lineSpacing()));
    // One line's height can be less than the line spacing; the quotient is then 0, and qMax raises
    // it to 1 so that such a line is still elided.
    const QString shown
        = lines == 1 ? metrics.elidedText(text, Qt::ElideRight, title.width()) : text;
    painter->drawText(title, int(horizontal | Qt::AlignTop | Qt::TextWordWrap), shown);
    painter->restore();
}

QWidget *QNMiddleTextFieldCell::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
        QPalette palette = editor->palette();
        palette.setColor(QPalette::Base, Qt::white);
        editor->setPalette(palette);
        editor->setAutoFillBackground(true);
    }
    return editor;
}
