/*
 * Copies selected nodes into a private store and hands out fresh copies of them. Saving and
 * restoring both go through cloneNodes, which copies and detaches each node, pairs every source
 * branch with its copy by position, and then redirects connections and task links to the copies.
 * Saving also walks the new copies and gathers the bytes of their embedded files while the source
 * document is still at hand. Restoring clones the stored copies again, so the store stays a
 * template that pasted nodes do not share.
 */
#include "app/KPLocalPasteboard.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

namespace localpasteboarddetail {

// The branch itself comes first, its descendants after it. cloneNodes pairs two of these lists by
// index, so a source and its copy must yield the same order.
QList<KPBranchNode *> branchWithDescendants(KPBranchNode *branch)
{
    return QList<KPBranchNode *> { branch } + branch->allSubbranches();
}

KPTaskNode *taskOf(const KPBranchNode *branch)
{
    const auto &task = branch->taskNode();
    // A task node can be present without being a task; the isTask() test is what permits the cast.
    // Callers need only one null check for both cases.
    return task && task->isTask() ? static_cast<KPTaskNode *>(task.get()) : nullptr;
}

// Every reference a node stands for: itself, or for a branch every picture,
// comment, note, attachment and linked floating object of it and of each of
// its descendants.
QList<KPReferenceNode *> referencesIn(KPNode *node)
{
    if (node->isReference())
        return { static_cast<KPReferenceNode *>(node) };
    if (!node->isBranch())
        return {};
    QList<KPReferenceNode *> references;
    for (KPBranchNode *branch : branchWithDescendants(static_cast<KPBranchNode *>(node))) {
        if (branch->picture())
            references.append(branch->picture().get());
        if (branch->comment())
            references.append(branch->comment().get());
        for (const auto &reference : branch->allReferences())
            references.append(reference.get());
        // Linked nodes may be of other kinds, so each is tested before the cast.
        for (const auto &linked : branch->linkedNodes()) {
            if (linked->isReference())
                references.append(static_cast<KPReferenceNode *>(linked.get()));
        }
    }
    return references;
}

// The data of an embedded file: from the document it was copied from, else
// from what the copy carries for itself.
QByteArray embeddedData(KPReferenceNode *copy, KPDocumentNode *document)
{
    const QString name = copy->targetReferenceId();
    if (KPReferenceHost *host = KPReferenceHost::of(document)) {
        const QByteArray data = host->packageData(name);
        // Only a null array counts as missing. Data that is empty but not null is taken as the
        // file's content, and the copy's own resources are not consulted.
        if (!data.isNull())
            return data;
    }
    return copy->dependedResources().value(KPResourceDataKey).toByteArray();
}

void relinkConnections(const QList<KPBranchNode *> &copies,
    const QHash<QString, KPBranchNode *> &copyBySourceId)
{
    // A copied connection still names the id of its source's target. If A points to B and both
    // were copied, the id of B finds the copy of B; if B was left out, the lookup gives null and
    // the connection stays as it was.
    for (KPBranchNode *branch : copies) {
        for (const auto &connection : branch->connections()) {
            if (!connection->isConnection()
                || KPReferenceNode::locationForTargetRef(connection->targetRef())
                    != KPReferenceNode::LocationBranch)
                continue;
            if (KPBranchNode *target = copyBySourceId.value(connection->targetReferenceId()))
                static_cast<KPConnectionNode *>(connection.get())->setTargetNode(target);
        }
    }
}

void relinkTasks(const QList<std::pair<KPBranchNode *, KPBranchNode *>> &pairs,
    const QHash<QString, KPTaskNode *> &copiedTaskBySourceId)
{
    for (const auto &[source, copy] : pairs) {
        KPTaskNode *copiedTask = taskOf(copy);
        KPTaskNode *sourceTask = taskOf(source);
        if (!copiedTask || !sourceTask)
            continue;
        // The copy's relations are cleared and rebuilt from the source's, so none is left pointing
        // at a task outside the copied set. With T1 before T2 before T3 and only T2 and T3 copied,
        // the copy of T2 ends with no predecessor and the copy of T3 follows the copy of T2.
        copiedTask->removeAllTaskRelation();
        for (const auto &link : sourceTask->relations()) {
            KPReferenceNode *predecessor = link->predecessorTaskRef();
            KPTaskNode *copiedPredecessor = predecessor
                ? copiedTaskBySourceId.value(predecessor->targetReferenceId())
                : nullptr;
            if (!copiedPredecessor)
                continue;
            auto linkCopy = std::static_pointer_cast<KPTaskRelationNode>(link->copy());
            copiedPredecessor->removeSuccessor(link.get());
            linkCopy->linkTaskToTask(copiedTask, copiedPredecessor);
        }
    }
}

} // namespace localpasteboarddetail

