/*
 * Draws a busy spinner: each timer tick advances a step through 0 to 11 and requests a repaint,
 * and painting derives every spoke's opacity from that step, so stopping the timer freezes the
 * picture.
 */
#include "widgets/QNSpinningIndicator.h"

#include <QPainter>
#include <QTimerEvent>

QNSpinningIndicator::QNSpinningIndicator(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QNSpinningIndicator::startAnimation()
{
    _timer.start(80, this);
}

void QNSpinningIndicator::stopAnimation()
{
    _timer.stop();
}

void QNSpinningIndicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != _timer.timerId())
        return QWidget::timerEvent(event);
    _step = (_step + 1) % 12;
    update();
}

void QNSpinningIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor spoke = palette().color(QPalette::WindowText);
    for (int i = 0; i < 12; ++i) {
        // Adding 12 keeps the remainder from going negative. At step 3, spoke 2 gives 11 and full
        // opacity, while spoke 3 gives 0 and 0.15.
        spoke.setAlphaF(0.15f + 0.85f * float((i - _step + 12) % 12) / 11.0f);
        painter.setPen(QPen(spoke, side / 10.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, side * 0.22), QPointF(0, side * 0.45));
        painter.rotate(30);
    }
}
