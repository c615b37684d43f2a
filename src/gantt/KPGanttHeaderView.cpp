/*
 * Paints the strip by handing its whole rectangle and the exposed part to the chart's drawHeader,
 * and turns a right click into a request for the chart's scale popover.
 */
#include "gantt/KPGanttHeaderView.h"

#include "gantt/KPGanttView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

KPGanttHeaderView::KPGanttHeaderView(KPGanttView *ganttView)
    : QWidget(ganttView)
    , _ganttView(ganttView)
{
    // paintEvent fills the background itself.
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
        // Where the user clicked, as a context menu would open: the header
        // runs the chart's whole width.
        _ganttView->showScaleInspector(this, QRect(event->position().toPoint(), QSize(1, 1)));
        // Returning here keeps the right click from the base class, which would pass it on to the
        // parent.
        return;
    }
    QWidget::mousePressEvent(event);
}
