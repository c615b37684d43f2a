#pragma once

#include "scheduling/engine/CPersistentObject.h"
#include "scheduling/engine/CPmEngine.h"
#include "scheduling/engine/CTimeType.h"
#include "scheduling/engine/KPEngineNotifyWrappers.h"
#include "model/KPNodeObserving.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

class KPBranchNode;
class KPDocumentNode;
class KPProjectNode;
class KPTaskNode;
class KPTaskRelationNode;

// The engine document: mirrors a project document's branches, tasks and
// links as engine records, keeps them in step through the document's change
// messages, and writes the scheduler's results back into the tasks, touching
// only values that changed. Built in time linear in branches plus links.
//
// Before the mirror is built, task ids that are malformed or used twice are
// replaced (with a warning on the document), so no two tasks share a record.
// Links the scheduler drops (an end missing, into their own summary, closing
// a cycle) leave a warning on the document as well.
class CKpBaseDocument : public CChildOwnerBase,
                        public CPmEngine,
                        public KPEUpdater,
                        public KPNodeObserving::DocumentNodeChange,
                        public KPNodeObserving::BranchNodeChange,
                        public KPNodeObserving::TaskNodeChange,
                        public KPNodeObserving::TaskRelationNodeChange,
                        public KPNodeObserving::TaskResourceNodeChange,
                        public KPNodeObserving::NodeDidChangeProperty,
                        public KPNodeObserving::ProjectNodeChange,
                        public KPNodeObserving::CalendarNodeChange,
                        public KPNodeObserving::WeekDayNodeChange,
                        public KPNodeObserving::WorkingTimeNodeChange
{
public:
    // The updater is told whenever the mirror turns dirty (the facade defers
    // a recalculation on it); it may be null.
    CKpBaseDocument(KPDocumentNode *document, KPEUpdater *updater);
    ~CKpBaseDocument() override;

    // The document itself, which asks for a recalculation and tells the facade.
    KPEUpdater *getUpdater() const { return const_cast<CKpBaseDocument *>(this); }
    void objectStateIsChanged(KPNode *node) override;
    // The change observers of the mirrors, by observed node.
    KPEngineObservers &engineObservers() { return _observers; }
    CKpBaseDocument *GetKpBaseDocument() const override
    {
        return const_cast<CKpBaseDocument *>(this);
    }
    // Root mirrors leave only when the root branches change.
    bool RemoveChild(CChild *child) override
    {
        ZT_ASSERT_PARAM(!child);
        return false;
    }

    KPDocumentNode *documentNode() const;
    // The project's mirror; null while the document has no project.
    CProjectBase *project() const { return _project.get(); }

    // How new records start: by the document's time scale (5 or 6), made on
    // first use and kept; null for other scales.
    CTimeType *GetTimeType();

    CTaskTimeInfo *recordOf(const KPTaskNode *task) const;
    CBaseNode *mirrorOf(const KPBranchNode *branch) const;
    // Writes the changed results into the tasks, then clears every dirty mark.
    void writeBack();
    // Clears the dirty marks of every record.
    void ClearDirtyFlag();
    // Whether a value the document's costs are summed from may have changed
    // since costsUpdated: any change heard may, except the schedule's own
    // results (dates, durations, slack, constraints), which no cost reads.
    bool costsStale() const { return _costsStale; }
    void costsUpdated() { _costsStale = false; }
    // Sets the work of the branch's task to the sum of its sub-tasks' work,
    // and so up the tree while a sum changes; zero without sub-branches.
    void updateTaskWork(CBaseNode *node);

    // Reactions of the mirrors' change observers.
    void onRootBranchListChanged();
    void branchListChanged(CBaseNode *node);
    void taskChanged(CBaseNode *node);
    void taskNodeChanged(CTaskTimeInfo *record, const QString &key);
    void relationsChanged(CTaskTimeInfo *record) { syncRelations(record, record->taskNode()); }

    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key) override;
    void notifiedOfTaskRelationNodeChange(KPNode *relation, const QString &key) override;
    void notifiedOfTaskResourceNodeChange(KPNode *resource, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfProjectNodeChange(KPNode *project, const QString &key) override;
    void notifiedOfCalendarNodeChange(KPNode *calendar, const QString &key) override;
    void notifiedOfWeekDayNodeChange(KPNode *day, const QString &key) override;
    void notifiedOfWorkingTimeNodeChange(KPNode *workingTime, const QString &key) override;
    // Gives the branch of node a new, empty task and answers its record.
    CTaskTimeInfo *giveNewTask(CBaseNode *node);

protected:
    void InitializeTask(CTaskTimeInfo *record) override;
    void LinkRemoved(CTaskRelation *link, LinkRemoval reason) override;
    SummaryLinkRepair ResolveInvalidPredecessorLinkToSummary(CTaskRelation *link) override;
    COwner *RootOwner() override { return this; }
    KPTaskNode *EnsureTaskOf(KPBranchNode *branch) override;
    void MirrorCreated(CBaseNode *node) override;
    void RecordCreated(CTaskTimeInfo *record) override;
    void RelationCreated(CTaskRelation *link) override;
    void Log(const char *text) override;

private:
    void repairTaskIds();
    // The registered object of the node, when it is a T.
    template <class T> T *objectOf(const KPNode *node) const;
    void syncSubBranches(CBaseNode *parent, const QList<std::shared_ptr<KPBranchNode>> &branches);
    void syncRelations(CTaskTimeInfo *record, KPTaskNode *task);
    void relationChanged(CTaskRelation *link, const QString &key);
    void readTask(CTaskTimeInfo *record, KPTaskNode *task);
    // Reads a task that changed and marks its record with type; an edit of
    // the task's own values lets the next pass follow what it reaches, any
    // other asks for a full pass. key names the value that changed.
    void readEditedTask(CTaskTimeInfo *record, KPTaskNode *task, const QString &key, std::uint32_t type);
    void writeBack(CBaseNode *node);
    void readRelation(CTaskRelation *link, KPTaskRelationNode *relation);
    void readPercentComplete(CBaseNode *node, KPBranchNode *branch);
    void markDirty(CTaskTimeInfo *record, std::uint32_t type);
    // A change was heard; key names the value (a notice's key or a property's name).
    void heardChange(const QString &key);
    void changed();
    void calendarChanged();
    void warn(const QString &message);
    QString titleOf(const CTaskTimeInfo *record) const;

    // Weak: the document owns its engine, and an engine a caller keeps past
    // its document finds it null and leaves it alone.
    QPointer<KPDocumentNode> _document;
    std::unique_ptr<CProjectBase> _project;
    std::unique_ptr<CTimeType> _timeType;
    KPEUpdater *_updater;
    KPEngineObservers _observers;
    CKpBaseDocumentPrivateProxy _proxy { this };
    std::shared_ptr<KPBDNotifyWrapper> _notifyWrapper;
    // Set while the engine edits the model itself: its own notices change nothing.
    int _editing = 0;
    bool _destroying = false;
    bool _costsStale = true;
};
