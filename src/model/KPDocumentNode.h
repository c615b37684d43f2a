#pragma once

#include "model/KPNode.h"
#include "model/KPNodeObserving.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <memory>

class PMContext;
class PMReference;
class PMStorage;
class QNZipArchive;

namespace platform {
class XMLDocument;
} // namespace platform

// The document's own keys, registered by the first document node.
extern PMReference *p_documentTimetype;
extern PMReference *p_documentUndostatechanged;
extern PMReference *p_documentCreateddate;
extern PMReference *p_documentEditingtime;
extern PMReference *p_documentLastsaved;
extern PMReference *p_documentLastaccessed;
extern PMReference *p_documentRevision;
extern PMReference *p_documentLastprinted;
extern PMReference *p_documentCompany;
extern PMReference *p_documentComments;
extern PMReference *p_documentCategory;
extern PMReference *p_documentAuthor;
extern PMReference *p_documentLastauthor;
extern PMReference *p_documentKeywords;
extern PMReference *p_documentManager;
extern PMReference *p_documentSubject;
extern PMReference *p_documentTitle;

// The root node and owner of one document: its node collections, style
// parts, property context, undo manager link and change broadcaster.
//
// The document object makes one document node, fills it (with `loading` set,
// which silences the broadcaster) and calls destroy() before letting it go:
//
//     auto document = std::make_shared<KPDocumentNode>();
//     document->addToObservers(view);            // hears every change
//     ...
//     document->destroy();
//
// Nodes attached to the document are found by id through an index kept by
// attaching and detaching. Main thread only.
class KPDocumentNode : public KPNode
{
    Q_OBJECT

public:
    // The fixed id under which the package writes the document node.
    static const QString mainDocumentId;

    KPDocumentNode();
    ~KPDocumentNode() override;

    // A document node cannot be copied.
    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;
    // A document node has no parent: none is accepted, anything else fails.
    void setParentNode(KPNode *parent) override;

    // Tears the document down; due before the last reference goes.
    void destroy();
    bool destroying() const { return _deallocating; }
    void setDestroying(bool destroying) { _deallocating = destroying; }

    bool isDocument() const override { return true; }
    qint32 length() const { return 0; }

    // Flags.
    bool isReadonly() const override { return _readonly; }
    void setReadonly(bool readonly);
    bool loading() const { return _loading; }
    void setLoading(bool loading);
    bool viewing() const { return _viewing; }
    void setViewing(bool viewing) { _viewing = viewing; }
    qint32 timeScaleType() const { return _timeScaleType; }

    // Broadcaster.
    QNBroadcaster *observers();
    void addToObservers(QNBroadcastObserver *observer);
    void removeFromObservers(QNBroadcastObserver *observer);
    void addObserverForTarget(QNBroadcastObserver *observer, const KPNode *target);

    // Undo.
    // The undo manager; none while the document is torn down or undo is off.
    platform::UndoManager *undoManager() const;
    void setUndoManager(platform::UndoManager *undoManager);
    void disableUndo() { ++_undoDisabled; }
    void enableUndo();
    // The manager, ready to record the inverse operation of a change of the
    // target; none when undo is off.
    KPUndoProxy undoActionWithTarget(const QString &actionName, const void *target);

    // Context and style parts.
    PMContext *defaultContext();
    std::shared_ptr<PMStorage> commonStyle();
    std::shared_ptr<PMStorage> userStyle();
    std::shared_ptr<PMStorage> sharedStyle();
    std::shared_ptr<PMStorage> layoutStyleForTag(qint32 tag);
    std::shared_ptr<PMStorage> styleForName(const QString &name);

    // Node registry.
    void addNode(KPNode *node);
    void removeNode(KPNode *node);
    KPNode *nodeForId(const QString &uniqueId);
    // Re-files a registered node whose id changed.
    void nodeIdDidChange(KPNode *node, const QString &oldId);

    // The package.
    // The bytes of the package part of exactly that name; empty when none.
    QByteArray dataNamed(const QString &name) const;
    // The data parsed as an XML document; null with an error when it is not one.
    static std::shared_ptr<platform::XMLDocument> loadXMLData(
        const QByteArray &data, platform::Error *outError);

    // Getters of the virtual and read-only document keys.
    Q_INVOKABLE QVariant documentTimetype() const;
    Q_INVOKABLE QVariant documentUndostatechanged() const;

protected:
    static void registerDocumentProperties();

    bool _deallocating = false;
    bool _loading = false;
    bool _viewing = false;
    bool _readonly = false;
    std::unique_ptr<QNZipArchive> _zipArchive;
    QString _workingPath;
    QDateTime _modificationDate;
    quint32 _saveOptions = 0;
    QPointer<platform::UndoManager> _undo;
    qint32 _undoDisabled = 0;
    qint64 _undoCounter = 0;
    std::unique_ptr<QNBroadcaster> _observers;
    qint32 _documentLayout = -1;
    std::unique_ptr<PMContext> _defaultContext;
    QHash<QString, std::shared_ptr<PMStorage>> _styles;

    // The collections; their kinds narrow these lists as they are built.
    QList<std::shared_ptr<KPNode>> _branches;
    QList<std::shared_ptr<KPNode>> _pictures;
    QList<std::shared_ptr<KPNode>> _comments;
    QList<std::shared_ptr<KPNode>> _iconItems;
    QList<std::shared_ptr<KPNode>> _legendItems;
    QList<std::shared_ptr<KPNode>> _bibliographyItems;
    QList<std::shared_ptr<KPNode>> _citationItems;
    QList<std::shared_ptr<KPNode>> _taskResources;
    std::shared_ptr<KPNode> _filters;
    QMap<QString, std::shared_ptr<KPNode>> _ztsettings;
    std::shared_ptr<KPNode> _project;
    QList<std::shared_ptr<KPNode>> _allBranches;
    qint32 _timeScaleType = 0;
    QHash<QString, QVariantMap> _plists;
    QStringList _ignoredWords;
    QString _extractingPath;
    QSet<QString> _embeddedResources;

private:
    void detachAll(QList<std::shared_ptr<KPNode>> &nodes);

    // Attached nodes by id, in the order they joined.
    QHash<QString, QList<KPNode *>> _nodesById;
};
