/*
 * Property changes take two routes from propertyChanged: listeners are called at once, and tracked
 * properties are noted by object until the page fetches them. Attached and detached nodes go into
 * the added and deleted lists, and a recorded property also puts its object into the changed list.
 * Objects are collected only after registerTracked has switched tracking on and setTrackedTypes
 * has named the types; the two may come in either order. The fetches hand over the collections and
 * leave them empty. All collections share one cap, and exceeding it empties them together.
 */
#include "webhost/document/ZTHostChanges.h"

#include "webhost/ZTHostHandler.h"
#include "webhost/document/ZTHostObjects.h"

#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

namespace {

const QString undoStateName = QStringLiteral("document.undostatechanged");
const QString textColorName = QStringLiteral("branchtext.font.color");

} // namespace

ZTHostChanges::ZTHostChanges(KPDocumentNode *document)
    : _document(document)
{
}

PMReference *ZTHostChanges::referenceNamed(const QString &name)
{
    return name.isEmpty() ? nullptr : PMReference::referenceByName(name);
}

PMReference *ZTHostChanges::chainEnd(PMReference *ref)
{
    // A synonym chain is short; the bound guards against a loop in the table.
    for (int step = 0; ref && ref->forward() && step < 16; ++step)
        ref = ref->forward();
    return ref;
}

bool ZTHostChanges::registerListener(const QString &function, const QStringList &properties)
{
    if (!ZTHostHandler::isScriptName(function))
        return false;
    for (const QString &name : properties) {
        PMReference *ref = referenceNamed(name);
        if (!ref)
            continue;
        // Listeners are filed under the reference's own property name, not the spelling the page
        // used, because notifyListeners looks them up by that name. Registering the same function
        // twice has no further effect.
        QStringList &listeners = _propsListeners[ref->propertyName()];
        if (!listeners.contains(function))
            listeners << function;
    }
    return true;
}

void ZTHostChanges::registerTracked(const QStringList &properties)
{
    for (const QString &name : properties) {
        // The end of the synonym chain is stored, since propertyChanged compares chain ends. A
        // change made through any synonym is then recognised.
        if (PMReference *ref = chainEnd(referenceNamed(name)))
            _bulkProps.insert(ref);
    }
    // Tracking starts even when the list is empty or none of its names is known, so a page can
    // follow objects without following properties.
    _tracking = true;
}

QStringList ZTHostChanges::setTrackedTypes(const QStringList &types)
{
    QStringList unsupported;
    for (const QString &type : types) {
        if (!ZTHostObjects::trackableTypes().contains(type)) {
            unsupported << type;
            if (_log)
                _log->error(QStringLiteral("UNSUPPORTED OBJECT TYPE %1").arg(type));
        }
    }
    // New types start with empty object lists, as the old entries were chosen by the old types.
    // Property changes already recorded stay and can still be fetched.
    _bulkObjectTypes = types;
    _added.clear();
    _changed.clear();
    _deleted.clear();
    return unsupported;
}

bool ZTHostChanges::typeTracked(const QString &type) const
{
    // Types never set and an empty list of types both mean that nothing is tracked.
    return !type.isEmpty() && _bulkObjectTypes && _bulkObjectTypes->contains(type);
}

// Finds the object under which the page should hear of a change to this node. Without a document
// or a node the result is empty, and its empty type then fails typeTracked.
ZTHostChanges::Tracked ZTHostChanges::trackedFor(KPNode *node, PMReference *ref) const
{
    if (!_document || !node)
        return {};
    QString oid;
    if ((ref && ref->isDocument()) || node->isDocument()) {
        oid = KPDocumentNode::mainDocumentId;
    } else {
        // A part that keeps an object property for its parent is reported as the parent. Without a
        // reference, as for attach and detach, a node other than the document is looked up by its
        // own id.
        KPNode *parent = node->parentNode();
        if (ref && ref->location() == PMLocationObject && parent
            && parent->nodeForProperty(ref) == node)
            oid = parent->uniqueId();
        else
            oid = node->uniqueId();
    }
    KPNode *object = _document->nodeForId(oid);
    const ZTHostObjects::Typed typed = ZTHostObjects::typeOf(object);
    return { typed.oid, typed.type, object };
}

void ZTHostChanges::appendOnce(EntryList &list, KPNode *node)
{
    const QString key = node->uniqueId();
    if (list.keys.contains(key))
        return;
    const ZTHostObjects::Typed typed = ZTHostObjects::typeOf(node);
    list.entries.append({ node, key, typed.oid, typed.type });
    list.keys.insert(key);
    // This may empty the very list just appended to, so callers must not count on the entry still
    // being there.
    checkCap();
}

