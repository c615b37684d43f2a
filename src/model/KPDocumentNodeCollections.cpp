/*
 * Edits the document's lists of root branches, pictures, comments, icon items and task resources,
 * and removes connections whose target branch is gone. The node lists share helpers that take the
 * list, an undo key and a change key, while root branches have their own path ending in
 * setBranches. Edits record undo before the list changes, set or clear parents, and finish with a
 * change notification. A flat cache of the branches supplies entry numbers and the order of
 * connections. Connection checks first collect the orphans and then remove them through the
 * branches that hold them.
 */
#include "model/KPDocumentNode.h"

#include "model/KPBranchNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"

// List editing ------------------------------------------------------------------------

namespace {
namespace documentlistsdetail {

    // A connection with a related link points at a file, not at a branch.
    constexpr qint32 relatedLinkSubtype = 13;
    // What marks a text note as plain text.
    constexpr qint32 plainTextSubtype = 10;

    // Gives a plain pointer that the list still owns, or null when no node has the id. Entries are
    // dereferenced unchecked, so the lists must not hold null.
    template <class List> KPNode *firstWithId(const List &list, const QString &uniqueId)
    {
        for (const auto &node : list) {
            if (node->isEqual(uniqueId))
                return node.get();
        }
        return nullptr;
    }

    const KPDocumentNode::ListKeys picturesKeys { QStringLiteral("_setPictures"),
        QStringLiteral("pictures") };
    const KPDocumentNode::ListKeys commentsKeys { QStringLiteral("_setComments"),
        QStringLiteral("comments") };
    const KPDocumentNode::ListKeys iconItemsKeys { QStringLiteral("_iconItems"),
        QStringLiteral("iconItems") };
    const KPDocumentNode::ListKeys taskResourcesKeys { QStringLiteral("_setTaskResources"),
        QStringLiteral("taskResources") };
    const QString rootBranchesKey = QStringLiteral("rootBranches");

} // namespace documentlistsdetail
} // namespace

// Call this before the list changes, because it captures the current content. The captured shared
// pointers keep removed nodes alive for as long as the undo step exists. The list itself is
// captured by reference, so it must be a member of this document and not a local.
void KPDocumentNode::registerNodesUndo(const QString &undoKey, NodeList &list, const ListKeys &keys)
{
    if (KPUndoProxy undo = undoAction(undoKey))
        undo.registerUndo([this, &list, old = list, keys] { replaceNodes(list, old, keys); });
}

void KPDocumentNode::registerBranchesUndo(const QString &undoKey)
{
    // Undoing runs setBranches, which records the state it replaces in turn, and that makes redo
    // work.
    if (KPUndoProxy undo = undoAction(undoKey))
        undo.registerUndo([this, old = _branches] { setBranches(old); });
}

// Only nodes that enter or leave get a new parent. Going from {A, B} to {B, C} clears the parent
// of A, leaves B alone and gives C this document. Equal lists return early, without an undo step
// or a notification.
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

// Sends no notification: callers do so themselves, after any further change to the node. With
// parentFirst the node has its parent before it shows up in the list, otherwise after.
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
    // The argument may refer to the very element in the list, which removeOne destroys. This copy
    // keeps the node and the reference to it valid until the end.
    const std::shared_ptr<KPNode> keep = node;
    registerNodesUndo(undoKey, list, keys);
    keep->setParentNode(nullptr);
    list.removeOne(keep);
    notifyDocumentChange(keys.changeKey);
}

// Branches that leave lose their parent, and all branches in the new list get this document as
// parent, including those that stayed.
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
    // The flat list is built from the root branches, so it has to be dropped with the old ones;
    // allBranches() fills it again on demand.
    _allBranches.clear();
    for (const auto &branch : branches)
        branch->setParentNode(this);
    notifyDocumentChange(documentlistsdetail::rootBranchesKey);
    // Comes last, since it looks up whether departed branches are still in the document, and that
    // answer is right only once the new list and its parents are in place.
    _updateBranchRelations();
}

void KPDocumentNode::addRootBranch(const std::shared_ptr<KPBranchNode> &branch)
{
    insertRootBranch(branch, -1);
}

// An index of -1 or beyond the end appends, and anything lower is ignored. With three branches, 3
// and 7 both add at the end, while -2 does nothing. A branch that is already a root is not moved.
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
    notifyDocumentChange(documentlistsdetail::rootBranchesKey);
}

