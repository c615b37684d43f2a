#include "model/KPBranchNode.h"

#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceNode.h"
#include "model/properties/PMContext.h"
#include "model/properties/PMProperty.h"
#include "model/properties/PMReference.h"
#include "model/properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "scheduling/dates/QNDateTime.h"

namespace {
namespace branchdetail {

    void require(bool condition, const char *text, int line)
    {
        if (!condition)
            platform::failedParameterAssertion(text, __FILE__, line);
    }

    PMReference *p_branchSubnodescount = nullptr;
    PMReference *p_branchReadonly = nullptr;
    PMReference *p_branchCreatedate = nullptr;
    PMReference *p_branchExport = nullptr;
    PMReference *p_branchPercentcomplete = nullptr;
    PMReference *p_branchLayoutType = nullptr;

    const QString connectionNodesKey = QStringLiteral("KPConnectionNodes");
    const QString sourceKey = QStringLiteral("source");
    const QString connectionKey = QStringLiteral("connection");

    QString localized(const char *text)
    {
        return platform::Bundle::main().localizedString(QString::fromLatin1(text));
    }

    // Copies every node held in a kept value, through maps and lists.
    QVariant deepCopy(const QVariant &value)
    {
        if (value.canConvert<std::shared_ptr<KPNode>>()
            && value.metaType() == QMetaType::fromType<std::shared_ptr<KPNode>>()) {
            const auto node = value.value<std::shared_ptr<KPNode>>();
            return QVariant::fromValue(node ? node->copy() : node);
        }
        if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            QVariantMap copy;
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                copy.insert(it.key(), deepCopy(it.value()));
            return copy;
        }
        if (value.metaType() == QMetaType::fromType<QVariantList>()) {
            QVariantList copy;
            for (const QVariant &item : value.toList())
                copy.append(deepCopy(item));
            return copy;
        }
        return value;
    }

    template <class T> std::shared_ptr<T> copyOf(const std::shared_ptr<T> &node)
    {
        return node ? std::dynamic_pointer_cast<T>(node->copy()) : nullptr;
    }

} // namespace branchdetail
} // namespace

KPBranchNode::KPBranchNode()
{
    registerBranchProperties();
}

KPBranchNode::KPBranchNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerBranchProperties();
}

KPBranchNode::~KPBranchNode() = default;

void KPBranchNode::registerBranchProperties()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    PMReference::registerProperty(QStringLiteral("branch.childindex"), self, "branchIndex");
    PMReference::registerProperty(QStringLiteral("branch.level"), self, "branchLevel");
    branchdetail::p_branchSubnodescount = PMReference::registerPropertyReadOnly(
        QStringLiteral("branch.subnodescount"), self, "subbranchCount");
    branchdetail::p_branchReadonly = PMReference::registerPropertyReadOnly(
        QStringLiteral("branch.readonly"), self, "isReadonly");
    branchdetail::p_branchCreatedate
        = PMReference::referenceByName(QStringLiteral("branch.createdate"));
    branchdetail::p_branchExport = PMReference::referenceByName(QStringLiteral("branch.export"));
    branchdetail::p_branchPercentcomplete
        = PMReference::referenceByName(QStringLiteral("branch.percentcomplete"));
    branchdetail::p_branchLayoutType
        = PMReference::referenceByName(QStringLiteral("branch.layout.type"));
    PMReference::registerProperty(QStringLiteral("branch.visible"), self, "branchVisible");
    PMReference::registerProperty(
        QStringLiteral("branch.filtervisible"), self, "branchFiltervisible");
    PMReference::registerProperty(QStringLiteral("branch.viewhidden"), self, "branchViewhidden");
    PMReference::registerProperty(QStringLiteral("task.syncenable"), self, "syncEnable");
    PMReference::registerProperty(QStringLiteral("task.syncid"), self, "syncId");
}

std::shared_ptr<KPBranchNode> KPBranchNode::sharedBranch()
{
    return std::static_pointer_cast<KPBranchNode>(shared_from_this());
}

// Copying ------------------------------------------------------------------------------

void KPBranchNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto &source = static_cast<const KPBranchNode &>(node);
    const auto adopt = [this](const auto &copy) {
        if (copy)
            copy->setParentNode(this);
        return copy;
    };
    _titleNode = adopt(branchdetail::copyOf(source._titleNode));
    _comment = adopt(branchdetail::copyOf(source._comment));
    _picture = adopt(branchdetail::copyOf(source._picture));
    _level = source._level;
    for (auto [from, to] : { std::pair(&source._textnotes, &_textnotes),
             std::pair(&source._connections, &_connections),
             std::pair(&source._attachments, &_attachments),
             std::pair(&source._resources, &_resources) }) {
        for (const auto &reference : *from) {
            if (auto copy = adopt(branchdetail::copyOf(reference)))
                to->append(copy);
        }
    }
    auto &mutableSource = const_cast<KPBranchNode &>(source);
    const QVariantMap kept = mutableSource.dependedResources();
    if (!kept.isEmpty())
        backpack() = branchdetail::deepCopy(kept).toMap();
    for (const auto &branch : source._branches)
        _branches.append(adopt(branchdetail::copyOf(branch)));

    _taskNode = adopt(branchdetail::copyOf(source._taskNode));
    const QList<std::shared_ptr<KPNode>> linked = source.documentNode()
        ? source.documentNode()->nodesLinkedTo(&source)
        : source._linkedNodes;
    for (const auto &node : linked)
        _linkedNodes.append(node->copy());
    setSavedStyle(mutableSource.saveStyle());
    for (const auto &branch : std::as_const(_branches))
        branch->_update_level();
}

std::shared_ptr<KPNode> KPBranchNode::copy() const
{
    auto branch = std::make_shared<KPBranchNode>(Uninitialised {});
    branch->initWithNode(*this);
    return branch;
}

// Tree queries -------------------------------------------------------------------------

KPBranchNode *KPBranchNode::parentBranch() const
{
    KPNode *parent = parentNode();
    return parent && parent->isBranch() ? static_cast<KPBranchNode *>(parent) : nullptr;
}

KPBranchNode *KPBranchNode::rootBranch()
{
    KPBranchNode *branch = this;
    while (KPBranchNode *parent = branch->parentBranch())
        branch = parent;
    return branch;
}

bool KPBranchNode::isSubbranchOf(const KPBranchNode *branch) const
{
    for (KPBranchNode *parent = parentBranch(); parent; parent = parent->parentBranch()) {
        if (parent == branch)
            return true;
    }
    return false;
}

qint64 KPBranchNode::indexInParentBranch() const
{
    const KPBranchNode *parent = parentBranch();
    if (!parent)
        return -1;
    for (qsizetype i = 0; i < parent->_branches.size(); ++i) {
        if (parent->_branches.at(i).get() == this)
            return i;
    }
    return -1;
}

qint64 KPBranchNode::branchIndex() const
{
    return qMax<qint64>(indexInParentBranch(), 0);
}

qint64 KPBranchNode::indexOfMainBranch() const
{
    if (_level == 1)
        return indexInParentBranch();
    const KPBranchNode *parent = parentBranch();
    return _level > 1 && parent ? parent->indexOfMainBranch() : -1;
}

KPBranchNode *KPBranchNode::firstSubbranch() const
{
    return _branches.isEmpty() ? nullptr : _branches.constFirst().get();
}

KPBranchNode *KPBranchNode::lastSubbranch() const
{
    return _branches.isEmpty() ? nullptr : _branches.constLast().get();
}

KPBranchNode *KPBranchNode::nextSubling() const
{
    const KPBranchNode *parent = parentBranch();
    if (!parent)
        return nullptr;
    const qint64 index = branchIndex();
    return index + 1 < parent->_branches.size() ? parent->_branches.at(index + 1).get() : nullptr;
}

KPBranchNode *KPBranchNode::previousSubling() const
{
    const KPBranchNode *parent = parentBranch();
    if (!parent)
        return nullptr;
    const qint64 index = branchIndex();
    return index > 0 ? parent->_branches.at(index - 1).get() : nullptr;
}

