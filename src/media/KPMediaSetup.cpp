#include "media/KPMediaSetup.h"

#include "media/KPMCMediaController.h"
#include "media/KPMCReferenceCatalog.h"

namespace KPMediaSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPMCReferenceCatalog::install();
    KPMCMediaController::install();
}

} // namespace KPMediaSetup
