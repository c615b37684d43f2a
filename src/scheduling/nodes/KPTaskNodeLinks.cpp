/*
 * Maintains the links between tasks from both ends. The dependent task owns the relation nodes in
 * _relations, while the predecessor keeps references in _successors that carry only link ids;
 * edits to the first list reach the second through addSuccessor and removeSuccessor on the
 * predecessor. Edits to the lists record an undo step holding the former list, and replaying it
 * runs a whole-list setter, which restores parents and the other end too. A task without a
 * document collects the same data in its backpack. The online flag is stored on the task's branch,
 * not on the task.
 */
#include "scheduling/nodes/KPTaskNode.h"

#include "foundation/KPErrors.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "properties/PMProperty.h"
#include "scheduling/KPOnlineAccount.h"
#include "scheduling/KPSchedulingUndo.h"
#include "scheduling/engine/KPTaskLinkValidator.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

namespace {
namespace tasklinksdetail {

    const QString relationsKey = QStringLiteral("KPRelations");
    const QString successorsKey = QStringLiteral("KPSuccessors");
    const QString successorKey = QStringLiteral("SUCCESSOR");

    // A refusal the engine has no text for (20002: a task or the project
    // missing) still says that nothing was linked.
    QString validationMessage(int code)
    {
        const char *text = KPTaskLinkValidator::refusalText(code);
        return platform::Bundle::main().localizedString(
            QString::fromUtf8(text ? text : "The tasks cannot be linked"), QString());
    }

    // Stores the link under the base type on purpose: QVariant hands a value back by its exact
    // type, so linkOfVariant has to ask for the same shared_ptr<KPNode> that was put in.
    QVariant variantOfLink(const std::shared_ptr<KPTaskRelationNode> &link)
    {
        return QVariant::fromValue(std::static_pointer_cast<KPNode>(link));
    }

    // Gives null when the variant holds something else or a node that is not a link; relations()
    // relies on this to drop such entries.
    std::shared_ptr<KPTaskRelationNode> linkOfVariant(const QVariant &value)
    {
        return std::dynamic_pointer_cast<KPTaskRelationNode>(
            value.value<std::shared_ptr<KPNode>>());
    }

    // The link must already be owned by a shared_ptr, since shared_from_this throws otherwise.
    // Wrapping the raw pointer in a new shared_ptr would create a second owner and delete the node
    // twice.
    std::shared_ptr<KPTaskRelationNode> sharedLink(KPTaskRelationNode *link)
    {
        return std::static_pointer_cast<KPTaskRelationNode>(link->shared_from_this());
    }

} // namespace tasklinksdetail
} // namespace

// Successors ----------------------------------------------------------------------------------

std::shared_ptr<KPReferenceNode> KPTaskNode::makeSuccessorReference(const QString &linkId)
{
    auto reference = std::make_shared<KPReferenceNode>();
    reference->setType(KPTaskRelationNode::successorReferenceType);
    // The id is packed into the target together with its location, and successorForTaskRelation
    // later compares the id read back through targetReferenceId().
    reference->setTargetRef(
        KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationRelation, linkId));
    return reference;
}

// Searches the list only, not the backpack. The returned pointer is borrowed from _successors and
// lasts no longer than the entry does.
KPReferenceNode *KPTaskNode::successorForTaskRelation(KPTaskRelationNode *link)
{
    if (!_successors || !link)
        return nullptr;
    const QString id = link->uniqueId();
    for (const auto &reference : std::as_const(*_successors)) {
        if (reference->targetReferenceId() == id)
            return reference.get();
    }
    return nullptr;
}

