/*
 * Keeps the properties of one node or style part, some without a group and the others in named
 * groups, and moves them between memory and XML. Reading builds properties with their values and
 * files them directly, while later changes go through PMProperty::setValue(), which reports back
 * to notifyChangePropertyOldValue() for the log and the observers. Clearing a value leaves its
 * property in place, so pointers handed out stay usable, and the writers have to leave out
 * properties that hold nothing. A null group name stands for the ungrouped properties throughout.
 * Missing keys can be looked up along a chain of default storages.
 */
#include "properties/PMStorage.h"

#include "foundation/QNLogger.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "platform/Assertion.h"
#include "platform/XMLElement.h"

#include <QObject>
#include <QSet>
#include <algorithm>

namespace {
namespace pmstorage {

    const QString levelPrefix = QStringLiteral("Level");

    bool sameName(const QString &a, QLatin1String b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // The token a written "p" element carries for the property; empty for none.
    QString typeToken(const PMProperty &property)
    {
        // The type of the held value goes before the type of the key: an expression held by a
        // colour key is written as "e", not "c", so that reading it back knows it for an
        // expression.
        if (property.type() == PMValueTypeEval)
            return QStringLiteral("e");
        if (property.type() == PMValueTypeLookup)
            return QStringLiteral("l");
        switch (property.propertyType()) {
        case PMPropertyTypeColor:
            return QStringLiteral("c");
        case PMPropertyTypeEval:
            return QStringLiteral("e");
        // Both date-time types share one token, and PMPropertyTypeFromStringToken() reads it as
        // PMPropertyTypeDateTime.
        case PMPropertyTypeDateTime:
        case PMPropertyTypeDateTimeLocal:
            return QStringLiteral("dt");
        case PMPropertyTypeDate:
            return QStringLiteral("d");
        case PMPropertyTypeTimeSpan:
            return QStringLiteral("dn");
        case PMPropertyTypeLookup:
            return QStringLiteral("l");
        case PMPropertyTypeRefId:
            return QStringLiteral("ref");
        default:
            return {};
        }
    }

    enum class ListKind { Properties, LevelStyles };

    // The same list has two spellings: an element named "properties.list", or a "PSElist" whose
    // type attribute is "Properties". _loadXMLElement() accepts both.
    std::shared_ptr<platform::XMLElement> listElement(ListKind kind, bool PSE)
    {
        const bool properties = kind == ListKind::Properties;
        if (!PSE) {
            return platform::XMLElement::create(properties ? QStringLiteral("properties.list")
                                                           : QStringLiteral("LevelStyles.list"));
        }
        auto list = platform::XMLElement::create(QStringLiteral("PSElist"));
        list->setAttribute(QStringLiteral("type"),
            properties ? QStringLiteral("Properties") : QStringLiteral("LevelStyles"));
        return list;
    }

    std::shared_ptr<platform::XMLElement> propertyGroupElement(const QString &name)
    {
        auto element = platform::XMLElement::create(QStringLiteral("propertygroup"));
        element->setAttribute(QStringLiteral("n"), name);
        return element;
    }

    QString standardDescription(const PMStorage *storage)
    {
        return QStringLiteral("<PMStorage: 0x%1>").arg(quintptr(storage), 0, 16);
    }

} // namespace pmstorage
} // namespace

// PropertySet -------------------------------------------------------------------

std::shared_ptr<PMProperty> PMStorage::PropertySet::find(const PMReference *ref) const
{
    // An empty index means the set is still small, so the references are scanned. _refs and _items
    // run in parallel: the position found in one is the position in the other.
    if (!_index.isEmpty())
        return _index.value(ref);
    const auto found = std::find(_refs.cbegin(), _refs.cend(), ref);
    return found == _refs.cend() ? nullptr : _items[size_t(found - _refs.cbegin())];
}

bool PMStorage::PropertySet::add(const std::shared_ptr<PMProperty> &property)
{
    // One property per key: the first one added stays, and the caller learns from false that its
    // own was not taken.
    if (find(property->ref()))
        return false;
    _items.push_back(property);
    _refs.push_back(property->ref());
    // Most nodes hold a handful of values, which a scan finds faster than a
    // hash and without its memory; style parts hold many.
    if (!_index.isEmpty()) {
        // Once the index exists, find() looks nowhere else, so every later property has to be
        // entered here too or it would never be found.
        _index.insert(property->ref(), property);
    } else if (_items.size() > smallSetSize) {
        // Crossing the limit enters all items at once, including the one just pushed.
        for (const auto &item : _items)
            _index.insert(item->ref(), item);
    }
    return true;
}

// Making ------------------------------------------------------------------------

PMStorage::PMStorage() = default;

PMStorage::PMStorage(const platform::XMLElement &element)
    : _name(element.name())
{
    for (const auto &[name, value] : element.attributeNamesAndValues())
        _attrs.insert(name, value);
    // The values go into the ungrouped set unless a "propertygroup" element names a group on the
    // way down.
    _loadXMLElement(element, {}, false);
}

// Each property points back at its storage with a plain pointer, which has to be cleared in the
// ungrouped set and in every group before the storage goes.
PMStorage::~PMStorage()
{
    // Properties handed out may outlive their storage.
    for (const auto &property : _props.items())
        property->setStorage(nullptr);
    for (const auto &[name, set] : _groups) {
        for (const auto &property : set.items())
            property->setStorage(nullptr);
    }
}

std::shared_ptr<PMStorage> PMStorage::storage()
{
    return std::make_shared<PMStorage>();
}

std::shared_ptr<PMStorage> PMStorage::initWithStorage(const PMStorage &storage)
{
    auto copy = std::make_shared<PMStorage>();
    copy->_name = storage._name;
    // Each value goes into a new property owned by the copy, so later changes on one side do not
    // reach the other. There is nothing to clear in a new storage, hence false.
    copy->updateAllPropertiesFromStorage(storage, false, {});
    return copy;
}

void PMStorage::assignOwner(QObject *owner)
{
    // The owner can be given only once; a second call fails the assertion even with the same
    // object.
    if (_owner)
        platform::failedParameterAssertion("_owner == nil", __FILE__, __LINE__);
    _owner = owner;
}

// Values ------------------------------------------------------------------------

PMStorage::PropertySet *PMStorage::setForGroup(const QString &group)
{
    // Null and empty differ here: a null name gives the ungrouped set, an empty one is looked up
    // like any other group name. An unknown group gives null and is not created.
    if (group.isNull())
        return &_props;
    const auto it = _groups.find(group);
    return it == _groups.end() ? nullptr : &it->second;
}

const PMStorage::PropertySet *PMStorage::setForGroup(const QString &group) const
{
    // The cast is harmless because the other overload only looks up; callers get the set back as
    // const.
    return const_cast<PMStorage *>(this)->setForGroup(group);
}

std::shared_ptr<PMProperty> PMStorage::property(const PMReference *ref) const
{
    return ref ? _props.find(ref) : nullptr;
}

std::shared_ptr<PMProperty> PMStorage::property(const QString &key) const
{
    return property(PMDefinition::shared().anyReference(key));
}

std::shared_ptr<PMProperty> PMStorage::propertyByName(const QString &name) const
{
    // Unlike a plain search, the table's reference() gives an unknown name a new dynamic
    // reference, so asking by name can add to the table.
    return property(PMDefinition::shared().reference(name));
}

std::shared_ptr<PMProperty> PMStorage::property(const PMReference *ref, const QString &group) const
{
    const PropertySet *set = setForGroup(group);
    return set && ref ? set->find(ref) : nullptr;
}

std::shared_ptr<PMProperty> PMStorage::defaultProperty(
    const PMReference *ref, const QString &group) const
{
    // The search begins at the defaults, not at this storage, and the nearest one wins. What
    // counts is that a property exists, so the result may hold no value. The chain has to end in a
    // storage without defaults, or the loop would not stop.
    for (const PMStorage *storage = _defaults.get(); storage; storage = storage->_defaults.get()) {
        if (auto found = storage->property(ref, group))
            return found;
    }
    return nullptr;
}

std::shared_ptr<PMProperty> PMStorage::makeProperty(
    PMReference *ref, PropertySet &set, const QString &group)
{
    if (!ref)
        platform::failedParameterAssertion("ref != nil && pset != nil", __FILE__, __LINE__);
    // Asking twice gives the same property, so callers can use this to fetch as well as to make.
    if (auto found = set.find(ref))
        return found;
    auto property = PMProperty::propertyWithRef(ref);
    // Storage and group are set before anybody else sees the property, so its first setValue()
    // already reports here and under the right group.
    property->setStorage(this);
    property->setGroup(group);
    set.add(property);
    return property;
}

std::shared_ptr<PMProperty> PMStorage::makeProperty(PMReference *ref)
{
    return makeProperty(ref, _props, {});
}

std::shared_ptr<PMProperty> PMStorage::makePropertyWithName(const QString &name)
{
    return makeProperty(PMDefinition::shared().reference(name));
}

std::shared_ptr<PMProperty> PMStorage::makeProperty(PMReference *ref, const QString &group)
{
    if (group.isNull())
        platform::failedParameterAssertion("group != nil", __FILE__, __LINE__);
    // The subscript creates the group when it is new, before any value is set. Groups without a
    // single value are therefore normal, and the writers allow for them.
    return makeProperty(ref, _groups[group], group);
}

std::shared_ptr<PMProperty> PMStorage::makePropertyWithName(
    const QString &name, const QString &group)
{
    return makeProperty(PMDefinition::shared().reference(name), group);
}

void PMStorage::clearProperty(const PMReference *ref)
{
    // Only an existing property is cleared; making one just to empty it would add a useless entry.
    if (auto found = property(ref))
        found->setValue(QVariant());
}

void PMStorage::clearProperty(const PMReference *ref, const QString &group)
{
    if (group.isNull())
        platform::failedParameterAssertion("group != nil", __FILE__, __LINE__);
    if (auto found = property(ref, group))
        found->setValue(QVariant());
}

void PMStorage::updateProperty(const PMProperty &property)
{
    // The value is copied into this storage's own property; the one passed in keeps its storage
    // and group.
    makeProperty(property.ref())->setValue(property);
}

void PMStorage::updateProperty(const PMProperty &property, const QString &group)
{
    makeProperty(property.ref(), group)->setValue(property);
}

PMStorage::PropertyList PMStorage::listOf(const PropertySet &set)
{
    // A list of its own, which stays valid while the set grows.
    return PropertyList(set.items().cbegin(), set.items().cend());
}

PMStorage::PropertyList PMStorage::properties() const
{
    return listOf(_props);
}

QStringList PMStorage::groups() const
{
    QStringList names;
    for (const auto &entry : _groups)
        names.append(entry.first);
    return names;
}

PMStorage::PropertyList PMStorage::propertiesInGroup(const QString &name) const
{
    // A null name is stopped here because setForGroup() would answer it with the ungrouped set.
    const PropertySet *set = name.isNull() ? nullptr : setForGroup(name);
    return set ? listOf(*set) : PropertyList();
}

// The list has to be sorted by pointer, since the binary search compares addresses; one sorted by
// name, such as PMReference::dependencies() returns, would miss keys. Groups are not looked at,
// and a property whose value was cleared does not count.
bool PMStorage::holdsValueOfAny(const QList<PMReference *> &sortedReferences) const
{
    const auto &refs = _props.references();
    for (size_t i = 0; i < refs.size(); ++i) {
        if (std::binary_search(sortedReferences.cbegin(), sortedReferences.cend(), refs[i])
            && _props.items()[i]->hasValue())
            return true;
    }
    return false;
}

void PMStorage::appendReferencesWithValues(std::vector<const PMReference *> &out) const
{
    const auto &refs = _props.references();
    for (size_t i = 0; i < refs.size(); ++i) {
        if (_props.items()[i]->hasValue())
            out.push_back(refs[i]);
    }
}

bool PMStorage::hasGroup(const QString &name) const
{
    const PropertySet *set = name.isNull() ? nullptr : setForGroup(name);
    return set && !set->isEmpty();
}

// Clearing ----------------------------------------------------------------------

void PMStorage::clearSet(const PropertySet &set, bool usingResetStyle)
{
    // A report may make properties elsewhere; walk a snapshot.
    const auto items = set.items();
    for (const auto &property : items) {
        // With usingResetStyle only keys that allow a reset lose their value; without it all do.
        if (!usingResetStyle || property->ref()->f_allowreset())
            property->setValue(QVariant());
    }
}

void PMStorage::clearPropertiesInGroup(const QString &group, bool usingResetStyle)
{
    if (group.isNull())
        platform::failedParameterAssertion("group != nil", __FILE__, __LINE__);
    if (const PropertySet *set = setForGroup(group))
        clearSet(*set, usingResetStyle);
}

void PMStorage::clearPropertiesUsingResetStyle(bool usingResetStyle)
{
    clearSet(_props, usingResetStyle);
}

void PMStorage::clearAllPropertiesUsingResetStyle(bool usingResetStyle)
{
    clearSet(_props, usingResetStyle);
    // groups() returns a copy of the names, so a report that adds a group does not disturb the
    // loop.
    for (const QString &group : groups())
        clearPropertiesInGroup(group, usingResetStyle);
}

void PMStorage::clearAllStyleProperties()
{
    clearSet(_props, false);
    for (const QString &group : groups()) {
        // Groups whose name starts with "{" belong to nodes and keep their values; "Level0" and
        // the like are cleared.
        if (!group.startsWith(QLatin1Char('{')))
            clearPropertiesInGroup(group, false);
    }
}

// Copies every value of the source, then, if clearNotExisting is set, clears what the source does
// not have. If the source holds a and b and this storage b and c, then a and b are taken over and
// c is cleared. useGroupPrefix narrows only the clearing of groups: with "Level", a source group
// "{1}" is still copied, but extra keys in it stay.
void PMStorage::updateAllPropertiesFromStorage(
    const PMStorage &source, bool clearNotExisting, const QString &useGroupPrefix)
{
    // Walks a snapshot, as clearSet() does, because each clearing sends a report that may add
    // properties.
    const auto clearOthers = [](const PropertySet &set, const QSet<const PMReference *> &keep) {
        const auto items = set.items();
        for (const auto &property : items) {
            if (!keep.contains(property->ref()))
                property->setValue(QVariant());
        }
    };

    QSet<const PMReference *> keys;
    for (const auto &property : source.properties()) {
        updateProperty(*property);
        keys.insert(property->ref());
    }
    if (clearNotExisting)
        clearOthers(_props, keys);

    QSet<QString> sourceGroups;
    for (const QString &group : source.groups()) {
        if (clearNotExisting)
            sourceGroups.insert(group);
        // The same set of keys serves each group in turn; left over keys would protect properties
        // that this group of the source lacks.
        keys.clear();
        for (const auto &property : source.propertiesInGroup(group)) {
            updateProperty(*property, group);
            keys.insert(property->ref());
        }
        if (clearNotExisting && (useGroupPrefix.isNull() || group.startsWith(useGroupPrefix))) {
            if (const PropertySet *set = setForGroup(group))
                clearOthers(*set, keys);
        }
    }

    if (clearNotExisting) {
        // The loop above saw only groups of the source. This one empties the groups that exist
        // only here, again within the prefix when one is given.
        for (const QString &group : groups()) {
            if (sourceGroups.contains(group))
                continue;
            if (!useGroupPrefix.isNull() && !group.startsWith(useGroupPrefix))
                continue;
            clearPropertiesInGroup(group, false);
        }
    }
    _postLogState();
}

// Reading XML ---------------------------------------------------------------------

void PMStorage::_loadXMLElement(
    const platform::XMLElement &element, const QString &group, bool inGroup)
{
    // Names are compared without decoding them: every node read passes here.
    bool propertyList = element.nameEquals(QLatin1String("properties.list"), Qt::CaseInsensitive)
        || element.nameEquals(QLatin1String("levelstyles.list"), Qt::CaseInsensitive);
    if (element.nameEquals(QLatin1String("PSElist"), Qt::CaseInsensitive)) {
        // The type attribute is turned into the name of the other spelling: "LevelStyles" becomes
        // "LevelStyles.list" and matches whatever its case. Without the attribute the name is null
        // and the element is not taken as a list.
        const auto type = element.attributeValue(QStringLiteral("type"));
        const QString name = type ? *type + QStringLiteral(".list") : QString();
        propertyList = pmstorage::sameName(name, QLatin1String("properties.list"))
            || pmstorage::sameName(name, QLatin1String("levelstyles.list"));
    }
    if (propertyList) {
        loadPropertyElements(element, group, inGroup);
        return;
    }
    // Any other element, such as a "stylegroup" or "propertygroup", is only a wrapper: the lists
    // inside it are read with the group passed on unchanged.
    const auto lists = element.childElementsNamed(
        QLatin1String("PSElist"), QLatin1String(".list"), Qt::CaseInsensitive);
    for (const auto &child : lists)
        _loadXMLElement(*child, group, inGroup);
}

void PMStorage::loadPropertyElements(
    const platform::XMLElement &list, const QString &group, bool inGroup)
{
    for (const auto &child : list.childElements()) {
        if (child->nameEquals(QLatin1String("p"))) {
            // Without a name there is no key to file the value under, so the element is skipped.
            const auto key = child->attributeValue(QLatin1String("n"));
            if (!key)
                continue;
            // An empty attribute may come back as a null text; it names the empty key.
            PMReference *ref
                = PMDefinition::shared().reference(key->isNull() ? QStringLiteral("") : *key);
            // A missing value is read as an empty text, not as null, so the property is built from
            // a real string.
            const QString text = child->attributeValue(QLatin1String("v")).value_or(QString());
            const qint32 savedType = PMPropertyTypeFromStringToken(
                child->attributeValue(QLatin1String("t")).value_or(QString()));
            insertRead(std::make_shared<PMProperty>(
                           ref, text.isNull() ? QStringLiteral("") : text, savedType),
                group);
        } else if (child->nameEquals(QLatin1String("propertygroup"))) {
            const auto groupName = child->attributeValue(QLatin1String("n"));
            // Groups do not nest.
            if (groupName && !inGroup)
                _loadXMLElement(*child, *groupName, true);
        } else if (!child->nameEquals(QLatin1String("persons"))) {
            // An unknown element is logged and passed over, and reading goes on with the next one;
            // "persons" is expected here and skipped in silence.
            PMDefinition::logger().error(
                QStringLiteral("unexpected element in properties.list\n%1\n")
                    .arg(child->XMLString()));
        }
    }
}

void PMStorage::insertRead(const std::shared_ptr<PMProperty> &property, const QString &group)
{
    // The property arrives with its value and is filed without setValue(), so reading a file sends
    // no change reports from here.
    property->setStorage(this);
    property->setGroup(group);
    // The first value of a key stays.
    if (group.isNull())
        _props.add(property);
    else
        _groups[group].add(property);
}

// Writing XML ---------------------------------------------------------------------

std::shared_ptr<platform::XMLElement> PMStorage::XMLElementForPropeties(
    const PropertyList &set, bool PSE) const
{
    // Null is given only for a set without properties. Properties that hold no value still lead to
    // a list element, though an empty one, so callers that care check its child count.
    if (set.isEmpty())
        return nullptr;
    auto list = pmstorage::listElement(pmstorage::ListKind::Properties, PSE);
    addPropertyElements(*list, set);
    return list;
}

QString PMStorage::writtenText(PMProperty &property)
{
    // Expressions are written as their string; other values go through XMLValue(), which gives
    // null for what is not to be written.
    const bool expression = property.type() == PMValueTypeEval || property.type() == PMValueTypeLookup;
    return expression ? property.stringValue() : property.XMLValue();
}

// The result holds plain pointers, so the properties have to stay alive elsewhere, in the storage
// or in the list passed in, until the elements are made.
PMStorage::WrittenProperties PMStorage::writtenProperties(const PropertyList &set)
{
    WrittenProperties written;
    written.reserve(size_t(set.size()));
    for (const auto &property : set) {
        QString text = writtenText(*property);
        // Null means not written, while an empty text is a value and is kept.
        if (!text.isNull())
            written.emplace_back(property.get(), std::move(text));
    }
    // Sorting by name makes the output independent of the order in which values were set: "x" made
    // before "b" is still written after it.
    std::sort(written.begin(), written.end(),
        [](const auto &a, const auto &b) { return a.first->compare(*b.first) < 0; });
    return written;
}

void PMStorage::addPropertyElements(platform::XMLElement &list, const WrittenProperties &written)
{
    for (const auto &[property, text] : written) {
        const QString token = pmstorage::typeToken(*property);
        list.addChildElement(QStringLiteral("p"),
            { { QStringLiteral("t"), token.isEmpty() ? QString() : token },
                { QStringLiteral("n"), property->propertyName() },
                { QStringLiteral("v"), text } });
    }
}

void PMStorage::addPropertyElements(platform::XMLElement &list, const PropertyList &set)
{
    addPropertyElements(list, writtenProperties(set));
}

std::shared_ptr<platform::XMLElement> PMStorage::groupElement(const QString &group, bool PSE) const
{
    auto element = pmstorage::propertyGroupElement(group);
    // A group without properties is still written, as an element with just its name.
    if (auto list = XMLElementForPropeties(propertiesInGroup(group), PSE))
        element->addChild(list);
    return element;
}

void PMStorage::addXMLElementTo(platform::XMLElement &parent) const
{
    // Group elements need the full tree from XMLElement(). This path is taken as soon as a group
    // exists, even if its values are all cleared.
    if (!_groups.empty()) {
        if (auto list = XMLElement())
            parent.addChild(list);
        return;
    }
    // Most nodes hold no groups: their list is made in place, which spares
    // a tree of its own and the move into the parent. Properties without a
    // value (made, then undone) write nothing, not an empty list, so an
    // undone change saves as before it. Each text is worked out once: a
    // date's takes a conversion.
    const WrittenProperties written = writtenProperties(properties());
    if (written.empty())
        return;
    addPropertyElements(*parent.addElement(QStringLiteral("properties.list")), written);
}

std::shared_ptr<platform::XMLElement> PMStorage::XMLElement() const
{
    if (_props.isEmpty() && _groups.empty())
        return nullptr;
    auto list = XMLElementForPropeties(properties());
    // The groups are written inside the property list, so one is needed even when there are no
    // ungrouped properties.
    if (!list)
        list = pmstorage::listElement(pmstorage::ListKind::Properties, false);
    for (const auto &entry : _groups)
        list->addChild(groupElement(entry.first, false));
    return list;
}

std::shared_ptr<platform::XMLElement> PMStorage::stylegroupXMLElementPSE(bool PSE) const
{
    // Only a storage read from, or copied from, a "stylegroup" element can be written as one; the
    // attributes it was read with are put back below.
    if (_name != QLatin1String("stylegroup"))
        return nullptr;
    auto stylegroup = platform::XMLElement::create(QStringLiteral("stylegroup"));
    for (auto it = _attrs.cbegin(); it != _attrs.cend(); ++it)
        stylegroup->setAttribute(it.key(), it.value());

    // In a style part a group whose values were all cleared again is written
    // as one never filled, and a node's not at all, so undoing a change
    // restores the part.
    const auto partGroup = [this, PSE](const QString &group) {
        auto element = pmstorage::propertyGroupElement(group);
        auto list = XMLElementForPropeties(propertiesInGroup(group), PSE);
        if (list && list->childCount() > 0)
            element->addChild(list);
        return element;
    };
    QStringList otherGroups;
    // Level groups go into a list of their own; the others follow the ungrouped properties in the
    // property list.
    qsizetype levelGroups = 0;
    for (const auto &entry : _groups) {
        if (entry.first.startsWith(pmstorage::levelPrefix))
            ++levelGroups;
        else
            otherGroups.append(entry.first);
    }
    if (levelGroups > 0) {
        auto levels = pmstorage::listElement(pmstorage::ListKind::LevelStyles, PSE);
        // At least six levels are written, and those without a group as bare elements: if only
        // "Level2" exists, "Level0" to "Level5" appear and just the third has content.
        const qsizetype count = std::max<qsizetype>(6, levelGroups);
        bool filled = false;
        for (qsizetype i = 0; i < count; ++i) {
            const QString name = pmstorage::levelPrefix + QString::number(i);
            auto level = _groups.count(name) ? partGroup(name)
                                             : pmstorage::propertyGroupElement(name);
            // Remembers whether any level has values; if none has, the whole level list is left
            // out.
            filled = filled || level->childCount() > 0;
            levels->addChild(level);
        }
        if (filled)
            stylegroup->addChild(levels);
    }

    auto list = XMLElementForPropeties(properties(), PSE);
    if (!list)
        list = pmstorage::listElement(pmstorage::ListKind::Properties, PSE);
    for (const QString &group : std::as_const(otherGroups)) {
        auto element = partGroup(group);
        // An emptied group named with "{" disappears, while any other stays as an element with
        // only its name.
        if (!group.startsWith(u'{') || element->childCount() > 0)
            list->addChild(element);
    }
    // The list may have been made just to hold groups that were then left out, so an empty one is
    // dropped.
    if (list->childCount() > 0)
        stylegroup->addChild(list);
    return stylegroup;
}

// Change reports --------------------------------------------------------------------

QNBroadcaster &PMStorage::broadcaster()
{
    // Every use of the broadcaster passes here and sets the flag for good. Until then changes are
    // not broadcast at all, which spares storages nobody has ever observed the work.
    _broadcasterInUse = true;
    return _broadcaster;
}

void PMStorage::addObserver(QNBroadcastObserver *observer)
{
    broadcaster().addObserver(observer);
}

void PMStorage::removeObserver(QNBroadcastObserver *observer)
{
    broadcaster().removeObserver(observer);
}

void PMStorage::suspendNotify()
{
    broadcaster().suspend();
}

void PMStorage::resumeNotify()
{
    broadcaster().resume();
}

bool PMStorage::notifyChanges() const
{
    return _broadcasterInUse && !_broadcaster.disabled();
}

// Called after the new value is stored, since it is read from the property while the old one is
// passed in. The property has to belong to this storage, which makeProperty() and insertRead()
// ensure by setting it.
void PMStorage::notifyChangePropertyOldValue(PMProperty *property, const QVariant &oldValue)
{
    if (!property || property->storage() != this)
        platform::failedParameterAssertion(
            "property != nil && property.storage == self", __FILE__, __LINE__);
    QNLogger &logger = PMDefinition::logger();
    // The texts are put together only when the log would take them, as describing both values on
    // each change costs time.
    if (logger.level() <= QNLogger::INFO) {
        const QString where = property->group().isNull()
            ? _info
            : QStringLiteral("%1:%2").arg(_info, property->group());
        const QVariant newValue = property->value();
        const QString oldText = PMProperty::isValue(oldValue)
            ? QStringLiteral("{%1}:%2").arg(
                PMProperty::valueDescription(oldValue), PMProperty::valueClassName(oldValue))
            : QStringLiteral("null");
        const QString newText = PMProperty::isValue(newValue)
            ? QStringLiteral("{%1}:%2").arg(
                PMProperty::valueDescription(newValue), PMValueTypeName(property->type()))
            : QStringLiteral("null");
        const QString newClass
            = PMProperty::isValue(newValue) && newValue.typeId() != QMetaType::QString
            ? QStringLiteral(":") + PMProperty::valueClassName(newValue)
            : QString();
        // A first text value of type string in group "Level0" gives, with an info of "doc", a line
        // such as "CHANGE: (doc:Level0) x:Cc = null -> {#FF0000}:string". Values that are not text
        // get their class name added at the end.
        logger.info(QStringLiteral("CHANGE: (%1) %2 = %3 -> %4%5")
                        .arg(where, property->ref()->description(), oldText, newText, newClass));
    }
    _postLogState();
    if (_broadcasterInUse) {
        // Observers receive shared ownership, so the property lives at least as long as the
        // sending. shared_from_this() requires it to be held by a shared_ptr already.
        _broadcaster.send(&PMStorageObserving::notifiedOfStorageChangePropertyOldValue, this,
            property->shared_from_this(), oldValue);
    }
}

// Logging aids ----------------------------------------------------------------------

QString PMStorage::description() const
{
    return QStringLiteral("%1 %2").arg(pmstorage::standardDescription(this), _info);
}

QString PMStorage::dump() const
{
    QString text;
    // A storage with no info, name or attributes has nothing to tell apart from its address, so
    // the short form is used.
    if (!_info.isEmpty() || !_name.isEmpty() || !_attrs.isEmpty()) {
        const QString owner = _owner
            ? QStringLiteral("<%1: 0x%2>")
                  .arg(QString::fromLatin1(_owner->metaObject()->className()))
                  .arg(quintptr(_owner), 0, 16)
            : QStringLiteral("(null)");
        text = QStringLiteral("%1 - %2 owned by %3")
                   .arg(_info, pmstorage::standardDescription(this), owner);
    } else {
        text = pmstorage::standardDescription(this);
    }
    for (const auto &property : _props.items())
        text += QStringLiteral("\n  ") + property->description();
    // Each grouped value gets its group in brackets before it, which tells it from an ungrouped
    // value of the same key.
    for (const auto &[group, set] : _groups) {
        for (const auto &property : set.items())
            text += QStringLiteral("\n  [%1] %2").arg(group, property->description());
    }
    return text;
}

void PMStorage::_logState() const
{
    PMDefinition::logger().debug(QStringLiteral("STORAGE: %1").arg(dump()));
}
