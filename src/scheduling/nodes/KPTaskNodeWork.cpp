/*
 * Manages a task's resource assignments and derives its work and cost from them. Whole-list edits
 * go through setResourceAssignments, which handles undo, parents, observation and notification
 * together. Work is measured in seconds and split into actual and remaining by the branch's
 * percentage complete; cost follows from work or units and the resource's rate. Summary tasks add
 * the stored totals of their direct children, so children have to be updated before the tasks
 * above them. A change reported by an assignment recalculates this task's cost and then walks up
 * the parent branches.
 */
#include "scheduling/nodes/KPTaskNode.h"

#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/KPSchedulingUndo.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

namespace {
namespace taskworkdetail {

    void report(const QString &text)
    {
        QNLogger::logger(QStringLiteral("app"))->error(text);
    }

    QNTimeSpanTask spanOf(double seconds)
    {
        return QNTimeSpanTask::initWithDuration(seconds);
    }

    // Gives -1 when the assignment's resource cannot be found, which keeps it out of the sums for
    // work resources.
    qint32 resourceType(KPResourceAssignmentNode &assignment)
    {
        KPTaskResourceNode *resource = assignment.taskResource();
        return resource ? resource->type() : -1;
    }

} // namespace taskworkdetail
} // namespace

// The assignment list -------------------------------------------------------------------------

KPResourceAssignmentNode *KPTaskNode::resourceAssignmentForResource(const QString &resourceId) const
{
    if (!_assignments)
        return nullptr;
    for (const auto &assignment : std::as_const(*_assignments)) {
        KPReferenceNode *reference = assignment->taskResourceReference();
        if (reference && reference->targetRef().endsWith(resourceId))
            return assignment.get();
    }
    return nullptr;
}

KPResourceAssignmentNode *KPTaskNode::resourceAssignmentForId(const QString &assignmentId) const
{
    if (!_assignments)
        return nullptr;
    for (const auto &assignment : std::as_const(*_assignments)) {
        if (assignment->isEqual(assignmentId))
            return assignment.get();
    }
    return nullptr;
}

KPTaskNode::AssignmentList KPTaskNode::resourceAssignmentsByType(qint32 type) const
{
    AssignmentList found;
    if (_assignments) {
        for (const auto &assignment : std::as_const(*_assignments)) {
            if (taskworkdetail::resourceType(*assignment) == type)
                found.append(assignment);
        }
    }
    return found;
}

// The other edits build a changed copy of the list and pass it here, so the old list is still
// intact when it is compared and captured for undo.
void KPTaskNode::setResourceAssignments(const std::optional<AssignmentList> &assignments)
{
    if (assignments == _assignments)
        return;
    // Observation is switched off while _assignments still holds the old list and on again after
    // the new one is stored. Swapping the list in between is what lets each call work on the right
    // assignments.
    observeAssignments(false);
    KPSchedulingUndo::record(
        this, QStringLiteral("_setResourceAssignments"),
        [old = _assignments](KPTaskNode *task) { task->setResourceAssignments(old); }, false);
    const AssignmentList current = _assignments.value_or(AssignmentList());
    const AssignmentList next = assignments.value_or(AssignmentList());
    for (const auto &assignment : current)
        if (!next.contains(assignment))
            assignment->setParentNode(nullptr);
    for (const auto &assignment : next)
        if (!current.contains(assignment))
            assignment->setParentNode(this);
    _assignments = assignments;
    observeAssignments(true);
    notifyChange(QStringLiteral("resourceAssignments"));
}

// Returns the assignment already there if the resource has one, so calling it twice adds nothing.
KPResourceAssignmentNode *KPTaskNode::addResourceAssignmentForResource(const QString &resourceId)
{
    if (resourceId.isEmpty())
        platform::failedParameterAssertion("uid", __FILE__, __LINE__);
    if (KPResourceAssignmentNode *existing = resourceAssignmentForResource(resourceId))
        return existing;
    auto assignment = std::make_shared<KPResourceAssignmentNode>(resourceId);
    KPDocumentNode *document = documentNode();
    auto *resource = document
        ? qobject_cast<KPTaskResourceNode *>(document->taskResourceForId(resourceId))
        : nullptr;
    KPProjectNode *project = this->project();
    const Date begin = beginDate();
    const Date end = endDate();
    // Only a work resource starts with work, taken from the project's calendar between the task's
    // dates. If the project or either date is missing, the assignment is still added, just without
    // that initial value.
    if (resource && resource->type() == KPTaskResourceNode::TypeWork && project && begin && end) {
        if (const auto span = project->timeSpanStartDate(*begin, *end, false))
            assignment->setWork(*span);
    }
    AssignmentList next = _assignments.value_or(AssignmentList());
    next.append(assignment);
    setResourceAssignments(next);
    return assignment.get();
}

