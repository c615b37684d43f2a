/*
 * Resolves the value of a property key for a node, and creates, clears, saves and restores such
 * values across the node's own storage and the document's style parts. A read follows the key's
 * forward chain to a final key and node, then tries stored values, level defaults and a getter,
 * and last follows values that name another key or hold an expression. A write picks one storage
 * and group for the key and hands back a property to set. Reads inside a RememberingDefaults scope
 * share remembered parts and defaults, so the writing methods forget these before they change
 * anything. Nested reads share a stack of keys being resolved, which stops cycles.
 */
#include "properties/PMContext.h"

#include "foundation/QNLogger.h"
#include "platform/Assertion.h"
#include "properties/PMContextEval.h"
#include "properties/PMContextNode.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMPropertyEx.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"

#include <QMetaObject>
#include <QObject>
#include <array>

namespace {
namespace contextdetail {

    const QString &documentGroup()
    {
        return PMContext::documentGroup();
    }

    // Lookups nest through lookup values, computed values and class getters;
    // a chain this long is a crafted or broken document, not a style.
    constexpr qsizetype maxResolvingDepth = 100;

    // Decides through lookupSharedStyles whether the shared style part takes part in default
    // lookups. A tag in neither this list nor the web list, such as 3, reads no shared defaults
    // but still has levels.
    bool isMapLayout(qint32 tag)
    {
        return tag == 0 || tag == 1 || tag == 2 || tag == 5 || tag == 6;
    }

    // For these layouts _levelForNode gives branches no level, so their defaults come from a
    // part's main set alone.
    bool isWebLayout(qint32 tag)
    {
        switch (tag) {
        case 300:
        case 400:
        case 401:
        case 402:
        case 500:
        case 501:
        case 600:
            return true;
        default:
            return false;
        }
    }

    QString describe(PMContextNode *node)
    {
        if (!node)
            return QStringLiteral("(null)");
        QObject *object = node->contextObject();
        const QString kind = object ? QString::fromLatin1(object->metaObject()->className())
                                    : QStringLiteral("node");
        return QStringLiteral("%1 %2").arg(kind, node->uniqueId());
    }

    // The node that holds the key's values for this node (a branch's title
    // node, the document for document keys), or the node itself.
    PMContextNode *holderOf(PMContextNode *node, PMReference *ref)
    {
        if (!node)
            return nullptr;
        // A hook answer that is not a PMContextNode makes the cast give null, and the node then
        // keeps the key itself.
        if (PMPropertyEx *hooks = PMPropertyEx::of(node->contextObject())) {
            if (PMContextNode *holder = PMContextNode::of(hooks->nodeForProperty(ref)))
                return holder;
        }
        return node;
    }

    // The group of a style part that holds the node's own values of the key,
    // the holder being where the node keeps the key.
    QString groupForHolder(PMContextNode *node, PMContextNode *holder, PMReference *ref)
    {
        // Keys starting with "document." go to the document group whatever node is asked, even a
        // null one. Otherwise a null holder gives a null string, which makeIn and clearIn read as
        // the main set.
        if (ref->propertyName().startsWith(QLatin1String("document."))
            || (node && node->isDocument()))
            return documentGroup();
        return holder ? holder->uniqueId() : QString();
    }

    // Expects a node that is not null. Null is the answer both at the top of a tree and below a
    // parent that is not a branch, which is what ends the climbing loops in lookupPropertyNow.
    PMContextNode *parentBranchOf(PMContextNode *node)
    {
        PMContextNode *parent = node->contextParentNode();
        return parent && parent->isBranch() ? parent : nullptr;
    }

    std::shared_ptr<PMProperty> makeIn(PMStorage &storage, PMReference *ref, const QString &group)
    {
        // The test is isNull, not isEmpty: a null group means the storage's main set, while an
        // empty but non-null name would be passed on as a group.
        return group.isNull() ? storage.makeProperty(ref) : storage.makeProperty(ref, group);
    }

    void clearIn(PMStorage &storage, PMReference *ref, const QString &group)
    {
        if (group.isNull())
            storage.clearProperty(ref);
        else
            storage.clearProperty(ref, group);
    }

    // A property object without a value counts as missing, so a search moves on to the next place
    // instead of stopping at an empty entry.
    bool hasValue(const std::shared_ptr<PMProperty> &property)
    {
        return property && property->hasValue();
    }

    PMReference *branchTitleRef()
    {
        return PMReference::referenceByName(QStringLiteral("branchTitle"));
    }

