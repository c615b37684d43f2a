#pragma once

#include "model/KPUndoProxy.h"
#include "properties/PMContextNode.h"
#include "properties/PMPropertyEx.h"
#include "properties/PMStorage.h"
#include "styles/PMStyleNode.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

class KPDocumentNode;
class KPWarning;
class PMContext;
class PMProperty;
class PMReference;
class PMStyle;
class QNDateTime;
class QNTimeSpanTask;

namespace platform {
class XMLElement;
struct Error;
} // namespace platform

// The base of every node of a document.
//
// A node has a unique id (made on first request), a property storage of its
// own, weak links to its parent and to its document, and its warnings. Every
// stored change of its values becomes an undo step on the document's undo
// manager and a pair of change messages on the document's broadcaster:
//
//     auto node = std::make_shared<KPNode>();
//     node->setParentNode(document.get());      // attaches it
//     node->setValueForPropertyName(42, QStringLiteral("branch.x"));
//
// Nodes are held by std::shared_ptr. A node freed while attached leaves its
// document as detaching would. Main thread only.
class KPNode : public QObject,
               public PMPropertyEx,
               public PMContextNode,
               public PMStorageObserving,
               public PMStyleNode,
               public std::enable_shared_from_this<KPNode>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPNode)

public:
    // A key given either way; a name is looked up in the definitions table.
    class Key
    {
    public:
        Key(PMReference *ref)
            : _ref(ref)
        {
        }
        Key(const QString &name);
        Key(const char *name)
            : Key(QString::fromUtf8(name))
        {
        }
        PMReference *ref() const { return _ref; }

    private:
        PMReference *_ref;
    };

    // Marks the constructor of a node whose storage an init function makes.
    struct Uninitialised
    {
    };

    // A node with an empty storage and no id yet.
    KPNode();
    explicit KPNode(const QString &uniqueId);
    // A node without storage, to be filled by initWithNode or initWithParentXMLElement.
    explicit KPNode(Uninitialised);
    ~KPNode() override;

    // Copies the other node (of this class or a subclass) into this bare one:
    // its name and a copy of its storage, but not its id.
    virtual void initWithNode(const KPNode &node);
    // A new node of the receiver's class made with initWithNode.
    virtual std::shared_ptr<KPNode> copy() const;
    // Reads the node from its element: the id from "OId", the storage from
    // the element; then joins the parent and loads its fields.
    virtual bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError);

    // Identity.
    QString uniqueId() override;
    void resetUniqueId();
    // Takes a given id (an icon item is known by its icon's id).
    void setUniqueId(const QString &uniqueId);
    // Equality by id: a node equals a node or a string with its id. A node
    // whose id was never made equals only itself.
    bool isEqual(const KPNode *other) const;
    bool isEqual(const QString &uniqueId) const;
    size_t hash() const;

    // Kind tests; each node kind answers true to its own.
    bool isDocument() const override { return false; }
    virtual bool isLayout() const { return false; }
    bool isBranch() const override { return false; }
    virtual bool isPicture() const { return false; }
    virtual bool isComment() const { return false; }
    bool isConnection() const override { return false; }
    virtual bool isFloating() const { return false; }

    // What the style facades ask of a node (KPNodeStyle.cpp).
    Kind styleNodeKind() const override;
    PMContext *styleDefaultContext() override;
    bool styleIsFloating() const override { return isFloating(); }
    PMContextNode *styleFloatingTarget() const override;
    void styleAddObserver(QNBroadcastObserver *observer) override { addObserver(observer); }
    void styleRemoveObserver(QNBroadcastObserver *observer) override { removeObserver(observer); }
    virtual bool isReference() const { return false; }
    virtual bool isAttachment() const { return false; }
    virtual bool isBibliography() const { return false; }
    virtual bool isTask() const { return false; }
    // A link between two tasks (the scheduling layer's relation node).
    virtual bool isTaskRelation() const { return false; }

    // Storage.
    void initProperties();
    void initPropertiesFromXMLElement(const platform::XMLElement &element);
    void initPropertiesFromNode(const KPNode &node);
    const std::shared_ptr<PMStorage> &propertyStorage() override;
    QStringList storageOids() override;
    virtual void loadAllProperties() { }
    virtual void saveAllProperties() { }

    // Property access.
    std::shared_ptr<PMProperty> property(PMReference *ref);
    std::shared_ptr<PMProperty> propertyByName(const Key &key);
    // The document node for keys it keeps; none otherwise.
    QObject *nodeForProperty(PMReference *ref) const override;
    std::shared_ptr<PMProperty> makeProperty(PMReference *ref) override;
    std::shared_ptr<PMProperty> makePropertyWithName(const QString &name);
    void setValueForProperty(const QVariant &value, PMReference *ref);
    void setValueForPropertyName(const QVariant &value, const QString &name);

    QColor colorPropertyOr(const Key &key, const QColor &fallback);
    QString stringPropertyOr(const Key &key, const QString &fallback);
    bool boolPropertyOr(const Key &key, bool fallback);
    qint32 intPropertyOr(const Key &key, qint32 fallback);
    qint64 integerPropertyOr(const Key &key, qint64 fallback);
    float floatPropertyOr(const Key &key, float fallback);
    double doublePropertyOr(const Key &key, double fallback);
    QVariant numberPropertyOr(const Key &key, const QVariant &fallback);
    std::optional<QNDateTime> datePropertyOr(
        const Key &key, const std::optional<QNDateTime> &fallback);
    std::optional<QNTimeSpanTask> durationPropertyOr(
        const Key &key, const std::optional<QNTimeSpanTask> &fallback);
    // Read as the document's time scale wants it (daily, weekly, historic,
    // geological); null when the key has no value and the fallback is null.
    std::shared_ptr<QNDateTime> dateTimePropertyOr(
        const Key &key, const std::shared_ptr<QNDateTime> &fallback);

    // Parent, document and observers.
    KPNode *parentNode() const;
    KPDocumentNode *documentNode() const;
    virtual void setParentNode(KPNode *parent);
    QString parentNodeId();
    virtual void detachChildNode(KPNode *) { }
    virtual void attachToDocumentNode(KPDocumentNode *document);
    virtual void detachFromDocumentNode();
    QNBroadcaster *observers() const;
    // Registers or removes an observer of the messages about this node; every
    // such registration ends when the node leaves its document.
    void addObserver(QNBroadcastObserver *observer);
    void removeObserver(QNBroadcastObserver *observer);

    // Undo.
    KPUndoProxy undoAction(const QString &actionName);
    virtual QString undoActionForProperty(
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue);
    void revertValueForProperty(const QVariant &value, const std::shared_ptr<PMProperty> &property);

    // Warnings.
    const QList<std::shared_ptr<KPWarning>> &warnings() const { return _warnings; }
    void addWarning(const std::shared_ptr<KPWarning> &warning);
    void removeWarning(const std::shared_ptr<KPWarning> &warning);
    void removeAllWarnings();
    // A warning owned by this node, kept by the document while attached.
    void warning(const QString &message, const QVariantMap &info);
    virtual void validateContent() { }

    // XML.
    virtual std::shared_ptr<platform::XMLElement> XMLElement();
    const std::shared_ptr<platform::XMLElement> &addPropertyListToXMLElement(
        const std::shared_ptr<platform::XMLElement> &element);
    // The element under another name, with its attributes and children: the
    // element itself renamed when it has no namespace, else a new element
    // that takes the children of the one given.
    static std::shared_ptr<platform::XMLElement> elementRenamed(
        const std::shared_ptr<platform::XMLElement> &element, const QString &name);

    // Styles and what the node keeps while detached.
    std::shared_ptr<PMStyle> style();
    std::shared_ptr<PMStorage> saveStyle();
    void restoreStyle();
    void applyStyle(const PMStyle &style);
    virtual void clearSavedStyles() { _savedStyle.reset(); }
    const std::shared_ptr<PMStorage> &savedStyle() const { return _savedStyle; }
    void setSavedStyle(const std::shared_ptr<PMStorage> &style) { _savedStyle = style; }
    // What the node keeps for itself while it is out of a document.
    virtual QVariantMap dependedResources() { return _backpack; }
    void clearSavedResources() { _backpack.clear(); }

    // Other.
    virtual bool isReadonly() const;
    virtual void makeReadonly() { }
    virtual void makeEditable() { }
    qint32 branchLevel() const override;
    QObject *scriptingContainer() const { return _scriptingContainer; }
    void setScriptingContainer(QObject *container) { _scriptingContainer = container; }
    // The node's element name: the kind's own (initialNodeName) from the
    // first request on, until it is set again; an empty name is asked anew.
    const QString &nodeName() const
    {
        if (_nodeName.isEmpty())
            _nodeName = initialNodeName();
        return _nodeName;
    }
    void setNodeName(const QString &name) { _nodeName = name; }

    // What the resolver asks of a node.
    PMContextNode *contextParentNode() const override { return parentNode(); }
    PMContextNode *contextDocumentNode() const override;
    QObject *contextObject() override { return this; }
    std::shared_ptr<PMStorage> documentStylePart(qint32 location, qint32 layoutTag) override;
    QList<qint32> documentLayoutTags() const override;
    QString documentLayoutName(qint32 layoutTag) const override;

    void notifiedOfStorageChangePropertyOldValue(PMStorage *storage,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

protected:
    // The element name a node of this kind answers when none is set.
    virtual QString initialNodeName() const { return {}; }
    // The default context of the document, none while detached.
    PMContext *context() const;
    void setDocumentLink(KPNode *document) { _documentNode = document; }
    void giveStorage(const std::shared_ptr<PMStorage> &storage, const QString &info);
    QVariantMap &backpack() { return _backpack; }

private:
    friend class KPDocumentNode;

    QString _uid;
    std::shared_ptr<PMStorage> _storage;
    QPointer<KPNode> _documentNode;
    QPointer<KPNode> _parentNode;
    QList<std::shared_ptr<KPWarning>> _warnings;
    mutable QString _nodeName;
    QVariantMap _backpack;
    QPointer<QObject> _scriptingContainer;
    std::shared_ptr<PMStorage> _savedStyle;
};

// Nodes travel in variants where a node keeps things for itself while it is
// detached (its backpack).
Q_DECLARE_METATYPE(std::shared_ptr<KPNode>)
