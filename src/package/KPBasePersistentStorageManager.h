#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>

class KPBasePersistentStorage;
class KPPersistentObject;
class KPPersistentObjectManager;

// Loads and saves the objects of one object manager through records, one
// per object, held by object id. The concrete managers (the binary stream
// of the Windows edition) implement the reading and writing.
class KPBasePersistentStorageManager
{
public:
    explicit KPBasePersistentStorageManager(KPPersistentObjectManager *pom);
    virtual ~KPBasePersistentStorageManager();
    KPBasePersistentStorageManager(const KPBasePersistentStorageManager &) = delete;
    KPBasePersistentStorageManager &operator=(const KPBasePersistentStorageManager &) = delete;

    KPPersistentObjectManager *pom() const { return _pom; }
    KPPersistentObject *getObjectById(const QString &objectId) const;
    bool remapIds() const { return _remapIds; }
    void setDeleteStorageIfNotCreated(bool deleteStorage) { _deleteStorage = deleteStorage; }

    void addStorage(std::shared_ptr<KPBasePersistentStorage> storage, const QString &objectId);
    bool removeStorageObjectForId(const QString &objectId);
    QList<QString> getContainedObjects() const { return _storageMap.keys(); }
    KPPersistentObject *getContainedObjectByID(const QString &objectId) const;
    QString getObjectIdFromStorage(const KPBasePersistentStorage *storage) const;
    KPPersistentObject *getObjectFromStorage(const KPBasePersistentStorage *storage) const;
    QString getRemappedId(const QString &oldId) const;
    virtual bool cleanUp();

    virtual bool loadFromData(const QByteArray &data, bool remapOIds);
    virtual bool restore();
    virtual bool saveToData(QByteArray *data);
    virtual KPBasePersistentStorage *getStorageForId(const QString &objectId) const;
    virtual KPBasePersistentStorage *createStorageForPersistentObject(KPPersistentObject *object);
    virtual QList<KPPersistentObject *> getObjectsByType(const QString &storageLabel) const;

    // A map element reloads from its record once per load, however many
    // dictionaries hold it, so a cycle of dictionaries ends.
    bool markReloaded(const KPPersistentObject *object) { return !_reloaded.contains(object) && (_reloaded.insert(object), true); }

protected:
    KPPersistentObjectManager *_pom = nullptr;
    QMap<QString, std::shared_ptr<KPBasePersistentStorage>> _storageMap;
    bool _remapIds = false;
    QMap<QString, QString> _remapList;
    bool _deleteStorage = true;
    QSet<const KPPersistentObject *> _reloaded;
};