    // Saved styles never carry a branch's place in the map.
    bool isPositionKey(const QString &name)
    {
        static const QStringList keys { QStringLiteral("branch.layout.type"),
            QStringLiteral("branch.x"), QStringLiteral("branch.y"),
            QStringLiteral("branch.parentoffsetx"), QStringLiteral("branch.parentoffsety") };
        return keys.contains(name);
    }

} // namespace contextdetail
} // namespace

// Casts across from QObject to the node interface, giving null for a null object and for objects
// that are not nodes.
PMContextNode *PMContextNode::of(QObject *object)
{
    return dynamic_cast<PMContextNode *>(object);
}

// Marks a key as being resolved for a node while it is.
class PMContext::ResolvingScope
{
public:
    // Entry is refused when the same node and key are already on the stack or when the stack holds
    // 100 entries, so a 101st nested lookup is cut. Each refusal is logged and counted in
    // _cutLookups. The caller must check entered() and give up when it is false.
    ResolvingScope(PMContext &context, PMContextNode *node, PMReference *ref)
        : _context(context)
    {
        for (const Resolving &entry : std::as_const(context._resolving)) {
            if (entry.node == node && entry.ref == ref) {
                PMDefinition::logger().warning(
                    QStringLiteral("LOOKUP CYCLE %1 FOR NODE %2")
                        .arg(ref->propertyName(), contextdetail::describe(node)));
                ++context._cutLookups;
                return;
            }
        }
        if (context._resolving.size() >= contextdetail::maxResolvingDepth) {
            PMDefinition::logger().warning(
                QStringLiteral("LOOKUP TOO DEEP %1 FOR NODE %2")
                    .arg(ref->propertyName(), contextdetail::describe(node)));
            ++context._cutLookups;
            return;
        }
        context._resolving.append({ node, ref });
        _entered = true;
    }
    ~ResolvingScope()
    {
        // Only a scope that pushed an entry may pop one. Removing the last entry is right because
        // scopes are locals of nested calls and end in reverse order.
        if (_entered)
            _context._resolving.removeLast();
    }
    Q_DISABLE_COPY_MOVE(ResolvingScope)

    bool entered() const { return _entered; }

private:
    PMContext &_context;
    bool _entered = false;
};

PMContext::PMContext(PMContextNode *documentNode)
    : _documentNode(documentNode)
{
}

// The node is a plain pointer that the context does not own, so it is dropped here and not
// deleted.
PMContext::~PMContext()
{
    _documentNode = nullptr;
}

std::unique_ptr<PMContext> PMContext::contextWithDocumentNode(PMContextNode *documentNode)
{
    return std::make_unique<PMContext>(documentNode);
}

const QString &PMContext::documentGroup()
{
    static const QString group = QStringLiteral("{4FAFB474-61F0-487D-A405-C1724D30EF24}");
    return group;
}

QString PMContext::layoutName() const
{
    const QString name = _documentNode ? _documentNode->documentLayoutName(_layoutTag) : QString();
    // Only a null name becomes "-"; an empty name that is not null is returned as it is.
    return name.isNull() ? QStringLiteral("-") : name;
}

bool PMContext::lookupSharedStyles() const
{
    return contextdetail::isMapLayout(_layoutTag);
}

QString PMContext::Level(qint64 level)
{
    // Default lookups walk these groups for every key read, so the usual
    // names are made once.
    static const std::array<QString, LevelSubSubSubBranch + 1> names = [] {
        std::array<QString, LevelSubSubSubBranch + 1> made;
        for (qsizetype i = 0; i < qsizetype(made.size()); ++i)
            made[i] = QStringLiteral("Level%1").arg(i);
        return made;
    }();
    // Levels outside the prepared range still get a name, built on the spot, so this check also
    // guards the array index. A negative level is no group name: callers turn it into a null group
    // before they get here.
    if (level >= LevelCanvas && level <= LevelSubSubSubBranch)
        return names[level];
    return QStringLiteral("Level%1").arg(level);
}

QString PMContext::LevelForNode(PMContextNode *node)
{
    return Level(_classLevelForNode(node));
}

// Branch levels are shifted by one to leave room for the canvas: branch level 0 asks for 1 and
// branch level 1 for 2, before clamping. Branches deeper than the last level share that level.
qint32 PMContext::_classLevelForNode(PMContextNode *node)
{
    if (!node || node->isDocument() || node->isConnection())
        return LevelCanvas;
    return qint32(
        qBound<qint64>(LevelCanvas, qint64(node->branchLevel()) + 1, LevelSubSubSubBranch));
}

// A result of -1 means no level group at all, only the main set. LevelForNode does not go through
// here and so names a level even for web layouts.
qint32 PMContext::_levelForNode(PMContextNode *node) const
{
    // Without a node only the main sets apply.
    if (!node)
        return -1;
    if (contextdetail::isWebLayout(_layoutTag))
        return node->isDocument() ? LevelCanvas : -1;
    return _classLevelForNode(node);
}

