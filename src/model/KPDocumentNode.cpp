#include "model/KPDocumentNode.h"

#include "foundation/QNLogger.h"
#include "foundation/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPCustomPropertyManager.h"
#include "model/KPDocumentLayout.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

PMReference *p_documentTimetype = nullptr;
PMReference *p_documentUndostatechanged = nullptr;
PMReference *p_documentCreateddate = nullptr;
PMReference *p_documentEditingtime = nullptr;
PMReference *p_documentLastsaved = nullptr;
PMReference *p_documentLastaccessed = nullptr;
PMReference *p_documentRevision = nullptr;
PMReference *p_documentLastprinted = nullptr;
PMReference *p_documentCompany = nullptr;
PMReference *p_documentComments = nullptr;
PMReference *p_documentCategory = nullptr;
PMReference *p_documentAuthor = nullptr;
PMReference *p_documentLastauthor = nullptr;
PMReference *p_documentKeywords = nullptr;
PMReference *p_documentManager = nullptr;
PMReference *p_documentSubject = nullptr;
PMReference *p_documentTitle = nullptr;

const QString KPDocumentNode::mainDocumentId
    = QStringLiteral("{4FAFB474-61F0-487D-A405-C1724D30EF24}");

namespace {
namespace documentdetail {

    void require(bool condition, const char *text, int line)
    {
        if (!condition)
            platform::failedParameterAssertion(text, __FILE__, line);
    }

    QNLogger *appLogger()
    {
        return QNLogger::logger(QStringLiteral("app"));
    }

    const QString &undoGroupingEndKey()
    {
        static const QString key = QStringLiteral("_undoGroupingEnd");
        return key;
    }

    const QStringList &undoActivityNotifications()
    {
        static const QStringList names { platform::UndoManager::DidCloseUndoGroupNotification,
            platform::UndoManager::DidUndoChangeNotification,
            platform::UndoManager::DidRedoChangeNotification };
        return names;
    }

    // A connection with a related link points at a file, not at a branch.
    constexpr qint32 relatedLinkSubtype = 13;
    // What marks a text note as plain text.
    constexpr qint32 plainTextSubtype = 10;

    template <class List, class Node> bool holds(const List &list, const Node *node)
    {
        return std::any_of(
            list.cbegin(), list.cend(), [node](const auto &held) { return held.get() == node; });
    }

    template <class List> KPNode *firstWithId(const List &list, const QString &uniqueId)
    {
        for (const auto &node : list) {
            if (node->isEqual(uniqueId))
                return node.get();
        }
        return nullptr;
    }

} // namespace documentdetail
} // namespace

KPDocumentNode::KPDocumentNode()
{
    registerDocumentProperties();
    setDocumentLink(this);
}

KPCustomPropertyManager *KPDocumentNode::customPropertyManager()
{
    if (!_customPropertyManager)
        _customPropertyManager = std::make_unique<KPCustomPropertyManager>();
    return _customPropertyManager.get();
}

KPDocumentNode::~KPDocumentNode()
{
    // A document let go without destroy() must not leave its nodes, its undo
    // actions or its deferred work pointing at it.
    if (!_deallocating)
        destroy();
}

void KPDocumentNode::registerDocumentProperties()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    p_documentTimetype = PMReference::registerPropertyVirtual(
        QStringLiteral("document.timetype"), self, "documentTimetype");
    p_documentUndostatechanged = PMReference::registerPropertyReadOnly(
        QStringLiteral("document.undostatechanged"), self, "documentUndostatechanged");
    p_documentCreateddate = PMReference::referenceByName(QStringLiteral("document.createddate"));
    p_documentEditingtime = PMReference::referenceByName(QStringLiteral("document.editingtime"));
    p_documentLastsaved = PMReference::referenceByName(QStringLiteral("document.lastsaved"));
    // Saving stamps this key; the stamp is no edit of the user's.
    p_documentLastsaved->setF_undodisabled(true);
    p_documentLastaccessed = PMReference::referenceByName(QStringLiteral("document.lastaccessed"));
    p_documentRevision = PMReference::referenceByName(QStringLiteral("document.revision"));
    p_documentLastprinted = PMReference::referenceByName(QStringLiteral("document.lastprinted"));
    p_documentCompany = PMReference::registerProperty(
        QStringLiteral("document.company"), self, "documentCompany");
    p_documentComments = PMReference::registerProperty(
        QStringLiteral("document.comments"), self, "documentComments");
    p_documentCategory = PMReference::registerProperty(
        QStringLiteral("document.category"), self, "documentCategory");
    p_documentAuthor
        = PMReference::registerProperty(QStringLiteral("document.author"), self, "userName");
    p_documentLastauthor
        = PMReference::registerProperty(QStringLiteral("document.lastauthor"), self, "lastAuthor");
    p_documentKeywords = PMReference::registerProperty(
        QStringLiteral("document.keywords"), self, "documentKeywords");
    p_documentManager = PMReference::registerProperty(
        QStringLiteral("document.manager"), self, "documentManager");
    p_documentSubject = PMReference::registerProperty(
        QStringLiteral("document.subject"), self, "documentSubject");
    p_documentTitle
        = PMReference::registerProperty(QStringLiteral("document.title"), self, "documentTitle");
}

