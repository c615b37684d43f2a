#pragma once

#include "model/KPSelection.h"

#include <QRect>
#include <functional>

class KPWindowController;
class QObject;
class QWidget;

// The icons popover of a document window. The media layer, which draws the
// icons, installs its factory; the window makes one popover on first use
// (a child of its controller) and shows it through this interface:
//
//     KPIconsPicking::setFactory([](KPWindowController *controller) { ... });
//
// Main thread only.
class KPIconsPicking
{
public:
    virtual ~KPIconsPicking() = default;

    // Shows the popover at the rectangle of the view for the selection
    // given (none: the window's), skipping exclusive groups when asked.
    virtual void showIconsForView(
        QWidget *view, const QRect &rect, KPSelection::Ptr selection, bool skipExclusive)
        = 0;

    // Makes the window's popover, a QObject child of the controller that is
    // also a KPIconsPicking; none while nothing is installed.
    using Factory = std::function<QObject *(KPWindowController *controller)>;
    static void setFactory(Factory factory);
    static const Factory &factory();
};