QString PMContext::groupForNode(PMContextNode *node, PMReference *ref)
{
    return contextdetail::groupForHolder(node, contextdetail::holderOf(node, ref), ref);
}

std::shared_ptr<PMStorage> PMContext::ownStorage(PMContextNode *node) const
{
    return node ? node->propertyStorage() : nullptr;
}

// Only PMLocationObject depends on the node passed in; the other locations answer from the
// document node. partForLocation relies on this when it keeps one part per location. The result is
// null for an unknown location or a missing node.
std::shared_ptr<PMStorage> PMContext::_storageForLocation(
    qint32 location, PMContextNode *node, qint32 layoutTag) const
{
    switch (location) {
    case PMLocationObject:
        return ownStorage(node);
    case PMLocationDocument:
        return ownStorage(_documentNode);
    case PMLocationCommonStyle:
    case PMLocationLayoutStyle:
    case PMLocationUserStyle:
    case PMLocationSharedStyle:
        return _documentNode ? _documentNode->documentStylePart(location, layoutTag) : nullptr;
    default:
        return nullptr;
    }
}

PMContext::RememberingDefaults::RememberingDefaults(PMContext &context)
    : _context(context)
{
    ++_context._rememberingDefaults;
}

PMContext::RememberingDefaults::~RememberingDefaults()
{
    // The outermost scope must forget before the count drops, because forgetRememberedDefaults
    // does nothing once the count is 0. Inner scopes leave the remembered values to the outer one.
    if (_context._rememberingDefaults == 1)
        _context.forgetRememberedDefaults();
    --_context._rememberingDefaults;
}

void PMContext::forgetRememberedDefaults()
{
    // Nothing is remembered outside a remembering scope.
    if (_rememberingDefaults == 0)
        return;
    _rememberedDefaults.clear();
    _rememberedDocumentValues.clear();
    _rememberedParts.fill(std::nullopt);
}

std::shared_ptr<PMStorage> PMContext::partForLocation(qint32 location, PMContextNode *node) const
{
    // A node's own storage differs for every node; the parts are the document's.
    if (_rememberingDefaults == 0 || location == PMLocationObject || location < 0
        || location >= rememberedLocations)
        return _storageForLocation(location, node, _layoutTag);
    // The optional tells a location not asked yet from one known to have no part, so a null part
    // is remembered too and not asked for again.
    auto &remembered = _rememberedParts[size_t(location)];
    if (!remembered)
        remembered = _storageForLocation(location, node, _layoutTag);
    return *remembered;
}

// The key leaves out the node, since the default search reads no node's own storage: nodes with
// the same key and level share one answer. Two topics at level 2 thus cost one search.
std::shared_ptr<PMProperty> PMContext::defaultPropertyRemembered(
    PMReference *ref, PMContextNode *node, qint64 level, bool allLevels)
{
    if (_rememberingDefaults == 0)
        return _lookupDefaultProperty(ref, node, level, allLevels);
    const DefaultKey key { ref, level, allLevels };
    // A remembered miss (null) is a valid answer and saves the whole search. A remembered property
    // that has lost its value since is looked up again.
    if (const auto known = _rememberedDefaults.constFind(key);
        known != _rememberedDefaults.cend() && (!*known || (*known)->hasValue()))
        return *known;
    auto found = _lookupDefaultProperty(ref, node, level, allLevels);
    _rememberedDefaults.insert(key, found);
    return found;
}

// Lookups -------------------------------------------------------------------------

std::shared_ptr<PMProperty> PMContext::propertyByName(const QString &name, PMContextNode *node)
{
    return lookupProperty(PMReference::referenceByName(name), node);
}

QVariant PMContext::propertyValueByName(const QString &name, PMContextNode *node)
{
    const auto property = propertyByName(name, node);
    return property ? property->value() : QVariant();
}