void ZTHostChanges::removeFrom(EntryList &list, KPNode *node)
{
    const QString key = node->uniqueId();
    // The key set is asked first, so the list is searched only if the node is really in it.
    if (list.keys.remove(key))
        list.entries.removeIf([&key](const Entry &entry) { return entry.key == key; });
}

void ZTHostChanges::recordChangedObject(KPNode *node)
{
    if (!_tracking || !_bulkObjectTypes)
        return;
    const Tracked tracked = trackedFor(node, nullptr);
    if (tracked.object && typeTracked(tracked.type))
        appendOnce(_changed, tracked.object);
}

void ZTHostChanges::recordProperty(PMReference *ref, KPNode *node, const QString &group)
{
    recordChangedObject(node);
    // The owner is looked up again, this time with the reference: the object that holds the
    // property may differ from the one just put into the changed list.
    const Tracked tracked = trackedFor(node, ref);
    if (!typeTracked(tracked.type))
        return;
    if (!_bulkChanges.contains(tracked.oid))
        _bulkChangeOrder << tracked.oid;
    QList<PMReference *> &recorded = _bulkChanges[tracked.oid];
    auto add = [&recorded](PMReference *name) {
        // Each synonym along the forward chain is recorded too, so the page finds the value under
        // whichever name it uses.
        for (int step = 0; name && step < 16; ++step, name = name->forward()) {
            if (!recorded.contains(name))
                recorded << name;
        }
    };
    // A value of one object (kept in its own storage, or in a style part's
    // group named by its id) is reported under its own name; a style value
    // under the name of the level default it changes.
    QString prefix;
    // For a property p on a node, group "Level2" gives "default.#2.p", any other named style group
    // gives "default.p", and an empty group or one starting with "{" leaves "p". Without a node
    // the default prefix is used whatever the group.
    if (!(node && (group.isEmpty() || group.startsWith(QLatin1Char('{'))))) {
        prefix = QStringLiteral("default.");
        if (group.startsWith(QLatin1String("Level")))
            prefix += QLatin1Char('#') + group.mid(5) + QLatin1Char('.');
    }
    auto named = [&prefix](PMReference *r) {
        return prefix.isEmpty() ? r : PMReference::reference(prefix + r->propertyName());
    };
    add(named(ref));
    // Values that depend on this one are recorded with it, under the same prefix.
    for (PMReference *dependency : ref->dependencies())
        add(named(dependency));
    // This has to stay last: it may clear _bulkChanges, and recorded refers to a list inside it.
    checkCap();
}

void ZTHostChanges::propertyChanged(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    if (!ref || !property)
        return;
    const bool undoState = ref->propertyName() == undoStateName;
    PMReference *tracked = chainEnd(ref);
    if (_tracking && !undoState && _bulkProps.contains(tracked))
        recordProperty(tracked, node, property->group());
    // A text colour set on a style or the document colours every branch.
    if (ref->propertyName() == textColorName && !(node && node->isBranch()) && _tracking
        && _document) {
        // From here on the colour counts as tracked even if the page never named it, so a later
        // change on a single branch is recorded as well.
        _bulkProps.insert(tracked);
        for (KPBranchNode *branch : _document->allBranches())
            recordProperty(tracked, branch, property->group());
    }
    // Listeners are called whether or not tracking is on, and with the original reference, not the
    // end of its chain.
    notifyListeners(ref, node, property);
}

void ZTHostChanges::notifyListeners(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    // The undo state has its own callback and never reaches the registered listeners.
    if (ref->propertyName() == undoStateName) {
        if (_saveState)
            _saveState();
        return;
    }
    // The loop below runs over a copy, so a page function may register further listeners while it
    // is being called.
    const QStringList listeners = _propsListeners.value(ref->propertyName());
    if (listeners.isEmpty() || !_call)
        return;
    QVariant value = property->jsonValue();
    // A property without a value is passed as an explicit null, which keeps the argument count at
    // three.
    if (!value.isValid())
        value = QVariant::fromValue(nullptr);
    // Pages know objects by the ids they are given: a topic's title part
    // speaks for the topic.
    QString oid;
    if (node) {
        const ZTHostObjects::Typed typed = ZTHostObjects::typeOf(node);
        oid = typed.isValid() ? typed.oid : node->uniqueId();
    }
    const QVariantList args { ref->propertyName(), oid, value };
    for (const QString &listener : listeners)
        _call(listener, args);
}

void ZTHostChanges::nodeAttached(KPNode *node)
{
    if (!_tracking || !node)
        return;
    const Tracked tracked = trackedFor(node, nullptr);
    KPNode *object = tracked.object;
    if (!object && tracked.oid == node->uniqueId())
        object = node;
    if (object && _bulkObjectTypes) {
        // A node detached and attached again between two fetches is reported as added only, not as
        // deleted too.
        removeFrom(_deleted, object);
        appendOnce(_added, object);
    }
    // The page's resource columns and lists are built once: a new resource
    // needs a fresh start.
    if (qobject_cast<KPTaskResourceNode *>(node) && _reload)
        _reload();
}

