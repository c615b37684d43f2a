#pragma once

#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <array>
#include <memory>

class QScrollArea;

// Where the popover's arrow is, and so on which side of the target it stands.
enum class QNPopoverArrow { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

// The popover's frame: a rounded panel inset by the arrow's height on every
// side, and the arrow on one side pointing at the target's centre. The
// arrow is moved back along its edge by `arrowOffset` when the window had
// to be shifted to stay on the screen.
class QNPopoverBackView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal arrowHeight = 15;
    static constexpr qreal arrowWidth = 31;
    static constexpr qreal coner = 20;
    static constexpr qreal frameWidth = 10;
    static constexpr qreal frameHeight = 10;

    explicit QNPopoverBackView(QWidget *parent = nullptr);

    QNPopoverArrow arrowDirection() const { return _arrowDirection; }
    void setArrowDirection(QNPopoverArrow direction);
    qreal arrowOffset() const { return _arrowOffset; }
    void setArrowOffset(qreal offset);

    // The eight frame pieces (corners and edges, from the bottom left
    // corner round to the bottom edge) and the arrow, in view coordinates.
    const std::array<QRectF, 9> &rects();
    // The panel with its arrow, as drawn.
    QPainterPath outline();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void construct();

    QNPopoverArrow _arrowDirection = QNPopoverArrow::None;
    qreal _arrowOffset = 0;
    std::array<QRectF, 9> _rects;
    bool _needsConstruct = true;
    QSize _constructedSize;
};

// Gives the view an inspector shows in a popover.
class QNPopoverContentProvider
{
public:
    virtual ~QNPopoverContentProvider() = default;
    virtual QWidget *popoverView() = 0;
};

// The one popover of the program: a frameless pop-up window with an arrow
// that stands below, right of, left of or above a rectangle, whichever
// fits the screen first (a side asked for is tried before those). Clicking elsewhere dismisses it;
// dismissing posts "QNPopoverWillHide" and, once content and window are gone, "QNPopoverDidHide".
//
//     QNPopoverController *popover = QNPopoverController::sharedInstance();
//     if (!popover->popoverVisible()) {
//         popover->setContentView(picker);
//         popover->presentPopoverFromRect(anchor, canvas);
//     }
class QNPopoverController : public QObject
{
    Q_OBJECT

public:
    static const QString WillHideNotification;
    static const QString DidHideNotification;
    // The frame around the content on every side: arrow height plus frame width.
    static constexpr int contentInset = 25;

    static QNPopoverController *sharedInstance();
    ~QNPopoverController() override;

    // The popover window, made on first use.
    QWidget *window();
    QNPopoverBackView *frameView();
    QWidget *contentView() const { return _contentView; }

    // Installs the content and sizes the window to it; the popover takes
    // the view until it is replaced, then hands it back to its old parent
    // (a view that had none goes back to being a window of its owner's).
    void setContentView(QWidget *view);
    void setContentInspector(QObject *inspector);

    bool popoverVisible();
    QNPopoverArrow popoverArrowDirection() { return frameView()->arrowDirection(); }

    // Chooses the side for a target rectangle (global coordinates) within
    // `screen` and answers the window's top left; sets the arrow. A
    // `preferred` arrow (Left: the popover right of the target) names the
    // side tried first.
    QPoint constructPopoverForRect(
        const QRect &rect, const QRect &screen, QNPopoverArrow preferred = QNPopoverArrow::None);
    QPoint constructPopoverForRect(const QRect &rect);

    void presentPopoverFromRect(
        const QRect &rect, QWidget *view, QNPopoverArrow preferred = QNPopoverArrow::None);
    void presentPopoverFromRectInWindow(const QRect &rect, QWidget *window);
    void dismissPopover();
    // The window was hidden from outside (a click elsewhere): dismiss it.
    void windowDidHide();

private:
    QNPopoverController();
    void present(const QRect &globalRect, QNPopoverArrow preferred = QNPopoverArrow::None);
    // Limits the window to the screen's free area; content taller or wider
    // than that scrolls inside the popover.
    void fitToScreen(const QRect &available);
    // Without a compositor a translucent window shows black where it is
    // transparent: the window is opaque and cut to the panel's shape.
    void applyTranslucency();

    std::unique_ptr<QWidget> _window;
    std::unique_ptr<QNPopoverBackView> _frameView;
    QPointer<QWidget> _contentView;
    QPointer<QWidget> _contentOwner;
    // Holds the content while it is larger than the screen allows.
    QPointer<QScrollArea> _scroller;
    QPointer<QObject> _controller;
    bool _dismissing = false;
};