void KPDocumentNode::initWithNode(const KPNode &)
{
    documentdetail::require(false, "FALSE", __LINE__);
}

std::shared_ptr<KPNode> KPDocumentNode::copy() const
{
    documentdetail::require(false, "FALSE", __LINE__);
    return nullptr;
}

void KPDocumentNode::setParentNode(KPNode *parent)
{
    documentdetail::require(parent == nullptr, "parent == nil", __LINE__);
}

template <class List> void KPDocumentNode::detachAll(List &nodes)
{
    const List leaving = std::exchange(nodes, {});
    for (const auto &node : leaving)
        node->setParentNode(nullptr);
}

void KPDocumentNode::destroy()
{
    const QString description
        = QStringLiteral("%1 %2").arg(QString::fromLatin1(metaObject()->className()), _uid);
    _deallocating = true;
    documentdetail::appLogger()->debug(QStringLiteral(" 🪲 deallocating %1").arg(description));

    // The open step is closed, so the manager is left grouping by itself;
    // what it recorded on the document points into style parts that are
    // about to go.
    _unsubscribeUndoManager();
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (_undo)
        _undo->removeAllActionsWithTarget(this);
    _undo = nullptr;

    if (_observers) {
        _observers->removeObserver(this);
        _observers.reset();
    }
    setDocumentLink(nullptr);

    for (const auto &settings : std::exchange(_ztsettings, {}))
        settings->setParentNode(nullptr);
    if (const auto project = std::exchange(_project, nullptr))
        project->setParentNode(nullptr);

    detachAll(_branches);
    detachAll(_pictures);
    detachAll(_comments);
    detachAll(_iconItems);
    detachAll(_taskResources);
    if (const auto filters = std::exchange(_filters, nullptr))
        filters->setParentNode(nullptr);
    detachAll(_legendItems);
    detachAll(_bibliographyItems);
    detachAll(_citationItems);

    _defaultContext.reset();
    for (const auto &part : std::as_const(_styles)) {
        part->removeObserver(this);
        part->clearOwner();
    }
    _styles.clear();
    _allBranches.clear();
    _connectionNodes.clear();
    _zipArchive.reset();
    _plists.clear();
    setWorkingPath(QString());
    _modificationDate = QDateTime();
    _ignoredWords.clear();
    setPathForExtractingInternalResources(QString());
    _embeddedResources.clear();

    documentdetail::appLogger()->debug(
        QStringLiteral(" 🪲🪲🪲 DESTROYED %1").arg(description));
}

void KPDocumentNode::setReadonly(bool readonly)
{
    if (readonly == _readonly)
        return;
    _readonly = readonly;
    QList<KPNode *> branches;
    for (const auto &nodes : std::as_const(_nodesById)) {
        for (KPNode *node : nodes) {
            if (node->isBranch())
                branches.append(node);
        }
    }
    for (KPNode *branch : std::as_const(branches)) {
        if (readonly)
            branch->makeReadonly();
        else
            branch->makeEditable();
    }
}

void KPDocumentNode::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    // Made before the flag changes, so a new broadcaster is suspended once.
    QNBroadcaster *broadcaster = observers();
    _loading = loading;
    if (!broadcaster)
        return;
    if (loading)
        broadcaster->suspend();
    else
        broadcaster->resume();
}

QNBroadcaster *KPDocumentNode::observers()
{
    if (_deallocating)
        return nullptr;
    if (!_observers) {
        _observers = std::make_unique<QNBroadcaster>();
        _observers->addObserver(this);
        // A broadcaster first asked for while the document is read must stay
        // silent until reading ends, like one that existed before.
        if (_loading)
            _observers->suspend();
    }
    return _observers.get();
}

void KPDocumentNode::addToObservers(QNBroadcastObserver *observer)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->addObserver(observer);
}

void KPDocumentNode::removeFromObservers(QNBroadcastObserver *observer)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->removeObserver(observer);
}

