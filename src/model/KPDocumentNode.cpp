/*
 * Runs the life of a document's root node: registers its named properties, indexes attached nodes
 * by id, relays their changes and takes everything apart at the end. addNode and removeNode keep
 * the id index, connection sets, warnings and branch cache in step. The document observes its own
 * broadcaster, so node changes reach the notifiedOf methods here, some of which send them on as
 * document changes. The loading flag suspends that broadcaster, and _deallocating makes
 * observers() answer null. The order inside destroy() matters: undo and deferred work go first,
 * then the nodes, then style parts and caches.
 */
#include "model/KPDocumentNode.h"

#include "dates/QNDateTimeFormatter.h"
#include "foundation/QNLogger.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPCustomPropertyManager.h"
#include "model/KPDocumentKeys.h"
#include "model/KPFilterSetNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "properties/PMContext.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"

// These pointers are shared by the whole process and stay null until the first document node is
// constructed; registerDocumentProperties fills them once.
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

    // The caller passes its own __LINE__, because one written here would report this helper for
    // every failure.
    void require(bool condition, const char *text, int line)
    {
        if (!condition)
            platform::failedParameterAssertion(text, __FILE__, line);
    }

    QNLogger *appLogger()
    {
        return QNLogger::logger(QStringLiteral("app"));
    }

} // namespace documentdetail
} // namespace

KPDocumentNode::KPDocumentNode()
{
    registerDocumentProperties();
    // The document is its own document, so code that follows a node's document link works on the
    // root too. destroy() clears the link.
    setDocumentLink(this);
}

KPDocumentNode::KPDocumentNode(Uninitialised)
    : KPNode(Uninitialised {})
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
    // Both constructors call this, but the references are global, so only the first document of
    // the process registers them.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    p_documentTimetype = PMReference::registerPropertyVirtual(
        QStringLiteral("document.timetype"), self, "documentTimetype");
    p_documentUndostatechanged = PMReference::registerPropertyReadOnly(
        QStringLiteral("document.undostatechanged"), self, "documentUndostatechanged");
    // Names fetched with referenceByName are looked up and get no accessor of this class, while
    // registerProperty ties a name to one. The lookup of "document.lastsaved" has to succeed,
    // since its result is dereferenced at once.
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
    // The accessor is called userName, not documentAuthor; the string has to match the class's
    // accessor name.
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
    // Reached only if the failed assertion returns; callers then get no node.
    return nullptr;
}

void KPDocumentNode::setParentNode(KPNode *parent)
{
    documentdetail::require(parent == nullptr, "parent == nil", __LINE__);
}

template <class List> void KPDocumentNode::detachAll(List &nodes)
{
    // The member list is emptied before the first node is told, so code run by setParentNode finds
    // no half-detached list. The local copy keeps the nodes alive until the loop is done.
    const List leaving = std::exchange(nodes, {});
    for (const auto &node : leaving)
        node->setParentNode(nullptr);
}

