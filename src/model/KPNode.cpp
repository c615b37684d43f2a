/*
 * Gives a node its identity, its property storage, its place in the tree and its membership of a
 * document. The storage is given once, by a constructor or by one of the initWith methods, and
 * reports changes back to the node, which turns them into undo steps and messages. Resolver,
 * observers and undo are all reached through the document, so a detached node has none of them.
 * setParentNode drives the rest: it decides whether a move means leaving one document and joining
 * another, and attach and detach do the registering.
 */
#include "model/KPNode.h"

#include "foundation/QNLogger.h"
#include "dates/QNDateTime.h"
#include "dates/QNGeologicalDateTime.h"
#include "dates/QNTimeSpanTask.h"
#include "foundation/text/UniqueIds.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPWarning.h"
#include "platform/Assertion.h"
#include "platform/XMLElement.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "styles/PMStyle.h"

namespace {
namespace nodedetail {

    // Set while the document's resolver looks a value up: a property read made
    // meanwhile, on any node, sees only that node's own storage, so a class
    // getter can read its own key without starting the lookup again.
    bool lookupInProgress = false;

    class LookupScope
    {
    public:
        LookupScope()
            : _previous(lookupInProgress)
        {
            lookupInProgress = true;
        }
        // Puts back the earlier value instead of false, so an inner scope that ends does not lift
        // the flag while an outer one is still running.
        ~LookupScope() { lookupInProgress = _previous; }
        Q_DISABLE_COPY_MOVE(LookupScope)

    private:
        bool _previous;
    };

    void require(bool condition, const char *text, int line)
    {
        if (!condition)
            platform::failedParameterAssertion(text, __FILE__, line);
    }

    // Where a node taken out of its parent keeps that parent's id; parentNodeId falls back on it.
    const QString &parentNodeOidKey()
    {
        static const QString key = QStringLiteral("_parentNodeOid");
        return key;
    }

    QString describe(const KPNode *node, const QString &uid)
    {
        return QStringLiteral("%1 %2").arg(
            QString::fromLatin1(node->metaObject()->className()), uid);
    }

} // namespace nodedetail
} // namespace

// The name is resolved to its reference here, so a Key that is kept and reused pays for that only
// once.
KPNode::Key::Key(const QString &name)
    : _ref(PMReference::referenceByName(name))
{
}

KPNode::KPNode()
{
    initProperties();
}

KPNode::KPNode(const QString &uniqueId)
{
    initProperties();
    _uid = uniqueId;
}

// Leaves the storage unset on purpose. One of the initWith methods must follow, and each of them
// fails its assertion if a storage is already there.
KPNode::KPNode(Uninitialised)
{
}

KPNode::~KPNode()
{
    // Let go while attached, the node leaves its document as detaching would,
    // so neither the document nor its observers keep a pointer to it.
    if (_documentNode && _documentNode != this)
        KPNode::detachFromDocumentNode();
    // The storage is shared and can outlive the node, for instance through a property held by an
    // undo step, so it must not keep pointing at its former owner and observer.
    if (_storage) {
        _storage->removeObserver(this);
        _storage->clearOwner();
    }
}

void KPNode::initWithNode(const KPNode &node)
{
    // The source must be of this object's class or derived from it. A KPLegendNode can be copied
    // into a plain KPNode, but a plain KPNode cannot be copied into a KPLegendNode.
    nodedetail::require(
        node.metaObject()->inherits(metaObject()), "[node isKindOfClass:self.class]", __LINE__);
    // The id is not copied. The new node has none until uniqueId is asked or a subclass sets it,
    // so it does not equal its source.
    _nodeName = node._nodeName;
    initPropertiesFromNode(node);
}

std::shared_ptr<KPNode> KPNode::copy() const
{
    // Makes a plain KPNode; a subclass has to override this to keep its own class.
    auto node = std::make_shared<KPNode>(Uninitialised {});
    node->initWithNode(*this);
    return node;
}

