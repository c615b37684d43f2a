/*
 * Maps object ids to shared records and asks the object manager for the live object behind an id.
 * The remap list translates ids found in loaded data into the ids their objects received. Loading,
 * saving, restoring, record lookup and record creation raise an internal inconsistency here, so a
 * concrete manager has to override those its callers reach.
 */
#include "package/KPBasePersistentStorageManager.h"

#include "package/KPBasePersistentStorage.h"
#include "package/KPPersistentObject.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/Assertion.h"

namespace {

[[noreturn]] void storageManagerNotImplemented()
{
    platform::raiseInternalInconsistency(QStringLiteral("Not implemented!"));
}

} // namespace

KPBasePersistentStorageManager::KPBasePersistentStorageManager(KPPersistentObjectManager *pom)
    : _pom(pom)
{
}

KPBasePersistentStorageManager::~KPBasePersistentStorageManager() = default;

KPPersistentObject *KPBasePersistentStorageManager::getObjectById(const QString &objectId) const
{
    return _pom ? _pom->getObjectById(objectId) : nullptr;
}

void KPBasePersistentStorageManager::addStorage(std::shared_ptr<KPBasePersistentStorage> storage,
                                                const QString &objectId)
{
    _storageMap.insert(objectId, std::move(storage));
}

bool KPBasePersistentStorageManager::removeStorageObjectForId(const QString &objectId)
{
    return _storageMap.remove(objectId) > 0;
}

KPPersistentObject *KPBasePersistentStorageManager::getContainedObjectByID(const QString &objectId) const
{
    // An object that the object manager knows but that has no record here answers nullptr.
    return _storageMap.contains(objectId) ? getObjectById(objectId) : nullptr;
}

QString KPBasePersistentStorageManager::getObjectIdFromStorage(const KPBasePersistentStorage *storage) const
{
    // Records do not serve as keys, so this compares pointers across the whole map. A storage that
    // is not in the map leaves the result empty, which getObjectFromStorage turns into nullptr.
    QString found;
    for (auto it = _storageMap.cbegin(); it != _storageMap.cend(); ++it) {
        if (it.value().get() == storage)
            found = it.key();
    }
    return found;
}

KPPersistentObject *KPBasePersistentStorageManager::getObjectFromStorage(const KPBasePersistentStorage *storage) const
{
    const QString id = getObjectIdFromStorage(storage);
    return id.isEmpty() ? nullptr : getObjectById(id);
}

QString KPBasePersistentStorageManager::getRemappedId(const QString &oldId) const
{
    // An empty list means no translation, and the id comes back unchanged. Once the list has
    // entries, an id missing from it becomes the null object id instead of passing through.
    if (_remapList.isEmpty())
        return oldId;
    return _remapList.value(oldId, KPPersistentObject::nullObjectId());
}

bool KPBasePersistentStorageManager::cleanUp()
{
    // This drops the manager's share of every record, so a raw record pointer handed out earlier
    // stays valid only if someone else holds the shared pointer. The remap list is kept.
    _storageMap.clear();
    _reloaded.clear();
    return true;
}

bool KPBasePersistentStorageManager::loadFromData(const QByteArray &, bool)
{
    storageManagerNotImplemented();
}

bool KPBasePersistentStorageManager::restore()
{
    storageManagerNotImplemented();
}

bool KPBasePersistentStorageManager::saveToData(QByteArray *)
{
    storageManagerNotImplemented();
}

KPBasePersistentStorage *KPBasePersistentStorageManager::getStorageForId(const QString &) const
{
    storageManagerNotImplemented();
}

KPBasePersistentStorage *KPBasePersistentStorageManager::createStorageForPersistentObject(KPPersistentObject *)
{
    storageManagerNotImplemented();
}

QList<KPPersistentObject *> KPBasePersistentStorageManager::getObjectsByType(const QString &) const
{
    storageManagerNotImplemented();
}
