/*
 * Keeps the objects of a graph alive in a map from id to shared pointer and makes new ones by
 * name. A storage label becomes a class name through the factory, the class name becomes a
 * meta-object through a table shared by the whole program, and the meta-object makes the instance,
 * which gets its id before it is entered in the map. Classes have to be registered before a graph
 * that needs them is read.
 */
#include "package/KPPersistentObjectManager.h"

#include "package/KPFileHandle.h"
#include "package/KPPersistentObject.h"

#include <QMetaObject>
#include "foundation/text/UniqueIds.h"

#include <initializer_list>

namespace {

// A local static is built on first use, so a library may register its classes during static
// initialisation without depending on the order of source files.
QHash<QString, const QMetaObject *> &classTable()
{
    static QHash<QString, const QMetaObject *> table = [] {
        QHash<QString, const QMetaObject *> base;
        base.insert(QStringLiteral("KPPersistentObject"), &KPPersistentObject::staticMetaObject);
        base.insert(QStringLiteral("KPFileHandle"), &KPFileHandle::staticMetaObject);
        return base;
    }();
    return table;
}

} // namespace

void KPPersistentObjectManager::addLabels(Factory &factory, std::initializer_list<ClassLabels> rows)
{
    for (const ClassLabels &row : rows) {
        for (const char *label : row.labels)
            factory.insert(QString::fromLatin1(label), QString::fromLatin1(row.className));
    }
}

KPPersistentObjectManager::KPPersistentObjectManager(std::optional<Factory> factory)
    : _factoryDictionary(std::move(factory))
{
    _mapROT.reserve(128);
}

KPPersistentObjectManager::~KPPersistentObjectManager()
{
    // Objects let go of what they own before any of them is destroyed, so
    // no object reaches a child that is already gone.
    for (const auto &object : std::as_const(_mapROT))
        object->removeAllChildren();
}

QString KPPersistentObjectManager::createObjectId()
{
    return UniqueIds::bracketedUUID();
}

void KPPersistentObjectManager::registerClass(const QMetaObject &metaObject)
{
    classTable().insert(QString::fromLatin1(metaObject.className()), &metaObject);
}

const QMetaObject *KPPersistentObjectManager::classNamed(const QString &className)
{
    return classTable().value(className);
}

std::shared_ptr<KPPersistentObject> KPPersistentObjectManager::createObjectWithStorageLabel(
    const QString &storageLabel, const QString &objectId)
{
    // With a factory, an unregistered class falls back to the plain one. Without a factory the
    // label itself is the class name, and an unregistered one gives null.
    QString className = classNameForStorageLabel(storageLabel);
    // A class the factory names but no library registered yet (the HTML
    // template classes until HTML publishing exists) makes a plain object.
    if (_factoryDictionary && !classNamed(className))
        className = QStringLiteral("KPPersistentObject");
    auto object = createObjectWithType(className, objectId);
    if (object)
        object->setOriginalStorageLabel(storageLabel);
    return object;
}

std::shared_ptr<KPPersistentObject> KPPersistentObjectManager::createObjectWithType(
    const QString &className, const QString &objectId)
{
    const QMetaObject *metaObject = classNamed(className);
    if (!metaObject)
        return {};
    // newInstance() gives null when the class has no invokable default constructor, so that
    // mistake shows as a null result here.
    std::shared_ptr<KPPersistentObject> object(
        qobject_cast<KPPersistentObject *>(metaObject->newInstance()));
    if (!object)
        return {};
    object->initWithPOM(this, objectId);
    addObject(object);
    return object;
}

QString KPPersistentObjectManager::classNameForStorageLabel(const QString &storageLabel) const
{
    if (_factoryDictionary)
        return _factoryDictionary->value(storageLabel, QStringLiteral("KPPersistentObject"));
    return storageLabel.isEmpty() ? QStringLiteral("KPPersistentObject") : storageLabel;
}

QString KPPersistentObjectManager::storageLabelForClassName(const QString &className) const
{
    if (!_factoryDictionary)
        return className;
    // The last of the labels in key order, so the answer does not change
    // from run to run.
    QString found;
    for (auto it = _factoryDictionary->cbegin(); it != _factoryDictionary->cend(); ++it) {
        // With the labels "CNode" and "CNodeEx" for one class, the answer is "CNodeEx"; a class
        // with no label gives an empty string.
        if (it.value() == className && (found.isEmpty() || it.key() > found))
            found = it.key();
    }
    return found;
}

bool KPPersistentObjectManager::addObject(const std::shared_ptr<KPPersistentObject> &object)
{
    // The first object under an id stays: a second one with the same id is refused, not swapped
    // in.
    if (!object || _mapROT.contains(object->objectId()))
        return false;
    _mapROT.insert(object->objectId(), object);
    return true;
}

bool KPPersistentObjectManager::removeObject(const KPPersistentObject *object)
{
    if (!object)
        return false;
    return _mapROT.remove(object->objectId()) > 0;
}

KPPersistentObject *KPPersistentObjectManager::getObjectById(const QString &objectId) const
{
    // A missing id yields an empty shared pointer and so null. The plain pointer lasts only as
    // long as the manager or another holder keeps the object.
    return _mapROT.value(objectId).get();
}

QList<KPPersistentObject *> KPPersistentObjectManager::getAllObjects() const
{
    // The order is that of the hash, which can differ between runs; sort before relying on it.
    QList<KPPersistentObject *> objects;
    objects.reserve(_mapROT.size());
    for (const auto &object : _mapROT)
        objects.append(object.get());
    return objects;
}

QList<KPPersistentObject *> KPPersistentObjectManager::getObjectsByType(const QMetaObject &metaObject) const
{
    QList<KPPersistentObject *> objects;
    for (const auto &object : _mapROT) {
        if (object->metaObject()->inherits(&metaObject))
            objects.append(object.get());
    }
    return objects;
}
