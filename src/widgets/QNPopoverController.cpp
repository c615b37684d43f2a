/*
 * Shows a content widget in a pop-up window framed by a panel with an arrow, and takes it down
 * again. Content is installed first, which sizes the window; presenting then limits that size to
 * the screen, picks a side of the target, sets the arrow, and shapes and shows the window. The
 * frame view outlives the windows: a dismissal gives the content back and discards the window, and
 * the next use makes a new one around the same frame. Whether the popover is dismissed by a call
 * or hidden by an outside click, `dismissPopover` does the cleaning up.
 */
#include "widgets/QNPopoverController.h"

#include "platform/NotificationCenter.h"
#include "widgets/QNCompositing.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace qnpopovercontroller {

using Back = QNPopoverBackView;

// The window that closes the popover when it loses the pointer's attention.
class PopoverWindow : public QWidget
{
public:
    explicit PopoverWindow(QNPopoverController *controller)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
        , _controller(controller)
    {
    }

protected:
    // This also runs when `dismissPopover` hides the window itself; the queued call then finds
    // that window gone and does nothing.
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // Hidden by Qt (a click outside the pop-up): dismiss after the event.
        QMetaObject::invokeMethod(
            _controller, [controller = _controller] { controller->windowDidHide(); },
            Qt::QueuedConnection);
    }

private:
    QPointer<QNPopoverController> _controller;
};

// The guarded pointer turns null when the controller is deleted at application exit, so it never
// dangles.
QPointer<QNPopoverController> &shared()
{
    static QPointer<QNPopoverController> controller;
    return controller;
}

// One candidate position: the side the arrow is on, the window's top left, and the part of the
// window that is tested against the screen.
struct Place
{
    QNPopoverArrow direction;
    QPointF origin;
    // The window without the empty margins on the three sides that have no arrow; those may hang
    // off the screen unseen.
    QRectF test;
};

} // namespace qnpopovercontroller

using qnpopovercontroller::Back;

const QString QNPopoverController::WillHideNotification = QStringLiteral("QNPopoverWillHide");
const QString QNPopoverController::DidHideNotification = QStringLiteral("QNPopoverDidHide");

QNPopoverBackView::QNPopoverBackView(QWidget *parent)
    : QWidget(parent)
{
    resize(60, 60);
}

void QNPopoverBackView::setArrowDirection(QNPopoverArrow direction)
{
    if (direction == _arrowDirection)
        return;
    _arrowDirection = direction;
    // Nothing is computed here: `construct` rebuilds the pieces when they are next needed, so
    // changing direction and offset together costs one build.
    _needsConstruct = true;
    update();
}

void QNPopoverBackView::setArrowOffset(qreal offset)
{
    if (offset == _arrowOffset)
        return;
    _arrowOffset = offset;
    _needsConstruct = true;
    update();
}

void QNPopoverBackView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _needsConstruct = true;
}

const std::array<QRectF, 9> &QNPopoverBackView::rects()
{
    construct();
    return _rects;
}

void QNPopoverBackView::construct()
{
    // A hidden view gets its resize event only when shown, and the mask
    // is cut before that: a size other than the one built for builds anew.
    if (!_needsConstruct && _constructedSize == size())
        return;
    _needsConstruct = false;
    _constructedSize = size();
    // A view of 250 × 150 gives a panel of 220 × 120 at (15, 15). The margin is kept on all four
    // sides, so the panel and the content stay put whichever side the arrow takes.
    const QRectF in = QRectF(rect()).adjusted(arrowHeight, arrowHeight, -arrowHeight, -arrowHeight);
    const qreal ix = in.x(), iy = in.y(), iw = in.width(), ih = in.height();
    const qreal c = coner, fw = frameWidth, fh = frameHeight, a = arrowHeight, aw = arrowWidth;
    const qreal o = _arrowOffset;
    _rects[0] = { ix, iy + ih - c, c, c };
    _rects[1] = { ix, iy + c, fw, ih - 2 * c };
    _rects[2] = { ix, iy, c, c };
    _rects[3] = { ix + c, iy, iw - 2 * c, fh };
    _rects[4] = { ix + iw - c, iy, c, c };
    _rects[5] = { ix + iw - fw, iy + c, fw, ih - 2 * c };
    _rects[6] = { ix + iw - c, iy + ih - c, c, c };
    _rects[7] = { ix + c, iy + ih - fh, iw - 2 * c, fh };
    // The arrow is centred on its edge and moved back by the offset, since the window itself was
    // shifted forward by it. It reaches 1 into the panel so that the two shapes overlap. For a 250
    // × 150 view with the arrow on top and no offset it is 31 × 16 at (109.5, 0).
    switch (_arrowDirection) {
    case QNPopoverArrow::Top:
        _rects[8] = { ix + iw * 0.5 - aw * 0.5 - o, iy - a, aw, a + 1 };
        break;
    case QNPopoverArrow::Bottom:
        _rects[8] = { ix + iw * 0.5 - aw * 0.5 - o, iy + ih - 1, aw, a + 1 };
        break;
    case QNPopoverArrow::Right:
        _rects[8] = { ix + iw - 1, iy + ih * 0.5 - o - aw * 0.5, a + 1, aw };
        break;
    case QNPopoverArrow::Left:
        _rects[8] = { ix - a, iy + ih * 0.5 - aw * 0.5 - o, a + 1, aw };
        break;
    // The ninth rectangle keeps its last value; `outline` checks the direction before using it.
    case QNPopoverArrow::None:
        break;
    }
}

