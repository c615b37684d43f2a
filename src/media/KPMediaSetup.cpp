#include "media/KPMediaSetup.h"

#include "media/KPIconsSetup.h"
#include "media/KPMCMediaController.h"

namespace KPMediaSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPIconsSetup::install();
    KPMCMediaController::install();
}

} // namespace KPMediaSetup
