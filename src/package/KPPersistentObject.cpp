/*
 * Gives graph objects their identity, owner link and dirty mark, and writes and reads the id and
 * owner in two forms, a storage and an XML element. An object is useful once initWithPOM() has
 * tied it to a manager: copy(), createDefWithType() and the lookup of an owner in XML go through
 * that manager and give nothing without it. Owners are plain pointers, kept alive by the manager
 * and not by the object they own.
 */
#include "package/KPPersistentObject.h"

#include "package/KPBasePersistentStorage.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLElement.h"

KPPersistentObject::KPPersistentObject() = default;

KPPersistentObject::~KPPersistentObject() = default;

const QString &KPPersistentObject::nullObjectId()
{
    static const QString id = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    return id;
}

void KPPersistentObject::initWithPOM(KPPersistentObjectManager *pom, const QString &objectId)
{
    _pom = pom;
    QString id = objectId;
    // A subclass's own id comes first; if its createObjectId() gives none or the null id, the
    // manager makes a UUID, so the object is not left with the id that stands for nothing.
    if (id.isEmpty() || id == nullObjectId()) {
        id = createObjectId();
        if (id.isEmpty() || id == nullObjectId())
            id = KPPersistentObjectManager::createObjectId();
    }
    _objectId = id;
}

void KPPersistentObject::setDirty(bool dirty)
{
    if (!dirty) {
        _dirty = false;
        return;
    }
    if (!_dirty)
        _dirty = _pom ? _pom->dirtyObject(this) : true;
}

void KPPersistentObject::setOwner(KPPersistentObject *owner)
{
    if (owner == _owner)
        return;
    setDirty(true);
    _owner = owner;
}

std::shared_ptr<KPPersistentObject> KPPersistentObject::copy() const
{
    if (!_pom)
        return {};
    // The empty id makes the manager give a new one, so the copy gets its own entry in the id map.
    auto object = _pom->createObjectWithType(QString::fromLatin1(metaObject()->className()), {});
    if (!object)
        return {};
    object->_originalStorageLabel = _originalStorageLabel;
    object->copyStateFrom(*this);
    object->setDirty(true);
    return object;
}

std::shared_ptr<KPPersistentObject> KPPersistentObject::createDefWithType(const QString &storageLabel)
{
    if (!_pom)
        return {};
    auto object = _pom->createObjectWithStorageLabel(storageLabel, {});
    if (object)
        object->setOwner(this);
    return object;
}

bool KPPersistentObject::saveToStorage(KPBasePersistentStorage &storage, bool)
{
    if (_owner)
        storage.saveObjectRef(_owner, QStringLiteral("Owner"), false);
    return true;
}

bool KPPersistentObject::loadFromStorage(KPBasePersistentStorage &storage)
{
    // Loading is not a change: the owner is taken without marking.
    _owner = storage.loadObjectRefWithPropertyName(QStringLiteral("Owner"));
    return true;
}

std::shared_ptr<KPPersistentObject> KPPersistentObject::persistentObjectWithXMLElement(
    const platform::XMLElement &element, KPPersistentObjectManager &pom)
{
    auto object = pom.createObjectWithStorageLabel(
        element.name(), element.attributeValue(QStringLiteral("OId")).value_or(QString()));
    if (object)
        object->loadFromXMLElement(element);
    return object;
}

bool KPPersistentObject::saveToXMLElement(platform::XMLElement &element, bool) const
{
    element.setAttribute(QStringLiteral("OId"), _objectId);
    if (_owner)
        element.setAttribute(QStringLiteral("Owner"), _owner->objectId());
    return true;
}

bool KPPersistentObject::loadFromXMLElement(const platform::XMLElement &element)
{
    // The owner is found only if it is already registered, so owners have to be read before what
    // they own; an unknown id leaves the owner as it was.
    if (const auto owner = element.attributeValue(QStringLiteral("Owner")); owner && _pom) {
        if (auto *object = _pom->getObjectById(*owner))
            _owner = object;
    }
    return true;
}
