/*
 * Fills the importer registry that opens files by type name. Each importer class is registered
 * with a factory under its own type and, for several XML formats, also under a shared XML type,
 * where the order of the calls matters.
 */
#include "importexport/KPImportRegistration.h"

#include "importexport/KPCVTDocumentImporter.h"
#include "importexport/KPXSLDocumentImporters.h"
#include "package/KPDocument.h"
#include "package/KPDocumentImporter.h"
#include "winedition/KPWINDocumentImporter.h"

namespace {
namespace importregistrationdetail {

    template <typename Importer> void registerFor(const QStringList &types)
    {
        // The types share one icon and one kind of factory, and each factory call makes a fresh
        // importer, so no state passes from one file to the next.
        for (const QString &type : types) {
            KPDocumentImporter::registerForType(
                type, Importer::iconName(), [] { return std::make_unique<Importer>(); });
        }
    }

} // namespace importregistrationdetail
} // namespace

namespace KPImportRegistration {

void registerImporters()
{
    using namespace importregistrationdetail;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Five of the calls below pass this shared type. Moving one of them changes which importer
    // gets an XML file first.
    const QString xml = KPZTXMLDocumentImporter::KPXMLDocument;
    registerFor<KPZTXMLDocumentImporter>({ KPZTXMLDocumentImporter::KPFormatZTXML, xml });
    registerFor<KPVisualMindDocumentImporter>(
        { KPVisualMindDocumentImporter::VisualMindDocumentType, xml });
    registerFor<KPOPMLDocumentImporter>({ KPOPMLDocumentImporter::OPMLDocumentType, xml });
    registerFor<KPMindJetDocumentImporter>({ KPMindJetDocumentImporter::MindJetDocumentType });
    registerFor<KPProjectDocumentImporter>({ KPProjectDocumentImporter::KPFormatProjectXML, xml });
    registerFor<KPFreeMindDocumentImporter>(
        { KPFreeMindDocumentImporter::FreeMindDocumentType, xml });
    registerFor<KPDOCXDocumentImporter>({ QStringLiteral("MS Word Document") });
    registerFor<KPPowerPointDocumentImporter>({ QStringLiteral("MS PowerPoint Document") });
    registerFor<KPZTDDocumentImporter>(
        { KPDocument::ZentalyMacDocumentType, KPDocument::TarsiloKipselDocument });
    KPWINDocumentImporter::registerImporter();
}

} // namespace KPImportRegistration
