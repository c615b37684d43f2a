#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QStyleOptionSlider;

// The ranges of a flexible slider. In flexible mode the track stands for a
// window of `visibleRangeValue` around the value (minValue to maxValue)
// inside the whole range (realMinValue to realMaxValue), at the same
// relative place as the value has in the whole range.
class QNFlexibleSliderCell
{
public:
    double minValue() const { return _minValue; }
    double maxValue() const { return _maxValue; }
    void setMinValue(double value) { _minValue = value; }
    void setMaxValue(double value) { _maxValue = value; }
    double doubleValue() const { return _value; }
    // Flexible and not tracking: the value is limited by the whole range
    // and the window follows it; otherwise it is limited by the track's range.
    void setDoubleValue(double value);

    bool isFlexible() const { return _isFlexible; }
    void setFlexible(bool flexible);
    bool isTracking() const { return _isTracking; }
    void setTracking(bool tracking) { _isTracking = tracking; }

    double realMinValue() const { return _realMinValue; }
    void setRealMinValue(double value);
    double realMaxValue() const { return _realMaxValue; }
    void setRealMaxValue(double value);
    double visibleRangeValue() const { return _visibleRangeValue; }
    void setVisibleRangeValue(double value);

    // Centres the window on the value.
    void recalc();

    // Columns faded at the left and right ends of a track `width` wide,
    // in proportion to the whole range beyond each end.
    int leftFadeLength(double width) const;
    int rightFadeLength(double width) const;

private:
    double clamped(double value, double low, double high) const;

    double _minValue = 0;
    double _maxValue = 1;
    double _value = 0;
    bool _isFlexible = false;
    bool _isTracking = false;
    double _realMinValue = 0;
    double _realMaxValue = 1;
    double _visibleRangeValue = 1;
};

// A horizontal slider over a range of doubles that can be very large: made
// flexible, it shows a window of 100 around the value, holding the knob
// still for half a second scrolls the window on, and the track's ends fade
// in proportion to how much range lies beyond them. `triggered` is its
// action, sent on every move and once more on release.
class QNFlexibleSlider : public QWidget
{
    Q_OBJECT

public:
    explicit QNFlexibleSlider(QWidget *parent = nullptr);

    bool isFlexible() const { return _cell.isFlexible(); }
    // Turning it on freezes the range as the whole range, window 100.
    void setFlexible(bool flexible);

    // The whole range when flexible, the track's otherwise.
    double minValue() const;
    double maxValue() const;
    void setMinValue(double value);
    void setMaxValue(double value);
    double doubleValue() const { return _cell.doubleValue(); }
    void setDoubleValue(double value);
    void setIntValue(int value) { setDoubleValue(value); }
    void setStringValue(const QString &value) { setDoubleValue(value.toDouble()); }

    QNFlexibleSliderCell &cell() { return _cell; }
    const QNFlexibleSliderCell &cell() const { return _cell; }

    // The value the track's place under `x` stands for.
    double valueForPosition(qreal x) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void triggered(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void initStyleOption(QStyleOptionSlider *option) const;
    void restingTick();
    void trackTo(qreal x);

    QNFlexibleSliderCell _cell;
    QTimer _restTimer;
    QElapsedTimer _sinceLastMove;
    qreal _trackX = 0;
    bool _tracking = false;
};