// Answers from the remembered document values when a remembering scope is open, the node is the
// document node and the key does not forward. Other lookups go straight to lookupPropertyNow.
std::shared_ptr<PMProperty> PMContext::lookupProperty(PMReference *ref, PMContextNode *node)
{
    ZT_ASSERT_PARAM(ref);
    // Every topic reads the document's settings (word wrap, minimum length,
    // numbering...) on each pass.
    const bool remember
        = _rememberingDefaults > 0 && node && node == _documentNode && !ref->forward();
    if (!remember)
        return lookupPropertyNow(ref, node);
    // The write count is shared by all properties, so one write anywhere drops all the remembered
    // document values. This catches values set through a property handed out earlier, which bypass
    // this context.
    if (_rememberedValueWrites != PMProperty::valueWrites()) {
        _rememberedDocumentValues.clear();
        _rememberedValueWrites = PMProperty::valueWrites();
    }
    if (const auto known = _rememberedDocumentValues.constFind(ref);
        known != _rememberedDocumentValues.cend() && (*known)->hasValue())
        return *known;
    auto found = lookupPropertyNow(ref, node);
    // Only values held by a storage stay what they are until a write;
    // computed ones may read sizes the pass is still measuring.
    if (found && found->storage() && found->type() != PMValueTypeEval
        && found->type() != PMValueTypeLookup && PMProperty::valueWrites() == _rememberedValueWrites)
        _rememberedDocumentValues.insert(ref, found);
    return found;
}

// Walks the forward chain first, then tries four sources in order: the holder's own storage, the
// style parts under the node's group, the defaults by level, and the key's getter. The first one
// with a value wins and goes through followUp. Null means nothing was found or the lookup was cut.
std::shared_ptr<PMProperty> PMContext::lookupPropertyNow(PMReference *ref, PMContextNode *node)
{
    bool ownValues = true;
    // Taken from the key the caller passed, before the chain is walked, so a chain that starts at
    // an object key stays without defaults even when its last key has another location.
    bool defaults = ref->location() != PMLocationObject;
    qint64 explicitLevel = -1;

    // Steps act in order on the node and the flags, so a parent step before a main step starts the
    // climb one node higher. Only the last key of the chain is looked up; the ones before it just
    // steer.
    for (PMReference *step = ref;; step = step->forward()) {
        if (!step->isSynonym()) {
            if (step->isDocument()) {
                node = _documentNode;
            } else if (step->isParent()) {
                node = node ? node->contextParentNode() : nullptr;
            } else if (step->isMain()) {
                // Climbs until the next parent branch has level 0 and stops below it. From a
                // branch at level 3 the node moves to level 2, then level 1, and stays there. A
                // branch without a parent branch stays where it is.
                if (node && node->isBranch()) {
                    for (PMContextNode *up = contextdetail::parentBranchOf(node);
                         up && up->branchLevel() != 0; up = contextdetail::parentBranchOf(node))
                        node = up;
                }
            } else if (step->isRoot()) {
                // Unlike the main step this goes all the way up, to the branch that has no parent
                // branch.
                if (node && node->isBranch()) {
                    while (PMContextNode *up = contextdetail::parentBranchOf(node))
                        node = up;
                }
            } else if (step->isDefault()) {
                ownValues = false;
            } else if (step->isThis()) {
                defaults = false;
            } else if (step->isLeveled()) {
                explicitLevel = step->nLevel();
            } else if (step->forward()) {
                PMDefinition::logger().error(
                    QStringLiteral("unhandled dependency for %1 -> %2")
                        .arg(step->description(), step->forward()->description()));
            }
        }
        if (!step->forward()) {
            ref = step;
            break;
        }
    }

    // Checked after the chain is walked, with the final node and key, so two different keys that
    // forward to the same place count as one cycle. The scope stays open through followUp, where
    // the nested lookups happen.
    ResolvingScope scope(*this, node, ref);
    if (!scope.entered())
        return nullptr;

    const qint32 location = ref->location();
    std::shared_ptr<PMProperty> found;

    // Where the node keeps the key: asked once, for its storage and its group.
    PMContextNode *holder = ownValues ? contextdetail::holderOf(node, ref) : nullptr;
    if (ownValues && node) {
        if (const auto storage = ownStorage(holder)) {
            auto own = storage->property(ref);
            if (contextdetail::hasValue(own)) {
                // A value in the node's own storage under a key that belongs elsewhere is logged
                // but still used, ahead of the style parts.
                if (location != PMLocationNone && location != PMLocationObject
                    && location != PMLocationVirtual)
                    PMDefinition::logger().error(
                        QStringLiteral("WRONG PROPERTY LOCATION %1").arg(own->description()));
                found = std::move(own);
            }
        }
    }

    if (!found && ownValues && node && location != PMLocationObject) {
        const QString group = contextdetail::groupForHolder(node, holder, ref);
        // The key's present location is tried before its old one, so values still stored at the
        // old location are found, and a newer value hides them.
        for (const qint32 where : { location, ref->location_old() }) {
            if (where == PMLocationNone)
                continue;
            if (const auto part = partForLocation(where, node)) {
                if (auto styled = part->property(ref, group); contextdetail::hasValue(styled)) {
                    found = std::move(styled);
                    break;
                }
            }
        }
    }

    if (!found && defaults && location != PMLocationObject) {
        const bool allLevels = explicitLevel < 0;
        // An explicit level is searched alone, without falling to lower levels. With a default
        // step and no explicit level the search uses -1, the main set only, so the node's own
        // level plays no part.
        const qint64 level = !allLevels ? explicitLevel : (ownValues ? _levelForNode(node) : -1);
        found = defaultPropertyRemembered(ref, node, level, allLevels);
    }

    // The getter is the last resort. The object from contextObjectForNode is used only if it
    // inherits the key's target class; otherwise the node's own object is read.
    if (!found && ownValues && !ref->getter().isEmpty()) {
        auto computed = PMProperty::propertyWithRef(ref);
        QObject *object = contextObjectForNode(node, ref);
        if (object && ref->targetClass() && object->metaObject()->inherits(ref->targetClass()))
            computed->getValueFromObject(object);
        else if (node)
            computed->getValueFromObject(node->contextObject());
        if (computed->hasValue())
            found = std::move(computed);
    }

    return followUp(std::move(found), ref, node);
}