void KPTaskNode::removeResourceAssignmentForResource(const QString &resourceId)
{
    if (resourceId.isEmpty())
        platform::failedParameterAssertion("uid", __FILE__, __LINE__);
    if (KPResourceAssignmentNode *assignment = resourceAssignmentForResource(resourceId))
        removeResourceAssignment(assignment);
}

// Matches by identity, so an equal but separate assignment does not count as held. Passing one
// that is not in the list is a caller error.
void KPTaskNode::removeResourceAssignment(KPResourceAssignmentNode *assignment)
{
    const bool held = _assignments
        && std::any_of(_assignments->begin(), _assignments->end(),
            [assignment](const auto &item) { return item.get() == assignment; });
    if (!held)
        platform::failedParameterAssertion("index != NSNotFound", __FILE__, __LINE__);
    AssignmentList next = *_assignments;
    next.removeIf([assignment](const auto &item) { return item.get() == assignment; });
    setResourceAssignments(next);
}

// Unlike the single removal, this ignores assignments the task does not hold.
void KPTaskNode::removeResourceAssignments(const AssignmentList &assignments)
{
    AssignmentList next = _assignments.value_or(AssignmentList());
    next.removeIf([&assignments](const auto &item) { return assignments.contains(item); });
    setResourceAssignments(next);
}

// Finds or creates: a reference on the branch with no assignment yet gets one here.
// updateResourceAssignmentsDurationChanged uses this to bring the list in line with the branch
// before it sums. Returns null without a document, project or reference.
KPResourceAssignmentNode *KPTaskNode::getResourceAssignment(KPReferenceNode *reference)
{
    KPProjectNode *project = this->project();
    if (!documentNode() || !project || !reference)
        return nullptr;
    const QString resourceId = reference->targetReferenceId();
    if (KPResourceAssignmentNode *existing = resourceAssignmentForResource(resourceId))
        return existing;
    auto assignment = std::make_shared<KPResourceAssignmentNode>();
    assignment->setParentNode(this);
    assignment->setReferenceForTaskResourceID(resourceId);
    if (!_assignments)
        _assignments = AssignmentList();
    _assignments->append(assignment);
    auto *resource
        = qobject_cast<KPTaskResourceNode *>(documentNode()->taskResourceForId(resourceId));
    const Date begin = beginDate();
    const Date end = endDate();
    if (resource && resource->type() == KPTaskResourceNode::TypeWork && begin && end) {
        // Passes the task's elapsed() setting on, whereas addResourceAssignmentForResource passes
        // false.
        if (const auto span = project->timeSpanStartDate(*begin, *end, elapsed()))
            assignment->setWork(*span);
    }
    return assignment.get();
}

// Work ----------------------------------------------------------------------------------------

void KPTaskNode::setWorkEvaluate(const QNTimeSpanTask &work, bool evaluate)
{
    const double old = workDuration();
    if (work.duration() == old)
        return;
    storeValue("task.work", QVariant::fromValue(work));
    notifyChange(QStringLiteral("work"));
    if (!evaluate)
        return;
    // Previous work of zero gives no proportion, so the factor becomes 1 and the assignments stay
    // as they are. Going from 36000 to 72000 seconds gives 2.
    const double ratio = old == 0 ? 1.0 : work.duration() / old;
    switch (schedulingMode()) {
    case 0:
    case 2:
        // Scaling by zero would erase the proportions between the assignments, and no later factor
        // could bring them back, so their work is left alone.
        if (ratio != 0) {
            for (const auto &assignment : resourceAssignmentsByType(KPTaskResourceNode::TypeWork))
                assignment->setWorkDuration(assignment->workDuration() * ratio);
        }
        updateTaskUseResources(true);
        updateDuration(false);
        break;
    // Here the duration stays and the units give way. An assignment of 36000 seconds doubled to
    // 72000 in a task lasting 36000 seconds ends with 2 units. The false keeps setUnitsEvaluate
    // from evaluating further.
    case 1: {
        if (ratio == 0)
            return;
        const double seconds = duration().value_or(QNTimeSpanTask()).duration();
        // Guards the division for a task with no duration.
        const double divisor = seconds == 0 ? 1.0 : seconds;
        for (const auto &assignment : resourceAssignmentsByType(KPTaskResourceNode::TypeWork)) {
            assignment->setWorkDuration(assignment->workDuration() * ratio);
            assignment->setUnitsEvaluate(assignment->workDuration() / divisor, false);
        }
        break;
    }
    // The new work has already been stored and announced by now; only the spreading is left out.
    default:
        taskworkdetail::report(QStringLiteral("undefined scheduling mode"));
        break;
    }
}

