#include "window/KPWindowGanttLayout.h"

#include "views/KPOutlineMapView.h"

#include <QWidget>

namespace {

KPWindowGanttLayout::Factory &windowGanttFactory()
{
    static KPWindowGanttLayout::Factory factory;
    return factory;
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