void ZTHostChanges::nodeDetached(KPNode *node)
{
    if (!_tracking || !node || !_bulkObjectTypes)
        return;
    const Tracked tracked = trackedFor(node, nullptr);
    if (!tracked.object || !typeTracked(tracked.type))
        return;
    // The deleted list replaces the other two for this object: one added, changed and then removed
    // before a fetch is reported once, as deleted.
    removeFrom(_added, tracked.object);
    removeFrom(_changed, tracked.object);
    appendOnce(_deleted, tracked.object);
}

void ZTHostChanges::checkCap()
{
    // The sum counts an object twice if it is listed as changed and also has recorded properties.
    // With the default cap, 4000 changed objects and 6000 property sets still fit; one more of
    // either empties everything.
    if (_added.size() + _changed.size() + _deleted.size() + _bulkChanges.size() <= _trackingCap)
        return;
    _added.clear();
    _changed.clear();
    _deleted.clear();
    _bulkChanges.clear();
    _bulkChangeOrder.clear();
    // The mark stays until takeChangedObjects reports it. Fetching properties neither shows nor
    // clears it, and collecting goes on meanwhile.
    _overflowed = true;
}

QVariantList ZTHostChanges::entries(const EntryList &list)
{
    QVariantList result;
    for (const Entry &entry : list.entries) {
        QString oid = entry.oid;
        QString type = entry.type;
        QVariant owner = QVariant::fromValue(nullptr);
        // A node that still exists is described as it is now. For one that is gone, the id and
        // type saved on recording are used, and the owner stays null.
        if (entry.node) {
            const ZTHostObjects::Typed typed = ZTHostObjects::typeOf(entry.node);
            oid = typed.oid;
            type = typed.type;
            const QString parentId = entry.node->parentNodeId();
            if (!parentId.isEmpty())
                owner = parentId;
        }
        if (type.isEmpty())
            continue;
        result << QVariantMap { { QStringLiteral("oid"), oid }, { QStringLiteral("t"), type },
            { QStringLiteral("owneroid"), owner } };
    }
    return result;
}

QVariantMap ZTHostChanges::takeChangedObjects()
{
    // Returning here leaves the lists and the overflow mark untouched.
    if (!_bulkObjectTypes || _bulkObjectTypes->isEmpty())
        return {};
    QVariantMap answer { { QStringLiteral("changed"), entries(std::exchange(_changed, {})) },
        { QStringLiteral("deleted"), entries(std::exchange(_deleted, {})) },
        { QStringLiteral("added"), entries(std::exchange(_added, {})) } };
    if (std::exchange(_overflowed, false))
        answer.insert(QStringLiteral("reset"), true);
    return answer;
}

QVariantList ZTHostChanges::takeObjectProperties(PMContext *context)
{
    QVariantList result;
    // Both collections are taken before any lookup, so a change recorded while values are being
    // read waits for the next fetch.
    const QStringList order = std::exchange(_bulkChangeOrder, {});
    const auto changes = std::exchange(_bulkChanges, {});
    for (const QString &oid : order) {
        // Objects that have left the document since the change are skipped; their removal is the
        // deleted list's concern.
        KPNode *object = _document ? _document->nodeForId(oid) : nullptr;
        if (!object)
            continue;
        QVariantList properties;
        for (PMReference *ref : changes.value(oid)) {
            // Values are read now, not when the change was noted. Three changes to one property
            // give one entry with the latest value. Without a context the names are still listed,
            // with empty values.
            std::shared_ptr<PMProperty> property
                = context ? context->lookupProperty(ref, object) : nullptr;
            const QString value = property ? property->jsonValueAsString() : QString();
            properties << QVariantMap { { QStringLiteral("n"), ref->propertyName() },
                { QStringLiteral("v"), value.isNull() ? QString(QLatin1String("")) : value } };
        }
        result << QVariantMap { { QStringLiteral("o"), object->uniqueId() },
            { QStringLiteral("p"), properties } };
    }
    return result;
}

void ZTHostChanges::clear()
{
    _propsListeners.clear();
    _bulkProps.clear();
    _tracking = false;
    _bulkChanges.clear();
    _bulkChangeOrder.clear();
    // The types go back to unset, not to an empty list. The document, the callbacks, the log and
    // the cap are kept, so the page can register again straight away.
    _bulkObjectTypes.reset();
    _added.clear();
    _changed.clear();
    _deleted.clear();
    _overflowed = false;
}