bool KPNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *)
{
    initPropertiesFromXMLElement(element);
    // The storage read every attribute already: the id shares its text.
    _uid = _storage->attributes().value(QStringLiteral("OId"));
    // The id is in place before this call, because setting the parent can attach the node and hand
    // it to the document.
    setParentNode(parent);
    loadAllProperties();
    // Reading has no failure of its own at this level; the result is there for overrides that can
    // fail.
    return true;
}

// The id is made on first request, so merely asking gives the node one, and from then on
// XMLElement writes it.
QString KPNode::uniqueId()
{
    if (_uid.isEmpty())
        _uid = UniqueIds::bracketedUUID();
    return _uid;
}

// Only clears the id; the next call of uniqueId makes the new one. The document is given the old
// id, since by then the node no longer knows it.
void KPNode::resetUniqueId()
{
    const QString old = _uid;
    _uid.clear();
    KPDocumentNode *document = documentNode();
    if (document && document != this)
        document->nodeIdDidChange(this, old);
}

// Compares ids without making any. Two nodes that have none are equal only if they are the same
// object.
bool KPNode::isEqual(const KPNode *other) const
{
    if (other == this)
        return true;
    return other && !_uid.isEmpty() && _uid == other->_uid;
}

bool KPNode::isEqual(const QString &uniqueId) const
{
    return !_uid.isEmpty() && _uid == uniqueId;
}

// Nodes without an id all hash to 0, which agrees with isEqual. The hash changes once an id is
// made, so a node should have its id before it goes into a hashed container.
size_t KPNode::hash() const
{
    return _uid.isEmpty() ? 0 : qHash(_uid);
}

// Ties a storage to this node for good: the node becomes its owner and its observer, which is how
// changes reach notifiedOfStorageChangePropertyOldValue. The destructor undoes both.
void KPNode::giveStorage(const std::shared_ptr<PMStorage> &storage, const QString &info)
{
    nodedetail::require(_storage == nullptr, "_storage == nil", __LINE__);
    _storage = storage;
    _storage->setInfo(info);
    _storage->assignOwner(this);
    _storage->addObserver(this);
}

void KPNode::initProperties()
{
    giveStorage(PMStorage::storage(), nodedetail::describe(this, _uid));
}

void KPNode::initPropertiesFromXMLElement(const platform::XMLElement &element)
{
    nodedetail::require(_storage == nullptr, "_storage == nil", __LINE__);
    // Made for every node read, so without a formatting pass.
    giveStorage(std::make_shared<PMStorage>(element),
        QLatin1String(metaObject()->className()) + QLatin1String(":0x")
            + QString::number(quintptr(this), 16));
}

void KPNode::initPropertiesFromNode(const KPNode &node)
{
    nodedetail::require(_storage == nullptr, "_storage == nil", __LINE__);
    // A source that never got a storage gives the new node a fresh one.
    giveStorage(node._storage ? PMStorage::initWithStorage(*node._storage) : PMStorage::storage(),
        nodedetail::describe(this, _uid));
}

// Makes the storage late for a node that was left uninitialised. An initWith method called after
// that fails its assertion, so initialise first.
const std::shared_ptr<PMStorage> &KPNode::propertyStorage()
{
    if (!_storage)
        initProperties();
    return _storage;
}

QStringList KPNode::storageOids()
{
    return { uniqueId() };
}

PMContext *KPNode::context() const
{
    KPDocumentNode *document = documentNode();
    return document ? document->defaultContext() : nullptr;
}

// Object properties come straight from the node's own storage. The others are worked out by the
// document's resolver, so on a detached node they read as missing and the typed getters give their
// fallback, even if the storage holds the key.
std::shared_ptr<PMProperty> KPNode::property(PMReference *ref)
{
    ZT_ASSERT_PARAM(ref);
    if (ref->isObjectProperty() || nodedetail::lookupInProgress)
        return _storage ? _storage->property(ref) : nullptr;
    PMContext *resolver = context();
    if (!resolver)
        return nullptr;
    // Must stay in scope until the lookup returns; it makes property reads during the lookup take
    // the direct path above.
    nodedetail::LookupScope scope;
    return resolver->lookupProperty(ref, this);
}

std::shared_ptr<PMProperty> KPNode::propertyByName(const Key &key)
{
    return property(key.ref());
}