KPLocalPasteboard &KPLocalPasteboard::shared()
{
    static KPLocalPasteboard pasteboard;
    return pasteboard;
}

void KPLocalPasteboard::saveNodes(const QList<KPNode *> &nodes, KPDocumentNode *document)
{
    using namespace localpasteboarddetail;
    QList<KPNode *> kept = nodes;
    // The document node is dropped from a local list, leaving the caller's list untouched.
    kept.removeAll(static_cast<KPNode *>(document));
    _savedNodes = cloneNodes(kept);
    _savedResources.clear();
    for (const auto &copy : std::as_const(_savedNodes)) {
        for (KPReferenceNode *reference : referencesIn(copy.get())) {
            // Only local references name a file embedded in the document; the others have no data
            // to keep.
            if (reference->targetLocation() != KPReferenceNode::LocationLocal)
                continue;
            const QString name = reference->targetReferenceId();
            // A file used by several nodes is stored once. A name whose data came back null is not
            // inserted, so a later reference to it gets another try.
            if (_savedResources.contains(name))
                continue;
            const QByteArray data = embeddedData(reference, document);
            if (!data.isNull())
                _savedResources.insert(name, data);
        }
    }
    // Set even when the list was empty: the flag tells that a save took place, not that there is
    // something to paste.
    _saved = true;
}

KPLocalPasteboard::NodeList KPLocalPasteboard::restoreNodes() const
{
    QList<KPNode *> stored;
    for (const auto &node : _savedNodes)
        stored.append(node.get());
    return cloneNodes(stored);
}

QByteArray KPLocalPasteboard::savedResourceForReference(const QString &name) const
{
    return _savedResources.value(name);
}

void KPLocalPasteboard::saveSourceLayoutName(const QString &name)
{
    // Ignored before the first save. saveNodes leaves the name alone, so it has to be given again
    // after each save to match the new nodes.
    if (_saved)
        _sourceLayoutName = name;
}

KPLocalPasteboard::NodeList KPLocalPasteboard::cloneNodes(const QList<KPNode *> &nodes)
{
    using namespace localpasteboarddetail;
    NodeList copies;
    QHash<QString, KPBranchNode *> copyBySourceId;
    QHash<QString, KPTaskNode *> copiedTaskBySourceId;
    QList<std::pair<KPBranchNode *, KPBranchNode *>> pairs;
    QList<KPBranchNode *> copiedBranches;
    for (KPNode *node : nodes) {
        std::shared_ptr<KPNode> copy = node->copy();
        if (copy->documentNode())
            copy->detachFromDocumentNode();
        if (node->isBranch()) {
            const auto sources = branchWithDescendants(static_cast<KPBranchNode *>(node));
            const auto copied = branchWithDescendants(static_cast<KPBranchNode *>(copy.get()));
            // Three sources A, A1, A2 pair with the copies at 0, 1 and 2. The smaller size bounds
            // the index should the lists differ in length.
            for (qsizetype i = 0; i < qMin(sources.size(), copied.size()); ++i) {
                // A later insert with the same id replaces the earlier one. When a branch and its
                // descendant are both in the list, links to the descendant lead to whichever copy
                // was made last.
                copyBySourceId.insert(sources[i]->uniqueId(), copied[i]);
                pairs.append(std::pair(sources[i], copied[i]));
                KPTaskNode *sourceTask = taskOf(sources[i]);
                KPTaskNode *copiedTask = taskOf(copied[i]);
                if (sourceTask && copiedTask)
                    copiedTaskBySourceId.insert(sourceTask->uniqueId(), copiedTask);
            }
            copiedBranches += copied;
        }
        copies.append(std::move(copy));
    }
    // Relinking waits until every node is copied, because a link in the first node may point into
    // the last one.
    relinkConnections(copiedBranches, copyBySourceId);
    relinkTasks(pairs, copiedTaskBySourceId);
    return copies;
}
