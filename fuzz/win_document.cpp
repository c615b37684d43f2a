// Imports outside bytes as a Windows-edition document, as File ▸ Import
// does: repository, object graph and conversion into a document node.
// Embedded files go to a folder of the run's own, emptied each time.
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "scheduling/KPSchedulingSetup.h"
#include "winedition/KPWINDocumentImporter.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *folder = [] {
        qputenv("QT_LOGGING_RULES", "*.warning=false");
        KPSchedulingSetup::install();
        return new QTemporaryDir;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KPWINDocumentImporter importer;
    platform::Error error;
    if (!importer.isValidSourceData(bytes, &error))
        return 0;
    importer.setSourceFolder(folder->path());
    if (auto node = importer.generateDocumentNode())
        node->destroy();
    QDir dir(folder->path());
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
    return 0;
}
