// Reads an outside intermediate XML document into a new document, as opening
// an exchange file does, writes the result in the dialect again, and reads a
// calendar, a project and a resource list from the same data alone.
#include "foundation/QNLogger.h"
#include "model/KPDocumentNode.h"
#include "package/KPZTXMLDocumentImporter.h"
#include "package/KPZentalyExporter.h"
#include "platform/XMLDocument.h"
#include "properties/PMDefinition.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Fonts and pictures need an application object; the definitions table
    // is kept for the whole run, since nodes point into it.
    static int argc = 1;
    static char name[] = "fuzz_intermediate_reader";
    static char *argv[] = { name, nullptr };
    static const auto app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KPZTXMLDocumentImporter importer;
    if (!importer.isValidSourceData(bytes, nullptr))
        return 0;
    (void)importer.generateCalendar();
    (void)importer.generateProject();
    if (const auto document = importer.generateDocumentNode()) {
        (void)KPZentalyExporter::intermediateXMLDocument(*document)->XMLData();
        auto other = std::make_shared<KPDocumentNode>();
        (void)importer.importTaskResourcesToDocument(other.get());
        other->destroy();
        document->destroy();
    }
    return 0;
}