QObject *KPNode::nodeForProperty(PMReference *ref) const
{
    // The document node keeps its own keys in its own storage.
    KPDocumentNode *document = documentNode();
    // Names the document as the holder of keys placed there; null means that no other node is
    // named. Without the last test the document would redirect to itself.
    if (ref && ref->location() == PMLocationDocument && document && document != this)
        return document;
    return nullptr;
}

// Tries three places in order: the redirection, then the document's resolver for non-object
// properties of an attached node, and at last the node's own storage.
std::shared_ptr<PMProperty> KPNode::makeProperty(PMReference *ref)
{
    ZT_ASSERT_PARAM(ref);
    if (auto redirected = PMPropertyEx::makeProperty(ref))
        return redirected;
    if (!ref->isObjectProperty() && documentNode()) {
        if (PMContext *resolver = context()) {
            if (auto placed = resolver->makeProperty(ref, this))
                return placed;
        }
    }
    nodedetail::require(_storage != nullptr, "_storage != nil", __LINE__);
    auto property = _storage->makeProperty(ref);
    // A non-object property without a value that ends up in the node's own storage is logged as an
    // error, but it is still returned for use.
    if (!property->hasValue() && !ref->isObjectProperty())
        PMDefinition::logger().error(
            QStringLiteral("MAKE NON-OBJECT PROPERTY %1 IN %2")
                .arg(ref->description(), nodedetail::describe(this, _uid)));
    return property;
}

std::shared_ptr<PMProperty> KPNode::makePropertyWithName(const QString &name)
{
    return makeProperty(PMReference::referenceByName(name));
}

void KPNode::setValueForProperty(const QVariant &value, PMReference *ref)
{
    makeProperty(ref)->setValue(value);
}

void KPNode::setValueForPropertyName(const QVariant &value, const QString &name)
{
    makePropertyWithName(name)->setValue(value);
}

namespace {
namespace nodedetail {

    template <class T, class Read>
    T typedOr(KPNode &node, const KPNode::Key &key, const T &fallback, Read read)
    {
        auto property = node.propertyByName(key);
        // The fallback is for a property that is absent or has no value. What the conversion then
        // yields is returned as it is, so a result of 0 or an empty optional does not bring the
        // fallback back.
        if (!property || !property->hasValue())
            return fallback;
        return read(*property);
    }

} // namespace nodedetail
} // namespace

QColor KPNode::colorPropertyOr(const Key &key, const QColor &fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.colorValue(); });
}

QString KPNode::stringPropertyOr(const Key &key, const QString &fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.stringValue(); });
}

bool KPNode::boolPropertyOr(const Key &key, bool fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.boolValue(); });
}

qint32 KPNode::intPropertyOr(const Key &key, qint32 fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.intValue(); });
}

qint64 KPNode::integerPropertyOr(const Key &key, qint64 fallback)
{
    return nodedetail::typedOr(
        *this, key, fallback, [](PMProperty &p) { return p.integerValue(); });
}

float KPNode::floatPropertyOr(const Key &key, float fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.floatValue(); });
}

double KPNode::doublePropertyOr(const Key &key, double fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.doubleValue(); });
}

QVariant KPNode::numberPropertyOr(const Key &key, const QVariant &fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.numberValue(); });
}

std::optional<QNDateTime> KPNode::datePropertyOr(
    const Key &key, const std::optional<QNDateTime> &fallback)
{
    return nodedetail::typedOr(*this, key, fallback, [](PMProperty &p) { return p.dateValue(); });
}

std::optional<QNTimeSpanTask> KPNode::durationPropertyOr(
    const Key &key, const std::optional<QNTimeSpanTask> &fallback)
{
    return nodedetail::typedOr(
        *this, key, fallback, [](PMProperty &p) { return p.durationValue(); });
}