KPBranchNode *KPBranchNode::nextBranch() const
{
    if (KPBranchNode *first = firstSubbranch())
        return first;
    for (const KPBranchNode *branch = this; branch; branch = branch->parentBranch()) {
        if (KPBranchNode *next = branch->nextSubling())
            return next;
    }
    return nullptr;
}

KPBranchNode *KPBranchNode::previousBranch() const
{
    KPBranchNode *previous = previousSubling();
    if (!previous)
        return parentBranch();
    while (KPBranchNode *last = previous->lastSubbranch())
        previous = last;
    return previous;
}

QList<KPBranchNode *> KPBranchNode::allSubbranches() const
{
    QList<KPBranchNode *> all;
    for (const auto &branch : _branches) {
        all.append(branch.get());
        all.append(branch->allSubbranches());
    }
    return all;
}

KPBranchNode *KPBranchNode::branchForId(const QString &uniqueId)
{
    if (isEqual(uniqueId))
        return this;
    for (const auto &branch : std::as_const(_branches)) {
        if (KPBranchNode *found = branch->branchForId(uniqueId))
            return found;
    }
    return nullptr;
}

KPNode *KPBranchNode::nodeForId(const QString &uniqueId)
{
    if (isEqual(uniqueId))
        return this;
    for (const auto &owned :
        { _titleNode, std::shared_ptr<KPNode>(_picture), std::shared_ptr<KPNode>(_comment) }) {
        if (owned && owned->isEqual(uniqueId))
            return owned.get();
    }
    for (const auto &branch : std::as_const(_branches)) {
        if (KPNode *found = branch->nodeForId(uniqueId))
            return found;
    }
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list) {
            if (reference->isEqual(uniqueId))
                return reference.get();
        }
    }
    if (_taskNode && _taskNode->isEqual(uniqueId))
        return _taskNode.get();
    for (const auto &reference : std::as_const(_resources)) {
        if (reference->isEqual(uniqueId))
            return reference.get();
    }
    return nullptr;
}

KPReferenceNode *KPBranchNode::referenceForId(const QString &uniqueId)
{
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list) {
            if (reference->isEqual(uniqueId))
                return reference.get();
        }
    }
    for (const auto &branch : std::as_const(_branches)) {
        if (KPReferenceNode *found = branch->referenceForId(uniqueId))
            return found;
    }
    return nullptr;
}

KPNode *KPBranchNode::taskForID(const QString &uniqueId)
{
    if (_taskNode && _taskNode->isEqual(uniqueId))
        return _taskNode.get();
    for (const auto &branch : std::as_const(_branches)) {
        if (KPNode *found = branch->taskForID(uniqueId))
            return found;
    }
    return nullptr;
}

KPBranchNode::ReferenceList KPBranchNode::allReferences() const
{
    return _textnotes + _connections + _attachments;
}

qint64 KPBranchNode::referencesCount() const
{
    return _textnotes.size() + _connections.size() + _attachments.size();
}

// Sub-branch editing -------------------------------------------------------------------

void KPBranchNode::registerBranchesUndo(const QString &actionKey)
{
    if (KPUndoProxy undo = undoAction(actionKey))
        undo.registerUndo([self = sharedBranch(), old = _branches] { self->setBranches(old); });
}

void KPBranchNode::announceSubnodesCount(qint64 oldCount)
{
    if (PMContext *resolver = context())
        resolver->notifyPropertyChange(
            branchdetail::p_branchSubnodescount, this, QVariant::fromValue(oldCount));
}

