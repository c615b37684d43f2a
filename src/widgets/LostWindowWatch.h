#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QWindow>

// A window whose native window was destroyed from outside the program (a
// window manager that crashed, a window closed by xkill or xdotool) is gone
// for the user, yet Qt still counts it shown, and a modal one would block
// its document window for good. The watch closes such a window as its
// title bar's close button would: a dialog cancels, a panel hides. A dialog
// that will not close is cancelled all the same (its own loop cannot
// outlast its window); any other window that will not close (a document
// that asks to be saved first) comes back in a new native window. A window
// closed so makes a new native window when it is shown again. Made once,
// after the application object; it watches while it lives.
class LostWindowWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LostWindowWatch)

public:
    explicit LostWindowWatch(QObject *parent = nullptr);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // What the watch does once the native window of `window` is gone; run
    // after the event that told of it.
    static void windowLost(QWindow *window);
};
