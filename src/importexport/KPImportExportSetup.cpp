#include "importexport/KPImportExportSetup.h"

#include "importexport/KPImportRegistration.h"

namespace KPImportExportSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPImportRegistration::registerImporters();
}

} // namespace KPImportExportSetup
