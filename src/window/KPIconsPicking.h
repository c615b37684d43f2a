#pragma once

#include "model/KPSelection.h"

#include <QRect>

class KPWindowController;
class QObject;
class QWidget;

// The icons popover of a document window. The media layer, which draws the
// icons, fills `makeIconsPicker` of the window services; the window makes one
// popover on first use (a child of its controller) and shows it through this
// interface. Main thread only.
class KPIconsPicking
{
public:
    virtual ~KPIconsPicking() = default;

    // Shows the popover at the rectangle of the view for the selection
    // given (none: the window's), skipping exclusive groups when asked.
    virtual void showIconsForView(
        QWidget *view, const QRect &rect, KPSelection::Ptr selection, bool skipExclusive)
        = 0;
};
