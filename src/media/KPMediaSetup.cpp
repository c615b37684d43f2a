#include "media/KPMediaSetup.h"

#include "media/KPMCMediaController.h"

namespace KPMediaSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPMCMediaController::install();
}

} // namespace KPMediaSetup
