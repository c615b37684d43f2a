// Opens outside bytes as a document package, as opening a file does, and
// saves what was read back into a package, which must open again. Zip
// checksums turn away most mutations of a whole package, so bytes that are
// no zip become the main part of a package and reach the XML readers.
#include "foundation/QNLogger.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/Error.h"
#include "properties/PMDefinition.h"
#include "scheduling/KPSchedulingSetup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        QNLogger::logger(QStringLiteral("app"))->setLevelWithColors(QNLogger::OFF, false);
        KPSchedulingSetup::install();
        return true;
    }();
    (void)ready;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.startsWith("PK")) {
        QNZipArchive archive;
        archive.setDataForFilePath(bytes, KPDocumentPackage::mainPartName);
        bytes = archive.getZipData();
    }
    platform::Error error;
    auto node = KPDocumentPackage::initWithZipData(bytes, &error);
    if (!node)
        return 0;
    platform::Error saveError;
    const QByteArray saved = KPDocumentPackage::zipData(*node, &saveError);
    node->destroy();
    if (saved.isEmpty())
        return 0;
    auto again = KPDocumentPackage::initWithZipData(saved, &error);
    // What the program wrote itself must open again.
    if (!again)
        abort();
    again->destroy();
    return 0;
}
