/*
 * Connects import, export and printing to the hooks that the rest of the program calls. Each call
 * to install adds the window's export commands and print layout to the services it is given. The
 * first call also fills the process-wide registries: importers, a writer for each document format,
 * the picture writer and the JPG source for RTF. The converter exports share one adapter, which
 * gives them the writers' signature and turns away a window without a document.
 */
#include "importexport/KPImportExportSetup.h"

#include "importexport/KPExportWindowCommands.h"
#include "importexport/KPExportWriters.h"
#include "importexport/KPHTMLExportRun.h"
#include "importexport/KPImportRegistration.h"
#include "importexport/KPPowerPointExporter.h"
#include "importexport/KPPrintLayoutView.h"
#include "importexport/KPRTFExport.h"
#include "importexport/KPWordConverter.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

namespace {
namespace importexportsetupdetail {

    using Save = void (*)(KPDocumentNode &, const QString &, const QString &, const QVariantMap &,
        const KPConverterExport::MapPicture &);

    // A run's writer over a converter export, whose failures it throws.
    KPExportWriters::DocumentWriter converterWriter(Save save)
    {
        // The branch and the reason are left unnamed because the converter takes neither, so false
        // comes back without a reason.
        return [save](KPWindowController *controller, KPBranchNode *, const QString &path,
                   const QString &resourcesPath, const QVariantMap &options, QString *) {
            KPDocumentNode *node = controller ? controller->documentNode() : nullptr;
            if (!node)
                return false;
            save(*node, path, resourcesPath, options, KPConverterExport::mapPictureOf(controller));
            return true;
        };
    }

    void installConverterWriters()
    {
        KPExportWriters::setDocumentWriter(
            KPExportWriters::Word, converterWriter(&KPWordConverter::saveAsDOCXFile));
        KPExportWriters::setDocumentWriter(
            KPExportWriters::PowerPoint, converterWriter(&KPPowerPointExporter::saveAsPPTXFile));
    }

} // namespace importexportsetupdetail
} // namespace

namespace KPImportExportSetup {

void install(KPWindowServices &services)
{
    services.addResponder(QStringLiteral("export"),
        [](KPWindowController &window) { return new KPExportWindowCommands(window); });
    KPPrintLayoutView::install(services);
    // The flag guards what follows, not the two window registrations above, which belong to the
    // services passed in and run on each call.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    KPImportRegistration::registerImporters();
    KPExportWriters::installRTFWriter();
    importexportsetupdetail::installConverterWriters();
    KPExportWriters::setDocumentWriter(KPExportWriters::HTML, &KPHTMLExportRun::writeSite);
    KPExportWriters::setPictureWriter([](KPWindowController *controller, const QVariantMap &options,
                                          const QSizeF &maximumSize, QString *reason) {
        // Without a window the reason stays unset, which the picture pane reads as a picture still
        // to come.
        return controller
            ? KPMapPreview::pictureForExportOptions(*controller, options, maximumSize, reason)
            : QByteArray();
    });
    KPRTFExport::setMapPreviewSource([](KPWindowController *controller) {
        return controller ? KPMapPreview::generateJPGPreview(*controller) : QByteArray();
    });
}

} // namespace KPImportExportSetup
