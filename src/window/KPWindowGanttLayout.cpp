/*
 * Forwards the Gantt requests to the factories of the current KPWindowServices, looked up at each
 * call, so a change of services scope counts at once.
 */
#include "window/KPWindowGanttLayout.h"

#include "views/KPOutlineMapView.h"
#include "window/KPWindowServices.h"

#include <QWidget>

bool KPWindowGanttLayout::isInstalled()
{
    return bool(KPWindowServices::current().makeGanttLayout);
}

QWidget *KPWindowGanttLayout::makeForWindow(KPWindowController &window, QWidget *parent)
{
    const auto &make = KPWindowServices::current().makeGanttLayout;
    return make ? make(window, parent) : nullptr;
}

KPOutlineMapView *KPWindowGanttLayout::tableOf(QWidget *split)
{
    return split ? split->findChild<KPOutlineMapView *>() : nullptr;
}

QWidget *KPWindowGanttLayout::makeScaleControls(QWidget *parent)
{
    const auto &make = KPWindowServices::current().makeGanttScaleControls;
    return make ? make(parent) : nullptr;
}

bool KPWindowGanttLayout::attachScaleControls(QWidget *controls, QWidget *split)
{
    const auto &attach = KPWindowServices::current().attachGanttScaleControls;
    // A null split still goes through, since it means letting go of the chart; null controls or an
    // empty service answer false.
    return controls && attach && attach(controls, split);
}