void KPTaskNode::setSuccessors(const std::optional<ReferenceList> &successors)
{
    // An absent list and an empty one count as different here, so going from one to the other
    // still records an undo step and notifies.
    if (successors == _successors)
        return;
    KPSchedulingUndo::record(
        this, QStringLiteral("_setSuccessors"),
        [old = _successors](KPTaskNode *task) { task->setSuccessors(old); }, false);
    const ReferenceList current = _successors.value_or(ReferenceList());
    const ReferenceList next = successors.value_or(ReferenceList());
    // Entries present in both lists keep their parent untouched. Going from {a, b} to {b, c}
    // detaches a, attaches c and leaves b alone.
    for (const auto &reference : current)
        if (!next.contains(reference))
            reference->setParentNode(nullptr);
    for (const auto &reference : next)
        if (!current.contains(reference))
            reference->setParentNode(this);
    _successors = successors;
    notifyChange(QStringLiteral("taskSuccessors"));
}

// Returns false only for a null link. A link that is already registered counts as success, so
// setTaskRelations can call this again during an undo without doubling the reference.
bool KPTaskNode::addSuccessor(KPTaskRelationNode *link)
{
    using namespace tasklinksdetail;
    if (!link)
        return false;
    if (!documentNode()) {
        // The list read from the backpack is a copy, so it has to be inserted again after the
        // change.
        QVariantList entries = backpack().value(successorsKey).toList();
        entries.append(QVariantMap { { successorKey, link->uniqueId() } });
        backpack().insert(successorsKey, entries);
        return true;
    }
    if (successorForTaskRelation(link))
        return true;
    if (!_successors)
        _successors = ReferenceList();
    KPSchedulingUndo::record(
        this, QStringLiteral("_addSuccessor"),
        [old = _successors](KPTaskNode *task) { task->setSuccessors(old); }, false);
    auto reference = makeSuccessorReference(link->uniqueId());
    _successors->append(reference);
    reference->setParentNode(this);
    notifyChange(QStringLiteral("taskSuccessors"));
    return true;
}

// Silently does nothing when the link is null or unknown, so callers need not check first.
void KPTaskNode::removeSuccessor(KPTaskRelationNode *link)
{
    using namespace tasklinksdetail;
    if (!link)
        return;
    if (!_successors) {
        QVariantList entries = backpack().value(successorsKey).toList();
        const QString id = link->uniqueId();
        const auto found
            = std::find_if(entries.begin(), entries.end(), [&id](const QVariant &entry) {
                  return entry.toMap().value(successorKey).toString() == id;
              });
        if (found == entries.end())
            return;
        entries.erase(found);
        backpack().insert(successorsKey, entries);
        return;
    }
    KPReferenceNode *reference = successorForTaskRelation(link);
    if (!reference)
        return;
    KPSchedulingUndo::record(
        this, QStringLiteral("_removeSuccessor"),
        [old = _successors](KPTaskNode *task) { task->setSuccessors(old); }, false);
    // Holds the reference past removeOne, which gives up the list's own share, so that its parent
    // can still be cleared afterwards.
    const auto keep = std::static_pointer_cast<KPReferenceNode>(reference->shared_from_this());
    _successors->removeOne(keep);
    keep->setParentNode(nullptr);
    notifyChange(QStringLiteral("taskSuccessors"));
}

void KPTaskNode::removeAllSuccessors()
{
    if (_successors)
        setSuccessors(std::nullopt);
    else
        backpack().remove(tasklinksdetail::successorsKey);
}

// Predecessors --------------------------------------------------------------------------------

KPTaskNode::RelationList KPTaskNode::relations()
{
    if (_relations)
        return *_relations;
    RelationList kept;
    for (const QVariant &entry : backpack().value(tasklinksdetail::relationsKey).toList()) {
        if (auto link = tasklinksdetail::linkOfVariant(entry))
            kept.append(link);
    }
    return kept;
}

KPTaskRelationNode *KPTaskNode::taskRelationForId(const QString &relationId) const
{
    if (!_relations)
        return nullptr;
    for (const auto &link : std::as_const(*_relations)) {
        if (link->isEqual(relationId))
            return link.get();
    }
    return nullptr;
}

