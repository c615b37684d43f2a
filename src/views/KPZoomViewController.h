#pragma once

#include <QWidget>

class KPZoomViewController;
class QButtonGroup;
class QFrame;
class QLineEdit;
class QNZoomSlider;
class QToolButton;

// What the zoom control tells its owner (the scaling scroll view).
class KPZoomViewControllerDelegate
{
public:
    virtual ~KPZoomViewControllerDelegate() = default;
    virtual void zoomViewControllerValueDidChange(KPZoomViewController *controller) = 0;
    virtual void scaleToFit(QObject *sender) = 0;
    virtual void zoomIn(QObject *sender) = 0;
    virtual void zoomOut(QObject *sender) = 0;
    virtual void center(QObject *sender) = 0;
};

// The zoom control of the window's footer: a button showing the percentage
// that opens a panel (slider, preset percentages, a field, fit and centre),
// and zoom-in and zoom-out buttons. It keeps one value in percent within
// its limits and tells its delegate when it changes.
class KPZoomViewController : public QWidget
{
    Q_OBJECT

public:
    // The preset percentages of the panel.
    static const QList<int> presets;

    explicit KPZoomViewController(QWidget *parent = nullptr);

    double zoomValue() const { return _zoomValue; }
    // Clamped to the limits; the delegate hears of every change.
    void setZoomValue(double value);
    double maxZoomValue() const { return _maxZoomValue; }
    void setMaxZoomValue(double value) { _maxZoomValue = value; }
    double minZoomValue() const { return _minZoomValue; }
    void setMinZoomValue(double value) { _minZoomValue = value; }
    KPZoomViewControllerDelegate *delegate() const { return _delegate; }
    void setDelegate(KPZoomViewControllerDelegate *delegate) { _delegate = delegate; }
    // Shows the value in every control.
    void updateControls();

    QToolButton *zoomButton() const { return _zoomButton; }
    QToolButton *zoomInButton() const { return _zoomInButton; }
    QToolButton *zoomOutButton() const { return _zoomOutButton; }
    QNZoomSlider *zoomSlider() const { return _zoomSlider; }
    QButtonGroup *zoomMatrix() const { return _zoomMatrix; }
    QLineEdit *zoomField() const { return _zoomField; }
    QFrame *zoomPopover() const { return _zoomPopover; }

    // A control was used: the zoom button, the slider, the zoom buttons,
    // the matrix or the field.
    void zoomAction(QObject *sender);
    void fitAction();
    void centerAction();

private:
    double _zoomValue = 100;
    double _maxZoomValue = 400;
    double _minZoomValue = 10;
    KPZoomViewControllerDelegate *_delegate = nullptr;
    QToolButton *_zoomButton;
    QToolButton *_zoomInButton;
    QToolButton *_zoomOutButton;
    QFrame *_zoomPopover;
    QNZoomSlider *_zoomSlider;
    QButtonGroup *_zoomMatrix;
    QLineEdit *_zoomField;
    QToolButton *_zoomFit;
    QToolButton *_zoomCenter;
    int _matrixChoice = 0;
};
