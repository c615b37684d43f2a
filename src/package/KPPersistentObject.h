#pragma once

#include <QObject>
#include <QString>

#include <memory>

class KPBasePersistentStorage;
class KPPersistentObjectManager;

namespace platform {
class XMLElement;
}

// An object of a graph saved by the Windows edition (or of an HTML template
// definition): it has an id, lives in one object manager and may have an
// owner in the same manager. Subclasses are made by class name through the
// manager's class table, so each needs a Q_INVOKABLE default constructor and
// a registration with KPPersistentObjectManager::registerClass().
//
//     KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
//     auto node = pom.createObjectWithStorageLabel(QStringLiteral("CNode"), {});
class KPPersistentObject : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPPersistentObject();
    ~KPPersistentObject() override;

    // The id that stands for no object.
    static const QString &nullObjectId();

    // Gives the object its manager and id (a new id for none or the null
    // id); the manager that made the object registers it.
    void initWithPOM(KPPersistentObjectManager *pom, const QString &objectId);
    // The id a subclass gives its new objects; none here.
    virtual QString createObjectId() const { return {}; }

    KPPersistentObjectManager *pom() const { return _pom; }
    const QString &objectId() const { return _objectId; }
    bool isDirty() const { return _dirty; }
    KPPersistentObject *owner() const { return _owner; }
    const QString &originalStorageLabel() const { return _originalStorageLabel; }
    void setOriginalStorageLabel(const QString &label) { _originalStorageLabel = label; }
    void setDirty(bool dirty);
    void setOwner(KPPersistentObject *owner);

    // A new object of the same class in the same manager: new id, no owner,
    // dirty; subclasses copy their own state in copyStateFrom().
    std::shared_ptr<KPPersistentObject> copy() const;
    // A new object of the storage label owned by this one.
    std::shared_ptr<KPPersistentObject> createDefWithType(const QString &storageLabel);

    virtual void removeAllChildren() {}
    virtual bool removeChild(KPPersistentObject *) { return false; }

    bool saveToStorage(KPBasePersistentStorage &storage) { return saveToStorage(storage, false); }
    virtual bool saveToStorage(KPBasePersistentStorage &storage, bool recursive);
    virtual bool loadFromStorage(KPBasePersistentStorage &storage);

    static std::shared_ptr<KPPersistentObject> persistentObjectWithXMLElement(
        const platform::XMLElement &element, KPPersistentObjectManager &pom);
    virtual bool saveToXMLElement(platform::XMLElement &element, bool recursive) const;
    virtual bool loadFromXMLElement(const platform::XMLElement &element);

protected:
    virtual void copyStateFrom(const KPPersistentObject &) {}

private:
    QString _objectId;
    KPPersistentObjectManager *_pom = nullptr;
    bool _dirty = false;
    KPPersistentObject *_owner = nullptr;
    QString _originalStorageLabel;
};

// Reads a graph object as a subclass; null (with a log line) when it is
// another kind, so a damaged graph cannot make the reader misuse an object.
template<class T>
T *kp_checked_cast(KPPersistentObject *object)
{
    if (!object)
        return nullptr;
    if (auto *cast = qobject_cast<T *>(object))
        return cast;
    qWarning("persistent object %s is a %s, not a %s", qPrintable(object->objectId()),
             object->metaObject()->className(), T::staticMetaObject.className());
    return nullptr;
}
