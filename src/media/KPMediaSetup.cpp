/*
 * Passes the window services to the icon library on each call, but installs the media controller
 * only once.
 */
#include "media/KPMediaSetup.h"

#include "media/KPIconsSetup.h"
#include "media/KPMCMediaController.h"

namespace KPMediaSetup {

void install(KPWindowServices &services)
{
    KPIconsSetup::install(services);
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPMCMediaController::install();
}

} // namespace KPMediaSetup
