/*
 * Paints the widget's whole area as a tinted box in the palette's highlight colour.
 */
#include "views/KPHighlightView.h"

#include <QPainter>

KPHighlightView::KPHighlightView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KPHighlightView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor colour = palette().color(QPalette::Highlight);
    // Half a pixel in keeps the right and bottom edges inside: a width of 100 spans 0.5 to 99.5.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    colour.setAlphaF(0.05f);
    painter.fillRect(bounds, colour);
    colour.setAlphaF(1.0f);
    painter.setPen(colour);
    painter.drawRect(bounds);
}
