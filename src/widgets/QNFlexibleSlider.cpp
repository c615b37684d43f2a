/*
 * Draws and drives a horizontal slider that, when flexible, shows on its track only a window of a
 * larger range. The cell keeps the value, the shown limits and the real limits; the widget turns
 * pointer positions into values using the style's geometry. A press starts tracking, moves and
 * timer ticks go through trackTo(), and release settles the final value. Setting a value from code
 * emits nothing; triggered() comes from pointer use.
 */
#include "widgets/QNFlexibleSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <cmath>

namespace qnflexibleslider {

constexpr int steps = 100000;
constexpr qint64 restMilliseconds = 500;

} // namespace qnflexibleslider

double QNFlexibleSliderCell::clamped(double value, double low, double high) const
{
    // Bounds set one at a time may cross for a moment; qBound() needs low not above high, so low
    // wins then.
    return high < low ? low : qBound(low, value, high);
}

void QNFlexibleSliderCell::setDoubleValue(double value)
{
    if (_isFlexible && !_isTracking) {
        // Outside a drag the value may land anywhere in the real range, so the old window must not
        // limit it. During a drag the shown limits clamp it and the window stays put.
        _minValue = _realMinValue;
        _maxValue = _realMaxValue;
        _value = clamped(value, _minValue, _maxValue);
        recalc();
        return;
    }
    _value = clamped(value, _minValue, _maxValue);
}

void QNFlexibleSliderCell::setFlexible(bool flexible)
{
    if (flexible == _isFlexible)
        return;
    _isFlexible = flexible;
    if (flexible) {
        _realMinValue = _minValue;
        _realMaxValue = _maxValue;
        _visibleRangeValue = _maxValue - _minValue;
        recalc();
    } else {
        _minValue = _realMinValue;
        _maxValue = _realMaxValue;
    }
}

// With an empty or inverted real range recalc() moves the value to the minimum, so set both bounds
// before the value.
void QNFlexibleSliderCell::setRealMinValue(double value)
{
    _realMinValue = value;
    if (_isFlexible)
        recalc();
}

void QNFlexibleSliderCell::setRealMaxValue(double value)
{
    _realMaxValue = value;
    if (_isFlexible)
        recalc();
}

void QNFlexibleSliderCell::setVisibleRangeValue(double value)
{
    _visibleRangeValue = value;
    if (_isFlexible)
        recalc();
}

void QNFlexibleSliderCell::recalc()
{
    const double range = _realMaxValue - _realMinValue;
    // An empty whole range has no window to move: the track is that one place.
    if (range <= 0) {
        _minValue = _realMinValue;
        _maxValue = _realMinValue;
        _value = _realMinValue;
        return;
    }
    // Splits the window in the value's own proportion, so the knob sits where the value lies in
    // the whole range. With a real range of 0 to 1000, 100 visible and value 250, up is 75 and
    // down 25: the track shows 225 to 325, knob at a quarter.
    const double up = std::ceil(_visibleRangeValue * (_realMaxValue - _value) / range);
    const double down = std::ceil(_visibleRangeValue * (_value - _realMinValue) / range);
    _minValue = _value - down > _realMinValue ? _value - down : _realMinValue;
    _maxValue = _value + up > _realMaxValue ? _realMaxValue : _value + up;
}

int QNFlexibleSliderCell::leftFadeLength(double width) const
{
    const double range = _realMaxValue - _realMinValue;
    if (range <= 0)
        return 0;
    // Both fades together take 80% of the width: value 250 of 0 to 1000 on 200 pixels gives 40 on
    // the left and 120 on the right.
    return int(std::floor(float((_value - _realMinValue) * width / range * 0.8)));
}

int QNFlexibleSliderCell::rightFadeLength(double width) const
{
    const double range = _realMaxValue - _realMinValue;
    if (range <= 0)
        return 0;
    return int(std::floor(float((_realMaxValue - _value) * width / range * 0.8)));
}

QNFlexibleSlider::QNFlexibleSlider(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    _restTimer.setInterval(50);
    connect(&_restTimer, &QTimer::timeout, this, &QNFlexibleSlider::restingTick);
}

void QNFlexibleSlider::setFlexible(bool flexible)
{
    if (flexible && !_cell.isFlexible()) {
        _cell.setFlexible(true);
        // Must follow setFlexible(), which resets the visible range to the full one.
        _cell.setVisibleRangeValue(100);
    } else {
        _cell.setFlexible(flexible);
    }
    update();
}

double QNFlexibleSlider::minValue() const
{
    return _cell.isFlexible() ? _cell.realMinValue() : _cell.minValue();
}

double QNFlexibleSlider::maxValue() const
{
    return _cell.isFlexible() ? _cell.realMaxValue() : _cell.maxValue();
}

void QNFlexibleSlider::setMinValue(double value)
{
    if (_cell.isFlexible())
        _cell.setRealMinValue(value);
    else
        _cell.setMinValue(value);
    update();
}