void KPDocumentNode::addObserverForTarget(QNBroadcastObserver *observer, const KPNode *target)
{
    ZT_ASSERT_PARAM(target);
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->addObserver(observer, target);
}

platform::UndoManager *KPDocumentNode::undoManager() const
{
    if (_deallocating || _undoDisabled > 0)
        return nullptr;
    return _undo.data();
}

void KPDocumentNode::setUndoManager(platform::UndoManager *undoManager)
{
    if (undoManager == _undo)
        return;
    _unsubscribeUndoManager();
    _undo = undoManager;
    _subscribeUndoManager();
}

void KPDocumentNode::_subscribeUndoManager()
{
    if (!_undo)
        return;
    _undoCenter = &_undo->notificationCenter();
    for (const QString &name : documentdetail::undoActivityNotifications())
        _undoCenter->addObserver(this, name, _undo.data(),
            [this](const platform::Notification &notice) { _undoUpdate(notice.name); });
    // The centre outlives its manager, but not necessarily the document:
    // leave it while both are known to be there.
    _undoManagerWatch
        = connect(_undo.data(), &QObject::destroyed, this, &KPDocumentNode::_unwatchUndoManager);
}

void KPDocumentNode::_unsubscribeUndoManager()
{
    if (!_undo)
        return;
    _undoGroupingEnd(QString());
    _unwatchUndoManager();
}

void KPDocumentNode::_unwatchUndoManager()
{
    disconnect(_undoManagerWatch);
    if (_undoCenter)
        _undoCenter->removeObserver(this);
    _undoCenter = nullptr;
}

void KPDocumentNode::_undoUpdate(const QString &notificationName)
{
    if (_deallocating)
        return;
    PMDefinition::logger().info(QStringLiteral("### UNDO: %1").arg(notificationName));
    _notifyChange();
}

void KPDocumentNode::_notifyChange()
{
    const qint64 old = _undoCounter++;
    if (_defaultContext)
        _defaultContext->notifyPropertyChange(
            p_documentUndostatechanged, this, QVariant::fromValue(old));
}

void KPDocumentNode::_undoGroupingBegin(platform::UndoManager *manager)
{
    if (manager->groupingLevel() == 0) {
        manager->setGroupsByEvent(false);
        PMDefinition::logger().info(QStringLiteral(">>>> OPEN MANUAL UNDO GROUP"));
        manager->beginUndoGrouping();
        _manualUndoGroup = true;
    }
    if (manager->groupsByEvent() || manager->groupingLevel() == 0)
        return;
    // Every change pushes the close back: the step ends a quiet period after the last one.
    _scheduleUndoGroupingEnd(undoGroupingDelay);
}

void KPDocumentNode::_scheduleUndoGroupingEnd(double delay)
{
    platform::RunLoop::main().perform(
        this, documentdetail::undoGroupingEndKey(), [this] { _undoGroupingEnd(QString()); }, delay);
}

void KPDocumentNode::_undoGroupingEnd(const QString &actionName)
{
    platform::RunLoop::main().cancelPreviousPerformRequests(
        this, documentdetail::undoGroupingEndKey());
    platform::UndoManager *manager = _undo.data();
    if (!manager)
        return;
    if (manager->isUndoing() || manager->isRedoing()) {
        // The open group is the step the playback builds, which closes when
        // the playback ends; ours is settled after that.
        if (_manualUndoGroup)
            _scheduleUndoGroupingEnd(0);
        return;
    }
    if (manager->groupsByEvent() || manager->groupingLevel() == 0) {
        // Our step was closed by someone else (an undo closes the open
        // step): give the manager its event grouping back, or the next
        // registration made outside the model would find no group.
        if (_manualUndoGroup && manager->groupingLevel() == 0)
            manager->setGroupsByEvent(true);
        _manualUndoGroup = false;
        return;
    }
    while (manager->groupingLevel() > 1)
        manager->endUndoGrouping();
    if (!actionName.isNull())
        manager->setActionName(actionName);
    const QString name = manager->undoActionName();
    if (name.isEmpty())
        PMDefinition::logger().debug(QStringLiteral("UNDO END GROUPING EMPTY UNDO ACTION NAME"));
    PMDefinition::logger().info(QStringLiteral("<<<< CLOSE MANUAL UNDO GROUP: %1").arg(name));
    _manualUndoGroup = false;
    manager->endUndoGrouping();
    manager->setGroupsByEvent(true);
}

void KPDocumentNode::undoSaveState(const QString &actionName)
{
    _undoGroupingEnd(actionName);
}