std::shared_ptr<PMProperty> PMContext::followUp(
    std::shared_ptr<PMProperty> found, PMReference *ref, PMContextNode *node)
{
    // A lookup value holds the name of another key, which is resolved for the same node. An empty
    // name ends the search with null. The result can itself be an expression, so the check below
    // runs on it too.
    if (contextdetail::hasValue(found) && found->type() == PMValueTypeLookup) {
        const QString name = PMProperty::valueDescription(found->value());
        if (name.isEmpty())
            return nullptr;
        found = lookupProperty(PMDefinition::shared().reference(name), node);
    }
    if (!found || found->type() != PMValueTypeEval)
        return found;
    const QString text = PMProperty::valueDescription(found->value());
    // The text is first tried as a key name and only then evaluated as an expression, so a text
    // that matches a known key is a plain redirect.
    if (PMReference *named = PMDefinition::shared().anyReference(text))
        return lookupProperty(named, node);
    // No result at all leaves the raw expression property as the answer. Otherwise the value goes
    // into a fresh property, so the stored expression is not overwritten by its result.
    const std::optional<QVariant> value = evaluateProperty(*found, node);
    if (!value)
        return found;
    auto computed = PMProperty::propertyWithRef(ref);
    computed->setValue(*value);
    return computed;
}

std::shared_ptr<PMProperty> PMContext::_lookupDocument(bool ownValues, PMReference *ref,
    qint32 location, PMContextNode *node, qint64 level, bool allLevels) const
{
    if (level > LevelSubSubSubBranch)
        return nullptr;
    const auto storage = partForLocation(location, node);
    if (!storage)
        return nullptr;
    // Goes from the level down to the main set. With level 2 and all levels allowed it reads
    // Level2, Level1, Level0 and then the main set at -1; without allLevels it stops after Level2.
    for (qint64 current = level;; --current) {
        const QString group = current < 0 ? QString() : Level(current);
        auto found
            = ownValues ? storage->property(ref, group) : storage->defaultProperty(ref, group);
        if (contextdetail::hasValue(found))
            return found;
        if (current < 0 || !allLevels)
            return nullptr;
    }
}

std::shared_ptr<PMProperty> PMContext::_lookupDefaultProperty(
    PMReference *ref, PMContextNode *node, qint64 level, bool allLevels) const
{
    struct Search
    {
        bool ownValues;
        qint32 location;
    };
    const bool shared = lookupSharedStyles();
    QVarLengthArray<Search, 6> searches;
    switch (ref->location()) {
    case PMLocationCommonStyle:
    case PMLocationLayoutStyle:
        // Set values of all the parts come before any part's default values, and within each round
        // the layout part leads, then shared, then common. Each search runs through all its levels
        // before the next begins, so a value in the layout part's main set beats a shared value at
        // the node's exact level.
        for (const bool ownValues : { true, false }) {
            searches.append({ ownValues, PMLocationLayoutStyle });
            if (shared)
                searches.append({ ownValues, PMLocationSharedStyle });
            searches.append({ ownValues, PMLocationCommonStyle });
        }
        break;
    case PMLocationUserStyle:
        // User style and document keys have no level groups, so the level is dropped and only the
        // main set is read.
        level = -1;
        searches.append({ false, PMLocationUserStyle });
        searches.append({ false, PMLocationCommonStyle });
        break;
    case PMLocationDocument:
        level = -1;
        searches.append({ true, PMLocationDocument });
        break;
    case PMLocationSharedStyle:
        searches.append({ true, PMLocationSharedStyle });
        searches.append({ false, PMLocationSharedStyle });
        break;
    default:
        return nullptr;
    }
    for (const Search &search : std::as_const(searches)) {
        if (auto found
            = _lookupDocument(search.ownValues, ref, search.location, node, level, allLevels))
            return found;
    }
    return nullptr;
}

