/*
 * Forwards each request to the matching opener in the current window services, looked up anew on
 * every call.
 */
#include "window/KPDocumentSheetOpening.h"

#include "window/KPWindowServices.h"

bool KPDocumentSheetOpening::isInstalled()
{
    const KPWindowServices &services = KPWindowServices::current();
    // Both openers must be set; with only one, neither sheet opens.
    return services.openDocumentSettings && services.openDocumentWarnings;
}

void KPDocumentSheetOpening::openSettings(KPWindowController *controller)
{
    if (controller && isInstalled())
        KPWindowServices::current().openDocumentSettings(controller);
}

void KPDocumentSheetOpening::openWarnings(KPWindowController *controller)
{
    if (controller && isInstalled())
        KPWindowServices::current().openDocumentWarnings(controller);
}