void KPDocumentNode::enableUndo()
{
    documentdetail::require(_undoDisabled > 0, "_undoDisabled > 0", __LINE__);
    --_undoDisabled;
}

KPUndoProxy KPDocumentNode::undoActionWithTarget(const QString &actionName, const void *target)
{
    platform::UndoManager *manager = undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return {};
    documentdetail::require(target != nullptr, "target != nil", __LINE__);
    _undoGroupingBegin(manager);
    // Names beginning with "_" are keys of the change, not display names.
    // Undo and redo keep the name of the step they play back.
    if (!actionName.startsWith(QLatin1Char('_')) && !manager->isUndoing() && !manager->isRedoing()
        && manager->undoActionName().isEmpty())
        manager->setActionName(actionName);
    return KPUndoProxy(manager, target);
}

PMContext *KPDocumentNode::defaultContext()
{
    if (!_defaultContext)
        _defaultContext = std::make_unique<PMContext>(this);
    _defaultContext->setLayoutTag(_documentLayout);
    return _defaultContext.get();
}

std::shared_ptr<PMStorage> KPDocumentNode::commonStyle()
{
    return styleForName(QStringLiteral("common.styles"));
}

std::shared_ptr<PMStorage> KPDocumentNode::userStyle()
{
    return styleForName(QStringLiteral("user.styles"));
}

std::shared_ptr<PMStorage> KPDocumentNode::sharedStyle()
{
    return styleForName(QStringLiteral("shared.styles"));
}

std::shared_ptr<PMStorage> KPDocumentNode::layoutStyleForTag(qint32 tag)
{
    if (tag == KPDocumentLayoutNone)
        return nullptr;
    documentdetail::require(
        KPDocumentLayoutTagValid(tag), "KPDocumentLayoutTagValid(tag)", __LINE__);
    const QString name = KPDocumentLayoutStyleForTag(tag);
    return name.isNull() ? nullptr : styleForName(name);
}

std::shared_ptr<PMStorage> KPDocumentNode::styleForName(const QString &name)
{
    if (auto known = _styles.value(name))
        return known;
    if (_styles.isEmpty())
        _styles.reserve(32);

    std::shared_ptr<PMStorage> part;
    const QByteArray data = dataNamed(name);
    if (!data.isEmpty()) {
        platform::Error error;
        const auto document = loadXMLData(data, &error);
        if (!document) {
            PMDefinition::logger().error(
                QStringLiteral("ERROR LOADING %1\n%2").arg(name, error.localizedDescription));
        } else if (const auto root = document->rootElement()) {
            const auto groups = root->elementsForName(QStringLiteral("stylegroup"));
            if (!groups.isEmpty()) {
                part = std::make_shared<PMStorage>(*groups.last());
                part->setInfo(name);
            }
        } else {
            PMDefinition::logger().error(
                QStringLiteral("ERROR LOADING %1\n%2").arg(name, error.localizedDescription));
        }
    }
    if (!part) {
        part = PMStorage::storage();
        part->setName(QStringLiteral("stylegroup"));
        part->setInfo(name + QStringLiteral("!new"));
    }
    part->assignOwner(this);
    part->setDefaults(PMDefinition::shared().globalDefaultsForName(name));
    part->addObserver(this);
    _styles.insert(name, part);
    part->postLogState();
    return part;
}

void KPDocumentNode::addNode(KPNode *node)
{
    ZT_ASSERT_PARAM(node);
    const QList<std::shared_ptr<KPWarning>> warnings = std::exchange(node->_warnings, {});
    for (const auto &warning : warnings)
        addWarning(warning);
    if (node->isBranch())
        _allBranches.clear();
    if (node->isConnection() && qobject_cast<KPReferenceNode *>(node)) {
        _connectionNodes.insert(node);
        _relationsDirty = true;
    }
    QList<KPNode *> &sameId = _nodesById[node->uniqueId()];
    if (!sameId.contains(node))
        sameId.append(node);
}

void KPDocumentNode::removeNode(KPNode *node)
{
    ZT_ASSERT_PARAM(node);
    const QList<std::shared_ptr<KPWarning>> held = _warnings;
    for (const auto &warning : held) {
        if (warning->owner() != node)
            continue;
        node->addWarning(warning);
        _warnings.removeOne(warning);
    }
    if (node->isBranch()) {
        _allBranches.clear();
        _relationsDirty = true;
    }
    // Unconditional: a node being freed no longer answers to its kind.
    _connectionNodes.remove(node);
    const auto entry = _nodesById.find(node->_uid);
    if (entry != _nodesById.end()) {
        entry->removeOne(node);
        if (entry->isEmpty())
            _nodesById.erase(entry);
    }
}

