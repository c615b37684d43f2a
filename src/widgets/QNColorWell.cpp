/*
 * Paints the well in layers, from the split at the bottom to the focus frame on top, and turns a
 * left click into a switch of the active state, which the base class holds.
 */
#include "widgets/QNColorWell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

QNColorWell::QNColorWell(QWidget *parent)
    : QNAbstractColorWell(parent)
{
}

void QNColorWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    QPolygonF lowerLeft({ bounds.topLeft(), bounds.bottomLeft(), bounds.bottomRight() });
    QPolygonF upperRight({ bounds.topLeft(), bounds.topRight(), bounds.bottomRight() });
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(lowerLeft);
    painter.setBrush(Qt::white);
    painter.drawPolygon(upperRight);
    // Blends over the split: an opaque colour hides both halves, a half transparent one comes out
    // darker at lower left.
    painter.fillRect(bounds, color());

    // The frame artwork: a grey line with a lighter inner edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(128, 128, 128));
    // Half a pixel in, the one pixel pen lies on the outermost pixels; the next line takes the
    // ring inside it.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QColor(255, 255, 255, 90));
    painter.drawRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5));

    if (isActive()) {
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.5f), 2));
        painter.drawRect(bounds.adjusted(1, 1, -1, -1));
    }
    if (!isEnabled())
        painter.fillRect(bounds, QColor::fromRgbF(1, 1, 1, 0.4f));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void QNColorWell::mouseReleaseEvent(QMouseEvent *event)
{
    // The release decides, so dragging off the well before letting go cancels the click.
    if (!isEnabled() || event->button() != Qt::LeftButton
        || !rect().contains(event->position().toPoint()))
        return;
    if (isActive())
        deactivate();
    else
        activate(true);
}
