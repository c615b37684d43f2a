#pragma once

#include "html/template/KPStringTree.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class KPPersistentObject;
class KPPersistentObjectManager;

namespace platform {
class XMLDocument;
class XMLElement;
} // namespace platform

// Template definition documents: a flat "Document" element whose children
// are the objects of one template, one element per object named by its
// storage label, referring to each other by object id.
//
// Every resolved reference makes a new object from its element, so a
// document whose references loop, or fan out to more objects than it could
// honestly describe, would never finish: such a read is cut off and marked
// refused (readRefused()), and the template reader gives up on it.
namespace PersistentObjectStorage {

using ObjectPtr = std::shared_ptr<KPPersistentObject>;

// The child of the root whose "OId" is the id (the last of several).
std::shared_ptr<platform::XMLElement> elementForObjectId(
    const platform::XMLDocument &document, const QString &objectId);
ObjectPtr persistentObjectForObjectId(
    const platform::XMLDocument &document, const QString &objectId, KPPersistentObjectManager &pom);
// Appends the object's element to the root (replacing an earlier element
// of the same id); false for an object whose class has no storage label.
bool storePersistentObject(platform::XMLDocument &document, const KPPersistentObject &object,
                           KPPersistentObjectManager &pom, bool recursive);

void saveObjectRef(platform::XMLElement &element, const KPPersistentObject *object,
                   const QString &attributeName, bool recursive);
ObjectPtr loadObjectRef(const platform::XMLElement &element, const QString &attributeName,
                        KPPersistentObjectManager *pom);
template<class T>
std::shared_ptr<T> loadObjectRefAs(const platform::XMLElement &element, const QString &attributeName,
                                   KPPersistentObjectManager *pom)
{
    return std::dynamic_pointer_cast<T>(loadObjectRef(element, attributeName, pom));
}
void saveArray(platform::XMLElement &element, const QList<ObjectPtr> &objects,
               const QString &attributeName, bool recursive);
QList<ObjectPtr> loadArray(const platform::XMLElement &element, const QString &attributeName,
                           KPPersistentObjectManager *pom);
void saveStringTree(platform::XMLElement &element, const KPStringTree &tree,
                    const QString &attributeName);
KPStringTree::Ptr loadStringTree(const platform::XMLElement &element, const QString &attributeName);

// Colours as one decimal number, red × 65536 + green × 256 + blue.
QColor colorValue(const platform::XMLElement &element, const QString &name, const QColor &value);
void setColorValue(platform::XMLElement &element, const QColor &color, const QString &name);

// A read of one document; while it lives, every resolution counts against
// it. Nested scopes share the outermost one.
class ReadScope
{
public:
    explicit ReadScope(const platform::XMLDocument &document);
    ~ReadScope();
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;
    // Whether the document was found to loop or to multiply without end.
    bool refused() const;
    // The objects this read registered in their manager, for a caller that
    // refuses the read to take them out again.
    QList<KPPersistentObject *> registeredObjects() const;

private:
    bool _outermost;
};

} // namespace PersistentObjectStorage