void KPDocumentNode::nodeIdDidChange(KPNode *node, const QString &oldId)
{
    const auto entry = _nodesById.find(oldId);
    if (entry == _nodesById.end() || !entry->removeOne(node))
        return;
    if (entry->isEmpty())
        _nodesById.erase(entry);
    _nodesById[node->uniqueId()].append(node);
}

KPNode *KPDocumentNode::nodeForId(const QString &uniqueId)
{
    if (uniqueId.isEmpty())
        return nullptr;
    if (uniqueId == _uid || uniqueId == mainDocumentId)
        return this;
    const auto entry = _nodesById.constFind(uniqueId);
    return entry == _nodesById.constEnd() ? nullptr : entry->constFirst();
}

QByteArray KPDocumentNode::dataNamed(const QString &name) const
{
    return _zipArchive ? _zipArchive->dataByPath(name) : QByteArray();
}

std::shared_ptr<platform::XMLDocument> KPDocumentNode::loadXMLData(
    const QByteArray &data, platform::Error *outError)
{
    ZT_ASSERT_PARAM(!data.isEmpty());
    platform::Error parseError;
    auto document
        = platform::XMLDocument::fromData(data, platform::XMLDocument::Strict, &parseError);
    if (!document) {
        platform::setError(outError, parseError.domain, parseError.code,
            QStringLiteral("failed to load XML"), parseError.localizedDescription);
        return nullptr;
    }
    return document;
}

QVariant KPDocumentNode::documentTimetype() const
{
    const QString name = KPDocumentTimeScaleNameFromType(_timeScaleType);
    return name.isNull() ? QVariant() : QVariant(name);
}

QVariant KPDocumentNode::documentUndostatechanged() const
{
    return QVariant::fromValue(_undoCounter);
}

void KPDocumentNode::notifyDocumentChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::DocumentNodeChange::notifiedOfDocumentNodeChange, this, key);
}

void KPDocumentNode::notifiedOfBranchNodeChange(KPBranchNode *, const QString &key)
{
    if (key == QLatin1String("branches")) {
        _allBranches.clear();
        _updateBranchRelations();
    } else if (key == QLatin1String("task.syncenable")) {
        notifyDocumentChange(key);
    }
}

void KPDocumentNode::notifiedOfReferenceNodeChange(KPReferenceNode *, const QString &key)
{
    if (key == QLatin1String("externalPath"))
        notifyDocumentChange(QStringLiteral("externalResource"));
}

void KPDocumentNode::notifiedOfCommentNodeChange(KPNode *, const QString &key)
{
    if (key == QLatin1String("text"))
        notifyDocumentChange(QStringLiteral("textnote"));
}

void KPDocumentNode::notifiedOfTaskResourceNodeChange(KPNode *, const QString &key)
{
    // A resource's type decides which calendars the project offers; the
    // project listens for this document change and rebuilds them.
    if (key == QLatin1String("type"))
        notifyDocumentChange(QStringLiteral("taskResources"));
}

void KPDocumentNode::notifiedOfSettingsContainerNodeChange(KPNode *, const QString &)
{
}

// List editing ------------------------------------------------------------------------

namespace {
namespace documentdetail {

    const KPDocumentNode::ListKeys picturesKeys { QStringLiteral("_setPictures"),
        QStringLiteral("pictures") };
    const KPDocumentNode::ListKeys commentsKeys { QStringLiteral("_setComments"),
        QStringLiteral("comments") };
    const KPDocumentNode::ListKeys iconItemsKeys { QStringLiteral("_iconItems"),
        QStringLiteral("iconItems") };
    const KPDocumentNode::ListKeys taskResourcesKeys { QStringLiteral("_setTaskResources"),
        QStringLiteral("taskResources") };
    const QString rootBranchesKey = QStringLiteral("rootBranches");

} // namespace documentdetail
} // namespace

void KPDocumentNode::registerNodesUndo(const QString &undoKey, NodeList &list, const ListKeys &keys)
{
    if (KPUndoProxy undo = undoAction(undoKey))
        undo.registerUndo([this, &list, old = list, keys] { replaceNodes(list, old, keys); });
}

void KPDocumentNode::registerBranchesUndo(const QString &undoKey)
{
    if (KPUndoProxy undo = undoAction(undoKey))
        undo.registerUndo([this, old = _branches] { setBranches(old); });
}

