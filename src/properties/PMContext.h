#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>

class PMStorage;

// A saved branch style holds its title's saved style as a value.
Q_DECLARE_METATYPE(std::shared_ptr<PMStorage>)

class PMContextEval;
class PMContextNode;
class PMProperty;
class PMReference;
class QObject;

namespace platform {
struct Error;
} // namespace platform

// The property resolver of one document and one layout: what a node's value
// for a key is, and where a new value of a key for a node belongs.
//
// A value is searched in the node's own storage, then in the node's group of
// the style part the key's location names, then in the level groups and main
// sets of the layout, shared and common parts, then in the built-in defaults
// behind them, and last asked of the class getter bound to the key. Prefixes
// of the key ("document.", "parent.", "main.", "root.", "default.", "@.", "#N.")
// move or narrow the search; lookup values are followed and computed values
// evaluated.
//
//     PMContext context(document);
//     context.setLayoutTag(0);
//     auto p = context.propertyByName(QStringLiteral("branch.x"), branch);
//     context.makePropertyWithName(QStringLiteral("branch.x"), branch)->setValue(10);
//
// The document node keeps a default context; views keep their own subclasses,
// which answer their own objects for class getters. Lookups never write:
// nothing they do registers undo or sends change messages. Main thread only.
class PMContext
{
    Q_DISABLE_COPY_MOVE(PMContext)

public:
    // The group names of the style levels.
    enum Level : qint32 {
        LevelCanvas = 0,
        LevelRootBranch = 1,
        LevelMainBranch = 2,
        LevelSubBranch = 3,
        LevelSubSubBranch = 4,
        LevelSubSubSubBranch = 5,
    };

    explicit PMContext(PMContextNode *documentNode);
    virtual ~PMContext();

    static std::unique_ptr<PMContext> contextWithDocumentNode(PMContextNode *documentNode);
    // The group under which style parts keep the document node's own values.
    static const QString &documentGroup();

    PMContextNode *documentNode() const { return _documentNode; }
    void setDocumentNode(PMContextNode *documentNode)
    {
        _documentNode = documentNode;
        forgetRememberedDefaults();
    }
    qint32 layoutTag() const { return _layoutTag; }
    void setLayoutTag(qint32 tag)
    {
        _layoutTag = tag;
        forgetRememberedDefaults();
    }
    // The name of the layout tag, "-" when it names none.
    QString layoutName() const;
    // Shared styles serve the map layouts only.
    bool lookupSharedStyles() const;

    // "Level%d"
    static QString Level(qint64 level);
    static QString LevelForNode(PMContextNode *node);
    // The style level of a node: 0 for the document and connections, else
    // branch level plus one, at most 5.
    static qint32 _classLevelForNode(PMContextNode *node);
    // The same, except that the web-rendered layouts style every node but the
    // document by the main set only (-1).
    qint32 _levelForNode(PMContextNode *node) const;

    // Lookups. The property may be held by a storage or be a new free one;
    // callers must not keep it across edits. Null when nothing was found.
    std::shared_ptr<PMProperty> lookupProperty(PMReference *ref, PMContextNode *node);
    std::shared_ptr<PMProperty> propertyByName(const QString &name, PMContextNode *node);
    QVariant propertyValueByName(const QString &name, PMContextNode *node);

    // The writable property a new value of the key for the node goes into;
    // a value the node held itself for a style key moves there. Null for
    // read-only keys.
    std::shared_ptr<PMProperty> makeProperty(PMReference *ref, PMContextNode *node);
    std::shared_ptr<PMProperty> makePropertyWithName(const QString &name, PMContextNode *node);
    void clearProperty(PMReference *ref, PMContextNode *node);
    void clearPropertyWithName(const QString &name, PMContextNode *node);

    // Reports, after a node's setter of a getter-backed key changed its state,
    // the change from the old value through the node's storage (undo and
    // observers follow).
    void notifyPropertyChange(PMReference *ref, PMContextNode *node, const QVariant &oldValue);

    // The group of a style part that holds the node's own values of the key.
    QString groupForNode(PMContextNode *node, PMReference *ref);

    // A node's entries in the style parts, taken out into a new storage, and
    // written back (except position keys) under the node's id.
    std::shared_ptr<PMStorage> saveStyleForNode(PMContextNode *node);
    void restoreStyle(const std::shared_ptr<PMStorage> &saved, PMContextNode *node);
    void clearStyleForNode(PMContextNode *node);
    void clearStyleForAllNodes();

