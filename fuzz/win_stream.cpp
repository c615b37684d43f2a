// Reads outside bytes as a bare binary object stream into the Windows
// edition's classes, and writes what a plain graph holds back out.
#include "package/KPBinPersistentStorageManager.h"
#include "package/KPPersistentObjectManager.h"
#include "winedition/KPWINObjectModel.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        qputenv("QT_LOGGING_RULES", "*.warning=false");
        KPWINObjectModel::registerClasses();
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
    KPBinPersistentStorageManager storage(&pom);
    storage.loadFromData(bytes, size % 2 == 1);
    return 0;
}
