/*
 * Shows a lazily built widget in the application's one shared popover and keeps track of whether
 * that popover still belongs to this controller. The show calls funnel into the overload taking a
 * rectangle, which limits the height, clears out a foreign popover, installs the view and presents
 * it. Since other code can take the popover over in between, ownership is worked out from its
 * current content on each query rather than remembered.
 */
#include "window/KPPopoverController.h"

#include "platform/NotificationCenter.h"
#include "widgets/QNPopoverController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

int KPPopoverController::limitedContentHeight(int contentHeight, std::optional<int> screenHeight)
{
    // An unknown screen counts as a small one: content of 700 becomes 600 on a screen 768 high or
    // with none, but stays 700 on one 800 high.
    if (contentHeight > tallContentHeight && (!screenHeight || *screenHeight < smallScreenHeight))
        return tallContentHeight;
    return contentHeight;
}

QRect KPPopoverController::anchorRectForClick(QPoint click)
{
    // A click at (100, 50) gives the square from (90, 40), 20 on a side.
    return { click.x() - anchorSize / 2, click.y() - anchorSize / 2, anchorSize, anchorSize };
}

KPPopoverController::KPPopoverController(QObject *parent)
    : QObject(parent)
{
}

KPPopoverController::~KPPopoverController()
{
    // Unsubscribing comes first, so that dismissing the popover below can't call back into a
    // half-destroyed controller.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (isActive())
        QNPopoverController::sharedInstance()->dismissPopover();
    delete _view;
}

QWidget *KPPopoverController::view()
{
    // The guarded pointer turns null if the widget is deleted elsewhere, and the next call then
    // builds a new one.
    if (!_view)
        _view = loadView();
    return _view;
}

QWidget *KPPopoverController::loadView()
{
    return new QWidget;
}

QNPopoverController *KPPopoverController::popover() const
{
    if (!_shown || !_view)
        return nullptr;
    QNPopoverController *shared = QNPopoverController::sharedInstance();
    // Another palette may have taken the one popover since.
    return shared->contentView() == _view && shared->popoverVisible() ? shared : nullptr;
}

void KPPopoverController::close(QObject *)
{
    if (QNPopoverController *shown = popover())
        shown->dismissPopover();
}

void KPPopoverController::makePopoverIfNeeded()
{
    QNPopoverController *shared = QNPopoverController::sharedInstance();
    if (shared->contentView() == view())
        return;
    if (shared->popoverVisible())
        shared->dismissPopover();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps a single subscription however often the popover changes hands.
    center.removeObserver(this);
    center.addObserver(this, QNPopoverController::DidHideNotification, shared,
        [this](const platform::Notification &) { popoverDidClose(); });
}

void KPPopoverController::showWithPositioningView(QWidget *positioningView, const QRect &rect)
{
    QWidget *content = view();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int height = limitedContentHeight(content->height(),
        screen ? std::optional<int>(screen->availableGeometry().height()) : std::nullopt);
    if (height != content->height())
        content->resize(content->width(), height);
    makePopoverIfNeeded();
    QNPopoverController *shared = QNPopoverController::sharedInstance();
    shared->setContentView(content);
    shared->presentPopoverFromRect(rect, positioningView);
    _shown = true;
    popoverDidShow();
}

void KPPopoverController::showWithPositioningView(QWidget *positioningView)
{
    showWithPositioningView(positioningView, positioningView->rect());
}

void KPPopoverController::showFromSender(QObject *sender, QWidget *window)
{
    if (auto *widget = qobject_cast<QWidget *>(sender)) {
        showWithPositioningView(widget);
        return;
    }
    showWithPositioningView(window, anchorRectForClick(window->mapFromGlobal(QCursor::pos())));
}

void KPPopoverController::popoverDidShow()
{
    // Once the popover is on screen, its first control takes the keyboard.
    QTimer::singleShot(0, _view, [view = _view] {
        // The view is the timer's context object, so nothing runs here if it is deleted before the
        // event loop turns.
        for (QWidget *child : view->findChildren<QWidget *>()) {
            if (child->isVisibleTo(view) && child->isEnabled()
                && (child->focusPolicy() & Qt::TabFocus)) {
                child->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
        view->setFocus(Qt::PopupFocusReason);
    });
}

void KPPopoverController::popoverDidClose()
{
    _shown = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