QPainterPath QNPopoverBackView::outline()
{
    construct();
    // The top left and bottom right corner pieces together span the whole panel.
    const QRectF panel = _rects[2].united(_rects[6]);
    QPainterPath shape;
    // The inset of half a pixel puts the centre of the 1 wide border on pixel centres, so straight
    // edges stay sharp under antialiasing.
    shape.addRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), coner / 2, coner / 2);
    if (_arrowDirection != QNPopoverArrow::None) {
        const QRectF arrow = _rects[8];
        QPolygonF triangle;
        switch (_arrowDirection) {
        case QNPopoverArrow::Top:
            triangle << arrow.bottomLeft() << QPointF(arrow.center().x(), arrow.top())
                     << arrow.bottomRight();
            break;
        case QNPopoverArrow::Bottom:
            triangle << arrow.topLeft() << QPointF(arrow.center().x(), arrow.bottom())
                     << arrow.topRight();
            break;
        case QNPopoverArrow::Right:
            triangle << arrow.topLeft() << QPointF(arrow.right(), arrow.center().y())
                     << arrow.bottomLeft();
            break;
        case QNPopoverArrow::Left:
            triangle << arrow.topRight() << QPointF(arrow.left(), arrow.center().y())
                     << arrow.bottomRight();
            break;
        case QNPopoverArrow::None:
            break;
        }
        QPainterPath pointer;
        pointer.addPolygon(triangle);
        // Merging the shapes removes the panel's edge under the arrow; two separate shapes would
        // be stroked with a line across the arrow's base.
        shape = shape.united(pointer);
    }
    return shape;
}

void QNPopoverBackView::paintEvent(QPaintEvent *)
{
    const QPainterPath shape = outline();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, palette().color(QPalette::Window));
    painter.strokePath(shape, QPen(palette().color(QPalette::Mid), 1));
}

QNPopoverController::QNPopoverController() = default;

// Members are destroyed in reverse order, so the frame view goes before the window that is its
// parent and leaves its list of children. With the two declared the other way round, the window
// would delete the frame view and the pointer would delete it again.
QNPopoverController::~QNPopoverController() = default;

QNPopoverController *QNPopoverController::sharedInstance()
{
    auto &shared = qnpopovercontroller::shared();
    if (!shared) {
        shared = new QNPopoverController;
        // Its windows must go while the application can still tear them down.
        qAddPostRoutine([] { delete qnpopovercontroller::shared().data(); });
    }
    return shared;
}

QNPopoverBackView *QNPopoverController::frameView()
{
    if (!_frameView)
        _frameView = std::make_unique<QNPopoverBackView>();
    return _frameView.get();
}

QWidget *QNPopoverController::window()
{
    if (!_window) {
        _window = std::make_unique<qnpopovercontroller::PopoverWindow>(this);
        _window->resize(60, 60);
        // The frame may come from an earlier window. Changing a widget's parent hides it, hence
        // the explicit `show`.
        QNPopoverBackView *back = frameView();
        back->setParent(_window.get());
        back->setGeometry(0, 0, 60, 60);
        back->show();
        _window->update();
    }
    return _window.get();
}

void QNPopoverController::setContentView(QWidget *view)
{
    if (view == _contentView)
        return;
    // The content must leave the scroll area first, or it would be deleted along with it.
    if (_scroller) {
        _scroller->takeWidget();
        _scroller->hide();
        // A click in the content may be what ends it.
        _scroller->deleteLater();
        _scroller = nullptr;
    }
    // The old view goes back before the new one's parent is recorded below. If that parent has
    // been destroyed meanwhile, the guarded pointer is null and the view ends up without a parent.
    if (_contentView) {
        _contentView->hide();
        _contentView->setParent(_contentOwner);
    }
    _contentView = view;
    _contentOwner = view ? view->parentWidget() : nullptr;
    if (!view)
        return;
    // The view's present size decides the window's, so it must be laid out before it is installed:
    // 200 × 100 makes a window of 250 × 150.
    const QSize size = view->size();
    const int margin = 2 * contentInset;
    QWidget *popover = window();
    popover->resize(size.width() + margin, size.height() + margin);
    frameView()->setGeometry(0, 0, size.width() + margin, size.height() + margin);
    view->setParent(popover);
    view->move(contentInset, contentInset);
    // The frame fills the whole window and has to stay beneath the content, or it would paint over
    // it.
    frameView()->lower();
    view->show();
    view->raise();
}

