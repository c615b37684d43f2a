#include "importexport/KPImportExportSetup.h"

namespace KPImportExportSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
}

} // namespace KPImportExportSetup
