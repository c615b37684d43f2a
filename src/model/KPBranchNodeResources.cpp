/*
 * Manages which task resources are assigned to a branch, held as references whose target carries
 * the resource's id. The methods that change the assignment build a new list and pass it to
 * setTaskResourceReferences(), which compares it with the current one. That method keeps parent
 * links, observers, undo and, in project management documents, the task's assignments in step with
 * the list. Work and cost are then recalculated, with work passed on up through the parent
 * branches.
 */
#include "model/KPBranchNode.h"

#include "foundation/QNLogger.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTaskResourceInfo.h"
#include "model/KPTaskSupport.h"
#include "platform/Assertion.h"
#include "properties/PMContext.h"
#include "properties/PMReference.h"

namespace branchresourcesdetail {

const QString separator = QStringLiteral(";");

std::shared_ptr<KPReferenceNode> newResourceReference(const QString &uid)
{
    auto reference = std::make_shared<KPReferenceNode>();
    // Id "r1" becomes target "resource:r1", and names() recognises it by its ending.
    reference->setTargetRef(QStringLiteral("resource:") + uid);
    return reference;
}

bool names(const KPReferenceNode &reference, const QString &uid)
{
    // Every string ends with the empty string, so without the first test an empty id would match
    // every reference.
    return !uid.isEmpty() && reference.targetRef().endsWith(uid);
}

} // namespace branchresourcesdetail

KPNode *KPBranchNode::taskResourceOfReference(const KPReferenceNode &reference) const
{
    KPDocumentNode *document = documentNode();
    // Null means either no document or a resource the document doesn't know; callers skip such
    // references or check for it.
    return document ? document->taskResourceForId(reference.targetReferenceId()) : nullptr;
}

void KPBranchNode::observeTaskResources()
{
    for (const auto &reference : std::as_const(_resources)) {
        // Attaching calls this after unknown references have been pruned.
        if (KPNode *resource = taskResourceOfReference(*reference))
            resource->addObserver(this);
    }
}

QString KPBranchNode::resources()
{
    QStringList names;
    for (const auto &reference : std::as_const(_resources)) {
        if (KPNode *resource = taskResourceOfReference(*reference))
            names << KPTaskResourceInfo::nameOfTaskResource(resource);
    }
    return names.join(branchresourcesdetail::separator);
}

QString KPBranchNode::resourceoids()
{
    QStringList uids;
    for (const auto &reference : std::as_const(_resources)) {
        if (KPNode *resource = taskResourceOfReference(*reference))
            uids << resource->uniqueId();
    }
    return uids.join(branchresourcesdetail::separator);
}

void KPBranchNode::setResourceOids(const QString &oids)
{
    KPDocumentNode *document = documentNode();
    QList<KPNode *> found;
    for (const QString &uid : oids.split(branchresourcesdetail::separator, Qt::SkipEmptyParts)) {
        // An unknown id is logged and skipped, and the rest still take effect: "a;x;b" with x
        // unknown assigns a and b. The result replaces the former list, so resources not named are
        // unassigned.
        if (KPNode *resource = document ? document->taskResourceForId(uid) : nullptr)
            found << resource;
        else
            QNLogger::logger(QStringLiteral("app"))
                ->error(QStringLiteral("CANNOT FIND RESOURCE WITH ID %1").arg(uid));
    }
    setTaskReferencesForResources(found);
}

void KPBranchNode::setTaskReferencesForResources(const QList<KPNode *> &resources)
{
    ReferenceList references;
    for (KPNode *resource : resources) {
        const QString uid = resource->uniqueId();
        // Reuses the reference already held for a resource. The comparison in
        // setTaskResourceReferences() goes by pointer, so a fresh object would make an unchanged
        // resource look removed and added again.
        const auto existing = std::find_if(_resources.cbegin(), _resources.cend(),
            [&uid](const auto &reference) { return branchresourcesdetail::names(*reference, uid); });
        references << (existing != _resources.cend()
                ? *existing
                : branchresourcesdetail::newResourceReference(uid));
    }
    setTaskResourceReferences(references);
}