void KPDocumentNode::replaceNodes(NodeList &list, const NodeList &nodes, const ListKeys &keys)
{
    if (list == nodes)
        return;
    registerNodesUndo(keys.replaceUndoKey, list, keys);
    const NodeList old = list;
    for (const auto &node : old) {
        if (!nodes.contains(node))
            node->setParentNode(nullptr);
    }
    for (const auto &node : nodes) {
        if (!old.contains(node))
            node->setParentNode(this);
    }
    list = nodes;
    notifyDocumentChange(keys.changeKey);
}

void KPDocumentNode::appendNode(NodeList &list, const std::shared_ptr<KPNode> &node,
    const QString &undoKey, const ListKeys &keys, bool parentFirst)
{
    ZT_ASSERT_PARAM(node);
    registerNodesUndo(undoKey, list, keys);
    if (parentFirst)
        node->setParentNode(this);
    list.append(node);
    if (!parentFirst)
        node->setParentNode(this);
}

void KPDocumentNode::removeNodeFromList(NodeList &list, const std::shared_ptr<KPNode> &node,
    const QString &undoKey, const ListKeys &keys)
{
    ZT_ASSERT_PARAM(node);
    const std::shared_ptr<KPNode> keep = node;
    registerNodesUndo(undoKey, list, keys);
    keep->setParentNode(nullptr);
    list.removeOne(keep);
    notifyDocumentChange(keys.changeKey);
}

void KPDocumentNode::setBranches(const BranchList &branches)
{
    if (branches == _branches)
        return;
    for (const auto &branch : std::as_const(_branches)) {
        if (!branches.contains(branch))
            branch->setParentNode(nullptr);
    }
    registerBranchesUndo(QStringLiteral("_setRootBranches"));
    _branches = branches;
    _allBranches.clear();
    for (const auto &branch : branches)
        branch->setParentNode(this);
    notifyDocumentChange(documentdetail::rootBranchesKey);
    _updateBranchRelations();
}

void KPDocumentNode::addRootBranch(const std::shared_ptr<KPBranchNode> &branch)
{
    insertRootBranch(branch, -1);
}

void KPDocumentNode::insertRootBranch(const std::shared_ptr<KPBranchNode> &branch, qint64 index)
{
    if (!branch || _branches.contains(branch) || index < -1)
        return;
    registerBranchesUndo(QStringLiteral("_addBranches"));
    if (index == -1 || index > _branches.size())
        _branches.append(branch);
    else
        _branches.insert(index, branch);
    branch->setParentNode(this);
    notifyDocumentChange(documentdetail::rootBranchesKey);
}

void KPDocumentNode::removeRootBranch(const std::shared_ptr<KPBranchNode> &branch)
{
    if (!branch || !_branches.contains(branch))
        return;
    const std::shared_ptr<KPBranchNode> keep = branch;
    keep->setParentNode(nullptr);
    registerBranchesUndo(QStringLiteral("_removeBranches"));
    _branches.removeOne(keep);
    notifyDocumentChange(documentdetail::rootBranchesKey);
    _updateBranchRelations();
}

KPBranchNode *KPDocumentNode::branchForId(const QString &uniqueId)
{
    // Every branch of the document is in the index; the trees need no walk.
    KPNode *node = nodeForId(uniqueId);
    return node && node != this && node->isBranch() ? static_cast<KPBranchNode *>(node) : nullptr;
}

void KPDocumentNode::setPictures(const NodeList &pictures)
{
    replaceNodes(_pictures, pictures, documentdetail::picturesKeys);
}

void KPDocumentNode::addPicture(const std::shared_ptr<KPNode> &picture)
{
    appendNode(
        _pictures, picture, QStringLiteral("_addPicture"), documentdetail::picturesKeys, false);
    picture->setNodeName(QString());
    notifyDocumentChange(documentdetail::picturesKeys.changeKey);
}

void KPDocumentNode::removePicture(const std::shared_ptr<KPNode> &picture)
{
    removeNodeFromList(
        _pictures, picture, QStringLiteral("_removePicture"), documentdetail::picturesKeys);
}

KPNode *KPDocumentNode::pictureForId(const QString &uniqueId) const
{
    return documentdetail::firstWithId(_pictures, uniqueId);
}

void KPDocumentNode::setComments(const NodeList &comments)
{
    replaceNodes(_comments, comments, documentdetail::commentsKeys);
}

void KPDocumentNode::addComment(const std::shared_ptr<KPNode> &comment)
{
    ZT_ASSERT_PARAM(comment);
    if (auto *note = qobject_cast<KPReferenceNode *>(comment.get()))
        note->setSubtype(documentdetail::plainTextSubtype);
    appendNode(
        _comments, comment, QStringLiteral("_addComment"), documentdetail::commentsKeys, true);
    notifyDocumentChange(documentdetail::commentsKeys.changeKey);
}