// Writing -------------------------------------------------------------------------

std::shared_ptr<PMProperty> PMContext::makePropertyWithName(
    const QString &name, PMContextNode *node)
{
    return makeProperty(PMReference::referenceByName(name), node);
}

// Returns a property for the caller to set, or null for a read-only key or when no storage can
// take it. Remembered defaults are forgotten at once, because the caller may write through the
// result at any time.
std::shared_ptr<PMProperty> PMContext::makeProperty(PMReference *ref, PMContextNode *node)
{
    ZT_ASSERT_PARAM(ref);
    forgetRememberedDefaults();
    if (ref->f_readonly()) {
        PMDefinition::logger().error(QStringLiteral("MAKE READONLY PROPERTY %1 FOR NODE %2")
                                         .arg(ref->description(), contextdetail::describe(node)));
        return nullptr;
    }
    // A forwarding key describes a route that only lookups walk, so writers must pass the last key
    // of the chain.
    if (ref->forward())
        platform::failedParameterAssertion("ref.forward == nil", __FILE__, __LINE__);

    if (PMContextNode *holder = contextdetail::holderOf(node, ref)) {
        QObject *object = holder->contextObject();
        // A key with a setter that fits the holder's object gets a property tied to that object,
        // and the choice of style part and group below is skipped.
        if (object && !ref->setter().isEmpty() && ref->targetClass()
            && object->metaObject()->inherits(ref->targetClass())) {
            auto direct = PMProperty::propertyWithRef(ref, object);
            direct->setStorage(holder->propertyStorage().get());
            return direct;
        }
    }
    if (ref->location() == PMLocationObject && node)
        return node->propertyStorage()->makeProperty(ref);

    QString group;
    bool grouped = false;
    // A style being designed keeps its values per level, but where a topic
    // of its sample map lies is that topic's own: the layout's stored sides
    // would otherwise put every main topic on one side, in the designer and
    // in every map the saved style is applied to.
    if (!ref->f_runtime() && _documentNode && _documentNode->documentIsStyleTemplate()
        && !contextdetail::isPositionKey(ref->propertyName())) {
        // A null answer is not a failure: the call may have set the group and cleared the node,
        // which steers the rest of this method to the level group instead of the topic's own.
        if (auto templated = makeStyleTemplateProperty(ref, node, group))
            return templated;
        grouped = true;
    }
    if (!grouped)
        group = groupForNode(node, ref);

    qint32 location = ref->location();
    // Without a node, common style keys of map layouts go to the shared part, which default
    // lookups read before the common part.
    if (!node && location == PMLocationCommonStyle)
        location = lookupSharedStyles() ? PMLocationSharedStyle : PMLocationCommonStyle;
    if (node && location == PMLocationNone)
        location = PMLocationObject;

    const auto storage = _storageForLocation(location, node, _layoutTag);
    if (!storage) {
        PMDefinition::logger().error(
            QStringLiteral("MAKE OBJECT PROPERTY %1 FOR NODE %2 LOCATION %3")
                .arg(ref->description(), contextdetail::describe(node), PMLocationName(location)));
        // When the wanted part does not exist, the value is kept in the node's own storage, or the
        // document's when there is no node, so it is not lost.
        if (const auto fallback = ownStorage(node ? node : _documentNode))
            return fallback->makeProperty(ref);
        PMDefinition::logger().error(QStringLiteral("CANNOT CREATE PROPERTY %1 FOR NODE %2")
                                         .arg(ref->description(), contextdetail::describe(node)));
        return nullptr;
    }
    const auto own = ownStorage(node);
    // A node's own storage holds its values in the main set, so the group is left out here. This
    // happens, for example, when a document key is made for the document node.
    if (storage == own)
        return own->makeProperty(ref);
    auto placed = contextdetail::makeIn(*storage, ref, group);
    if (own) {
        // A value the node held itself moves to where the key belongs.
        if (const auto held = own->property(ref); contextdetail::hasValue(held)) {
            placed->setValue(*held);
            own->clearProperty(ref);
        }
    }
    return placed;
}

