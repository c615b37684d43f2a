/*
 * Turns template objects into elements of one flat document and back, with references written as
 * object ids. Saving a reference sets the id on the referring element and, when recursive, appends
 * the target's own element to the root. Loading goes the other way: the id finds an element, the
 * manager creates an object for its label, and that object's loadFromXMLElement() may come back
 * here for its own references. The nested calls share one read state, created by the outermost
 * ReadScope and deleted with it, which ends a read that loops or grows past its limit.
 */
#include "html/template/PersistentObjectStorage.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "package/KPPersistentObject.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QSet>

namespace PersistentObjectStorage {

namespace {

// The state of the read in progress (main thread only, like all template
// work): the ids being resolved now and how many objects were made.
struct ReadState
{
    // Used as a stack: the ids from the outermost object down to the one being loaded now.
    QStringList resolving;
    // Counts resolutions as they begin, before the element is looked up, so an id without an
    // element counts too.
    qsizetype made = 0;
    qsizetype limit = 0;
    bool refused = false;
    // Plain pointers that own nothing: an entry is usable only as long as something else keeps the
    // object alive.
    QList<KPPersistentObject *> registered;
};

// Null while no read is running; that is also how a ReadScope tells whether it is the outermost.
ReadState *s_read = nullptr;

// An honest template resolves each of its elements about once; a few times
// over leaves room for the odd shared reference.
constexpr qsizetype kResolutionsPerElement = 4;
// Gives small documents some room: a root with 3 children allows 3 × 4 + 64 = 76 resolutions, and
// a document without a root 64.
constexpr qsizetype kResolutionSlack = 64;

} // namespace

ReadScope::ReadScope(const platform::XMLDocument &document) : _outermost(!s_read)
{
    // A nested scope must not touch the state, or the count and the stack of ids would start
    // afresh in the middle of a read.
    if (!_outermost)
        return;
    s_read = new ReadState;
    const auto root = document.rootElement();
    s_read->limit = (root ? root->childCount() : 0) * kResolutionsPerElement + kResolutionSlack;
}

ReadScope::~ReadScope()
{
    // Only the scope that created the state deletes it, so the outermost scope has to outlive the
    // nested ones.
    if (_outermost) {
        delete s_read;
        s_read = nullptr;
    }
}

bool ReadScope::refused() const
{
    // The answer is gone once the outermost scope has ended, so a caller has to hold its own scope
    // around the read and ask before leaving it.
    return s_read && s_read->refused;
}

QList<KPPersistentObject *> ReadScope::registeredObjects() const
{
    return s_read ? s_read->registered : QList<KPPersistentObject *>();
}

std::shared_ptr<platform::XMLElement> elementForObjectId(
    const platform::XMLDocument &document, const QString &objectId)
{
    const auto root = document.rootElement();
    if (!root)
        return {};
    const auto children = root->childElements();
    // Searching from the end makes the last of several equal ids win. An element without an "OId"
    // does not match, not even for an empty id.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->attributeValue(QStringLiteral("OId")) == objectId)
            return *it;
    }
    return {};
}

ObjectPtr persistentObjectForObjectId(
    const platform::XMLDocument &document, const QString &objectId, KPPersistentObjectManager &pom)
{
    // Makes sure that s_read exists below: a caller without a scope gets one for this single
    // resolution and whatever it loads in turn.
    const ReadScope scope(document);
    // Once refused, the rest of the read gets null at once instead of going on to create objects.
    if (s_read->refused)
        return {};
    // With A referring to B and B back to A, the stack is [A, B] when A is asked for again, and
    // the read is refused. The same id used twice side by side is no loop, as the first use has
    // left the stack by then; it yields two objects.
    if (s_read->resolving.contains(objectId) || ++s_read->made > s_read->limit) {
        qWarning("template definition refused: the references of %s loop or multiply",
                 qPrintable(objectId));
        s_read->refused = true;
        return {};
    }
    const auto element = elementForObjectId(document, objectId);
    if (!element)
        return {};
    s_read->resolving.append(objectId);
    auto object = pom.createObjectWithStorageLabel(
        element->name(), element->attributeValue(QStringLiteral("OId")).value_or(QString()));
    if (object) {
        // Noted before loading, so the object is already listed if a reference inside it gets the
        // read refused. An object that the manager does not return for its id is left out.
        if (pom.getObjectById(object->objectId()) == object.get())
            s_read->registered.append(object.get());
        object->loadFromXMLElement(*element);
    }
    s_read->resolving.removeLast();
    // A refusal further down also drops this object, since references inside it may have been left
    // empty.
    return s_read->refused ? ObjectPtr() : object;
}

bool storePersistentObject(platform::XMLDocument &document, const KPPersistentObject &object,
                           KPPersistentObjectManager &pom, bool recursive)
{
    const auto root = document.rootElement();
    const QString label = pom.storageLabelForClassName(QString::fromLatin1(object.metaObject()->className()));
    // Tested before the old element is detached, so a failed call leaves the document as it was.
    if (!root || label.isEmpty()) {
        qWarning("cannot store a %s in a template definition", object.metaObject()->className());
        return false;
    }
    // The replacement is appended, so an object stored again moves to the end of the root.
    // References go by id and do not depend on that order.
    if (const auto old = elementForObjectId(document, object.objectId()))
        old->detach();
    const auto element = root->addElement(label);
    return object.saveToXMLElement(*element, recursive);
}

