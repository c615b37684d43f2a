/*
 * Gives a branch its dates, duration, resource assignments and cost through a task node, and keeps
 * completion, priority, creation date and export as plain branch properties. The task node is made
 * late: setters go through ensuredTaskNode, while the date, format and duration getters leave a
 * branch without one as it is. Work on the task goes through the installed KPTaskSupport; with
 * none installed, the task setters do nothing and those getters fall back to fixed values. Outside
 * the task management time scale the two date setters call each other to keep begin and end in
 * order.
 */
#include "model/KPBranchNode.h"

#include "model/KPBranchNodeDetail.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPTaskSupport.h"

namespace branchtaskdetail {

constexpr qint64 defaultPriority = 500;
constexpr qint64 highestPriority = 1000;

// A branch outside a document counts as having the standard time scale, so its dates are kept in
// order too.
qint32 timeScale(const KPBranchNode &branch)
{
    KPDocumentNode *document = branch.documentNode();
    return document ? document->timeScaleType() : KPDocumentTimeScaleStandard;
}

} // namespace branchtaskdetail

// Returns null when there is no task node and no support to make one, so each caller tests the
// result before using the support.
KPNode *KPBranchNode::ensuredTaskNode()
{
    KPTaskSupport *support = KPTaskSupport::installed();
    if (!_taskNode && support) {
        _taskNode = support->newTaskNode();
        _taskNode->setParentNode(this);
        keepTaskNodeInStep();
    }
    return _taskNode.get();
}

// Undoing the edit that first needed a task takes the task node away again. The closure holds a
// shared pointer, so the branch lives at least as long as the undo step.
void KPBranchNode::keepTaskNodeInStep()
{
    // A key, not a name: the step keeps the name of the edit that needed the task.
    if (KPUndoProxy undo = undoAction(QStringLiteral("_task")))
        undo.registerUndo([self = sharedBranch()] { self->setTaskNode(nullptr); });
}

std::optional<QNDateTime> KPBranchNode::beginDate() const
{
    KPTaskSupport *support = KPTaskSupport::installed();
    return support && _taskNode ? support->beginDate(_taskNode.get()) : std::nullopt;
}

std::optional<QNDateTime> KPBranchNode::endDate() const
{
    KPTaskSupport *support = KPTaskSupport::installed();
    return support && _taskNode ? support->endDate(_taskNode.get()) : std::nullopt;
}

void KPBranchNode::setBeginDate(const std::optional<QNDateTime> &date)
{
    KPNode *task = ensuredTaskNode();
    if (!task)
        return;
    KPTaskSupport *support = KPTaskSupport::installed();
    if (support->isPM(task)) {
        // A task of this kind cannot have its date cleared here; a null date leaves it unchanged.
        if (!date)
            return;
        KPDocumentNode *document = documentNode();
        KPNode *project = document ? document->project() : nullptr;
        std::optional<QNDateTime> day
            = project ? support->nearestEarlierWorkingDay(project, *date) : std::nullopt;
        // The working day replaces the date only when it lies later. If 9:00 is asked for and the
        // support returns 10:00 that morning, 10:00 is stored; a returned 8:00 leaves 9:00.
        support->setBeginDate(task, day && *date < *day ? day : date);
        return;
    }
    support->setBeginDate(task, date);
    if (branchtaskdetail::timeScale(*this) == KPDocumentTimeScaleTaskManagement)
        return;
    const auto begin = support->beginDate(task);
    const auto end = support->endDate(task);
    // A begin of 10 May with an end of 8 May moves the end to 10 May. setEndDate then finds both
    // equal, so the mutual calls stop there.
    if (begin && end && *end < *begin)
        setEndDate(begin);
}

void KPBranchNode::setEndDate(const std::optional<QNDateTime> &date)
{
    KPNode *task = ensuredTaskNode();
    if (!task)
        return;
    KPTaskSupport *support = KPTaskSupport::installed();
    if (support->isPM(task)) {
        if (date)
            support->setEndDate(task, date);
        return;
    }
    support->setEndDate(task, date);
    if (branchtaskdetail::timeScale(*this) == KPDocumentTimeScaleTaskManagement)
        return;
    const auto begin = support->beginDate(task);
    const auto end = support->endDate(task);
    // A missing begin is filled with the end as well, whereas setBeginDate leaves a missing end
    // missing.
    if (end && (!begin || *end < *begin))
        setBeginDate(end);
}

void KPBranchNode::resetDates()
{
    KPNode *task = ensuredTaskNode();
    if (!task || KPTaskSupport::installed()->isPM(task))
        return;
    // With null dates neither setter adjusts the other date, because each check needs the value
    // that was just cleared.
    setBeginDate(std::nullopt);
    setEndDate(std::nullopt);
}

// Reading a resolution makes no task data: a branch without any has none
// stored, which reads as -1 like a new task's.
qint32 KPBranchNode::startFormatResolution()
{
    KPTaskSupport *support = KPTaskSupport::installed();
    return support && _taskNode ? support->startFormatResolution(_taskNode.get()) : -1;
}

void KPBranchNode::setStartFormatResolution(qint32 resolution)
{
    if (KPNode *task = ensuredTaskNode())
        KPTaskSupport::installed()->setStartFormatResolution(task, resolution);
}

