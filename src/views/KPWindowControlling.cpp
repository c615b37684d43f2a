/*
 * Maps top-level windows to their controllers in one static table, so that a widget can find the
 * controller of the window it sits in. The table owns neither side.
 */
#include "views/KPWindowControlling.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

namespace windowcontrolling {
QHash<const QWidget *, KPWindowControlling *> &registry()
{
    static QHash<const QWidget *, KPWindowControlling *> windows;
    return windows;
}
} // namespace windowcontrolling

KPWindowControlling::~KPWindowControlling()
{
    // A controller may be registered for several windows, so the whole table is searched by value.
    auto &windows = windowcontrolling::registry();
    for (auto it = windows.begin(); it != windows.end();)
        it = it.value() == this ? windows.erase(it) : std::next(it);
}

KPWindowControlling *KPWindowControlling::controllerForWidget(const QWidget *widget)
{
    // The lookup goes by the widget's top-level window, so only such windows are useful as keys.
    return widget ? windowcontrolling::registry().value(widget->window()) : nullptr;
}

KPWindowControlling *KPWindowControlling::activeController()
{
    return controllerForWidget(QApplication::activeWindow());
}

void KPWindowControlling::registerWindow(const QWidget *window, KPWindowControlling *controller)
{
    if (!window)
        return;
    if (controller)
        windowcontrolling::registry().insert(window, controller);
    else
        windowcontrolling::registry().remove(window);
}
