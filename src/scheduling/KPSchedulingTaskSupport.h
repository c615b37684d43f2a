/*
 * Declares the overrides through which code that knows just KPTaskSupport can create scheduling
 * nodes and an engine, and read or edit the dates, durations, assignments, links and calendars of
 * a node it holds as a plain KPNode. The class keeps no data, so the methods are const even where
 * they change something: the change lands in the node passed in.
 */
#pragma once

#include "model/KPTaskSupport.h"

// The model's way to the task, link and project nodes and the engine;
// installed by KPSchedulingSetup::install().
class KPSchedulingTaskSupport : public KPTaskSupport
{
public:
    std::shared_ptr<KPNode> newTaskNode() const override;
    std::shared_ptr<KPNode> newProject() const override;
    // The engine comes back in a unique_ptr, so the caller owns it and decides when it goes; new
    // nodes are shared instead.
    std::unique_ptr<Engine> newEngine(KPDocumentNode *document) const override;
    std::shared_ptr<KPNode> newTaskResource(const QString &name) const override;

    bool isPM(KPNode *task) const override;
    Date beginDate(KPNode *task) const override;
    Date endDate(KPNode *task) const override;
    void setBeginDate(KPNode *task, const Date &date) const override;
    void setEndDate(KPNode *task, const Date &date) const override;
    qint32 startFormatResolution(KPNode *task) const override;
    void setStartFormatResolution(KPNode *task, qint32 resolution) const override;
    qint32 endFormatResolution(KPNode *task) const override;
    void setEndFormatResolution(KPNode *task, qint32 resolution) const override;
    bool isSummary(KPNode *task) const override;
    bool isOnlineTask(KPNode *task) const override;
    void setOnlineTask(KPNode *task, bool online) const override;
    void updateCost(KPNode *task) const override;
    double duration(KPNode *task) const override;
    // Takes the length as a plain number of seconds. The format is a separate value with its own
    // setter.
    void setDuration(KPNode *task, double seconds) const override;
    qint32 durationFormat(KPNode *task) const override;
    void setDurationFormat(KPNode *task, qint32 format) const override;

    // The lookups hand out raw pointers, which give the caller no share in the node's lifetime.
    KPNode *resourceAssignmentForResource(KPNode *task, const QString &resourceId) const override;
    KPNode *resourceAssignmentForId(KPNode *task, const QString &assignmentId) const override;
    void addAssignment(KPNode *task, const QString &resourceId) const override;
    void removeAssignment(KPNode *task, const QString &resourceId) const override;
    void updateResourceAssignments(KPNode *task, bool force, bool durationChanged) const override;
    void rebalanceWork(KPNode *task) const override;

    QList<KPNode *> relations(KPNode *task) const override;
    KPNode *taskRelationForId(KPNode *task, const QString &relationId) const override;
    bool predecessorResolves(KPNode *relation, KPDocumentNode *document) const override;
    void removeTaskRelation(KPNode *relation) const override;

    void loadCalendars(KPNode *project) const override;
    KPNode *taskCalendarForId(KPNode *project, const QString &calendarId) const override;
    Date nearestEarlierWorkingDay(KPNode *project, const QNDateTime &date) const override;
};