void KPBranchNode::insertBranch(const std::shared_ptr<KPBranchNode> &branch, qint64 index)
{
    branchdetail::require(branch != nullptr, "branch != nil", __LINE__);
    branchdetail::require(
        !_branches.contains(branch), "![_branches containsObject:branch]", __LINE__);
    if (index < 0 || index > _branches.size())
        index = _branches.size();
    const std::shared_ptr<KPBranchNode> keep = branch;
    registerBranchesUndo(QStringLiteral("_insertBranch"));
    const qint64 oldCount = _branches.size();
    _branches.insert(index, keep);
    keep->setParentNode(this);
    if (_level == 0)
        _invalidateLeftRightAssignments();
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::removeBranch(const std::shared_ptr<KPBranchNode> &branch)
{
    branchdetail::require(branch != nullptr, "branch != nil", __LINE__);
    branchdetail::require(
        _branches.contains(branch), "[_branches containsObject:branch]", __LINE__);
    const std::shared_ptr<KPBranchNode> keep = branch;
    keep->setParentNode(nullptr);
    registerBranchesUndo(QStringLiteral("_removeBranch"));
    const qint64 oldCount = _branches.size();
    _branches.removeOne(keep);
    if (_level == 0)
        _invalidateLeftRightAssignments();
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::moveBranchAtIndex(qint64 fromIndex, qint64 toIndex)
{
    branchdetail::require(fromIndex >= 0 && fromIndex < _branches.size(),
        "fromIndex >= 0 && fromIndex < _branches.count", __LINE__);
    if (fromIndex == toIndex)
        return;
    if (toIndex < 0 || toIndex >= _branches.size())
        toIndex = _branches.size();
    registerBranchesUndo(QStringLiteral("_moveBranch"));
    const std::shared_ptr<KPBranchNode> moving = _branches.takeAt(fromIndex);
    _branches.insert(fromIndex < toIndex ? toIndex - 1 : toIndex, moving);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::setBranches(const BranchList &branches)
{
    if (branches == _branches)
        return;
    for (const auto &branch : BranchList(_branches)) {
        if (!branches.contains(branch))
            branch->setParentNode(nullptr);
    }
    registerBranchesUndo(QStringLiteral("_setBranches"));
    const qint64 oldCount = _branches.size();
    _branches = branches;
    for (const auto &branch : branches)
        branch->setParentNode(this);
    announceSubnodesCount(oldCount);
    notifyChange(QStringLiteral("branches"));
}

void KPBranchNode::setParentNode(KPNode *parent)
{
    KPNode *old = parentNode();
    if (old && parent && parent != old) {
        // Out of the old list first; the branch stays alive meanwhile.
        const std::shared_ptr<KPBranchNode> keep = sharedBranch();
        if (old->isDocument())
            static_cast<KPDocumentNode *>(old)->removeRootBranch(keep);
        else if (old->isBranch())
            static_cast<KPBranchNode *>(old)->removeBranch(keep);
    }
    KPNode::setParentNode(parent);
    _update_level();
}

void KPBranchNode::_update_level()
{
    KPNode *parent = parentNode();
    qint64 level = detachedLevel;
    if (parent && parent->isDocument())
        level = 0;
    else if (parent && parent->isBranch())
        level = static_cast<KPBranchNode *>(parent)->_level + 1;
    if (level == _level)
        return;
    _level = level;
    notifyChange(QStringLiteral("level"));
    for (const auto &branch : std::as_const(_branches))
        branch->_update_level();
}

void KPBranchNode::_invalidateLeftRightAssignments()
{
    KPDocumentNode *document = documentNode();
    if (!document || _branches.isEmpty())
        return;
    // The side a sub-branch of a root takes in the mind-map layout is chosen
    // again; that is no edit of the user's.
    document->disableUndo();
    const auto layoutPart = document->layoutStyleForTag(0);
    for (const auto &branch : std::as_const(_branches)) {
        if (layoutPart)
            layoutPart->clearProperty(branchdetail::p_branchLayoutType, branch->uniqueId());
        branch->propertyStorage()->clearProperty(branchdetail::p_branchLayoutType);
    }
    document->enableUndo();
}

// References ---------------------------------------------------------------------------

KPBranchNode::ReferenceList *KPBranchNode::listForReference(const KPReferenceNode &reference)
{
    if (reference.isComment())
        return &_textnotes;
    if (reference.isConnection())
        return &_connections;
    return &_attachments;
}

void KPBranchNode::addReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    ZT_ASSERT_PARAM(reference);
    // Undoing a branch's removal gives an incoming connection back twice: once
    // from what the branch kept, once from the undo of its removal.
    if (listForReference(*reference)->contains(reference))
        return;
    const QString actionKey = reference->isComment() ? branchdetail::localized("Text Note")
                                                     : QStringLiteral("_reference");
    if (KPUndoProxy undo = undoAction(actionKey))
        undo.registerUndo([self = sharedBranch(), reference] { self->removeReference(reference); });
    listForReference(*reference)->append(reference);
    reference->setParentNode(this);
    notifyChange(
        reference->isConnection() ? QStringLiteral("connections") : QStringLiteral("references"));
}

void KPBranchNode::removeReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    if (!reference)
        return;
    ReferenceList *list = listForReference(*reference);
    if (!list->contains(reference))
        return;
    const std::shared_ptr<KPReferenceNode> keep = reference;
    const QString actionKey
        = keep->isComment() ? branchdetail::localized("Text Note") : QStringLiteral("_reference");
    if (KPUndoProxy undo = undoAction(actionKey))
        undo.registerUndo([self = sharedBranch(), keep] { self->addReference(keep); });
    keep->setParentNode(nullptr);
    list->removeOne(keep);
    notifyChange(QStringLiteral("references"));
    if (keep->isConnection())
        notifyChange(QStringLiteral("connections"));
}

// Properties ---------------------------------------------------------------------------

QObject *KPBranchNode::nodeForProperty(PMReference *ref) const
{
    const QMetaObject *target = ref ? ref->targetClass() : nullptr;
    if (target && !metaObject()->inherits(target)) {
        for (const auto &owned : { _titleNode, _taskNode }) {
            if (owned && owned->metaObject()->inherits(target))
                return owned.get();
        }
    }
    return KPNode::nodeForProperty(ref);
}

QStringList KPBranchNode::storageOids()
{
    QStringList oids { uniqueId() };
    for (const auto &owned : { _titleNode, _taskNode }) {
        if (owned)
            oids.append(owned->uniqueId());
    }
    return oids;
}

QString KPBranchNode::undoActionForProperty(
    const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
{
    if (property->ref() == branchdetail::p_branchExport)
        return branchdetail::localized("Include In Export");
    if (property->ref() == branchdetail::p_branchPercentcomplete)
        return branchdetail::localized("Task Complete");
    return KPNode::undoActionForProperty(property, oldValue);
}

void KPBranchNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::BranchNodeChange::notifiedOfBranchNodeChange, this, key);
}