void KPTaskNode::setWorkDurationEvaluate(double seconds, bool evaluate)
{
    if (seconds != workDuration())
        setWorkEvaluate(taskworkdetail::spanOf(seconds), evaluate);
}

// Work can be set if the task has a work resource or has no material resource. Only material
// therefore means no, while both kinds, or no resources at all, mean yes. A summary is refused
// outright because its work comes from its children.
bool KPTaskNode::isSetWorkAllowed() const
{
    if (summary())
        return false;
    return !resourceAssignmentsByType(KPTaskResourceNode::TypeWork).isEmpty()
        || resourceAssignmentsByType(KPTaskResourceNode::TypeMaterial).isEmpty();
}

// Recalculates total, remaining and actual work, and returns whether one of the task's own three
// sums changed; changes confined to the assignments are not reported. With force, or for a
// summary, the assignments' work is first derived again from the dates.
bool KPTaskNode::updateResourceAssignmentsDurationChanged(bool force, bool durationChanged)
{
    KPBranchNode *branch = parentBranch();
    if (!parentNode())
        return false;
    AssignmentList collected;
    if (branch) {
        for (const auto &reference : branch->taskResourceReferences()) {
            // This call may add to _assignments, so it has to run before hasAssignments is worked
            // out below.
            if (KPResourceAssignmentNode *assignment = getResourceAssignment(reference.get()))
                collected.append(std::static_pointer_cast<KPResourceAssignmentNode>(
                    assignment->shared_from_this()));
        }
    }
    const qint32 complete = branch ? branch->intPropertyOr("branch.percentcomplete", 0) : 0;
    const bool isSummary = summary();
    double total = 0;
    double remaining = 0;
    double actual = 0;
    const bool hasAssignments = _assignments && !_assignments->isEmpty();
    // With nothing to sum from, the task's own work is kept as the total and only split: 28800
    // seconds at 25 percent gives 7200 actual and 21600 remaining.
    if (!isSummary && !hasAssignments && collected.isEmpty()) {
        total = workDuration();
        actual = total * complete / 100;
        remaining = total - actual;
    }
    if (_assignments) {
        KPProjectNode *project = this->project();
        const Date begin = beginDate();
        const Date end = endDate();
        // Walks a copy, so the loop does not depend on the member list staying unchanged while the
        // setters run.
        const AssignmentList assignments = *_assignments;
        for (const auto &assignment : assignments) {
            if (force || isSummary) {
                if (durationChanged && (!documentNode() || !project))
                    return false;
                KPTaskResourceNode *resource = assignment->taskResource();
                // A changed duration is measured against the project's own calendar; otherwise the
                // resource's calendar decides. Without a calendar or either date the assignment
                // keeps its present work.
                const KPCalendarNode *calendar = durationChanged
                    ? static_cast<const KPCalendarNode *>(project)
                    : (resource ? resource->calendar() : nullptr);
                std::optional<QNTimeSpanTask> span;
                if (calendar && begin && end)
                    span = calendar->timeSpanStartDate(*begin, *end, elapsed());
                if (span)
                    assignment->setWork(
                        taskworkdetail::spanOf(span->duration() * assignment->units()));
            }
            const double work = assignment->workDuration();
            const double done = work * complete / 100;
            assignment->setRemainingWork(taskworkdetail::spanOf(work - done));
            assignment->setActualWork(taskworkdetail::spanOf(done));
            // Material assignments get their own split above but do not count towards the task's
            // work.
            if (taskworkdetail::resourceType(*assignment) == KPTaskResourceNode::TypeWork) {
                total += work;
                remaining += work - done;
                actual += done;
            }
        }
    }
    // Adds the values the children have stored without recalculating them, so they must be up to
    // date already.
    if (branch) {
        for (const auto &sub : branch->branches()) {
            if (auto *task = qobject_cast<KPTaskNode *>(sub->taskNode().get())) {
                total += task->workDuration();
                remaining += task->remainingWorkDuration();
                actual += task->actualWorkDuration();
            }
        }
    }
    // Each value is written and announced only if it differs, which keeps a repeated run quiet.
    bool changed = false;
    if (remainingWorkDuration() != remaining) {
        setRemainingWork(taskworkdetail::spanOf(remaining));
        notifyChange(QStringLiteral("remainingWork"));
        changed = true;
    }
    if (actualWorkDuration() != actual) {
        setActualWork(taskworkdetail::spanOf(actual));
        notifyChange(QStringLiteral("actualWork"));
        changed = true;
    }
    if (workDuration() != total) {
        // Written without evaluation, since setWorkEvaluate would otherwise rescale the very
        // assignments this total was summed from.
        setWorkWithoutEvaluate(taskworkdetail::spanOf(total));
        notifyChange(QStringLiteral("work"));
        changed = true;
    }
    return changed;
}

