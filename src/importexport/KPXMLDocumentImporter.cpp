/*
 * Runs Project XML through the "Project XML Import" sheet and accepts it only if the result's root
 * element is Zentaly. The factory makes this check before handing out an importer, so the
 * inherited generating steps find the transformed tree already in _intermediateXmlDoc.
 */
#include "importexport/KPXMLDocumentImporter.h"

#include "foundation/LIBXML.h"
#include "importexport/KPXSLDocumentImporters.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

std::unique_ptr<KPXMLDocumentImporter> KPXMLDocumentImporter::importerWithXMLDocumentData(
    const QByteArray &data, platform::Error *outError)
{
    if (outError)
        *outError = {};
    auto importer = std::make_unique<KPXMLDocumentImporter>();
    if (!importer->setSourceData(data, outError))
        return nullptr;
    return importer;
}

bool KPXMLDocumentImporter::isValidSourceData(const QByteArray &data, platform::Error *outError)
{
    platform::Error error;
    const auto xml = platform::XMLDocument::fromData(data, platform::XMLDocument::Strict, &error);
    const QByteArray sheet
        = KPXSLDocumentImporter::styleSheetNamed(QStringLiteral("Project XML Import"));
    // A failed parse skips the sheet and leaves the result null, so failed parsing, a failed
    // transformation and a foreign root all meet in the one test below.
    auto result = xml && !sheet.isEmpty()
        ? LIBXML::objectFromXMLLibByApplyingXSLT(*xml, sheet, {}, &error)
        : nullptr;
    const auto root = result ? result->rootElement() : nullptr;
    if (!root || !isNameOfElement(*root, QStringLiteral("Zentaly"))) {
        _lastError = error;
        if (outError)
            *outError = error;
        return false;
    }
    _intermediateXmlDoc = std::move(result);
    return true;
}
