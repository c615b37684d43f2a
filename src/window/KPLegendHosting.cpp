/*
 * Passes legend and background picker requests to factories in the current window services, and
 * decides which layouts carry a legend. A missing factory gives null or does nothing.
 */
#include "window/KPLegendHosting.h"

#include "model/KPDocumentLayout.h"
#include "window/KPWindowServices.h"

bool KPLegendHosting::isInstalled()
{
    return bool(KPWindowServices::current().makeLegend);
}

std::unique_ptr<KPLegendHosting> KPLegendHosting::make(KPWindowController &window)
{
    const auto &make = KPWindowServices::current().makeLegend;
    return make ? make(window) : nullptr;
}

bool KPLegendHosting::appliesToLayout(qint32 tag)
{
    // The print layout is recognised by its tag, map layouts by their type.
    return tag == 1000 || KPDocumentLayoutTypeForTag(tag) == 0;
}

bool KPLegendHosting::hasBackgroundPicker()
{
    return bool(KPWindowServices::current().showBackgroundPicker);
}

void KPLegendHosting::showBackgroundPicker(KPWindowController &window, QObject *sender)
{
    if (const auto &picker = KPWindowServices::current().showBackgroundPicker)
        picker(window, sender);
}