// Cost ----------------------------------------------------------------------------------------

bool KPTaskNode::updateCost()
{
    double total = 0;
    double actual = 0;
    double remaining = 0;
    KPBranchNode *branch = parentBranch();
    KPDocumentNode *document = documentNode();
    if (branch) {
        const double complete = branch->intPropertyOr("branch.percentcomplete", 0);
        for (const auto &reference : branch->taskResourceReferences()) {
            auto *resource = document ? qobject_cast<KPTaskResourceNode *>(
                                 document->taskResourceForId(reference->targetReferenceId()))
                                      : nullptr;
            KPResourceAssignmentNode *assignment
                = resource ? resourceAssignmentForResource(resource->uniqueId()) : nullptr;
            if (!assignment)
                continue;
            double cost = 0;
            switch (resource->type()) {
            case KPTaskResourceNode::TypeMaterial:
                cost = resource->standardRate() * assignment->units();
                break;
            case KPTaskResourceNode::TypeWork:
                // Work is in seconds and the rate is per hour, hence 3600. A rate of 40 for 14400
                // seconds costs 160.
                cost = resource->standardRate() * assignment->workDuration() / 3600;
                break;
            default:
                taskworkdetail::report(QStringLiteral("undefined resource"));
                break;
            }
            assignment->setCost(cost);
            assignment->setActualCost(cost * complete / 100);
            // Remaining is taken as the rest after actual cost, so the two add up to the whole:
            // 160 at 25 percent gives 40 and 120.
            assignment->setRemainingCost(cost - assignment->actualCost());
            total += assignment->cost();
            actual += assignment->actualCost();
            remaining += assignment->remainingCost();
        }
        if (summary()) {
            const bool isActive = active();
            for (const auto &sub : branch->branches()) {
                auto *task = qobject_cast<KPTaskNode *>(sub->taskNode().get());
                // An active summary leaves out its inactive children, while an inactive summary
                // counts them all.
                if (!task || (isActive && !task->active()))
                    continue;
                total += task->cost();
                actual += task->actualCost();
                remaining += task->remainingCost();
            }
        }
    }
    bool changed = false;
    if (actualCost() != actual) {
        setActualCost(actual);
        changed = true;
    }
    if (remainingCost() != remaining) {
        setRemainingCost(remaining);
        changed = true;
    }
    if (cost() != total) {
        setCost(total);
        changed = true;
    }
    return changed;
}

void KPTaskNode::notifiedOfResourceAssignmentNodeChange(KPNode *, const QString &key)
{
    // updateCost writes cost and actual cost to the assignments, the same keys this handler reacts
    // to. The flag stops those writes from starting the recalculation again, and must be cleared
    // on the way out.
    if (_inResourceAssignmentNodeChangeHandler)
        return;
    if (key != QLatin1String("cost") && key != QLatin1String("actualCost")
        && key != QLatin1String("units"))
        return;
    _inResourceAssignmentNodeChangeHandler = true;
    updateCost();
    KPBranchNode *branch = parentBranch();
    // Goes from the nearest parent upwards, because each summary adds the stored costs of its
    // children and needs the level below finished first.
    for (KPBranchNode *above = branch ? branch->parentBranch() : nullptr; above;
         above = above->parentBranch()) {
        if (auto *task = qobject_cast<KPTaskNode *>(above->taskNode().get()))
            task->updateCost();
    }
    notifyChange(QStringLiteral("propertyOfTaskResourceAssignmentNode"));
    _inResourceAssignmentNodeChangeHandler = false;
}
