/*
 * Paints whatever layout context it was last given, flipping Qt's downward y axis so the canvas
 * draws upright, and asks it only for the exposed area.
 */
#include "views/KPDrawContextView.h"

#include "layout/KPLayoutContext.h"

#include <QPaintEvent>
#include <QPainter>

KPDrawContextView::KPDrawContextView(QWidget *parent)
    : QWidget(parent)
{
}

void KPDrawContextView::setLayoutContext(KPLayoutContext *context)
{
    _context = context;
    update();
}

void KPDrawContextView::paintEvent(QPaintEvent *event)
{
    if (!_context)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, height());
    painter.scale(1, -1);
    const QRectF exposed = QRectF(event->rect()).intersected(rect());
    // In a widget 100 high, exposed y 10 to 30 becomes 69 to 90: the flipped span with one extra
    // unit below.
    const QRectF inView(exposed.x(), height() - exposed.bottom() - 1, exposed.width(),
        exposed.height() + 1);
    _context->drawRect(painter, _context->transViewToCanvas().mapRect(inView));
}