void KPDocumentNode::removeRootBranch(const std::shared_ptr<KPBranchNode> &branch)
{
    if (!branch || !_branches.contains(branch))
        return;
    // Holds the branch through the removal, even if the caller passed a reference to the list's
    // own element.
    const std::shared_ptr<KPBranchNode> keep = branch;
    keep->setParentNode(nullptr);
    registerBranchesUndo(QStringLiteral("_removeBranches"));
    _branches.removeOne(keep);
    notifyDocumentChange(documentlistsdetail::rootBranchesKey);
    _updateBranchRelations();
}

KPBranchNode *KPDocumentNode::branchForId(const QString &uniqueId)
{
    // Every branch of the document is in the index; the trees need no walk.
    KPNode *node = nodeForId(uniqueId);
    // The index covers other nodes too, so the type is checked before the cast; the document's own
    // id gives null.
    return node && node != this && node->isBranch() ? static_cast<KPBranchNode *>(node) : nullptr;
}

void KPDocumentNode::setPictures(const NodeList &pictures)
{
    replaceNodes(_pictures, pictures, documentlistsdetail::picturesKeys);
}

void KPDocumentNode::addPicture(const std::shared_ptr<KPNode> &picture)
{
    appendNode(_pictures, picture, QStringLiteral("_addPicture"), documentlistsdetail::picturesKeys,
        false);
    // The name is cleared after the picture has joined but before the notification, so listeners
    // find it already without a name.
    picture->setNodeName(QString());
    notifyDocumentChange(documentlistsdetail::picturesKeys.changeKey);
}

void KPDocumentNode::removePicture(const std::shared_ptr<KPNode> &picture)
{
    removeNodeFromList(
        _pictures, picture, QStringLiteral("_removePicture"), documentlistsdetail::picturesKeys);
}

KPNode *KPDocumentNode::pictureForId(const QString &uniqueId) const
{
    return documentlistsdetail::firstWithId(_pictures, uniqueId);
}

void KPDocumentNode::setComments(const NodeList &comments)
{
    replaceNodes(_comments, comments, documentlistsdetail::commentsKeys);
}

void KPDocumentNode::addComment(const std::shared_ptr<KPNode> &comment)
{
    ZT_ASSERT_PARAM(comment);
    // The subtype is set before the comment joins the document. A comment of another class is
    // added as it is.
    if (auto *note = qobject_cast<KPReferenceNode *>(comment.get()))
        note->setSubtype(documentlistsdetail::plainTextSubtype);
    appendNode(
        _comments, comment, QStringLiteral("_addComment"), documentlistsdetail::commentsKeys, true);
    notifyDocumentChange(documentlistsdetail::commentsKeys.changeKey);
}

void KPDocumentNode::removeComment(const std::shared_ptr<KPNode> &comment)
{
    removeNodeFromList(
        _comments, comment, QStringLiteral("_removeComment"), documentlistsdetail::commentsKeys);
}

KPNode *KPDocumentNode::commentForId(const QString &uniqueId) const
{
    return documentlistsdetail::firstWithId(_comments, uniqueId);
}

// Sorts the node into its list by kind, testing for a picture first. A node that is neither
// picture nor comment is ignored.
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
namespace documentlistsdetail {

    KPDocumentNode::NodeList linkedTo(const KPDocumentNode::NodeList &list, const KPNode *target)
    {
        KPDocumentNode::NodeList linked;
        for (const auto &node : list) {
            const auto *reference = qobject_cast<const KPReferenceNode *>(node.get());
            // Without the test of target, a null argument would match the references that have no
            // floating target.
            if (reference && target && reference->floatingTargetNode() == target)
                linked.append(node);
        }
        return linked;
    }

} // namespace documentlistsdetail
} // namespace

KPDocumentNode::NodeList KPDocumentNode::picturesLinkedTo(const KPNode *node) const
{
    return documentlistsdetail::linkedTo(_pictures, node);
}

KPDocumentNode::NodeList KPDocumentNode::commentsLinkedTo(const KPNode *node) const
{
    return documentlistsdetail::linkedTo(_comments, node);
}

KPDocumentNode::NodeList KPDocumentNode::nodesLinkedTo(const KPNode *node) const
{
    // Pictures come first, then comments, each in list order.
    return picturesLinkedTo(node) + commentsLinkedTo(node);
}