void KPDocumentNode::removeComment(const std::shared_ptr<KPNode> &comment)
{
    removeNodeFromList(
        _comments, comment, QStringLiteral("_removeComment"), documentdetail::commentsKeys);
}

KPNode *KPDocumentNode::commentForId(const QString &uniqueId) const
{
    return documentdetail::firstWithId(_comments, uniqueId);
}

void KPDocumentNode::addFloatingNode(const std::shared_ptr<KPNode> &node)
{
    if (!node)
        return;
    if (node->isPicture())
        addPicture(node);
    else if (node->isComment())
        addComment(node);
}

void KPDocumentNode::removeFloatingNode(const std::shared_ptr<KPNode> &node)
{
    if (!node)
        return;
    if (node->isPicture())
        removePicture(node);
    else if (node->isComment())
        removeComment(node);
}

namespace {
namespace documentdetail {

    KPDocumentNode::NodeList linkedTo(const KPDocumentNode::NodeList &list, const KPNode *target)
    {
        KPDocumentNode::NodeList linked;
        for (const auto &node : list) {
            const auto *reference = qobject_cast<const KPReferenceNode *>(node.get());
            if (reference && target && reference->floatingTargetNode() == target)
                linked.append(node);
        }
        return linked;
    }

} // namespace documentdetail
} // namespace

KPDocumentNode::NodeList KPDocumentNode::picturesLinkedTo(const KPNode *node) const
{
    return documentdetail::linkedTo(_pictures, node);
}

KPDocumentNode::NodeList KPDocumentNode::commentsLinkedTo(const KPNode *node) const
{
    return documentdetail::linkedTo(_comments, node);
}

KPDocumentNode::NodeList KPDocumentNode::nodesLinkedTo(const KPNode *node) const
{
    return picturesLinkedTo(node) + commentsLinkedTo(node);
}

void KPDocumentNode::setIconItems(const NodeList &iconItems)
{
    replaceNodes(_iconItems, iconItems, documentdetail::iconItemsKeys);
}

void KPDocumentNode::addIconItem(const std::shared_ptr<KPNode> &iconItem)
{
    appendNode(
        _iconItems, iconItem, QStringLiteral("_addIconItems"), documentdetail::iconItemsKeys, true);
    notifyDocumentChange(documentdetail::iconItemsKeys.changeKey);
}

void KPDocumentNode::removeIconItem(const std::shared_ptr<KPNode> &iconItem)
{
    removeNodeFromList(
        _iconItems, iconItem, QStringLiteral("_removeIconItems"), documentdetail::iconItemsKeys);
}

void KPDocumentNode::removeIconItemForId(const QString &uniqueId)
{
    for (const auto &item : std::as_const(_iconItems)) {
        if (item->isEqual(uniqueId)) {
            removeIconItem(std::shared_ptr<KPNode>(item));
            return;
        }
    }
}

KPNode *KPDocumentNode::iconItemForId(const QString &uniqueId) const
{
    return documentdetail::firstWithId(_iconItems, uniqueId);
}

void KPDocumentNode::setTaskResources(const NodeList &taskResources)
{
    replaceNodes(_taskResources, taskResources, documentdetail::taskResourcesKeys);
}

void KPDocumentNode::addTaskResource(const std::shared_ptr<KPNode> &taskResource)
{
    appendNode(_taskResources, taskResource, QStringLiteral("_addTaskResource"),
        documentdetail::taskResourcesKeys, true);
    notifyDocumentChange(documentdetail::taskResourcesKeys.changeKey);
}

void KPDocumentNode::removeTaskResources(const NodeList &taskResources)
{
    if (taskResources.isEmpty())
        return;
    registerNodesUndo(
        QStringLiteral("_removeTaskResources"), _taskResources, documentdetail::taskResourcesKeys);
    for (const auto &resource : taskResources)
        resource->setParentNode(nullptr);
    _taskResources.removeIf([&taskResources](const std::shared_ptr<KPNode> &resource) {
        return taskResources.contains(resource);
    });
    notifyDocumentChange(documentdetail::taskResourcesKeys.changeKey);
}

void KPDocumentNode::removeTaskResource(const std::shared_ptr<KPNode> &taskResource)
{
    removeTaskResources({ taskResource });
}

KPNode *KPDocumentNode::taskResourceForId(const QString &uniqueId) const
{
    return documentdetail::firstWithId(_taskResources, uniqueId);
}