qint32 KPBranchNode::endFormatResolution()
{
    KPTaskSupport *support = KPTaskSupport::installed();
    return support && _taskNode ? support->endFormatResolution(_taskNode.get()) : -1;
}

void KPBranchNode::setEndFormatResolution(qint32 resolution)
{
    if (KPNode *task = ensuredTaskNode())
        KPTaskSupport::installed()->setEndFormatResolution(task, resolution);
}

// Reading the duration makes no task data either (the outline shows it for
// every row): a branch without any reads what a new task holds.
double KPBranchNode::duration()
{
    KPTaskSupport *support = KPTaskSupport::installed();
    if (!support)
        return 0;
    if (_taskNode)
        return support->duration(_taskNode.get());
    // A throwaway task supplies the default; it is not stored in _taskNode and goes away on
    // return.
    const std::shared_ptr<KPNode> fresh = support->newTaskNode();
    return support->duration(fresh.get());
}

void KPBranchNode::setDuration(double seconds)
{
    if (KPNode *task = ensuredTaskNode())
        KPTaskSupport::installed()->setDuration(task, seconds);
}

qint32 KPBranchNode::durationFormat()
{
    KPTaskSupport *support = KPTaskSupport::installed();
    if (!support)
        return 0;
    if (_taskNode)
        return support->durationFormat(_taskNode.get());
    const std::shared_ptr<KPNode> fresh = support->newTaskNode();
    return support->durationFormat(fresh.get());
}

void KPBranchNode::setDurationFormat(qint32 format)
{
    if (KPNode *task = ensuredTaskNode())
        KPTaskSupport::installed()->setDurationFormat(task, format);
}

KPNode *KPBranchNode::resourceAssignmentForResource(KPNode *resource)
{
    // A null resource returns before a task node is made for the lookup.
    KPNode *task = resource ? ensuredTaskNode() : nullptr;
    return task ? KPTaskSupport::installed()->resourceAssignmentForResource(
                      task, resource->uniqueId())
                : nullptr;
}

KPNode *KPBranchNode::resourceAssignmentForId(const QString &assignmentId)
{
    KPNode *task = ensuredTaskNode();
    return task ? KPTaskSupport::installed()->resourceAssignmentForId(task, assignmentId)
                : nullptr;
}

void KPBranchNode::notifiedOfTaskNodeChange(KPNode *task, const QString &key)
{
    // Notices about other task nodes are ignored.
    if (task != _taskNode.get())
        return;
    // A changed resource assignment leads to new work and cost figures instead of the general task
    // notice below.
    if (key == QLatin1String("propertyOfTaskResourceAssignmentNode")) {
        updateWorks();
        updateCost();
        return;
    }
    notifyChange(QStringLiteral("task"));
}

void KPBranchNode::updateCost()
{
    // Subbranches come first, so a branch's cost is worked out after theirs.
    for (const auto &branch : std::as_const(_branches))
        branch->updateCost();
    // A branch without task data has no cost to compute, and making its task
    // node here would write a task for every branch of the map.
    if (KPTaskSupport *support = KPTaskSupport::installed(); support && _taskNode)
        support->updateCost(_taskNode.get());
}

// Goes up to the top of the tree; at each ancestor updateCost covers that ancestor's whole subtree
// again.
void KPBranchNode::updateCostWithParent()
{
    updateCost();
    if (KPBranchNode *parent = parentBranch())
        parent->updateCostWithParent();
}

qint64 KPBranchNode::complete()
{
    return integerPropertyOr(QStringLiteral("branch.percentcomplete"), 0);
}

void KPBranchNode::setComplete(qint64 complete)
{
    // Zero is stored as no value, which complete() reads back as 0.
    setValueForProperty(complete == 0 ? QVariant() : QVariant(complete),
        branchdetail::p_branchPercentcomplete);
}

qint64 KPBranchNode::priority()
{
    return integerPropertyOr(QStringLiteral("branch.priority"), branchtaskdetail::defaultPriority);
}

void KPBranchNode::setPriority(qint64 priority)
{
    // The default is stored as no value, and others are held within 0 to 1000: 1200 becomes 1000,
    // -5 becomes 0, and 500 clears the property.
    const QVariant value = priority == branchtaskdetail::defaultPriority
        ? QVariant()
        : QVariant(qBound<qint64>(0, priority, branchtaskdetail::highestPriority));
    setValueForPropertyName(value, QStringLiteral("branch.priority"));
}

std::shared_ptr<QNDateTime> KPBranchNode::createDate()
{
    return dateTimePropertyOr(QStringLiteral("branch.createdate"), nullptr);
}

void KPBranchNode::setCreateDate(const std::shared_ptr<QNDateTime> &date)
{
    setValueForProperty(
        date ? QVariant::fromValue(*date) : QVariant(), branchdetail::p_branchCreatedate);
}

bool KPBranchNode::includeInExport()
{
    return boolPropertyOr(QStringLiteral("branch.export"), true);
}

void KPBranchNode::setIncludeInExport(bool include)
{
    // Export is on unless 0 is stored. A branch at level 0 cannot be left out: false clears the
    // property there just as true does.
    setValueForProperty(include || _level == 0 ? QVariant() : QVariant(0),
        branchdetail::p_branchExport);
}