void KPDocumentNode::setIconItems(const NodeList &iconItems)
{
    replaceNodes(_iconItems, iconItems, documentlistsdetail::iconItemsKeys);
}

void KPDocumentNode::addIconItem(const std::shared_ptr<KPNode> &iconItem)
{
    appendNode(_iconItems, iconItem, QStringLiteral("_addIconItems"),
        documentlistsdetail::iconItemsKeys, true);
    notifyDocumentChange(documentlistsdetail::iconItemsKeys.changeKey);
}

void KPDocumentNode::removeIconItem(const std::shared_ptr<KPNode> &iconItem)
{
    removeNodeFromList(_iconItems, iconItem, QStringLiteral("_removeIconItems"),
        documentlistsdetail::iconItemsKeys);
}

void KPDocumentNode::removeIconItemForId(const QString &uniqueId)
{
    for (const auto &item : std::as_const(_iconItems)) {
        if (item->isEqual(uniqueId)) {
            // Passes a copy of the pointer, and the loop must end here because the removal changes
            // the list it walks.
            removeIconItem(std::shared_ptr<KPNode>(item));
            return;
        }
    }
}

KPNode *KPDocumentNode::iconItemForId(const QString &uniqueId) const
{
    return documentlistsdetail::firstWithId(_iconItems, uniqueId);
}

void KPDocumentNode::setTaskResources(const NodeList &taskResources)
{
    replaceNodes(_taskResources, taskResources, documentlistsdetail::taskResourcesKeys);
}

void KPDocumentNode::addTaskResource(const std::shared_ptr<KPNode> &taskResource)
{
    appendNode(_taskResources, taskResource, QStringLiteral("_addTaskResource"),
        documentlistsdetail::taskResourcesKeys, true);
    notifyDocumentChange(documentlistsdetail::taskResourcesKeys.changeKey);
}

// Removes all given resources with one undo step for the list and one notification, rather than
// one of each per resource.
void KPDocumentNode::removeTaskResources(const NodeList &taskResources)
{
    if (taskResources.isEmpty())
        return;
    // Branches give up their assignments first, so no topic is left pointing
    // at a resource the document no longer has.
    QList<KPNode *> leaving;
    for (const auto &resource : taskResources)
        leaving << resource.get();
    // A copy on purpose: allBranches() returns a reference to its cache, and the loop must not
    // depend on that cache staying unchanged while branches are edited.
    const QList<KPBranchNode *> branches = allBranches();
    for (KPBranchNode *branch : branches)
        branch->removeTaskResources(leaving);
    registerNodesUndo(QStringLiteral("_removeTaskResources"), _taskResources,
        documentlistsdetail::taskResourcesKeys);
    for (const auto &resource : taskResources)
        resource->setParentNode(nullptr);
    _taskResources.removeIf([&taskResources](const std::shared_ptr<KPNode> &resource) {
        return taskResources.contains(resource);
    });
    notifyDocumentChange(documentlistsdetail::taskResourcesKeys.changeKey);
}

void KPDocumentNode::removeTaskResource(const std::shared_ptr<KPNode> &taskResource)
{
    removeTaskResources({ taskResource });
}

KPNode *KPDocumentNode::taskResourceForId(const QString &uniqueId) const
{
    return documentlistsdetail::firstWithId(_taskResources, uniqueId);
}

// All branches and relations ----------------------------------------------------------

const QList<KPBranchNode *> &KPDocumentNode::allBranches()
{
    // An empty cache means "not built yet". Each root is followed by its subbranches, and this
    // order defines the entry numbers. The returned reference shows later changes to the cache, so
    // copy it if the document is edited meanwhile.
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
    // Entries count from 1. A branch that is not found has index -1 and so gives 0, which
    // branchAtEntry answers with null.
    return allBranches().indexOf(branch) + 1;
}

KPBranchNode *KPDocumentNode::branchAtEntry(qint64 entry)
{
    const auto &all = allBranches();
    return entry >= 1 && entry <= all.size() ? all.at(entry - 1) : nullptr;
}

namespace {
namespace documentlistsdetail {

