#pragma once

#include <QAbstractEventDispatcher>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

// What the X server tells the program when another client (a window
// manager, xkill, xdotool) destroys one of its windows, handed to the
// program's native event filters as Qt hands them its events. Any window
// system: the filters read the event, not the server.
inline void tellDestroyedFromOutside(WId window)
{
    xcb_destroy_notify_event_t event {};
    event.response_type = XCB_DESTROY_NOTIFY;
    event.event = event.window = xcb_window_t(window);
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent(
        QByteArrayLiteral("xcb_generic_event_t"), &event, &result);
}

inline void destroyFromOutside(QWidget *window)
{
    tellDestroyedFromOutside(window->windowHandle()->winId());
}
