#pragma once

#include "foundation/QNBroadcaster.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

class PMProperty;
class PMReference;
class PMStorage;
class QObject;

namespace platform {
class XMLDocument;
class XMLElement;
} // namespace platform

// The message a storage sends to its observers when one of its values
// changed: the owning node registers the undo and passes the change on to
// the document's observers.
struct PMStorageObserving : virtual QNBroadcastObserver
{
    virtual void notifiedOfStorageChangePropertyOldValue(
        PMStorage *storage, const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
        = 0;
};

// A set of property values, at most one per key, plus named groups, each again
// such a set.
//
// A node keeps its own values in one; a document style part ("stylegroup")
// keeps its values for all nodes in the main set, the values of single nodes in
// groups named by the node's identifier and per-level values in the groups
// "Level0" to "Level5". The storage reads and writes the property list XML
// ("properties.list") and the style part XML ("stylegroup"), and reports every
// change of a value to its observers:
//
//     auto storage = std::make_shared<PMStorage>();
//     storage->addObserver(node);                  // a PMStorageObserving
//     storage->makeProperty(ref)->setValue(42);    // node hears of it
//
// Clearing a key sets its value to none; properties and groups are never
// removed. Main thread only.
class PMStorage
{
    Q_DISABLE_COPY_MOVE(PMStorage)

public:
    using PropertyList = QList<std::shared_ptr<PMProperty>>;

    PMStorage();
    // Named after the element, with its attributes, filled from its property lists.
    explicit PMStorage(const platform::XMLElement &element);
    ~PMStorage();

    static std::shared_ptr<PMStorage> storage();
    // The same name and a copy of every value of the main set and the groups;
    // attributes, info, owner, defaults and observers are not copied.
    static std::shared_ptr<PMStorage> initWithStorage(const PMStorage &storage);
    std::shared_ptr<PMStorage> copy() const { return initWithStorage(*this); }

    // Values.
    std::shared_ptr<PMProperty> property(const PMReference *ref) const;
    std::shared_ptr<PMProperty> property(const QString &key) const;
    std::shared_ptr<PMProperty> propertyByName(const QString &name) const;
    std::shared_ptr<PMProperty> property(const PMReference *ref, const QString &group) const;
    // The first property found along the chain of defaults storages behind this one.
    std::shared_ptr<PMProperty> defaultProperty(const PMReference *ref, const QString &group) const;
    std::shared_ptr<PMProperty> makeProperty(PMReference *ref);
    std::shared_ptr<PMProperty> makePropertyWithName(const QString &name);
    std::shared_ptr<PMProperty> makeProperty(PMReference *ref, const QString &group);
    std::shared_ptr<PMProperty> makePropertyWithName(const QString &name, const QString &group);
    void clearProperty(const PMReference *ref);
    void clearProperty(const PMReference *ref, const QString &group);
    void updateProperty(const PMProperty &property);
    void updateProperty(const PMProperty &property, const QString &group);

    PropertyList properties() const;
    // Whether the main set holds a value of any of the keys (sorted by
    // address); looks at each held property once and copies nothing.
    bool holdsValueOfAny(const QList<PMReference *> &sortedReferences) const;
    // Appends the keys of the main set that hold a value.
    void appendReferencesWithValues(std::vector<const PMReference *> &out) const;
    QStringList groups() const;
    PropertyList propertiesInGroup(const QString &name) const;
    // The group exists and holds at least one property (with or without value).
    bool hasGroup(const QString &name) const;

    const QString &name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    const QMap<QString, QString> &attributes() const { return _attrs; }
    const QString &info() const { return _info; }
    void setInfo(const QString &info) { _info = info; }
    const std::shared_ptr<PMStorage> &defaults() const { return _defaults; }
    void setDefaults(const std::shared_ptr<PMStorage> &defaults) { _defaults = defaults; }
    QObject *owner() const { return _owner; }
    // Once only: a storage has one owner for its whole life.
    void assignOwner(QObject *owner);
    void clearOwner() { _owner = nullptr; }

    // Clearing, each by setting values to none with change reports.
    void clearPropertiesInGroup(const QString &group, bool usingResetStyle);
    void clearPropertiesUsingResetStyle(bool usingResetStyle);
    void clearAllPropertiesUsingResetStyle(bool usingResetStyle);
    // The main set and every group but those of single nodes (names beginning "{").
    void clearAllStyleProperties();
    void updateAllPropertiesFromStorage(
        const PMStorage &source, bool clearNotExisting, const QString &useGroupPrefix);

