#pragma once

#include <QBasicTimer>
#include <QWidget>

// A small indeterminate progress indicator: twelve spokes turning while it runs.
class QNSpinningIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit QNSpinningIndicator(QWidget *parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return _timer.isActive(); }
    QSize sizeHint() const override { return { 13, 13 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer _timer;
    int _step = 0;
};
