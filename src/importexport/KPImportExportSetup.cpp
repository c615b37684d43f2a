#include "importexport/KPImportExportSetup.h"

#include "importexport/KPPrintLayoutView.h"

namespace KPImportExportSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPPrintLayoutView::install();
}

} // namespace KPImportExportSetup
