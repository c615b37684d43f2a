#include "window/KPLegendHosting.h"

#include "model/KPDocumentLayout.h"

namespace {

KPLegendHosting::Factory &installedLegendFactory()
{
    static KPLegendHosting::Factory factory;
    return factory;
}

KPLegendHosting::BackgroundPicker &installedBackgroundPicker()
{
    static KPLegendHosting::BackgroundPicker picker;
    return picker;
}

} // namespace

void KPLegendHosting::setFactory(Factory factory)
{
    installedLegendFactory() = std::move(factory);
}

bool KPLegendHosting::isInstalled()
{
    return bool(installedLegendFactory());
}

std::unique_ptr<KPLegendHosting> KPLegendHosting::make(KPWindowController &window)
{
    return installedLegendFactory() ? installedLegendFactory()(window) : nullptr;
}

bool KPLegendHosting::appliesToLayout(qint32 tag)
{
    return tag == 1000 || KPDocumentLayoutTypeForTag(tag) == 0;
}

void KPLegendHosting::setBackgroundPicker(BackgroundPicker picker)
{
    installedBackgroundPicker() = std::move(picker);
}

bool KPLegendHosting::hasBackgroundPicker()
{
    return bool(installedBackgroundPicker());
}

void KPLegendHosting::showBackgroundPicker(KPWindowController &window, QObject *sender)
{
    if (installedBackgroundPicker())
        installedBackgroundPicker()(window, sender);
}