namespace {

void storeInDocumentOf(platform::XMLElement &element, const KPPersistentObject &object)
{
    const auto document = element.rootDocument();
    // Without a document or a manager nothing is stored, though the caller still writes the id.
    if (document && object.pom())
        storePersistentObject(*document, object, *object.pom(), true);
}

} // namespace

void saveObjectRef(platform::XMLElement &element, const KPPersistentObject *object,
                   const QString &attributeName, bool recursive)
{
    // A null object writes no attribute, which loadObjectRef() reads back as null.
    if (!object)
        return;
    const QString id = object->objectId().isEmpty() ? KPPersistentObject::nullObjectId()
                                                    : object->objectId();
    element.setAttribute(attributeName, id);
    if (recursive)
        storeInDocumentOf(element, *object);
}

ObjectPtr loadObjectRef(const platform::XMLElement &element, const QString &attributeName,
                        KPPersistentObjectManager *pom)
{
    if (attributeName.isEmpty() || !pom)
        return {};
    const auto id = element.attributeValue(attributeName);
    const auto document = element.rootDocument();
    if (!id || !document)
        return {};
    return persistentObjectForObjectId(*document, *id, *pom);
}

void saveArray(platform::XMLElement &element, const QList<ObjectPtr> &objects,
               const QString &attributeName, bool recursive)
{
    QString text;
    for (const auto &object : objects) {
        if (!object)
            continue;
        // Every id is followed by a semicolon, so the ids 7 and 9 give "7;9;". An empty list still
        // writes the attribute, as an empty text.
        text += object->objectId() + QLatin1Char(';');
        if (recursive)
            storeInDocumentOf(element, *object);
    }
    element.setAttribute(attributeName, text);
}

QList<ObjectPtr> loadArray(const platform::XMLElement &element, const QString &attributeName,
                           KPPersistentObjectManager *pom)
{
    QList<ObjectPtr> objects;
    if (attributeName.isEmpty() || !pom)
        return objects;
    const auto text = element.attributeValue(attributeName);
    const auto document = element.rootDocument();
    if (!text || !document)
        return objects;
    // Skipping empty parts takes care of the closing semicolon. Ids that cannot be resolved leave
    // no hole, so the result can be shorter than the stored list.
    for (const QString &id : text->split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (auto object = persistentObjectForObjectId(*document, id, *pom))
            objects.append(object);
    }
    return objects;
}

void saveStringTree(platform::XMLElement &element, const KPStringTree &tree,
                    const QString &attributeName)
{
    // Each level adds its child number to the name: under "tree" the first child is "tree_0" and
    // that child's second child "tree_0_1".
    for (qsizetype i = 0; i < tree.childCount(); ++i)
        saveStringTree(element, *tree.childAtIndex(i), attributeName + QLatin1Char('_') + QString::number(i));
    KPCustomXMLAttributes::setStringValueForAttribute(element, tree.string(), attributeName);
}

KPStringTree::Ptr loadStringTree(const platform::XMLElement &element, const QString &attributeName)
{
    const auto text = element.attributeValue(attributeName);
    if (!text)
        return {};
    auto tree = KPStringTree::create(*text);
    // The direct children are read by number until one is missing, so their numbers must run from
    // 0 without a gap.
    for (int i = 0;; ++i) {
        const auto child = element.attributeValue(attributeName + QLatin1Char('_') + QString::number(i));
        if (!child)
            break;
        tree->addChildStr(*child, {});
    }
    return tree;
}

QColor colorValue(const platform::XMLElement &element, const QString &name, const QColor &value)
{
    const auto text = element.attributeValue(name);
    bool ok = false;
    const qint64 number = text ? text->trimmed().toLongLong(&ok) : 0;
    // A missing attribute leaves ok false, so it ends here just like a text that is no number.
    if (!ok)
        return value;
    // Only the low 24 bits count: 16711680 is 255 × 65536 and gives pure red, while -1 gives
    // white.
    const auto rgb = quint32(number) & 0xFFFFFFu;
    return QColor(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

void setColorValue(platform::XMLElement &element, const QColor &color, const QString &name)
{
    // The conversion to RGB covers colours kept in another model, and an invalid colour is written
    // as black. Alpha is not stored.
    const QColor srgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    // Red 255, green 128 and blue 0 give 16711680 + 32768 = 16744448. Rounding keeps a channel
    // from dropping by one when its fraction comes out just below a whole step.
    const quint32 value = quint32(qRound(srgb.redF() * 255)) * 65536u
                          + quint32(qRound(srgb.greenF() * 255)) * 256u + quint32(qRound(srgb.blueF() * 255));
    element.setAttribute(name, QString::number(value));
}

} // namespace PersistentObjectStorage
