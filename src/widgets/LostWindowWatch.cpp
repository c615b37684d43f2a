#include "widgets/LostWindowWatch.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define ZT_LOST_WINDOWS_FROM_X11 1
#endif

namespace {
namespace lostwindowdetail {

    // Only a window with a native one: asking any other for its id would make one.
    QWindow *windowWithNativeId(WId id)
    {
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->handle() && window->winId() == id)
                return window;
        }
        return nullptr;
    }

    QWidget *widgetOf(QWindow *window)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window)
                return widget;
        }
        return nullptr;
    }

} // namespace lostwindowdetail
} // namespace

LostWindowWatch::LostWindowWatch(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool LostWindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef ZT_LOST_WINDOWS_FROM_X11
    if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    // The program's own windows are no longer listed by the time their
    // destruction is told: a window still listed was destroyed by someone else.
    QPointer<QWindow> window = lostwindowdetail::windowWithNativeId(WId(destroyed->window));
    if (window)
        QMetaObject::invokeMethod(
            window, [window] { windowLost(window); }, Qt::QueuedConnection);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

void LostWindowWatch::windowLost(QWindow *window)
{
    const QPointer<QWindow> lost(window);
    const QPointer<QWidget> widget = lost ? lostwindowdetail::widgetOf(lost) : nullptr;
    if (lost && (widget ? widget->isVisible() : lost->isVisible())) {
        if (widget)
            widget->close();
        else
            lost->close();
        // A dialog's own loop cannot outlast its window: one that will not
        // close is cancelled. Any other window comes back (below).
        if (auto *dialog = qobject_cast<QDialog *>(widget.data()); dialog && dialog->isVisible())
            dialog->reject();
    }
    if (!lost)
        return;
    const bool comesBack = widget && widget->isVisible();
    if (comesBack)
        widget->hide();
    // The dead native window goes, so that showing the window makes a new one.
    lost->destroy();
    if (comesBack)
        widget->show();
}
