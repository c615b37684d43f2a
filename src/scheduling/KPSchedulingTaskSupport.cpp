/*
 * Lets the model work on task, project, link and engine objects while it knows only KPNode and
 * KPTaskSupport. A call that takes a node first casts it to its concrete class through task(),
 * relation() or project(), then forwards to that object and returns plain values or KPNode
 * pointers. The methods keep no state here: changes land in the nodes themselves. rebalanceWork()
 * is the one with real logic, comparing a task's work before and after its assignments are
 * refreshed and scaling the assignments by the ratio.
 */
#include "scheduling/KPSchedulingTaskSupport.h"

#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"
#include "scheduling/engine/KPPMEngine.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

namespace schedulingtasksupportdetail {

// The returned reference is the node itself, not a copy. A null node, or one of another class,
// casts to null and meets the assertion, so the caller must already know that it holds a task.
KPTaskNode &task(KPNode *node)
{
    auto *task = qobject_cast<KPTaskNode *>(node);
    ZT_ASSERT_PARAM(task);
    return *task;
}

KPTaskRelationNode &relation(KPNode *node)
{
    auto *relation = qobject_cast<KPTaskRelationNode *>(node);
    ZT_ASSERT_PARAM(relation);
    return *relation;
}

KPProjectNode &project(KPNode *node)
{
    auto *project = qobject_cast<KPProjectNode *>(node);
    ZT_ASSERT_PARAM(project);
    return *project;
}

} // namespace schedulingtasksupportdetail

using schedulingtasksupportdetail::project;
using schedulingtasksupportdetail::relation;
using schedulingtasksupportdetail::task;

std::shared_ptr<KPNode> KPSchedulingTaskSupport::newTaskNode() const
{
    return KPTaskNode::newTaskNode();
}

std::shared_ptr<KPNode> KPSchedulingTaskSupport::newProject() const
{
    return std::make_shared<KPProjectNode>();
}

std::unique_ptr<KPTaskSupport::Engine> KPSchedulingTaskSupport::newEngine(
    KPDocumentNode *document) const
{
    return std::make_unique<KPPMEngine>(document);
}

bool KPSchedulingTaskSupport::isPM(KPNode *node) const { return task(node).isPM(); }

KPTaskSupport::Date KPSchedulingTaskSupport::beginDate(KPNode *node) const
{
    return task(node).beginDate();
}

KPTaskSupport::Date KPSchedulingTaskSupport::endDate(KPNode *node) const
{
    return task(node).endDate();
}

void KPSchedulingTaskSupport::setBeginDate(KPNode *node, const Date &date) const
{
    task(node).setBeginDate(date);
}

void KPSchedulingTaskSupport::setEndDate(KPNode *node, const Date &date) const
{
    task(node).setEndDate(date);
}

qint32 KPSchedulingTaskSupport::startFormatResolution(KPNode *node) const
{
    return task(node).startFormatResolution();
}

void KPSchedulingTaskSupport::setStartFormatResolution(KPNode *node, qint32 resolution) const
{
    task(node).setStartFormatResolution(resolution);
}

qint32 KPSchedulingTaskSupport::endFormatResolution(KPNode *node) const
{
    return task(node).endFormatResolution();
}

void KPSchedulingTaskSupport::setEndFormatResolution(KPNode *node, qint32 resolution) const
{
    task(node).setEndFormatResolution(resolution);
}

bool KPSchedulingTaskSupport::isSummary(KPNode *node) const { return task(node).isSummary(); }

bool KPSchedulingTaskSupport::isOnlineTask(KPNode *node) const
{
    return task(node).isOnlineTask();
}

void KPSchedulingTaskSupport::setOnlineTask(KPNode *node, bool online) const
{
    task(node).setOnlineTask(online);
}

void KPSchedulingTaskSupport::updateCost(KPNode *node) const { task(node).updateCost(); }

// A task without a duration span reads as 0, so the caller cannot tell it from a task whose span
// is zero seconds.
double KPSchedulingTaskSupport::duration(KPNode *node) const
{
    const auto span = task(node).duration();
    return span ? span->duration() : 0;
}

void KPSchedulingTaskSupport::setDuration(KPNode *node, double seconds) const
{
    task(node).setDuration(QNTimeSpanTask::initWithDuration(seconds));
}

qint32 KPSchedulingTaskSupport::durationFormat(KPNode *node) const
{
    return task(node).durationFormat();
}

void KPSchedulingTaskSupport::setDurationFormat(KPNode *node, qint32 format) const
{
    task(node).setDurationFormat(format);
}

// The list holds borrowed pointers: the task keeps owning its links, so use the list before links
// are removed.
QList<KPNode *> KPSchedulingTaskSupport::relations(KPNode *node) const
{
    QList<KPNode *> links;
    for (const auto &link : task(node).relations())
        links.append(link.get());
    return links;
}

