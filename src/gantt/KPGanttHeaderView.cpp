#include "gantt/KPGanttHeaderView.h"

#include "gantt/KPGanttView.h"

#include <QPaintEvent>
#include <QPainter>

KPGanttHeaderView::KPGanttHeaderView(KPGanttView *ganttView)
    : QWidget(ganttView)
    , _ganttView(ganttView)
{
    setAutoFillBackground(false);
}

void KPGanttHeaderView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    _ganttView->drawHeader(&painter, rect(), QRectF(event->rect()));
}