void KPDocumentNode::destroy()
{
    // Built now because the last log line needs it too, after the state has been cleared.
    const QString description
        = QStringLiteral("%1 %2").arg(QString::fromLatin1(metaObject()->className()), _uid);
    // Set before anything is torn down: from here observers() answers null, so changes caused by
    // detaching nodes are not announced, and the destructor does not run destroy() a second time.
    _deallocating = true;
    documentdetail::appLogger()->debug(QStringLiteral(" 🪲 deallocating %1").arg(description));

    // The open step is closed, so the manager is left grouping by itself;
    // what it recorded on the document points into style parts that are
    // about to go.
    _unsubscribeUndoManager();
    // Drops the connection check that addNode may have queued for the end of the turn; it captures
    // this document.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    // The engine mirrors the tasks about to be detached.
    _pmEngine.reset();
    // The member is null before the object is told to go, so a call back into the document during
    // its destroy() finds no synchronising object.
    if (const auto taskSync = std::exchange(_taskSync, nullptr))
        taskSync->destroy();
    // _undo is a QPointer and turns null by itself when the manager dies first, so the test also
    // covers a manager that is already gone.
    if (_undo)
        _undo->removeAllActionsWithTarget(this);
    _undo = nullptr;

    // Uses the member directly, since observers() already answers null at this point.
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
    // The parts are shared pointers and may outlive the document, so each one must stop reporting
    // to it and forget it as owner before the list is cleared.
    for (const auto &part : std::as_const(_styles)) {
        part->removeObserver(this);
        part->clearOwner();
    }
    _styles.clear();
    // This cache and the two connection sets hold raw pointers to nodes that may have been freed
    // by the detaching above.
    _allBranches.clear();
    _connectionNodes.clear();
    _joinedConnections.clear();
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
    // The flag changes before the branches are switched, so a branch that asks the document
    // already gets the new state.
    _readonly = readonly;
    // Branches are gathered first and switched afterwards, so a branch that alters the index while
    // switching cannot disturb the walk over it. The index holds attached branches of all levels,
    // not only the roots.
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
    // Returning on an unchanged value keeps suspend and resume paired: setting true twice suspends
    // once, and a single false resumes.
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
    // Without this a late call during teardown would create a new broadcaster with the dying
    // document as observer. Callers must expect null.
    if (_deallocating)
        return nullptr;
    if (!_observers) {
        _observers = std::make_unique<QNBroadcaster>();
        // This registration is what brings the changes of branches, references, comments and task
        // resources to the notifiedOf methods below.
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

void KPDocumentNode::addNode(KPNode *node)
{
    ZT_ASSERT_PARAM(node);
    // Warnings a node gathered before it was attached move to the document; removeNode hands them
    // back to their owner.
    const QList<std::shared_ptr<KPWarning>> warnings = std::exchange(node->_warnings, {});
    for (const auto &warning : warnings)
        addWarning(warning);
    // A joining branch makes the cached depth-first list stale; emptying it has it rebuilt on the
    // next request.
    if (node->isBranch())
        _allBranches.clear();
    if (node->isConnection() && qobject_cast<KPReferenceNode *>(node)) {
        _connectionNodes.insert(node);
        // What a file holds is the file's: a connection read is never dropped.
        if (!_loading) {
            _joinedConnections.insert(node);
            platform::RunLoop::main().performAtEndOfTurn(
                this, QStringLiteral("checkJoinedConnections"), [this] { checkJoinedConnections(); });
        }
    }
    // Two nodes may share an id: both are filed, in joining order. The contains test keeps a node
    // added twice from being listed twice, which would leave a dangling pointer after one removal.
    auto &sameId = _nodesById[NodeIdKey(node->uniqueId())];
    if (!sameId.contains(node))
        sameId.append(node);
}

void KPDocumentNode::removeNode(KPNode *node)
{
    ZT_ASSERT_PARAM(node);
    // Walks a copy, because the loop takes entries out of _warnings.
    const QList<std::shared_ptr<KPWarning>> held = _warnings;
    for (const auto &warning : held) {
        if (warning->owner() != node)
            continue;
        node->addWarning(warning);
        _warnings.removeOne(warning);
    }
    if (node->isBranch()) {
        _allBranches.clear();
        _departedBranchIds.insert(node->_uid);
    }
    // Unconditional: a node being freed no longer answers to its kind.
    _connectionNodes.remove(node);
    _joinedConnections.remove(node);
    const auto entry = _nodesById.find(NodeIdKey(node->_uid));
    if (entry != _nodesById.end()) {
        entry->removeOne(node);
        // An id without nodes must leave the table, since nodeForId takes the front of whatever
        // entry it finds.
        if (entry->isEmpty())
            _nodesById.erase(entry);
    }
}

void KPDocumentNode::nodeIdDidChange(KPNode *node, const QString &oldId)
{
    const auto entry = _nodesById.find(NodeIdKey(oldId));
    // A node not filed under the old id is not registered, and renaming it must not register it.
    if (entry == _nodesById.end() || !entry->removeOne(node))
        return;
    if (entry->isEmpty())
        _nodesById.erase(entry);
    // The old entry is finished with before this line, as inserting may rehash the table and
    // invalidate the iterator. If A and B share "x" and A becomes "y", "x" keeps B and "y" gets A.
    _nodesById[NodeIdKey(node->uniqueId())].append(node);
}

KPNode *KPDocumentNode::nodeForId(const QString &uniqueId)
{
    if (uniqueId.isEmpty())
        return nullptr;
    // The document answers to its own id and to the fixed package id, and wins over an attached
    // node carrying either.
    if (uniqueId == _uid || uniqueId == mainDocumentId)
        return this;
    const auto entry = _nodesById.constFind(NodeIdKey(uniqueId));
    // With a shared id the node that joined first is the answer.
    return entry == _nodesById.constEnd() ? nullptr : entry->front();
}

QByteArray KPDocumentNode::dataNamed(const QString &name) const
{
    // Asking for data creates no archive, unlike resourceArchive(); a document without one answers
    // empty bytes.
    return _zipArchive ? KPReferenceHost::liveData(*_zipArchive, name) : QByteArray();
}

std::shared_ptr<platform::XMLDocument> KPDocumentNode::loadXMLData(
    const QByteArray &data, platform::Error *outError)
{
    ZT_ASSERT_PARAM(!data.isEmpty());
    platform::Error parseError;
    auto document
        = platform::XMLDocument::fromData(data, platform::XMLDocument::Strict, &parseError);
    if (!document) {
        // The parser's domain and code are passed on unchanged, with its description added as
        // detail to a general message.
        platform::setError(outError, parseError.domain, parseError.code,
            QStringLiteral("failed to load XML"), parseError.localizedDescription);
        return nullptr;
    }
    return document;
}

QVariant KPDocumentNode::documentTimetype() const
{
    // A scale type without a name gives an invalid QVariant, which readers can tell from a string
    // value.
    const QString name = KPDocumentTimeScaleNameFromType(_timeScaleType);
    return name.isNull() ? QVariant() : QVariant(name);
}
void KPDocumentNode::notifyDocumentChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::DocumentNodeChange::notifiedOfDocumentNodeChange, this, key);
}

