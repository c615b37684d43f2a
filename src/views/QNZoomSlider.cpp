/*
 * Maps a mouse position to a zoom percentage and back, and draws the result. The widget turns x
 * into a raw position, and the cell turns that into a whole percent and moves the raw position
 * onto it, so the knob rests where the percent belongs. Mouse and key input end in
 * actionTriggered(), while setDoubleValue() stays silent so an owner can write the value without
 * hearing an echo. The limits must be set before the value, because the raw position is computed
 * from them.
 */
#include "views/QNZoomSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace zoomslider {
constexpr double knobSize = 14;
constexpr double centreStrip = 10;
// How long a press must stay still before it counts as a choice.
constexpr int holdMilliseconds = 500;
} // namespace zoomslider

void QNZoomSliderCell::setCentered(bool centered)
{
    if (centered == _isCentered)
        return;
    _isCentered = centered;
    // The raw position changes its meaning with the mode, so it is derived anew from the unchanged
    // value: 100 becomes 0 in centred mode.
    _raw = centered ? valueFromPercent(int(_realValue)) : _realValue;
}

void QNZoomSliderCell::setRealValue(double value)
{
    _realValue = value;
    _raw = _isCentered ? valueFromPercent(int(value)) : value;
}

int QNZoomSliderCell::percentFromValue(double raw) const
{
    // Catches tiny negative positions: with a minimum of 10, −0.0005 would give 99.955 and be cut
    // to 99.
    if (std::fabs(raw) < 0.001)
        return 100;
    // With limits 10 and 400, raw 0.5 gives 100 + 300 × 0.5 = 250 and raw −0.5 gives 100 − 90 ×
    // 0.5 = 55.
    if (raw > 0)
        return int(100 + (_realMaxValue - 100) * std::min(raw, 1.0));
    return int(100 + (100 - _realMinValue) * std::max(raw, -1.0));
}

double QNZoomSliderCell::valueFromPercent(int percent) const
{
    const int minimum = int(_realMinValue);
    const int maximum = int(_realMaxValue);
    // std::clamp needs its lower bound not above the upper one, hence the inner max for limits
    // given the wrong way round.
    percent = std::clamp(percent, minimum, std::max(minimum, maximum));
    // The inverse of percentFromValue(): 250 gives 150 / 300 = 0.5 and 55 gives 45 / 90 − 1 =
    // −0.5. Taking 100 out first also avoids dividing by zero when a limit is exactly 100.
    if (percent == 100)
        return 0;
    if (percent > 100)
        return (percent - 100) / (_realMaxValue - 100);
    return (percent - _realMinValue) / (100 - _realMinValue) - 1;
}

void QNZoomSliderCell::recalc()
{
    // For a maximum of 400, raw 0.337 becomes 201 %, and setRealValue() then moves raw back to 101
    // / 300.
    if (_isCentered)
        setRealValue(percentFromValue(_raw));
    else
        setRealValue(std::round(_raw));
}

QNZoomSlider::QNZoomSlider(QWidget *parent)
    : QWidget(parent)
    , _holdTimer(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    _holdTimer->setSingleShot(true);
    _holdTimer->setInterval(zoomslider::holdMilliseconds);
    connect(_holdTimer, &QTimer::timeout, this, [this] {
        if (!_isTracking)
            return;
        trackTo(_currentX);
        send();
    });
}

void QNZoomSlider::setCentered(bool centered)
{
    _cell.setCentered(centered);
    update();
}

void QNZoomSlider::setDoubleValue(double value)
{
    _cell.setRealValue(value);
    update();
}

double QNZoomSlider::rawAt(double x) const
{
    // The knob's centre travels from 8 to width − 8. At a width of 160, x = 116 is 108 / 144 =
    // 0.75 of the way, which is raw 0.5 in centred mode. The lower bound of 1 keeps a very narrow
    // widget from dividing by zero.
    const double left = 1 + zoomslider::knobSize / 2;
    const double width = std::max(1.0, this->width() - 2 - zoomslider::knobSize);
    const double fraction = std::clamp((x - left) / width, 0.0, 1.0);
    return _cell.rawMinimum() + fraction * (_cell.rawMaximum() - _cell.rawMinimum());
}

double QNZoomSlider::knobX() const
{
    const double span = _cell.rawMaximum() - _cell.rawMinimum();
    // The inverse of rawAt(); equal limits leave no span, and the knob then sits at the left end.
    const double fraction = span > 0 ? (_cell.rawValue() - _cell.rawMinimum()) / span : 0;
    const double left = 1 + zoomslider::knobSize / 2;
    return left + std::clamp(fraction, 0.0, 1.0) * std::max(1.0, width() - 2 - zoomslider::knobSize);
}

void QNZoomSlider::trackTo(double x)
{
    _cell.setRawValue(rawAt(x));
    _cell.recalc();
    update();
}

void QNZoomSlider::send()
{
    Q_EMIT actionTriggered();
}

void QNZoomSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Nothing moves yet: the value changes at the first move, when the hold timer fires, or on
    // release.
    _isTracking = true;
    _dragged = false;
    _currentX = event->position().x();
    _holdTimer->start();
}

void QNZoomSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!_isTracking)
        return;
    _currentX = event->position().x();
    _dragged = true;
    trackTo(_currentX);
    send();
    // Each move restarts the wait, so the timer fires once the mouse has rested.
    _holdTimer->start();
}

void QNZoomSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_isTracking || event->button() != Qt::LeftButton)
        return;
    _holdTimer->stop();
    const double x = event->position().x();
    const double middle = width() / 2.0;
    // Hitting 100 % by eye is hard: at 160 wide, one pixel on the right half is about 4 %. A click
    // less than 5 pixels from the middle therefore counts as the middle.
    if (_cell.isCentered() && !_dragged && std::fabs(x - middle) < zoomslider::centreStrip / 2) {
        _cell.setRawValue(0);
        _cell.recalc();
        update();
    } else {
        trackTo(x);
    }
    send();
    // Cleared after the signal, so isTracking() is still true while receivers handle the final
    // value.
    _isTracking = false;
}

void QNZoomSlider::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Right || event->key() == Qt::Key_Up ? 1
        : event->key() == Qt::Key_Left || event->key() == Qt::Key_Down       ? -1
                                                                               : 0;
    if (!step) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps from the whole percent: 150.6 goes to 151 on Right.
    const double value = std::clamp(
        double(int(_cell.realValue()) + step), _cell.realMinValue(), _cell.realMaxValue());
    setDoubleValue(value);
    send();
}

void QNZoomSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    const double middleY = frame.height() / 2;
    painter.fillRect(QRectF(frame.x() + 1, middleY - 2, frame.width() - 2, 4), Qt::gray);
    if (_cell.isCentered())
        painter.fillRect(QRectF(frame.width() / 2, frame.y(), 1, frame.height()), Qt::lightGray);
    const QRectF knob(knobX() - zoomslider::knobSize / 2, middleY - zoomslider::knobSize / 2,
        zoomslider::knobSize, zoomslider::knobSize);
    painter.setBrush(Qt::lightGray);
    painter.setPen(palette().color(QPalette::Button).darker(150));
    painter.drawEllipse(knob);
    if (hasFocus()) {
        // The 2-pixel ring is drawn 1 pixel inside the knob, so its outer edge meets the knob's.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawEllipse(knob.adjusted(1, 1, -1, -1));
    }
}
