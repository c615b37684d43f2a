// Opens outside data as File > Import does: the first byte picks the
// "XML Document" walk (every XML importer in turn, each with its style
// sheet) or the Mindjet type (plain XML or a zip archive with its map and
// pictures); the rest is the file.
#include "foundation/QNLogger.h"
#include "importexport/KPImportRegistration.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentImporter.h"
#include "platform/Error.h"
#include "properties/PMDefinition.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_import_xml";
    static char *argv[] = { name, nullptr };
    static const auto app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        KPImportRegistration::registerImporters();
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    (void)app;
    if (size < 1)
        return 0;

    const QString type
        = (data[0] & 1) ? QStringLiteral("MindJet Document") : QStringLiteral("XML Document");
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    platform::Error error;
    auto importer = KPDocumentImporter::importerWithDocumentData(bytes, type, &error);
    if (!importer)
        return 0;
    if (const auto document = importer->generateDocumentNode()) {
        if (document != importer->documentNode())
            __builtin_trap();
        document->destroy();
    }
    return 0;
}