std::shared_ptr<QNDateTime> KPNode::dateTimePropertyOr(
    const Key &key, const std::shared_ptr<QNDateTime> &fallback)
{
    KPDocumentNode *document = documentNode();
    // The document's time scale decides how the stored date is read; a detached node uses the
    // standard scale.
    const qint32 scale = document ? document->timeScaleType() : KPDocumentTimeScaleStandard;
    return nodedetail::typedOr(
        *this, key, fallback, [scale](PMProperty &p) -> std::shared_ptr<QNDateTime> {
            std::optional<QNDateTime> date;
            switch (scale) {
            case KPDocumentTimeScaleDaily:
                date = p.dailyDateValue();
                break;
            case KPDocumentTimeScaleWeekly:
                date = p.weeklyDateValue();
                break;
            case KPDocumentTimeScaleGeological:
                // Returned from here because a geological date is a derived class: passing it
                // through the optional above would cut it down to a plain QNDateTime.
                if (auto geological = p.geologicalDateValue())
                    return std::make_shared<QNGeologicalDateTime>(*geological);
                return nullptr;
            default:
                date = p.dateTimeValue();
                break;
            }
            // A stored value that gives no date on this scale yields null and not the fallback,
            // which covers only a missing value.
            return date ? std::make_shared<QNDateTime>(*date) : nullptr;
        });
}

KPNode *KPNode::parentNode() const
{
    return _parentNode.data();
}

KPDocumentNode *KPNode::documentNode() const
{
    return static_cast<KPDocumentNode *>(_documentNode.data());
}

// Moves the node between parents and, if need be, between documents. Within one document it stays
// attached: going from parent A to B, both in the same document, swaps the observing parent and
// sends no attach or detach message.
void KPNode::setParentNode(KPNode *parent)
{
    KPNode *old = parentNode();
    if (parent == old)
        return;
    KPDocumentNode *document = documentNode();
    if (old) {
        // Keeps the old parent's id when the node is left without a parent. Done before anything
        // is detached, while the change can still go through the document, and skipped while the
        // document is being torn down.
        if (!parent && !(document && document->destroying()))
            setValueForPropertyName(old->uniqueId(), nodedetail::parentNodeOidKey());
        old->detachChildNode(this);
        // Needs the broadcaster of the old document, so it comes before the detach below.
        if (document)
            removeObserver(old);
    }
    KPDocumentNode *newDocument = parent ? parent->documentNode() : nullptr;
    if (document && newDocument != document)
        detachFromDocumentNode();
    // Set before attaching, because attachToDocumentNode looks up the parent to make it an
    // observer.
    _parentNode = parent;
    // The parent is added as an observer once: by the attach when the node joins a document,
    // otherwise directly in the other branch.
    if (newDocument && newDocument != documentNode())
        attachToDocumentNode(newDocument);
    else if (parent)
        addObserver(parent);
}

QString KPNode::parentNodeId()
{
    if (KPNode *parent = parentNode())
        return parent->uniqueId();
    return stringPropertyOr(nodedetail::parentNodeOidKey(), QString());
}

void KPNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
    // A node belongs to one document at a time. The call is virtual, so a subclass can save its
    // look and release what it owns before the switch.
    if (documentNode())
        detachFromDocumentNode();
    _documentNode = document;
    if (!document)
        return;
    // Registered before the message, so observers find the node in the document when they hear of
    // it.
    document->addNode(this);
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::NodeAttach::notifiedOfNodeAttach, this);
    // Repeated here because addObserver does nothing outside a document, so a parent set earlier
    // was not recorded.
    if (KPNode *parent = parentNode())
        addObserver(parent);
}

void KPNode::detachFromDocumentNode()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    if (QNBroadcaster *broadcaster = observers()) {
        // Announced first, while the node still has its document and its observers. Then the node
        // is removed both as an observer and as a target, so the broadcaster keeps no pointer to
        // it.
        broadcaster->send(&KPNodeObserving::NodeDetach::notifiedOfNodeDetach, this);
        broadcaster->removeObserver(this);
        broadcaster->removeAnyObserversWithTarget(this);
    }
    document->removeNode(this);
    // Cleared last: documentNode, and with it observers and context, work up to this point,
    // including for observers of the message above.
    _documentNode = nullptr;
}

QNBroadcaster *KPNode::observers() const
{
    KPDocumentNode *document = documentNode();
    return document ? document->observers() : nullptr;
}

void KPNode::addObserver(QNBroadcastObserver *observer)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->addObserver(observer, this);
}