// Node and group are in-out parameters. For a topic at branch level 1 in a map layout the group
// becomes Level2 and the node null, so makeProperty puts a common style key into the shared part's
// Level2 group and leaves the topic's own storage alone.
std::shared_ptr<PMProperty> PMContext::makeStyleTemplateProperty(
    PMReference *ref, PMContextNode *&node, QString &group)
{
    const auto shared = _documentNode->documentStylePart(PMLocationSharedStyle, _layoutTag);
    if (!shared)
        return nullptr;
    const qint32 level = _levelForNode(node);
    const QString levelGroup = level < 0 ? QString() : Level(level);
    if (auto existing = shared->property(ref, levelGroup))
        return existing;
    // The document and nodes without a level write to the shared part's main set, which is the
    // last stop of every level's walk and so applies to all levels.
    if (level < 0 || (node && node->isDocument()))
        return shared->makeProperty(ref);
    group = levelGroup;
    node = nullptr;
    return nullptr;
}

void PMContext::clearPropertyWithName(const QString &name, PMContextNode *node)
{
    clearProperty(PMReference::referenceByName(name), node);
}

void PMContext::clearProperty(PMReference *ref, PMContextNode *node)
{
    ZT_ASSERT_PARAM(ref);
    forgetRememberedDefaults();
    const QString group = groupForNode(node, ref);
    qint32 location = ref->location();
    if (!node && location == PMLocationCommonStyle)
        location = PMLocationSharedStyle;
    const auto storage = _storageForLocation(location, node, _layoutTag);
    const auto own = ownStorage(node);
    // A node's own storage keeps its values in its main set, not under its id.
    if (storage)
        contextdetail::clearIn(*storage, ref, storage == own ? QString() : group);
    // Lookups read the node's own storage before the style parts, so a value left there would
    // still show after the clear.
    if (own && storage != own)
        own->clearProperty(ref);
}

void PMContext::notifyPropertyChange(
    PMReference *ref, PMContextNode *node, const QVariant &oldValue)
{
    ZT_ASSERT_PARAM(ref);
    if (ref->propertyName().startsWith(QLatin1String("document.")))
        node = _documentNode;
    if (!ref->f_undodisabled() && ref->location() != PMLocationVirtual)
        PMDefinition::logger().error(
            QStringLiteral("FORCED VIRTUAL PROPERTY %1").arg(ref->description()));
    if (!node)
        platform::failedParameterAssertion("node != nil", __FILE__, __LINE__);
    // A temporary property starts out with the old value and is then filled from the object, so
    // reading the present value acts as the change from old to new.
    auto property = PMProperty::propertyWithRef(ref);
    property->_apply(oldValue);
    property->setStorage(node->propertyStorage().get());
    // Setting the value read back reports the change, with the old value, when there is one.
    property->getValueFromObject(node->contextObject());
}

// Node styles ---------------------------------------------------------------------

QList<std::pair<QString, std::shared_ptr<PMStorage>>> PMContext::styleStoragesOfNodes()
{
    QList<std::pair<QString, std::shared_ptr<PMStorage>>> parts;
    if (!_documentNode)
        return parts;
    auto add = [&parts](const QString &name, const std::shared_ptr<PMStorage> &part) {
        if (!part)
            return;
        // Several layout tags may share one storage. It is listed once, under the first name
        // found, so that saving, restoring and clearing do not handle it twice.
        for (const auto &known : std::as_const(parts)) {
            if (known.second == part)
                return;
        }
        parts.append({ name, part });
    };
    for (const qint32 tag : _documentNode->documentLayoutTags())
        add(QStringLiteral("style:%1").arg(_documentNode->documentLayoutName(tag)),
            _documentNode->documentStylePart(PMLocationLayoutStyle, tag));
    add(QStringLiteral("shared"),
        _documentNode->documentStylePart(PMLocationSharedStyle, _layoutTag));
    add(QStringLiteral("common"),
        _documentNode->documentStylePart(PMLocationCommonStyle, _layoutTag));
    return parts;
}

// Copies the values kept under the node's id in the style parts into a new storage, one group per
// part name: a value from the shared part lands in the group "shared". Values in the node's own
// storage are not copied. Restoring matches the same part names again.
std::shared_ptr<PMStorage> PMContext::saveStyleForNode(PMContextNode *node)
{
    if (!node)
        platform::failedParameterAssertion("node != nil", __FILE__, __LINE__);
    auto saved = PMStorage::storage();
    saved->setInfo(QStringLiteral("savedStyle: %1").arg(contextdetail::describe(node)));
    const QString id = node->uniqueId();
    for (const auto &[name, part] : styleStoragesOfNodes()) {
        if (!part->hasGroup(id))
            continue;
        for (const auto &property : part->propertiesInGroup(id))
            saved->makeProperty(property->ref(), name)->setValue(*property);
    }
    // The title node keeps its values under its own id, so its style is saved by a nested call and
    // stored as a single value in the main set.
    if (node->isBranch()) {
        if (PMContextNode *title = node->contextTitleNode())
            saved->makeProperty(contextdetail::branchTitleRef())
                ->setValue(QVariant::fromValue(saveStyleForNode(title)));
    }
    return saved;
}

