#pragma once

#include <QWidget>

class QTimer;

// The value logic of the zoom slider. In centred mode the raw position runs
// from -1 to +1 with 100 % in the middle: the left half covers the minimum up
// to 100 %, the right half 100 % up to the maximum, in whole percents.
// Outside it the raw position is the value itself.
class QNZoomSliderCell
{
public:
    bool isCentered() const { return _isCentered; }
    void setCentered(bool centered);
    double realMinValue() const { return _realMinValue; }
    void setRealMinValue(double value) { _realMinValue = value; }
    double realMaxValue() const { return _realMaxValue; }
    void setRealMaxValue(double value) { _realMaxValue = value; }
    double realValue() const { return _realValue; }
    void setRealValue(double value);
    double rawValue() const { return _raw; }
    void setRawValue(double raw) { _raw = raw; }
    double rawMinimum() const { return _isCentered ? -1.0 : _realMinValue; }
    double rawMaximum() const { return _isCentered ? 1.0 : _realMaxValue; }

    int percentFromValue(double raw) const;
    double valueFromPercent(int percent) const;
    // Takes the whole percent at the raw position as the value, which also
    // puts the raw position on that percent's exact place.
    void recalc();

private:
    bool _isCentered = false;
    double _realMinValue = 10;
    double _realMaxValue = 400;
    double _realValue = 100;
    double _raw = 100;
};

// The slider of the zoom control. Pressing and dragging move the knob and
// send actionTriggered() on every move; a press held still sends it once,
// after half a second, and then waits for the mouse without polling. A click
// without a drag on the 10-point strip in the middle snaps back to 100 %.
class QNZoomSlider : public QWidget
{
    Q_OBJECT

public:
    explicit QNZoomSlider(QWidget *parent = nullptr);

    QNZoomSliderCell &cell() { return _cell; }
    const QNZoomSliderCell &cell() const { return _cell; }
    void setCentered(bool centered);
    bool isCentered() const { return _cell.isCentered(); }
    double minValue() const { return _cell.realMinValue(); }
    double maxValue() const { return _cell.realMaxValue(); }
    void setMinValue(double value) { _cell.setRealMinValue(value); }
    void setMaxValue(double value) { _cell.setRealMaxValue(value); }
    double doubleValue() const { return _cell.realValue(); }
    void setDoubleValue(double value);
    bool isTracking() const { return _isTracking; }
    QSize sizeHint() const override { return { 160, 22 }; }

Q_SIGNALS:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double rawAt(double x) const;
    double knobX() const;
    void trackTo(double x);
    void send();

    QNZoomSliderCell _cell;
    QTimer *_holdTimer;
    bool _isTracking = false;
    bool _dragged = false;
    double _currentX = 0;
};