// Bookkeeping --------------------------------------------------------------------------

void KPBranchNode::clearSavedStyles()
{
    KPNode::clearSavedStyles();
    for (const auto &branch : std::as_const(_branches))
        branch->clearSavedStyles();
}

QList<KPNode *> KPBranchNode::ownedNodes() const
{
    QList<KPNode *> owned;
    for (const auto &node :
        { _titleNode, std::shared_ptr<KPNode>(_picture), std::shared_ptr<KPNode>(_comment) }) {
        if (node)
            owned.append(node.get());
    }
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list)
            owned.append(reference.get());
    }
    return owned;
}

void KPBranchNode::validateContent()
{
    for (const auto &branch : std::as_const(_branches))
        branch->validateContent();
    for (KPNode *node : ownedNodes())
        node->validateContent();
}

void KPBranchNode::makeReadonly()
{
    if (PMContext *resolver = context())
        resolver->notifyPropertyChange(branchdetail::p_branchReadonly, this, 0);
}

void KPBranchNode::makeEditable()
{
    if (PMContext *resolver = context())
        resolver->notifyPropertyChange(branchdetail::p_branchReadonly, this, 1);
}

std::shared_ptr<KPNode> KPBranchNode::customPropertyNamed(const QString &key) const
{
    return _customProperties.value(key);
}

void KPBranchNode::setCustomPropertyForKey(
    const std::shared_ptr<KPNode> &property, const QString &key)
{
    _customProperties.insert(key, property);
}

// Attaching and detaching --------------------------------------------------------------