void KPNode::removeObserver(QNBroadcastObserver *observer)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->removeObserver(observer, this);
}

// Outside a document the proxy is empty and tests false, so callers check it before registering a
// step.
KPUndoProxy KPNode::undoAction(const QString &actionName)
{
    KPDocumentNode *document = documentNode();
    return document ? document->undoActionWithTarget(actionName, this) : KPUndoProxy();
}

QString KPNode::undoActionForProperty(const std::shared_ptr<PMProperty> &, const QVariant &)
{
    return QStringLiteral("_object");
}

// Goes through the ordinary setter, so the storage reports this change too, and that report is
// what registers the step in the other direction.
void KPNode::revertValueForProperty(
    const QVariant &value, const std::shared_ptr<PMProperty> &property)
{
    property->setValue(value);
}

// Handles a change after the storage has made it: first the undo step with the old value, then the
// messages. The references' flags can switch off either part separately.
void KPNode::notifiedOfStorageChangePropertyOldValue(
    PMStorage *, const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
{
    // Kept alive while its messages go out: an observer may let the document
    // and with it this node go. The undo closure keeps it (and so the
    // property's storage) alive likewise.
    const std::shared_ptr<KPNode> keep = weak_from_this().lock();
    PMReference *ref = property->ref();
    if (!ref->f_undodisabled()) {
        if (KPUndoProxy undo = undoAction(undoActionForProperty(property, oldValue))) {
            // keep is null when no shared pointer owns the node, and then only the guard tells
            // whether it still exists when the step runs.
            const QPointer<KPNode> guard(this);
            undo.registerUndo([keep, guard, oldValue, property] {
                if (guard)
                    guard->revertValueForProperty(oldValue, property);
            });
        }
    }
    KPDocumentNode *document = documentNode();
    KPNode *subject = nullptr;
    // A property's group can hold the id of another node. The change is then announced as that
    // node's; if the document does not know the id, it counts as this node's own.
    if (document && !property->group().isEmpty())
        subject = document->nodeForId(property->group());
    if (!document || !ref->f_notifychange())
        return;
    if (!subject)
        subject = this;
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::NodeDidChangeProperty::notifiedOfNodeDidChangeProperty,
            subject, property);
    // Asked again: an observer of the first message may have torn the document down.
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::PropertyNodeDidChange::notifiedOfPropertyNodeDidChangeOldValue, ref,
            subject, property, oldValue);
}

void KPNode::addWarning(const std::shared_ptr<KPWarning> &warning)
{
    // Duplicates are found by pointer, so two warnings with the same text but made separately are
    // both kept.
    if (!warning || _warnings.contains(warning))
        return;
    _warnings.append(warning);
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::NodeWarning::notifiedOfNodeWarning, this, warning);
}

void KPNode::removeWarning(const std::shared_ptr<KPWarning> &warning)
{
    _warnings.removeOne(warning);
    // A null warning in the message means that something was removed, so observers must look at
    // the list again. It is sent even if the warning was not in the list.
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::NodeWarning::notifiedOfNodeWarning, this,
            std::shared_ptr<KPWarning>());
}

void KPNode::removeAllWarnings()
{
    _warnings.clear();
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::NodeWarning::notifiedOfNodeWarning, this,
            std::shared_ptr<KPWarning>());
}

void KPNode::warning(const QString &message, const QVariantMap &info)
{
    auto made = KPWarning::warningWithMessage(message, this, info);
    // An attached node hands the warning to its document; a detached one keeps it in its own list.
    KPDocumentNode *document = documentNode();
    if (document)
        document->addWarning(made);
    else
        addWarning(made);
}

// The id is written only if the node already has one, so writing does not by itself hand out ids.
std::shared_ptr<platform::XMLElement> KPNode::XMLElement()
{
    const QString name
        = _storage && !_storage->name().isEmpty() ? _storage->name() : QStringLiteral("node");
    auto element = platform::XMLElement::create(name);
    if (!_uid.isEmpty())
        element->setAttribute(QStringLiteral("OId"), _uid);
    return element;
}