void QNPopoverController::setContentInspector(QObject *inspector)
{
    if (inspector == _controller)
        return;
    _controller = inspector;
    // An inspector that provides no view, or null, clears the content. The inspector is only
    // watched, not owned.
    auto *provider = dynamic_cast<QNPopoverContentProvider *>(inspector);
    setContentView(provider ? provider->popoverView() : nullptr);
}

bool QNPopoverController::popoverVisible()
{
    // Asking creates the window if there is none; a new one is hidden, so the answer is then
    // false.
    return window()->isVisible();
}

QPoint QNPopoverController::constructPopoverForRect(const QRect &rect)
{
    // Uses the full screen, not the free area that `present` works with. Without a screen the
    // rectangle is empty, no side fits and the spot above the target is answered.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return constructPopoverForRect(rect, screen ? screen->geometry() : QRect());
}

QPoint QNPopoverController::constructPopoverForRect(
    const QRect &target, const QRect &screenRect, QNPopoverArrow preferred)
{
    const QRectF r = target;
    const QRectF s = screenRect;
    const QSizeF w = window()->size();
    const qreal a = Back::arrowHeight;
    const qreal aw = Back::arrowWidth;

    const QPointF below(r.x() + r.width() * 0.5 - w.width() * 0.5, r.bottom());
    const QPointF right(r.right(), r.y() + r.height() * 0.5 - w.height() * 0.5);
    const QPointF left(r.x() - w.width(), right.y());
    const QPointF above(below.x(), r.y() - w.height());
    // The arrow points back at the target, so its name is opposite to the popover's side: Top
    // means the popover stands below. With no preference this order decides: below, right, left,
    // above.
    qnpopovercontroller::Place places[] = {
        { QNPopoverArrow::Top, below,
            { below.x() + a, below.y(), w.width() - 2 * a, w.height() - a } },
        { QNPopoverArrow::Left, right,
            { right.x(), right.y() + a, w.width() - a, w.height() - 2 * a } },
        { QNPopoverArrow::Right, left,
            { left.x() + a, left.y() + a, w.width() - a, w.height() - 2 * a } },
        { QNPopoverArrow::Bottom, above,
            { above.x() + a, above.y() + a, w.width() - 2 * a, w.height() - a } },
    };
    // The side asked for goes first; the others keep their order.
    std::stable_partition(std::begin(places), std::end(places),
        [preferred](const auto &place) { return place.direction == preferred; });
    for (const auto &place : places) {
        const QRectF &t = place.test;
        // Away from the target the tested part must fit entirely. Along the target's edge it may
        // overflow, as long as the arrow can move back by the same amount and stay on the panel: a
        // part 220 long allows less than 110 - 15.5 = 94.5.
        const QRectF x = t.intersected(s);
        const bool horizontalEdge
            = place.direction == QNPopoverArrow::Top || place.direction == QNPopoverArrow::Bottom;
        const float along = float(horizontalEdge ? t.width() : t.height());
        const float across = float(horizontalEdge ? t.height() : t.width());
        const float overflow = along - float(horizontalEdge ? x.width() : x.height());
        const bool fitsAcross
            = float(horizontalEdge ? x.height() : x.width()) >= across && !x.isEmpty();
        if (!fitsAcross || !(along * 0.5f - float(aw) * 0.5f > overflow))
            continue;
        // The window moves inward by the overflow. For a target centred at x = 30 and a window 250
        // wide on a screen starting at 0, the window would start at -95 and its tested part at
        // -80. Overflow and offset are 80, the window starts at -15, the panel at 0, and the
        // arrow's centre, 125 - 80 = 45 into the window, is again at 30.
        const bool startsBefore = horizontalEdge ? t.x() < x.x() : t.y() < x.y();
        const qreal offset = startsBefore ? overflow : -overflow;
        frameView()->setArrowDirection(place.direction);
        frameView()->setArrowOffset(offset);
        const QPointF origin = horizontalEdge ? place.origin + QPointF(offset, 0)
                                              : place.origin + QPointF(0, offset);
        return origin.toPoint();
    }
    // No side fits: the arrow is left as it was, and `present` moves the window onto the screen.
    return above.toPoint();
}