void KPDocumentNode::notifiedOfBranchNodeChange(KPBranchNode *, const QString &key)
{
    // A changed child list may have cut connections off from their targets, so the cached order is
    // dropped before relations are checked.
    if (key == QLatin1String("branches")) {
        _allBranches.clear();
        _updateBranchRelations();
    } else if (key == QLatin1String("task.syncenable")) {
        notifyDocumentChange(key);
    }
}

void KPDocumentNode::notifiedOfReferenceNodeChange(KPReferenceNode *, const QString &key)
{
    // The key is translated: observers of the document hear "externalResource", not the node's own
    // "externalPath". Other reference changes stop here.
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

// Changes in a settings container are deliberately not passed on as document changes.
void KPDocumentNode::notifiedOfSettingsContainerNodeChange(KPNode *, const QString &)
{
}

QNZipArchive &KPDocumentNode::resourceArchive()
{
    if (!_zipArchive)
        _zipArchive = std::make_unique<QNZipArchive>();
    return *_zipArchive;
}


KPNode *KPDocumentNode::taskCalendarForId(const QString &uniqueId)
{
    // Calendars belong to the project, which only project management has.
    KPTaskSupport *support = KPTaskSupport::installed();
    // The local variable hides the method of the same name, hence the explicit this. Without task
    // support the project is not even asked for.
    KPNode *project = support ? this->project() : nullptr;
    return project ? support->taskCalendarForId(project, uniqueId) : nullptr;
}

KPNode *KPDocumentNode::taskForId(const QString &uniqueId)
{
    KPNode *node = nodeForId(uniqueId);
    // An id that belongs to a node of another kind answers null, just like an unknown one.
    return node && node->isTask() ? node : nullptr;
}

KPNode *KPDocumentNode::taskRelationForId(const QString &uniqueId)
{
    KPNode *node = nodeForId(uniqueId);
    return node && node->isTaskRelation() ? node : nullptr;
}