const std::shared_ptr<platform::XMLElement> &KPNode::addPropertyListToXMLElement(
    const std::shared_ptr<platform::XMLElement> &element)
{
    // Saved first, so the storage holds the current values when it writes itself into the element.
    saveAllProperties();
    if (_storage)
        _storage->addXMLElementTo(*element);
    // This is the caller's own argument handed back by reference. One who passes a temporary must
    // copy the result in the same expression, as KPLegendNode does by returning it by value.
    return element;
}

// The result may be a different object from the one passed in, so callers must go on with the
// returned element.
std::shared_ptr<platform::XMLElement> KPNode::elementRenamed(
    const std::shared_ptr<platform::XMLElement> &element, const QString &name)
{
    if (!element || element->name() == name)
        return element;
    if (element->renameInPlace(name))
        return element;
    // For an element that cannot be renamed in place: a new one takes over the attributes, each
    // with its namespace URI, and the children in their order.
    auto renamed = platform::XMLElement::create(name);
    for (const platform::XMLAttribute &attribute : element->attributes())
        renamed->setAttribute(attribute.name, attribute.value, attribute.URI);
    for (const auto &child : element->children())
        renamed->addChild(child);
    return renamed;
}

std::shared_ptr<PMStyle> KPNode::style()
{
    if (PMContext *resolver = context())
        return PMStyle::styleWithContext(resolver, this);
    return PMStyle::styleWithStorage(propertyStorage());
}

// Asks the resolver for the look only while attached; otherwise it returns what was saved before.
// A detaching node must therefore call this before it leaves its document.
std::shared_ptr<PMStorage> KPNode::saveStyle()
{
    if (PMContext *resolver = context())
        return resolver->saveStyleForNode(this);
    return _savedStyle;
}

void KPNode::restoreStyle()
{
    PMContext *resolver = context();
    if (!_savedStyle || !resolver)
        return;
    resolver->restoreStyle(_savedStyle, this);
    // Used once: if it were kept, joining a document again could put this old look over later
    // changes. Without a resolver the method returns earlier and the saved style waits.
    _savedStyle.reset();
}

void KPNode::applyStyle(const PMStyle &style)
{
    auto *styled = dynamic_cast<KPNode *>(style.node());
    // A style whose node carries a saved look, as a detached one does, gives those entries; the
    // style's own storage is used only when there are none.
    std::shared_ptr<PMStorage> entries = styled ? styled->savedStyle() : nullptr;
    if (!entries)
        entries = style.storage();
    // The style's own resolver comes first and this node's is the substitute. With neither,
    // nothing is applied.
    PMContext *resolver = style.context() ? style.context() : context();
    if (entries && resolver)
        resolver->restoreStyle(entries, this);
}

bool KPNode::isReadonly() const
{
    KPDocumentNode *document = documentNode();
    // A node outside a document counts as read-only.
    return document ? document->isReadonly() : true;
}

// Passes the question up the tree until an override answers. A plain node below one that reports 2
// also reports 2; with no override on the way up, the top gives -1.
qint32 KPNode::branchLevel() const
{
    KPNode *parent = parentNode();
    return parent ? parent->branchLevel() : -1;
}

PMContextNode *KPNode::contextDocumentNode() const
{
    return documentNode();
}

std::shared_ptr<PMStorage> KPNode::documentStylePart(qint32 location, qint32 layoutTag)
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return nullptr;
    switch (location) {
    case PMLocationCommonStyle:
        return document->commonStyle();
    case PMLocationLayoutStyle:
        // The tag matters only for layout styles and is checked before the document is asked; an
        // invalid one gives no storage.
        return KPDocumentLayoutTagValid(layoutTag) ? document->layoutStyleForTag(layoutTag)
                                                   : nullptr;
    case PMLocationUserStyle:
        return document->userStyle();
    case PMLocationSharedStyle:
        return document->sharedStyle();
    default:
        return nullptr;
    }
}

QList<qint32> KPNode::documentLayoutTags() const
{
    return AllDocumentLayoutTags();
}

QString KPNode::documentLayoutName(qint32 layoutTag) const
{
    return KPDocumentLayoutNameForTag(layoutTag);
}