// Replaces the whole list and keeps the predecessors in step with it. The undo steps recorded in
// this file for relations come back through here, so this method must be able to rebuild both ends
// from the list alone.
void KPTaskNode::setTaskRelations(const std::optional<RelationList> &relations)
{
    if (relations == _relations)
        return;
    KPSchedulingUndo::record(
        this, QStringLiteral("_setTaskRelations"),
        [old = _relations](KPTaskNode *task) { task->setTaskRelations(old); }, false);
    const RelationList current = _relations.value_or(RelationList());
    const RelationList next = relations.value_or(RelationList());
    for (const auto &link : current) {
        if (next.contains(link))
            continue;
        // The predecessor is asked for while the link still has this task as its parent; the
        // parent is cleared only afterwards. The loop for added links mirrors this by setting the
        // parent first.
        if (KPTaskNode *predecessor = link->predecessorTask())
            predecessor->removeSuccessor(link.get());
        link->setParentNode(nullptr);
    }
    for (const auto &link : next) {
        if (current.contains(link))
            continue;
        link->setParentNode(this);
        if (KPTaskNode *predecessor = link->predecessorTask())
            predecessor->addSuccessor(link.get());
    }
    _relations = relations;
    notifyChange(QStringLiteral("taskRelations"));
}

// Takes shared ownership of the link. Its predecessor should be set beforehand, because that is
// where the matching successor reference gets added, and a link without one is stored with no
// counterpart.
void KPTaskNode::addTaskRelation(const std::shared_ptr<KPTaskRelationNode> &link)
{
    if (!link)
        platform::failedParameterAssertion("node", __FILE__, __LINE__);
    if (!documentNode()) {
        QVariantList entries = backpack().value(tasklinksdetail::relationsKey).toList();
        // The backpack keeps the node itself, not just its id, because this task is the link's
        // owner. No parent is set and no predecessor told at this stage.
        entries.append(tasklinksdetail::variantOfLink(link));
        backpack().insert(tasklinksdetail::relationsKey, entries);
        return;
    }
    if (!_relations)
        _relations = RelationList();
    KPSchedulingUndo::record(
        this, QStringLiteral("_addTaskRelation"),
        [old = _relations](KPTaskNode *task) { task->setTaskRelations(old); }, false);
    link->setParentNode(this);
    _relations->append(link);
    if (KPTaskNode *predecessor = link->predecessorTask())
        predecessor->addSuccessor(link.get());
    notifyChange(QStringLiteral("taskRelations"));
}

void KPTaskNode::removeTaskRelations(const RelationList &given)
{
    // A copy: callers may pass this task's own list, which the loop below edits.
    const RelationList links = given;
    // The predecessors drop their references first, while the links are still in place and
    // parented.
    for (const auto &link : links) {
        if (KPTaskNode *predecessor = link->predecessorTask())
            predecessor->removeSuccessor(link.get());
    }
    KPSchedulingUndo::record(
        this, QStringLiteral("_removeTaskRelation"),
        [old = _relations](KPTaskNode *task) { task->setTaskRelations(old); }, false);
    for (const auto &link : links) {
        if (_relations && _relations->removeOne(link))
            link->setParentNode(nullptr);
    }
    notifyChange(QStringLiteral("taskRelations"));
}

// The link has to be in this task's list; null, or a link of another task, is a caller error and
// ends in the assertion. The pointer is turned into a shared one because the list is compared by
// shared_ptr.
void KPTaskNode::removeTaskRelation(KPTaskRelationNode *link)
{
    if (!link || !_relations || !taskRelationForId(link->uniqueId()))
        platform::failedParameterAssertion("index != NSNotFound", __FILE__, __LINE__);
    removeTaskRelations({ tasklinksdetail::sharedLink(link) });
}

void KPTaskNode::removeAllTaskRelation()
{
    if (_relations && !_relations->isEmpty())
        removeTaskRelations(*_relations);
    else
        backpack().remove(tasklinksdetail::relationsKey);
}