KPNode *KPSchedulingTaskSupport::taskRelationForId(KPNode *node, const QString &relationId) const
{
    return task(node).taskRelationForId(relationId);
}

// True when the link has a predecessor reference and its target id finds a task in the given
// document; a link without a reference gives false with no lookup.
bool KPSchedulingTaskSupport::predecessorResolves(KPNode *node, KPDocumentNode *document) const
{
    const KPReferenceNode *reference = relation(node).predecessorTaskRef();
    return reference && KPTaskNode::taskForId(document, reference->targetReferenceId());
}

void KPSchedulingTaskSupport::removeTaskRelation(KPNode *node) const
{
    KPTaskRelationNode &link = relation(node);
    // Removal goes through the task that holds the link; when the link's parent is not a task,
    // nothing happens.
    if (auto *holder = qobject_cast<KPTaskNode *>(link.parentNode()))
        holder->removeTaskRelation(&link);
}

void KPSchedulingTaskSupport::loadCalendars(KPNode *node) const { project(node).calendars(); }

KPNode *KPSchedulingTaskSupport::taskCalendarForId(KPNode *node, const QString &calendarId) const
{
    return project(node).taskCalendarForId(calendarId);
}

KPTaskSupport::Date KPSchedulingTaskSupport::nearestEarlierWorkingDay(
    KPNode *node, const QNDateTime &date) const
{
    return project(node).findNearestWorkingDay(date, true, 2);
}

std::shared_ptr<KPNode> KPSchedulingTaskSupport::newTaskResource(const QString &name) const
{
    return KPTaskResourceNode::taskResourceWithName(name);
}

KPNode *KPSchedulingTaskSupport::resourceAssignmentForResource(
    KPNode *node, const QString &resourceId) const
{
    return task(node).resourceAssignmentForResource(resourceId);
}

KPNode *KPSchedulingTaskSupport::resourceAssignmentForId(
    KPNode *node, const QString &assignmentId) const
{
    return task(node).resourceAssignmentForId(assignmentId);
}

void KPSchedulingTaskSupport::addAssignment(KPNode *node, const QString &resourceId) const
{
    task(node).addResourceAssignmentForResource(resourceId);
}

void KPSchedulingTaskSupport::removeAssignment(KPNode *node, const QString &resourceId) const
{
    task(node).removeResourceAssignmentForResource(resourceId);
}

void KPSchedulingTaskSupport::updateResourceAssignments(
    KPNode *node, bool force, bool durationChanged) const
{
    task(node).updateResourceAssignmentsDurationChanged(force, durationChanged);
}

void KPSchedulingTaskSupport::rebalanceWork(KPNode *node) const
{
    // The qualified name is needed: the local variable task hides the helper function of the same
    // name, even inside its own initialiser.
    KPTaskNode &task = schedulingtasksupportdetail::task(node);
    // Must be read ahead of the refresh on the next line, which can change the total that the
    // ratio is measured against.
    const double before = task.workDuration();
    task.updateResourceAssignmentsDurationChanged(false, false);
    // Only assignments of type 1 are scaled below; when the task has none, the refresh was all
    // there was to do.
    const auto assignments = task.resourceAssignmentsByType(1);
    if (assignments.isEmpty())
        return;
    const double now = task.workDuration();
    // Factor that brings the work back to its earlier total: 288000 seconds before and 144000 now
    // give 2. No work before gives 0, which the branches below take as "do not scale"; no work now
    // divides by 1 instead of by zero.
    const double ratio = before == 0 ? 0 : before / (now == 0 ? 1 : now);
    const qint32 mode = task.schedulingMode();
    const bool effortDriven = task.effortDriven();
    // Mode 2 comes here whether or not the task is effort driven, mode 0 only when it is. Work is
    // scaled first, because the task and duration updates that follow are meant to see the new
    // amounts.
    if ((mode == 0 && effortDriven) || mode == 2) {
        // With a ratio of 0, scaling would wipe the work of every assignment in the list, so it is
        // skipped; the updates after it still run.
        if (ratio != 0) {
            for (const auto &assignment : assignments)
                assignment->setWorkDuration(assignment->workDuration() * ratio);
        }
        task.updateTask();
        task.updateDuration(false);
        task.updateResourceAssignmentsDurationChanged(false, false);
    } else if (mode == 1 && effortDriven && ratio != 0) {
        // Here the span is kept and the units absorb the change: work of 144000 seconds scaled by
        // 2 is 288000, and over a span of 144000 that gives units of 2. A zero span counts as 1 to
        // keep the division defined.
        const double span = task.span() == 0 ? 1 : task.span();
        for (const auto &assignment : assignments) {
            assignment->setWorkDuration(assignment->workDuration() * ratio);
            assignment->setUnits(assignment->workDuration() / span);
        }
    }
}
