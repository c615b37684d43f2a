#include "window/KPWindowGanttLayout.h"

#include "views/KPOutlineMapView.h"

#include <QWidget>

namespace {

KPWindowGanttLayout::Factory &windowGanttFactory()
{
    static KPWindowGanttLayout::Factory factory;
    return factory;
}

struct WindowGanttScaleControls
{
    KPWindowGanttLayout::ScaleControlsMaker make;
    KPWindowGanttLayout::ScaleControlsAttacher attach;
};

WindowGanttScaleControls &windowGanttScaleControls()
{
    static WindowGanttScaleControls controls;
    return controls;
}

} // namespace

void KPWindowGanttLayout::setFactory(Factory factory)
{
    windowGanttFactory() = std::move(factory);
}

bool KPWindowGanttLayout::isInstalled()
{
    return bool(windowGanttFactory());
}

QWidget *KPWindowGanttLayout::makeForWindow(KPWindowController &window, QWidget *parent)
{
    return isInstalled() ? windowGanttFactory()(window, parent) : nullptr;
}

KPOutlineMapView *KPWindowGanttLayout::tableOf(QWidget *split)
{
    return split ? split->findChild<KPOutlineMapView *>() : nullptr;
}

void KPWindowGanttLayout::setScaleControls(ScaleControlsMaker make, ScaleControlsAttacher attach)
{
    windowGanttScaleControls() = { std::move(make), std::move(attach) };
}

QWidget *KPWindowGanttLayout::makeScaleControls(QWidget *parent)
{
    const auto &make = windowGanttScaleControls().make;
    return make ? make(parent) : nullptr;
}

bool KPWindowGanttLayout::attachScaleControls(QWidget *controls, QWidget *split)
{
    const auto &attach = windowGanttScaleControls().attach;
    return controls && attach && attach(controls, split);
}
