/*
 * Forwards both calls to the openFilterPane handler of the current window services, looked up
 * afresh each time.
 */
#include "window/KPFilterPaneOpening.h"

#include "window/KPWindowServices.h"

bool KPFilterPaneOpening::isInstalled()
{
    return bool(KPWindowServices::current().openFilterPane);
}

void KPFilterPaneOpening::open(KPWindowController *controller)
{
    if (controller && isInstalled())
        KPWindowServices::current().openFilterPane(controller);
}
