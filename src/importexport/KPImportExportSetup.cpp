#include "importexport/KPImportExportSetup.h"

#include "importexport/KPExportPanelController.h"
#include "importexport/KPExportWriters.h"
#include "importexport/KPImportRegistration.h"

namespace KPImportExportSetup {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPImportRegistration::registerImporters();
    KPExportOpening::install([] { return std::make_unique<KPExportPanelController>(); },
        [](qint32 type, const KPWindowController *controller) {
            return KPExportPanelController::isAllowedExportType(type, controller);
        });
    KPExportWriters::installRTFWriter();
}

} // namespace KPImportExportSetup