    // Puts connections into the order of their branches in the document and
    // of each branch's connection list.
    void sortByBranchOrder(
        KPDocumentNode &document, QList<std::shared_ptr<KPReferenceNode>> &connections)
    {
        if (connections.size() < 2)
            return;
        // Pairs compare by entry first and then by place in the branch's list: (2, 4) comes before
        // (3, 0). The cast needs each connection to have a branch as parent, which heldConnection
        // has checked for the lists passed in here.
        const auto position = [&document](const std::shared_ptr<KPReferenceNode> &connection) {
            auto *branch = static_cast<KPBranchNode *>(connection->parentNode());
            return std::pair(
                document.entryForBranch(branch), branch->connections().indexOf(connection));
        };
        std::stable_sort(connections.begin(), connections.end(),
            [&position](const auto &a, const auto &b) { return position(a) < position(b); });
    }

    // Turns a plain pointer from the document's set into the shared pointer its branch holds.
    // Gives null for a node that is no connection, has no branch as parent or is missing from that
    // branch's list, so callers can skip it.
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

    // In branch order, each from the branch that holds it, with undo.
    void removeOrphans(KPDocumentNode &document, QList<std::shared_ptr<KPReferenceNode>> &orphans)
    {
        sortByBranchOrder(document, orphans);
        for (const auto &orphan : std::as_const(orphans)) {
            if (auto *holder = static_cast<KPBranchNode *>(orphan->parentNode()))
                holder->removeReference(orphan);
        }
    }

} // namespace documentlistsdetail
} // namespace

// Leaves out connections that start at the branch itself. The result is sorted because the set it
// is collected from has no order of its own.
QList<std::shared_ptr<KPReferenceNode>> KPDocumentNode::connectionsToBranch(KPBranchNode *branch)
{
    QList<std::shared_ptr<KPReferenceNode>> incoming;
    if (!branch || _connectionNodes.isEmpty())
        return incoming;
    const QString id = branch->uniqueId();
    for (KPNode *node : std::as_const(_connectionNodes)) {
        auto connection = documentlistsdetail::heldConnection(node);
        if (connection && connection->parentNode() != branch
            && connection->targetReferenceId() == id)
            incoming.append(connection);
    }
    documentlistsdetail::sortByBranchOrder(*this, incoming);
    return incoming;
}

void KPDocumentNode::_updateBranchRelations()
{
    // Orphans appear only when a branch leaves, so the check looks at the
    // document's connections only then, and only at those that pointed to it.
    if (_departedBranchIds.isEmpty())
        return;
    // Empties the member before any removal, so each departure is handled once and a nested call
    // starts with a clean set.
    const QSet<QString> departed = std::exchange(_departedBranchIds, {});
    QList<std::shared_ptr<KPReferenceNode>> orphans;
    for (KPNode *node : std::as_const(_connectionNodes)) {
        auto connection = documentlistsdetail::heldConnection(node);
        if (!connection || connection->subtype() == documentlistsdetail::relatedLinkSubtype)
            continue;
        const QString target = connection->targetReferenceId();
        // Having left is not enough: a branch that was moved is found again by its id, and the
        // connections to it stay.
        if (departed.contains(target) && !branchForId(target))
            orphans.append(connection);
    }
    // Removal waits until the loop is over, so the set of connections is not changed while it is
    // walked.
    documentlistsdetail::removeOrphans(*this, orphans);
}

void KPDocumentNode::checkJoinedConnections()
{
    // The check happens right now, so a call still waiting in the run loop is no longer needed.
    platform::RunLoop::main().cancelPreviousPerformRequests(
        this, QStringLiteral("checkJoinedConnections"));
    // Takes the set out of the member first, so connections that join during the removal are left
    // for the next check.
    removeConnectionsLeadingNowhere(std::exchange(_joinedConnections, {}));
}

void KPDocumentNode::removeConnectionsLeadingNowhere()
{
    removeConnectionsLeadingNowhere(_connectionNodes);
}

// Unlike _updateBranchRelations, this needs no record of departed branches and tests each given
// connection by its target. Related links, connections to other locations and those with an empty
// target id are kept.
void KPDocumentNode::removeConnectionsLeadingNowhere(const QSet<KPNode *> &connections)
{
    QList<std::shared_ptr<KPReferenceNode>> orphans;
    for (KPNode *node : connections) {
        auto connection = documentlistsdetail::heldConnection(node);
        if (!connection || connection->subtype() == documentlistsdetail::relatedLinkSubtype
            || connection->targetLocation() != KPReferenceNode::LocationBranch)
            continue;
        const QString target = connection->targetReferenceId();
        if (!target.isEmpty() && !branchForId(target))
            orphans.append(connection);
    }
    documentlistsdetail::removeOrphans(*this, orphans);
}