QVariantMap KPBranchNode::dependedResources()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return backpack();
    QVariantMap resources;
    QVariantList connections;
    for (const auto &connection : document->connectionsToBranch(this)) {
        connections.append(
            QVariantMap { { branchdetail::sourceKey, connection->parentNode()->uniqueId() },
                { branchdetail::connectionKey,
                    QVariant::fromValue(std::static_pointer_cast<KPNode>(connection)) } });
    }
    if (!connections.isEmpty())
        resources.insert(branchdetail::connectionNodesKey, connections);
    return resources;
}

void KPBranchNode::_uninstallLinkedObjects(KPDocumentNode *document)
{
    _linkedNodes = document->nodesLinkedTo(this);
    for (const auto &node : std::as_const(_linkedNodes)) {
        if (node->isFloating() && node->parentNode() == document)
            document->removeFloatingNode(node);
    }
}

void KPBranchNode::_installLinkedObjects()
{
    KPDocumentNode *document = documentNode();
    for (const auto &node : std::as_const(_linkedNodes)) {
        if (node->parentNode() == document)
            continue;
        document->addFloatingNode(node);
        if (auto *reference = qobject_cast<KPReferenceNode *>(node.get()))
            reference->setFloatingTargetNode(this);
    }
}

void KPBranchNode::detachFromDocumentNode()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    _uninstallLinkedObjects(document);
    setSavedStyle(saveStyle());
    for (const auto &owned : { _picture, _comment })
        if (owned)
            owned->detachFromDocumentNode();
    for (const auto &owned : { _titleNode, _taskNode })
        if (owned)
            owned->detachFromDocumentNode();
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments, &_resources }) {
        for (const auto &reference : *list)
            reference->detachFromDocumentNode();
    }
    for (const auto &branch : std::as_const(_branches))
        branch->detachFromDocumentNode();

    const QVariantMap kept = dependedResources();
    const QString id = uniqueId();
    for (const QVariant &entry : kept.value(branchdetail::connectionNodesKey).toList()) {
        const QVariantMap record = entry.toMap();
        KPBranchNode *source
            = document->branchForId(record.value(branchdetail::sourceKey).toString());
        const auto connection = std::static_pointer_cast<KPReferenceNode>(
            record.value(branchdetail::connectionKey).value<std::shared_ptr<KPNode>>());
        if (source && source != this && connection && connection->targetReferenceId() == id)
            source->removeReference(connection);
    }
    backpack() = kept;
    KPNode::detachFromDocumentNode();
}

void KPBranchNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
    KPNode::attachToDocumentNode(document);
    if (!document)
        return;
    const auto createdate = property(branchdetail::p_branchCreatedate);
    if (!createdate || !createdate->hasValue())
        setValueForProperty(
            QVariant::fromValue(QNDateTime::currentDate()), branchdetail::p_branchCreatedate);
    _installLinkedObjects();
    restoreStyle();

    const QString id = uniqueId();
    for (const QVariant &entry : backpack().value(branchdetail::connectionNodesKey).toList()) {
        const QVariantMap record = entry.toMap();
        KPBranchNode *source
            = document->branchForId(record.value(branchdetail::sourceKey).toString());
        const auto connection = std::static_pointer_cast<KPReferenceNode>(
            record.value(branchdetail::connectionKey).value<std::shared_ptr<KPNode>>());
        if (source && source != this && connection && connection->targetReferenceId() == id
            && !source->connections().contains(connection))
            source->addReference(connection);
    }

    for (const auto &owned :
        { _titleNode, std::shared_ptr<KPNode>(_picture), std::shared_ptr<KPNode>(_comment) }) {
        if (owned)
            owned->attachToDocumentNode(document);
    }
    for (const auto &branch : std::as_const(_branches))
        branch->attachToDocumentNode(document);
    for (const ReferenceList *list : { &_textnotes, &_connections, &_attachments }) {
        for (const auto &reference : *list)
            reference->attachToDocumentNode(document);
    }

    _resources.removeIf([document](const std::shared_ptr<KPReferenceNode> &reference) {
        return !document->taskResourceForId(reference->targetReferenceId());
    });
    for (const auto &reference : std::as_const(_resources))
        reference->attachToDocumentNode(document);
    if (_taskNode)
        _taskNode->attachToDocumentNode(document);
    document->addObserver(this);
}