// Adds the saved values under the target node's id. Values it already has for other keys stay, so
// a caller wanting an exact copy must clear the style first. Groups whose part this document does
// not have are passed over.
void PMContext::restoreStyle(const std::shared_ptr<PMStorage> &saved, PMContextNode *node)
{
    if (!saved)
        platform::failedParameterAssertion("style != nil", __FILE__, __LINE__);
    if (!node)
        platform::failedParameterAssertion("node != nil", __FILE__, __LINE__);
    forgetRememberedDefaults();
    const QString id = node->uniqueId();
    for (const auto &[name, part] : styleStoragesOfNodes()) {
        if (!saved->hasGroup(name))
            continue;
        for (const auto &property : saved->propertiesInGroup(name)) {
            // Position keys are held back here, so the target stays at its place in its own map
            // even when the saved set holds them.
            if (!contextdetail::isPositionKey(property->propertyName()))
                part->makeProperty(property->ref(), id)->setValue(*property);
        }
    }
    if (!node->isBranch())
        return;
    PMContextNode *title = node->contextTitleNode();
    const auto titleStyle = saved->property(contextdetail::branchTitleRef());
    // The title style is applied only when the target has a title node and the saved value really
    // holds a storage; a value of another type converts to a null pointer and is ignored.
    if (title && contextdetail::hasValue(titleStyle)) {
        if (auto storage = titleStyle->value().value<std::shared_ptr<PMStorage>>())
            restoreStyle(storage, title);
    }
}

void PMContext::clearStyleForNode(PMContextNode *node)
{
    if (!node)
        platform::failedParameterAssertion("node != nil", __FILE__, __LINE__);
    forgetRememberedDefaults();
    node->propertyStorage()->clearAllPropertiesUsingResetStyle(true);
    // A node may have values under several ids, so each of them is cleared in each part, not just
    // uniqueId().
    const QStringList ids = node->storageOids();
    for (const auto &entry : styleStoragesOfNodes()) {
        for (const QString &id : ids) {
            if (entry.second->hasGroup(id))
                entry.second->clearPropertiesInGroup(id, true);
        }
    }
}

void PMContext::clearStyleForAllNodes()
{
    forgetRememberedDefaults();
    PMReference *fontColor = PMReference::referenceByName(QStringLiteral("branchtext.font.color"));
    for (const auto &entry : styleStoragesOfNodes()) {
        PMStorage &part = *entry.second;
        for (const QString &group : part.groups()) {
            // Only groups named in braces are cleared, which includes documentGroup(). Level
            // groups such as Level2 have no braces, so the style's own defaults survive.
            if (group.startsWith(QLatin1Char('{')) && group.endsWith(QLatin1Char('}')))
                part.clearPropertiesInGroup(group, true);
        }
        part.clearProperty(fontColor);
    }
}

// Computed values -----------------------------------------------------------------

std::optional<QVariant> PMContext::evaluateProperty(const PMProperty &property, PMContextNode *node)
{
    const QVariant value = property.value();
    // A value that is no string gives an invalid QVariant inside a filled optional. followUp takes
    // that as a result and does not return the raw property, as it would for an empty optional.
    if (value.typeId() != QMetaType::QString)
        return QVariant();
    return evaluateExpression(value.toString(), node);
}

std::optional<QVariant> PMContext::evaluateExpression(
    const QString &text, PMContextNode *node, platform::Error *)
{
    // The node's id is part of the key because the same text can give different results for
    // different nodes. Without a node the key begins with "(null)".
    const QString key
        = QStringLiteral("%1:%2").arg(node ? node->uniqueId() : QStringLiteral("(null)"), text);
    // Nothing here checks whether values the expression read have changed since, so a result is
    // reused until clearEvaluationsCache runs.
    if (const auto cached = _evalCache.constFind(key); cached != _evalCache.cend())
        return (*cached)->result();
    auto eval = PMContextEval::evalContext(this);
    eval->evaluate(text, node);
    _evalCache.insert(key, eval);
    return eval->result();
}

void PMContext::clearEvaluationsCache()
{
    _evalCache.clear();
}

// Names no object for any node or key, which makes the getter step of lookupPropertyNow read from
// the node's contextObject().
QObject *PMContext::contextObjectForNode(PMContextNode *, PMReference *)
{
    return nullptr;
}

void PMContext::beforeSavingStorage(PMStorage &)
{
}
