#include "media/KPMediaSetup.h"

namespace KPMediaSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
}

} // namespace KPMediaSetup