// All branches and relations ----------------------------------------------------------

const QList<KPBranchNode *> &KPDocumentNode::allBranches()
{
    if (_allBranches.isEmpty()) {
        for (const auto &root : std::as_const(_branches)) {
            _allBranches.append(root.get());
            _allBranches.append(root->allSubbranches());
        }
    }
    return _allBranches;
}

qint64 KPDocumentNode::entryForBranch(const KPBranchNode *branch)
{
    return allBranches().indexOf(branch) + 1;
}

KPBranchNode *KPDocumentNode::branchAtEntry(qint64 entry)
{
    const auto &all = allBranches();
    return entry >= 1 && entry <= all.size() ? all.at(entry - 1) : nullptr;
}

namespace {
namespace documentdetail {

    // Puts connections into the order of their branches in the document and
    // of each branch's connection list.
    void sortByBranchOrder(
        KPDocumentNode &document, QList<std::shared_ptr<KPReferenceNode>> &connections)
    {
        if (connections.size() < 2)
            return;
        const auto position = [&document](const std::shared_ptr<KPReferenceNode> &connection) {
            auto *branch = static_cast<KPBranchNode *>(connection->parentNode());
            return std::pair(
                document.entryForBranch(branch), branch->connections().indexOf(connection));
        };
        std::stable_sort(connections.begin(), connections.end(),
            [&position](const auto &a, const auto &b) { return position(a) < position(b); });
    }

    std::shared_ptr<KPReferenceNode> heldConnection(KPNode *node)
    {
        auto *connection = qobject_cast<KPReferenceNode *>(node);
        KPNode *parent = connection ? connection->parentNode() : nullptr;
        if (!parent || !parent->isBranch())
            return nullptr;
        for (const auto &held : static_cast<KPBranchNode *>(parent)->connections()) {
            if (held.get() == connection)
                return held;
        }
        return nullptr;
    }

} // namespace documentdetail
} // namespace

QList<std::shared_ptr<KPReferenceNode>> KPDocumentNode::connectionsToBranch(KPBranchNode *branch)
{
    QList<std::shared_ptr<KPReferenceNode>> incoming;
    if (!branch || _connectionNodes.isEmpty())
        return incoming;
    const QString id = branch->uniqueId();
    for (KPNode *node : std::as_const(_connectionNodes)) {
        auto connection = documentdetail::heldConnection(node);
        if (connection && connection->parentNode() != branch
            && connection->targetReferenceId() == id)
            incoming.append(connection);
    }
    documentdetail::sortByBranchOrder(*this, incoming);
    return incoming;
}

void KPDocumentNode::_updateBranchRelations()
{
    // Orphans appear only when a branch leaves or a connection joins, so the
    // check looks at the document's connections only then.
    if (!_relationsDirty)
        return;
    _relationsDirty = false;
    QList<std::shared_ptr<KPReferenceNode>> orphans;
    for (KPNode *node : std::as_const(_connectionNodes)) {
        auto connection = documentdetail::heldConnection(node);
        if (!connection || connection->subtype() == documentdetail::relatedLinkSubtype)
            continue;
        if (!branchForId(connection->targetReferenceId()))
            orphans.append(connection);
    }
    documentdetail::sortByBranchOrder(*this, orphans);
    for (const auto &orphan : std::as_const(orphans)) {
        if (auto *holder = static_cast<KPBranchNode *>(orphan->parentNode()))
            holder->removeReference(orphan);
    }
}

QNZipArchive &KPDocumentNode::resourceArchive()
{
    if (!_zipArchive)
        _zipArchive = std::make_unique<QNZipArchive>();
    return *_zipArchive;
}

namespace {
namespace documentlookup {

    KPNode *nodeOfClass(KPDocumentNode *document, const QString &uniqueId, const char *className)
    {
        KPNode *node = document->nodeForId(uniqueId);
        return node && node->inherits(className) ? node : nullptr;
    }

} // namespace documentlookup
} // namespace

KPNode *KPDocumentNode::taskCalendarForId(const QString &uniqueId)
{
    return documentlookup::nodeOfClass(this, uniqueId, "KPCalendarNode");
}

KPNode *KPDocumentNode::taskForId(const QString &uniqueId)
{
    KPNode *node = nodeForId(uniqueId);
    return node && node->isTask() ? node : nullptr;
}

KPNode *KPDocumentNode::taskRelationForId(const QString &uniqueId)
{
    return documentlookup::nodeOfClass(this, uniqueId, "KPTaskRelationNode");
}
