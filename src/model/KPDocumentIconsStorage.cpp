/*
 * Holds the process-wide pointer to the installed icon library and the default lookups built on
 * its virtual methods. A library clears the pointer on destruction only if it is the installed
 * one, so destroying a replaced library leaves its successor in place.
 */
#include "model/KPDocumentIconsStorage.h"

namespace {
namespace iconsstoragedetail {

    KPDocumentIconsStorage *&installed()
    {
        static KPDocumentIconsStorage *storage = nullptr;
        return storage;
    }

} // namespace iconsstoragedetail
} // namespace

KPDocumentIconsStorage::~KPDocumentIconsStorage()
{
    if (iconsstoragedetail::installed() == this)
        iconsstoragedetail::installed() = nullptr;
}

KPDocumentIconsStorage *KPDocumentIconsStorage::installed()
{
    return iconsstoragedetail::installed();
}

void KPDocumentIconsStorage::install(KPDocumentIconsStorage *storage)
{
    iconsstoragedetail::installed() = storage;
}

QImage KPDocumentIconsStorage::iconForName(const QString &name)
{
    QString type;
    // Empty bytes decode to a null image.
    return QImage::fromData(loadDataIconForFileName(name, &type));
}

QString KPDocumentIconsStorage::parentGroupForIcon(const QString &name) const
{
    for (const QString &group : groups()) {
        if (namesForGroup(group).value_or(QStringList()).contains(name))
            return group;
    }
    return {};
}
