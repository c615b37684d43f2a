/*
 * Each setter here stores its value and asks for a repaint. Painting then takes its one colour
 * from fillColor(), and an invalid result leaves out the border as well as the background.
 */
#include "widgets/QNColoredView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

QNColoredView::QNColoredView(QWidget *parent)
    : QWidget(parent)
{
}

void QNColoredView::setBackgroundColor(const QColor &color)
{
    _backgroundColor = color;
    update();
}

void QNColoredView::setBorderColor(const QColor &color)
{
    _borderColor = color;
    update();
}

void QNColoredView::setBorderWidth(double width)
{
    _borderWidth = width;
    update();
}

void QNColoredView::setCornerRadius(double radius)
{
    _cornerRadius = radius;
    update();
}

QColor QNColoredView::fillColor() const
{
    // An _alpha of 0 or less hides a translucent background too.
    if (!_backgroundColor.isValid() || _backgroundColor.alphaF() <= 0 || _alpha <= 0)
        return {};
    QColor fill = _backgroundColor;
    // With _alpha at 0.5, an opaque colour is painted at 0.5, while one that already has alpha 0.3
    // stays at 0.3.
    if (fill.alphaF() == 1 && _alpha < 1)
        fill.setAlphaF(float(_alpha));
    return fill;
}

void QNColoredView::paintEvent(QPaintEvent *)
{
    const QColor fill = fillColor();
    if (!fill.isValid())
        return;
    QPainter painter(this);
    const QRectF bounds = rect();
    if (_cornerRadius != 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(bounds, _cornerRadius, _cornerRadius);
        painter.fillPath(path, fill);
        if (_borderColor.isValid())
            painter.strokePath(path, QPen(_borderColor, _borderWidth));
        return;
    }
    painter.fillRect(bounds, fill);
    if (_borderColor.isValid() && _borderWidth > 0) {
        // A pen straddles its path, so moving in by half its width keeps the border inside the
        // widget: width 4 insets by 2 and covers the outer 4 pixels.
        const qreal half = _borderWidth / 2;
        painter.setPen(
            QPen(_borderColor, _borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(bounds.adjusted(half, half, -half, -half));
    }
}

void QNColoredView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
