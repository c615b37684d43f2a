#pragma once

#include <QPointer>
#include <QWidget>

// A widget its holder made and ends, and may lend meanwhile: a pane's view
// put into a window's sidebar, a panel over the active window, a view in
// another's layout. The borrower's widget tree may end it first (the window
// closes while the holder lives); the holder then reads null and ends
// nothing. Otherwise the widget goes at reset() or with the holder. A widget
// that is never lent is a std::unique_ptr instead.
//
//     KPOwnedWidget<KPInspectorView> _containerView;
//     _containerView.reset(new KPInspectorView);
//     scrollArea->setWidget(_containerView);   // lent: it may go with the window
//     _containerView.reset();                  // ends it, when it is still there
//
// Main thread only, as widgets are.
template <class T> class KPOwnedWidget
{
public:
    KPOwnedWidget() = default;
    explicit KPOwnedWidget(T *widget)
        : _widget(widget)
    {
    }
    ~KPOwnedWidget() { reset(); }
    KPOwnedWidget(const KPOwnedWidget &) = delete;
    KPOwnedWidget &operator=(const KPOwnedWidget &) = delete;

    T *get() const { return _widget.data(); }
    operator T *() const { return _widget.data(); }
    T *operator->() const { return _widget.data(); }

    // Holds the widget given and ends the one held before, if it is still there.
    void reset(T *widget = nullptr)
    {
        T *previous = _widget.data();
        _widget = widget;
        if (previous != widget)
            delete previous;
    }
    // Ends the widget at the next turn of the event loop, for one whose own
    // code may be running (a dialog answering its own signal).
    void resetLater()
    {
        if (T *previous = release())
            previous->deleteLater();
    }
    // Hands the widget on without ending it.
    T *release()
    {
        T *held = _widget.data();
        _widget.clear();
        return held;
    }

private:
    QPointer<T> _widget;
};
