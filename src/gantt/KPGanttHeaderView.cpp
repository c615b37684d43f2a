#include "gantt/KPGanttHeaderView.h"

#include "gantt/KPGanttView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

KPGanttHeaderView::KPGanttHeaderView(KPGanttView *ganttView)
    : QWidget(ganttView)
    , _ganttView(ganttView)
{
    setAutoFillBackground(false);
}

bool KPGanttHeaderView::neededForPrinting() const
{
    return _ganttView && _ganttView->neededForPrinting();
}

void KPGanttHeaderView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    _ganttView->drawHeader(&painter, rect(), QRectF(event->rect()));
}

void KPGanttHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        _ganttView->showScaleInspector(this);
        return;
    }
    QWidget::mousePressEvent(event);
}