void QNPopoverController::fitToScreen(const QRect &available)
{
    QWidget *content = _contentView;
    if (!content || available.isEmpty())
        return;
    const int margin = 2 * contentInset;
    // With 800 × 600 available and content of 300 × 700, the room is 750 × 550. Given a scroll bar
    // 15 wide, the scroll area becomes 315 × 550 and the window 365 × 600.
    const QSize wanted = content->size();
    const QSize room(available.width() - margin, available.height() - margin);
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return;
    if (!_scroller) {
        _scroller = new QScrollArea(window());
        _scroller->setFrameShape(QFrame::NoFrame);
        _scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _scroller->setWidget(content);
    }
    // A scroll bar takes room beside the content, where there is some.
    const int bar = _scroller->verticalScrollBar()->sizeHint().width();
    const QSize shown(
        std::min(wanted.width() + (wanted.height() > room.height() ? bar : 0), room.width()),
        std::min(wanted.height() + (wanted.width() > room.width() ? bar : 0), room.height()));
    _scroller->setGeometry(contentInset, contentInset, shown.width(), shown.height());
    _scroller->show();
    _scroller->raise();
    window()->resize(shown.width() + margin, shown.height() + margin);
    frameView()->setGeometry(0, 0, shown.width() + margin, shown.height() + margin);
}

void QNPopoverController::applyTranslucency()
{
    QWidget *popover = window();
    const bool composited = QNCompositing::isActive();
    popover->setAttribute(Qt::WA_TranslucentBackground, composited);
    popover->setAttribute(Qt::WA_NoSystemBackground, composited);
    if (composited)
        popover->clearMask();
    else
        popover->setMask(QRegion(frameView()->outline().toFillPolygon().toPolygon()));
}

void QNPopoverController::present(const QRect &globalRect, QNPopoverArrow preferred)
{
    QWidget *popover = window();
    const QScreen *screen = QGuiApplication::screenAt(globalRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The size must be final before a side is chosen, because the candidate positions are computed
    // from it.
    fitToScreen(available);
    QPoint origin = constructPopoverForRect(globalRect, available, preferred);
    // A QRect's right and bottom are its last pixels, hence the + 1: with x from 0 to 1919 and a
    // popover 250 wide, the left edge is kept between 0 and 1670. The inner `max` keeps the upper
    // limit from dropping below the lower one, which `std::clamp` requires; a window larger than
    // the area starts at its top left.
    if (!available.isEmpty()) {
        // No side had room: the popover stays on the screen, over its target,
        // and points nowhere.
        const QPoint kept(
            std::clamp(origin.x(), available.left(),
                std::max(available.left(), available.right() + 1 - popover->width())),
            std::clamp(origin.y(), available.top(),
                std::max(available.top(), available.bottom() + 1 - popover->height())));
        if (kept != origin)
            frameView()->setArrowDirection(QNPopoverArrow::None);
        origin = kept;
    }
    // This follows the placement because the mask is cut from the outline, which depends on the
    // final size and arrow.
    applyTranslucency();
    popover->move(origin);
    popover->show();
    popover->raise();
    popover->activateWindow();
}

void QNPopoverController::presentPopoverFromRect(
    const QRect &rect, QWidget *view, QNPopoverArrow preferred)
{
    present(QRect(view->mapToGlobal(rect.topLeft()), rect.size()), preferred);
}

void QNPopoverController::presentPopoverFromRectInWindow(const QRect &rect, QWidget *window)
{
    // A popover still showing is dismissed completely, with both notifications and its content
    // handed back; `present` then works on a new window.
    if (_window && _window->isVisible())
        dismissPopover();
    present(QRect(window->mapToGlobal(rect.topLeft()), rect.size()));
}

void QNPopoverController::windowDidHide()
{
    // The call arrives through the event loop, so the popover may already be dismissed or showing
    // again; both cases are left alone.
    if (_window && !_window->isVisible())
        dismissPopover();
}

void QNPopoverController::dismissPopover()
{
    if (_dismissing || !_window)
        return;
    // Keeps observers of the first notification, or anything that runs while the window hides,
    // from starting a second dismissal.
    _dismissing = true;
    platform::NotificationCenter::defaultCenter().post(WillHideNotification, this);
    _window->hide();
    // Both calls are needed: content set directly has no inspector, and the first call then
    // returns early without removing it.
    setContentInspector(nullptr);
    setContentView(nullptr);
    // The frame view belongs to this controller, so it must leave the window before the window is
    // deleted, or it would be deleted too.
    frameView()->setParent(nullptr);
    // The press or key that closes the popover is still being delivered to
    // its window (Qt sends both to the open pop-up first): it goes once
    // that event is done.
    _window.release()->deleteLater();
    _dismissing = false;
    platform::NotificationCenter::defaultCenter().post(DidHideNotification, this);
}