    // Computed values. An evaluation is cached per node and text until the
    // cache is cleared; nullopt when the text is no expression or cannot be
    // evaluated (the error out parameter is left alone).
    // A property holding no text evaluates to no value (an invalid variant).
    std::optional<QVariant> evaluateProperty(const PMProperty &property, PMContextNode *node);
    std::optional<QVariant> evaluateExpression(
        const QString &text, PMContextNode *node, platform::Error *outError = nullptr);
    void clearEvaluationsCache();
    // How many lookups were cut because they ran into a cycle or too deep; a
    // computed value whose reads cut one has no value.
    quint64 cutLookups() const { return _cutLookups; }

    // While one lives (a layout pass, say), the context remembers the style
    // parts it reads, where it found each key's level default, and the
    // document node's own stored values: a large map asks the same defaults
    // and the same document settings for every topic, and finding one walks
    // up to six parts and six level groups. A write through the context, or
    // forgetRememberedDefaults() (for writes it does not see), drops what it
    // remembered; so does the end of the outermost one. Any value written to
    // any property drops the remembered document values too. Computed values
    // are never remembered.
    class RememberingDefaults
    {
        Q_DISABLE_COPY_MOVE(RememberingDefaults)

    public:
        explicit RememberingDefaults(PMContext &context);
        ~RememberingDefaults();

    private:
        PMContext &_context;
    };
    void forgetRememberedDefaults();

    // The object whose class getter serves the key for the node; views answer
    // their own objects. None here.
    virtual QObject *contextObjectForNode(PMContextNode *node, PMReference *ref);
    // Called before a style part is written.
    virtual void beforeSavingStorage(PMStorage &storage);

protected:
    std::shared_ptr<PMStorage> _storageForLocation(
        qint32 location, PMContextNode *node, qint32 layoutTag) const;
    std::shared_ptr<PMProperty> _lookupDocument(bool ownValues, PMReference *ref, qint32 location,
        PMContextNode *node, qint64 level, bool allLevels) const;
    std::shared_ptr<PMProperty> _lookupDefaultProperty(
        PMReference *ref, PMContextNode *node, qint64 level, bool allLevels) const;

private:
    struct Resolving
    {
        PMContextNode *node;
        PMReference *ref;
    };
    class ResolvingScope;

    std::shared_ptr<PMProperty> resolve(PMReference *ref, PMContextNode *node);
    std::shared_ptr<PMProperty> lookupPropertyNow(PMReference *ref, PMContextNode *node);
    std::shared_ptr<PMProperty> followUp(
        std::shared_ptr<PMProperty> found, PMReference *ref, PMContextNode *node);
    std::shared_ptr<PMProperty> makeStyleTemplateProperty(
        PMReference *ref, PMContextNode *&node, QString &group);
    std::shared_ptr<PMStorage> ownStorage(PMContextNode *node) const;
    QList<std::pair<QString, std::shared_ptr<PMStorage>>> styleStoragesOfNodes();

    struct DefaultKey
    {
        const PMReference *ref;
        qint64 level;
        bool allLevels;
        bool operator==(const DefaultKey &other) const = default;
        friend size_t qHash(const DefaultKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.ref, key.level, key.allLevels);
        }
    };
    // Style locations are numbered below this.
    static constexpr qint32 rememberedLocations = 9;

    std::shared_ptr<PMStorage> partForLocation(qint32 location, PMContextNode *node) const;
    std::shared_ptr<PMProperty> defaultPropertyRemembered(
        PMReference *ref, PMContextNode *node, qint64 level, bool allLevels);

    QHash<QString, std::shared_ptr<PMContextEval>> _evalCache;
    int _rememberingDefaults = 0;
    QHash<DefaultKey, std::shared_ptr<PMProperty>> _rememberedDefaults;
    QHash<const PMReference *, std::shared_ptr<PMProperty>> _rememberedDocumentValues;
    quint64 _rememberedValueWrites = 0;
    mutable std::array<std::optional<std::shared_ptr<PMStorage>>, rememberedLocations>
        _rememberedParts;
    PMContextNode *_documentNode;
    qint32 _layoutTag = 0;
    quint64 _cutLookups = 0;
    // The keys being resolved, innermost last: a key met again while it is
    // being resolved ends that lookup instead of recursing without end.
    QVarLengthArray<Resolving, 16> _resolving;
};