    // XML.
    std::shared_ptr<platform::XMLElement> XMLElement() const;
    // Appends what XMLElement() makes, if anything, to the parent.
    void addXMLElementTo(platform::XMLElement &parent) const;
    std::shared_ptr<platform::XMLElement> XMLElementForPropeties(
        const PropertyList &set, bool PSE = false) const;
    std::shared_ptr<platform::XMLElement> stylegroupXMLElement() const
    {
        return stylegroupXMLElementPSE(false);
    }
    std::shared_ptr<platform::XMLElement> stylegroupXMLElementPSE(bool PSE) const;
    // One "p" element per property with a value to write, in key order.
    static void addPropertyElements(platform::XMLElement &list, const PropertyList &set);
    // The properties of the set with a value to write and that text, in key order.
    using WrittenProperties = std::vector<std::pair<PMProperty *, QString>>;
    static WrittenProperties writtenProperties(const PropertyList &set);
    static void addPropertyElements(platform::XMLElement &list, const WrittenProperties &written);
    // What a property writes as its value; null for none.
    static QString writtenText(PMProperty &property);

    // Change reports.
    QNBroadcaster &broadcaster();
    void addObserver(QNBroadcastObserver *observer);
    void removeObserver(QNBroadcastObserver *observer);
    void suspendNotify();
    void resumeNotify();
    bool notifyChanges() const;
    void notifyChangePropertyOldValue(PMProperty *property, const QVariant &oldValue);

    // Ribbon style files (shape presets): every "tqkp3rib:property" element's
    // "name" and "value" into the main set, "#e" marking an expression. Null
    // when the file cannot be read or parsed or holds no property.
    static std::shared_ptr<PMStorage> storageWithContentsOfRibbonFile(const QString &path);
    static std::shared_ptr<PMStorage> storageWithRibonXML(const platform::XMLDocument &document);

    // Logging aids.
    QString description() const;
    QString dump() const;
    void _logState() const;
    void postLogState() const { }
    void _postLogState() const { }

private:
    // One set: properties in the order they were made, indexed by key.
    class PropertySet
    {
    public:
        std::shared_ptr<PMProperty> find(const PMReference *ref) const;
        // False when the set already holds the key.
        bool add(const std::shared_ptr<PMProperty> &property);
        const std::vector<std::shared_ptr<PMProperty>> &items() const { return _items; }
        // The key of each item, in the same order.
        const std::vector<const PMReference *> &references() const { return _refs; }
        bool isEmpty() const { return _items.empty(); }

    private:
        static constexpr size_t smallSetSize = 8;
        std::vector<std::shared_ptr<PMProperty>> _items;
        // Scanned without reaching each property: a layout asks every topic's
        // few values many times, and the properties lie all over the heap.
        std::vector<const PMReference *> _refs;
        // Made once the set outgrows a scan.
        QHash<const PMReference *, std::shared_ptr<PMProperty>> _index;
    };

    PropertySet *setForGroup(const QString &group);
    const PropertySet *setForGroup(const QString &group) const;
    std::shared_ptr<PMProperty> makeProperty(
        PMReference *ref, PropertySet &set, const QString &group);
    void clearSet(const PropertySet &set, bool usingResetStyle);
    void _loadXMLElement(const platform::XMLElement &element, const QString &group, bool inGroup);
    void loadPropertyElements(const platform::XMLElement &list, const QString &group, bool inGroup);
    void insertRead(const std::shared_ptr<PMProperty> &property, const QString &group);
    std::shared_ptr<platform::XMLElement> groupElement(const QString &group, bool PSE) const;
    static PropertyList listOf(const PropertySet &set);

    PropertySet _props;
    std::map<QString, PropertySet> _groups;
    QString _name;
    QMap<QString, QString> _attrs;
    QObject *_owner = nullptr;
    // Held in place: every node read has a storage with an observer, and a
    // separate allocation each showed in the open of large documents. A
    // storage nobody asked to report changes stays silent.
    QNBroadcaster _broadcaster;
    bool _broadcasterInUse = false;
    QString _info;
    std::shared_ptr<PMStorage> _defaults;
};
