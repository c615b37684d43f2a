/*
 * Adapts a KPMCStorage to the catalog interface used by the model's references. A query picks the
 * storage, strips the "mmc:" prefix where the storage wants a bare id, and turns an absent storage
 * or item into an empty result. Nothing is kept here but the storage pointer; the data and its
 * lazy loading belong to KPMCStorage.
 */
#include "media/KPMCReferenceCatalog.h"

#include "media/KPMCStorage.h"

namespace {
namespace mcreferencecatalogdetail {

    QString bareId(const QString &uid)
    {
        return uid.startsWith(QLatin1String("mmc:")) ? uid.mid(4) : uid;
    }

} // namespace mcreferencecatalogdetail
} // namespace

using namespace mcreferencecatalogdetail;

KPMCReferenceCatalog::KPMCReferenceCatalog(KPMCStorage *storage)
    : _storage(storage)
{
}

void KPMCReferenceCatalog::install()
{
    // Lives until the program exits, so the address handed over stays good. It has no storage of
    // its own, so installing it doesn't load the catalog.
    static KPMCReferenceCatalog catalog;
    KPReferenceMediaCatalog::setShared(&catalog);
}

KPMCStorage *KPMCReferenceCatalog::storage() const
{
    // Looked up on each call, since the shared storage can be made late or made anew.
    return _storage ? _storage : KPMCStorage::sharedInstance();
}

QVariant KPMCReferenceCatalog::itemForId(const QString &uid)
{
    KPMCStorage *catalog = storage();
    const KPMCItem::Ptr item = catalog ? catalog->itemForId(bareId(uid)) : nullptr;
    if (!item)
        return {};
    // An image counts as IMAGE whatever its attribute says, giving referenceType 6; an unlisted
    // type gives -1.
    const QString media = item->isImage()
        ? QStringLiteral("IMAGE")
        : item->attribute(QStringLiteral("MediaFileType")).toString();
    return QVariantMap { { QStringLiteral("uniqueId"), item->uniqueId() },
        { QStringLiteral("name"), item->name() }, { QStringLiteral("isImage"), item->isImage() },
        { QStringLiteral("isExternalItem"), item->isExternalItem() },
        { QStringLiteral("filePath"), item->filePath() },
        { QStringLiteral("MediaFileType"), media },
        { QStringLiteral("referenceType"), KPMCStorage::referenceTypeForMediaType(media) } };
}

QString KPMCReferenceCatalog::filePathForId(const QString &uid)
{
    KPMCStorage *catalog = storage();
    const KPMCItem::Ptr item = catalog ? catalog->itemForId(bareId(uid)) : nullptr;
    return item ? item->filePath() : QString();
}

QString KPMCReferenceCatalog::pcPathFromKPUID(const QString &uid)
{
    KPMCStorage *catalog = storage();
    return catalog ? catalog->pcPathFromKPUID(uid) : QString();
}

// For "$MMCDIR\a\b.wmf" the second try takes "\a\b.wmf". The last part is the same, so the gain is
// a second exact lookup.
QString KPMCReferenceCatalog::mmcPathFromWindowsPath(const QString &path, const QString &separator)
{
    KPMCStorage *catalog = storage();
    if (!catalog)
        return {};
    const QString reference = catalog->mmcPathFromWindowsPath(path, separator);
    // Stored paths may carry the catalog folder's macro in front.
    if (reference.isEmpty() && path.startsWith(QLatin1String("$MMCDIR")))
        return catalog->mmcPathFromWindowsPath(path.mid(7), separator);
    return reference;
}

QString KPMCReferenceCatalog::systemPathFromWindowsPath(
    const QString &path, const QString &separator)
{
    KPMCStorage *catalog = storage();
    return catalog ? catalog->systemPathFromWindowsPath(path, separator) : QString();
}

void KPMCReferenceCatalog::addToRecent(const QString &uid)
{
    if (KPMCStorage *catalog = storage())
        catalog->addToRecent(catalog->itemForId(bareId(uid)));
}