std::shared_ptr<KPTaskRelationNode> KPTaskNode::addPredecessorTask(
    KPTaskNode *predecessor, platform::Error *outError)
{
    return addPredecessorTaskLinkType(predecessor, KPTaskRelationNode::FinishToStart, outError);
}

// Returns null and fills outError, if given, when the validator refuses the pair. With no
// validator for the document the code stays 0 and the link is made unchecked.
std::shared_ptr<KPTaskRelationNode> KPTaskNode::addPredecessorTaskLinkType(
    KPTaskNode *predecessor, qint32 linkType, platform::Error *outError)
{
    KPTaskLinkValidator *validator = KPTaskLinkValidator::forDocument(documentNode());
    const int code = validator ? validator->validateTaskRelationSucessor(predecessor, this) : 0;
    if (code != 0) {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(tasklinksdetail::validationMessage(code));
        return nullptr;
    }
    auto link = std::make_shared<KPTaskRelationNode>();
    link->setLinkType(linkType);
    // Must come before addTaskRelation, which reads the predecessor from the link to register the
    // successor there.
    link->setPredecessorTask(predecessor);
    addTaskRelation(link);
    return link;
}

// Tells whether the task begins no earlier than its strictest link allows. With links requiring
// Monday and Wednesday, a Wednesday start passes and a Tuesday start fails. A task with no links
// passes; one with links but no begin date fails.
bool KPTaskNode::isLinksEnforced()
{
    const RelationList links = relations();
    if (links.isEmpty())
        return true;
    std::optional<QNDateTime> latest;
    for (const auto &link : links) {
        const QNDateTime required = link->validStartTime();
        if (!latest || required > *latest)
            latest = required;
    }
    const Date begin = beginDate();
    return begin && *begin >= *latest;
}

// Online synchronisation ----------------------------------------------------------------------

bool KPTaskNode::isOnlineTask()
{
    KPOnlineAccount *account = KPOnlineAccount::info();
    KPBranchNode *branch = parentBranch();
    if (!account || !account->enableTaskSystem() || !branch)
        return false;
    return branch->boolPropertyOr("task.syncenable", false);
}

void KPTaskNode::setOnlineTask(bool online)
{
    KPOnlineAccount *account = KPOnlineAccount::info();
    KPBranchNode *branch = parentBranch();
    if (!account || !account->enableTaskSystem() || !branch)
        return;
    // An unset property reads as false too, so the value is compared only if one is really stored.
    // Setting false on a branch without the property therefore still writes an explicit 0.
    const auto stored = branch->propertyByName("task.syncenable");
    if (stored && stored->hasValue() && branch->boolPropertyOr("task.syncenable", false) == online)
        return;
    branch->setValueForPropertyName(qint32(online ? 1 : 0), QStringLiteral("task.syncenable"));
    KPDocumentNode *document = documentNode();
    const QString email = account->userEmail();
    // The signed-in user takes the task: the document's resource of that
    // name, made when it has none, and the branch names it.
    if (online && document && branch->taskResourceReferences().isEmpty() && !email.isEmpty()) {
        const QString name = account->userName();
        if (KPNode *resource = document->addTaskResourceForName(name.isEmpty() ? email : name, email))
            branch->addReferenceForTaskResource(resource);
    }
    branch->notifyChange(QStringLiteral("task.syncenable"));
}

// What a detached task keeps -----------------------------------------------------------------

QVariantMap KPTaskNode::dependedResources()
{
    using namespace tasklinksdetail;
    if (!documentNode())
        return backpack();
    QVariantList links;
    for (const auto &link : _relations.value_or(RelationList()))
        links.append(variantOfLink(link));
    QVariantList successorIds;
    for (const auto &reference : _successors.value_or(ReferenceList()))
        successorIds.append(QVariantMap { { successorKey, reference->targetReferenceId() } });
    return { { relationsKey, links }, { successorsKey, successorIds } };
}
