#include "importexport/KPImportExportSetup.h"

#include "importexport/KPExportPanelController.h"
#include "importexport/KPExportWriters.h"
#include "importexport/KPImportRegistration.h"
#include "importexport/KPPrintLayoutView.h"
#include "importexport/KPRTFExport.h"
#include "window/KPMapPreview.h"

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
    installWriters();
    KPPrintLayoutView::install();
}

void installWriters()
{
    KPExportWriters::installRTFWriter();
    KPExportWriters::setPictureWriter([](KPWindowController *controller, const QVariantMap &options,
                                          const QSizeF &maximumSize, QString *reason) {
        return controller
            ? KPMapPreview::pictureForExportOptions(*controller, options, maximumSize, reason)
            : QByteArray();
    });
    KPRTFExport::setMapPreviewSource([](KPWindowController *controller) {
        return controller ? KPMapPreview::generateJPGPreview(*controller) : QByteArray();
    });
}

} // namespace KPImportExportSetup
