#include "media/KPMediaSetup.h"

#include "media/KPIconsSetup.h"

namespace KPMediaSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPIconsSetup::install();
}

} // namespace KPMediaSetup