void KPBranchNode::setTaskResourceReferences(const ReferenceList &references)
{
    // Order counts: going from [a, b] to [b, a] still records a step and notifies, although
    // neither loop below finds anything to assign or release.
    if (references == _resources)
        return;
    // Read before the list changes, because the notification near the end hands it over as the old
    // value.
    const QString oldOids = resourceoids();
    if (KPUndoProxy undo = undoAction(QStringLiteral("_setTaskResourceReferences")))
        undo.registerUndo([this, old = _resources] { setTaskResourceReferences(old); });
    KPDocumentNode *document = documentNode();
    KPTaskSupport *support = KPTaskSupport::installed();
    // Assignments, work and cost are touched only with task support installed and a document on
    // the project management scale; otherwise just references and observers change.
    const bool project = support && document
        && document->timeScaleType() == KPDocumentTimeScaleProjectManagement;

    // Releases what leaves, while _resources is still the old list. Going from [a, b] to [b, c], a
    // loses its observer and assignment here, b is left alone, and c is set up in the next loop.
    for (const auto &reference : std::as_const(_resources)) {
        if (references.contains(reference))
            continue;
        if (KPNode *resource = taskResourceOfReference(*reference))
            resource->removeObserver(this);
        // Goes by id and not by node, so the assignment is removed even if the resource can no
        // longer be found.
        if (project && _taskNode)
            support->removeAssignment(_taskNode.get(), reference->targetReferenceId());
        reference->setParentNode(nullptr);
    }
    const ReferenceList old = std::exchange(_resources, references);
    for (const auto &reference : std::as_const(_resources)) {
        if (reference->parentNode() != this)
            reference->setParentNode(this);
        // Kept references are observed already. Without a document there is nothing to observe
        // yet; observeTaskResources() does that on attaching.
        if (old.contains(reference) || !document)
            continue;
        KPNode *resource = taskResourceOfReference(*reference);
        ZT_ASSERT_PARAM(resource != nullptr && "isTaskResource");
        resource->addObserver(this);
        if (project) {
            KPNode *task = ensuredTaskNode();
            // The task may already have this assignment, so it is looked up first to avoid a
            // second one.
            if (!support->resourceAssignmentForResource(task, resource->uniqueId()))
                support->addAssignment(task, resource->uniqueId());
        }
    }
    // Done once after both loops, so the figures rest on the complete new set of assignments.
    if (project) {
        updateWorks();
        updateCost();
    }
    notifyChange(QStringLiteral("taskResourceReferences"));
    if (document)
        document->defaultContext()->notifyPropertyChange(
            PMReference::referenceByName(QStringLiteral("branch.resourceoids")), this, oldOids);
    // A task can't stay online with no resources left: emptying the list switches that off.
    if (_resources.isEmpty() && support && _taskNode && support->isOnlineTask(_taskNode.get()))
        support->setOnlineTask(_taskNode.get(), false);
}

std::shared_ptr<KPReferenceNode> KPBranchNode::addReferenceForTaskResource(KPNode *resource)
{
    const QString uid = resource->uniqueId();
    for (const auto &reference : std::as_const(_resources)) {
        if (branchresourcesdetail::names(*reference, uid))
            return reference;
    }
    auto reference = branchresourcesdetail::newResourceReference(uid);
    // Appends to a copy. Appending to _resources itself would make both lists equal, and the
    // setter would return before doing any work.
    setTaskResourceReferences(ReferenceList(_resources) << reference);
    return reference;
}

KPReferenceNode *KPBranchNode::taskResourceForUID(const QString &uid) const
{
    for (const auto &reference : std::as_const(_resources)) {
        if (branchresourcesdetail::names(*reference, uid))
            return reference.get();
    }
    return nullptr;
}

void KPBranchNode::removeTaskResourceForUID(const QString &uid)
{
    // Stops only a null id. An empty one passes, but names() rejects it, so nothing is removed.
    if (!uid.isNull())
        removeTaskReferencesForUIDs({ uid });
}

void KPBranchNode::removeTaskReferencesForUIDs(const QStringList &uids)
{
    if (_resources.isEmpty() || uids.isEmpty())
        return;
    ReferenceList kept = _resources;
    kept.removeIf([&uids](const auto &reference) {
        return std::any_of(uids.cbegin(), uids.cend(),
            [&reference](const QString &uid) { return branchresourcesdetail::names(*reference, uid); });
    });
    // However many ids are given, they make one undo step. If none matched, the copy equals the
    // current list and the call ends without a change.
    setTaskResourceReferences(kept);
}

void KPBranchNode::removeTaskResources(const QList<KPNode *> &resources)
{
    QStringList uids;
    for (KPNode *resource : resources)
        uids << resource->uniqueId();
    removeTaskReferencesForUIDs(uids);
}

void KPBranchNode::updateWorks()
{
    KPTaskSupport *support = KPTaskSupport::installed();
    if (!support)
        return;
    if (_taskNode)
        support->rebalanceWork(_taskNode.get());
    if (KPBranchNode *parent = parentBranch()) {
        // Climbs to the top: for C under B under A, C is rebalanced, B's assignments are updated
        // and B rebalanced, then the same for A. A branch without a task node skips its own
        // rebalancing, but the climb goes on.
        support->updateResourceAssignments(parent->ensuredTaskNode(), true, true);
        parent->updateWorks();
    }
}

void KPBranchNode::notifiedOfTaskResourceNodeChange(KPNode *, const QString &key)
{
    // Only a change of a resource's rate affects cost; other keys are ignored.
    if (key == QStringLiteral("standardRate"))
        updateCostWithParent();
}
