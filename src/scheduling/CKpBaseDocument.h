#pragma once

#include "scheduling/CPmEngine.h"
#include "scheduling/CTimeType.h"
#include "scheduling/KPProjectNode.h"
#include "model/KPNodeObserving.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

class KPBranchNode;
class KPDocumentNode;
class KPProjectNode;
class KPTaskNode;
class KPTaskRelationNode;

// The project mirror of the engine document: a task with work resources
// takes its own finish and start from its resources' calendars.
class KPEngineProject : public CProjectBase
{
public:
    KPEngineProject(std::shared_ptr<KPProjectNode> project, CKpBaseDocument *manager)
        : CProjectBase(std::move(project), manager)
    {
    }

    // The task of a record, to ask it for resource-calendar dates.
    std::function<KPTaskNode *(const CTaskTimeInfo &)> taskOf;

    double GetTaskFinishDate(const CTaskTimeInfo &record, double start) const override;
    double GetTaskStartDate(const CTaskTimeInfo &record, double finish) const override;
};

// The engine document: mirrors a project document's branches, tasks and
// links as engine records, keeps them in step through the document's change
// messages, and writes the scheduler's results back into the tasks, touching
// only values that changed. Built in time linear in branches plus links.
//
// Before the mirror is built, task ids that are malformed or used twice are
// replaced (with a warning on the document), so no two tasks share a record.
// Links the scheduler drops (an end missing, into their own summary, closing
// a cycle) leave a warning on the document as well.
class CKpBaseDocument : public CPmEngine,
                        public KPNodeObserving::DocumentNodeChange,
                        public KPNodeObserving::BranchNodeChange,
                        public KPNodeObserving::TaskNodeChange,
                        public KPNodeObserving::TaskRelationNodeChange,
                        public KPNodeObserving::NodeDidChangeProperty,
                        public KPNodeObserving::CalendarNodeChange,
                        public KPNodeObserving::WeekDayNodeChange,
                        public KPNodeObserving::WorkingTimeNodeChange
{
public:
    // changed is told whenever the mirror turns dirty (the facade defers a
    // recalculation on it).
    CKpBaseDocument(KPDocumentNode *document, std::function<void()> changed);
    ~CKpBaseDocument() override;

    KPDocumentNode *documentNode() const { return _document; }
    // The project's mirror; null while the document has no project.
    KPEngineProject *project() const { return _project.get(); }

    // How new records start: by the document's time scale (5 or 6), made on
    // first use and kept; null for other scales.
    CTimeType *GetTimeType();

    CTaskTimeInfo *recordOf(const KPTaskNode *task) const;
    CBaseNode *mirrorOf(const KPBranchNode *branch) const;
    // Writes the changed results into the tasks, then clears every dirty mark.
    void writeBack();
    // Clears the dirty marks of every record.
    void ClearDirtyFlag();
    // Sets the work of the branch's task to the sum of its sub-tasks' work,
    // and so up the tree while a sum changes; zero without sub-branches.
    void updateTaskWork(CBaseNode *node);

    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key) override;
    void notifiedOfTaskRelationNodeChange(KPNode *relation, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfCalendarNodeChange(KPNode *calendar, const QString &key) override;
    void notifiedOfWeekDayNodeChange(KPNode *day, const QString &key) override;
    void notifiedOfWorkingTimeNodeChange(KPNode *workingTime, const QString &key) override;
    // A calendar mirror (the project's) changed: calendar answers are stale
    // and the scheduler runs again.
    void objectStateIsChanged(KPNode *node);
    // Gives the branch of node a new, empty task and answers its record.
    CTaskTimeInfo *createTaskTimeInfo(CBaseNode *node);

protected:
    void InitializeTask(CTaskTimeInfo *record) override;
    void LinkRemoved(CTaskRelation *link, LinkRemoval reason) override;
    SummaryLinkRepair ResolveInvalidPredecessorLinkToSummary(CTaskRelation *link) override;
    void WillDeleteRelation(CTaskRelation *link) override;
    void Log(const char *text) override;

private:
    void repairTaskIds();
    CBaseNode *mirrorBranch(KPBranchNode *branch, CBaseNode *parent, std::ptrdiff_t index);
    void mirrorTask(CBaseNode *node, KPBranchNode *branch);
    void forgetMirror(CBaseNode *node);
    void syncSubBranches(CBaseNode *parent, const QList<std::shared_ptr<KPBranchNode>> &branches);
    void syncRelations(CTaskTimeInfo *record, KPTaskNode *task);
    CTaskRelation *mirrorRelation(CTaskTimeInfo *record, KPTaskRelationNode *relation);
    void readTask(CTaskTimeInfo *record, KPTaskNode *task);
    void readRelation(CTaskRelation *link, KPTaskRelationNode *relation);
    void readPercentComplete(CBaseNode *node, KPBranchNode *branch);
    void markDirty(CTaskTimeInfo *record, std::uint32_t type);
    void changed();
    void calendarChanged();
    void warn(const QString &message);
    QString titleOf(const CTaskTimeInfo *record) const;

    KPDocumentNode *_document;
    std::unique_ptr<KPEngineProject> _project;
    std::unique_ptr<CTimeType> _timeType;
    std::function<void()> _changed;
    std::unordered_map<const KPNode *, CBaseNode *> _mirrors;
    std::unordered_map<const KPNode *, CTaskTimeInfo *> _records;
    std::unordered_map<const KPNode *, CTaskRelation *> _links;
    std::unordered_map<const CBaseNode *, KPBranchNode *> _branchOf;
    std::unordered_map<const CTaskTimeInfo *, KPTaskNode *> _taskOf;
    std::unordered_map<const CTaskRelation *, KPTaskRelationNode *> _relationOf;
    // Set while the engine edits the model itself: its own notices change nothing.
    int _editing = 0;
    bool _destroying = false;
};
