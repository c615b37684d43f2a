#include "inspectors/KPInspectorBoxView.h"

#include <QPainter>

KPInspectorBoxView::KPInspectorBoxView(QWidget *parent)
    : QWidget(parent)
{
}

QRect KPInspectorBoxView::separatorRect(const QSize &size)
{
    // The rows stack without gaps, so the line sits inside the row's last
    // pixel row rather than below it, where the next row would cover it.
    return QRect(
        separatorInset, size.height() - 1, std::max(0, size.width() - 2 * separatorInset), 1);
}

void KPInspectorBoxView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(separatorRect(size()), palette().color(QPalette::Mid));
}
