#pragma once

#include "dates/QNDateTime.h"
#include "model/KPInstalledSupport.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class KPDocumentNode;
class KPNode;

// What the model asks of task, link and project nodes. Those nodes and the
// scheduling engine belong to the scheduling library, which sits above the
// model and installs its implementation once at start-up:
//
//     KPTaskSupport::install(std::make_unique<SchedulingTaskSupport>());
//
// Without one, branches make no task nodes and documents no project or engine.
// Every task argument is a node that isTask() answers for. Main thread only.
class KPTaskSupport : public KPInstalledSupport<KPTaskSupport>
{
public:
    using Date = std::optional<QNDateTime>;

    // The scheduling engine of a project-management document; the document
    // owns it while its time scale asks for one.
    class Engine
    {
    public:
        virtual ~Engine() = default;
        virtual void updateTaskDependencies() = 0;
    };

    virtual ~KPTaskSupport() = default;

    // Making nodes.
    virtual std::shared_ptr<KPNode> newTaskNode() const = 0;
    virtual std::shared_ptr<KPNode> newProject() const = 0;
    virtual std::unique_ptr<Engine> newEngine(KPDocumentNode *document) const = 0;
    virtual std::shared_ptr<KPNode> newTaskResource(const QString &name) const = 0;

    // Task values.
    virtual bool isPM(KPNode *task) const = 0;
    virtual Date beginDate(KPNode *task) const = 0;
    virtual Date endDate(KPNode *task) const = 0;
    virtual void setBeginDate(KPNode *task, const Date &date) const = 0;
    virtual void setEndDate(KPNode *task, const Date &date) const = 0;
    virtual qint32 startFormatResolution(KPNode *task) const = 0;
    virtual void setStartFormatResolution(KPNode *task, qint32 resolution) const = 0;
    virtual qint32 endFormatResolution(KPNode *task) const = 0;
    virtual void setEndFormatResolution(KPNode *task, qint32 resolution) const = 0;
    virtual bool isSummary(KPNode *task) const = 0;
    virtual bool isOnlineTask(KPNode *task) const = 0;
    virtual void setOnlineTask(KPNode *task, bool online) const = 0;
    virtual void updateCost(KPNode *task) const = 0;
    // The duration's value in seconds; setting it makes a new duration of that value.
    virtual double duration(KPNode *task) const = 0;
    virtual void setDuration(KPNode *task, double seconds) const = 0;
    virtual qint32 durationFormat(KPNode *task) const = 0;
    virtual void setDurationFormat(KPNode *task, qint32 format) const = 0;

    // Resource assignments of a task, by resource id or by their own id.
    virtual KPNode *resourceAssignmentForResource(KPNode *task, const QString &resourceId) const = 0;
    virtual KPNode *resourceAssignmentForId(KPNode *task, const QString &assignmentId) const = 0;
    virtual void addAssignment(KPNode *task, const QString &resourceId) const = 0;
    virtual void removeAssignment(KPNode *task, const QString &resourceId) const = 0;
    virtual void updateResourceAssignments(KPNode *task, bool force, bool durationChanged) const = 0;
    // Keeps the task's total work across a change of its work resources, as
    // its scheduling mode and effort driving ask.
    virtual void rebalanceWork(KPNode *task) const = 0;

    // Task links: the predecessor links a task holds.
    virtual QList<KPNode *> relations(KPNode *task) const = 0;
    virtual KPNode *taskRelationForId(KPNode *task, const QString &relationId) const = 0;
    // Whether the link's predecessor task is still in the document.
    virtual bool predecessorResolves(KPNode *relation, KPDocumentNode *document) const = 0;
    // The task holding the link gives it up.
    virtual void removeTaskRelation(KPNode *relation) const = 0;

    // The project node.
    virtual void loadCalendars(KPNode *project) const = 0;
    virtual KPNode *taskCalendarForId(KPNode *project, const QString &calendarId) const = 0;
    // The nearest working day at or before the date in the project calendar.
    virtual Date nearestEarlierWorkingDay(KPNode *project, const QNDateTime &date) const = 0;
};