void QNFlexibleSlider::setMaxValue(double value)
{
    if (_cell.isFlexible())
        _cell.setRealMaxValue(value);
    else
        _cell.setMaxValue(value);
    update();
}

void QNFlexibleSlider::setDoubleValue(double value)
{
    _cell.setDoubleValue(value);
    update();
}

QSize QNFlexibleSlider::sizeHint() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const int thickness = style()->pixelMetric(QStyle::PM_SliderThickness, &option, this);
    return style()->sizeFromContents(QStyle::CT_Slider, &option, QSize(160, thickness), this);
}

void QNFlexibleSlider::initStyleOption(QStyleOptionSlider *option) const
{
    option->initFrom(this);
    option->orientation = Qt::Horizontal;
    option->minimum = 0;
    option->maximum = qnflexibleslider::steps;
    const double span = _cell.maxValue() - _cell.minValue();
    // Styles count in whole steps, so the window is mapped to 0 to 100000; an empty one puts the
    // knob at the start.
    const double fraction = span > 0 ? (_cell.doubleValue() - _cell.minValue()) / span : 0;
    option->sliderPosition = option->sliderValue
        = int(std::lround(fraction * qnflexibleslider::steps));
    option->subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (_tracking)
        option->state |= QStyle::State_Sunken;
}

double QNFlexibleSlider::valueForPosition(qreal x) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // The knob's centre stops half a knob short of each groove end. With a 200 wide groove at 0
    // and a 20 wide knob, x 10 is the minimum, 100 the middle and 190 the maximum.
    const qreal usable = qMax(1, groove.width() - handle.width());
    const qreal fraction = qBound(0.0, (x - groove.x() - handle.width() / 2.0) / usable, 1.0);
    return _cell.minValue() + fraction * (_cell.maxValue() - _cell.minValue());
}

void QNFlexibleSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    if (!_cell.isFlexible()) {
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
        return;
    }
    // The slider drawn aside, its ends faded column by column, then the knob
    // once more on top, unfaded.
    const qreal ratio = devicePixelRatioF();
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter track(&layer);
        style()->drawComplexControl(QStyle::CC_Slider, &option, &track, this);
        // This mode scales what is already drawn by the source's alpha; used directly on the
        // widget it would fade the background too.
        track.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const int w = width();
        const int left = _cell.leftFadeLength(w);
        for (int c = 0; c < left; ++c)
            track.fillRect(QRectF(c, 0, 1, height()),
                QColor::fromRgbF(1, 1, 1, 1.0f - float(left - c) / float(left)));
        const int right = _cell.rightFadeLength(w);
        for (int c = w; c > w - right; --c)
            track.fillRect(QRectF(c, 0, 1, height()),
                QColor::fromRgbF(1, 1, 1, 1.0f - float(c - (w - right)) / float(right)));
    }
    painter.drawImage(0, 0, layer);
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void QNFlexibleSlider::trackTo(qreal x)
{
    // Re-centring comes first, around the previous value. Storing the new value then leaves the
    // window alone, so the knob is drawn under the pointer.
    if (_cell.isFlexible())
        _cell.recalc();
    _trackX = x;
    const double value = valueForPosition(x);
    _cell.setDoubleValue(value);
    update();
    Q_EMIT triggered(_cell.doubleValue());
}

void QNFlexibleSlider::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!_cell.isFlexible()) {
        _tracking = true;
        trackTo(event->position().x());
        return;
    }
    // A flexible slider keeps its value on the press itself; it changes on a move, a long enough
    // rest or the release.
    _tracking = true;
    _cell.setTracking(true);
    setCursor(Qt::SizeHorCursor);
    _trackX = event->position().x();
    _sinceLastMove.start();
    _restTimer.start();
}

void QNFlexibleSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!_tracking)
        return;
    _sinceLastMove.restart();
    trackTo(event->position().x());
}

// While the knob rests (or the pointer is outside), each poll re-centres
// the window, so the unchanged knob place stands for a new value and the
// value moves on through the whole range.
void QNFlexibleSlider::restingTick()
{
    // Beyond the left or right side there is no waiting time. Held at three quarters of the track,
    // value 250 of 0 to 1000 with 100 visible goes to 300, then 345, and settles near 750.
    const bool inside = rect().contains(QPoint(int(_trackX), height() / 2));
    if (inside && _sinceLastMove.elapsed() <= qnflexibleslider::restMilliseconds)
        return;
    trackTo(_trackX);
}

void QNFlexibleSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_tracking || event->button() != Qt::LeftButton)
        return;
    _restTimer.stop();
    _tracking = false;
    if (_cell.isFlexible()) {
        // Read before recalc() shifts the window, so the result matches the track as last shown.
        _cell.setDoubleValue(valueForPosition(event->position().x()));
        _cell.recalc();
        _cell.setTracking(false);
        unsetCursor();
    } else {
        _cell.setDoubleValue(valueForPosition(event->position().x()));
    }
    update();
    Q_EMIT triggered(_cell.doubleValue());
}
