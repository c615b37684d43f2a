#pragma once

#include "scheduling/engine/CPersistentObject.h"
#include "scheduling/engine/CTimeTask.h"
#include "scheduling/engine/KPEngineNotifyWrappers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBaseNode;
class CProjectBase;
class CTaskTimeInfo;
class KPBranchNode;
class KPTaskNode;
class KPTaskRelationNode;

// Dates of the engine are base seconds of the calendar (0: no date); spans
// are seconds (see CTimeTask).

// One calendar answer kept with the record or link that asked for it: the
// question's inputs and the answer, valid while the engine's calendar epoch
// is the one it was found in (an edit of any calendar starts a new epoch).
// A recalculation after a small change thus asks the calendar only where an
// input changed.
struct CCalendarAnswer
{
    unsigned epoch = 0;
    double date = 0;
    double span = 0;
    int kind = 0;
    double answer = 0;

    bool Holds(unsigned now, double d, double s, int k) const
    {
        return epoch == now && date == d && span == s && kind == k;
    }
    double Keep(unsigned now, double d, double s, int k, double a)
    {
        *this = { now, d, s, k, a };
        return a;
    }
};

// Dirty bits of the engine's records: what a change touched.
enum DirtyType : std::uint32_t {
    DirtyRelation = 8,
    DirtyLinks = 16,
    DirtySchedule = 0x1000,
    DirtyWork = 0x20000,
    DirtyCost = 0x40000,
    DirtyAll = 0xffffffffu,
};

class IMvBase
{
public:
    virtual ~IMvBase() = default;

    virtual void ClearDirtyFlag(std::uint32_t type) { m_DirtyFlags &= ~type; }
    // True when the call added a bit; another object than this one is
    // marked in its place.
    virtual bool MakeDirty(std::uint32_t type, IMvBase *other = nullptr)
    {
        if (other && other != this)
            return other->MakeDirty(type, other);
        if ((m_DirtyFlags & type) == type)
            return false;
        m_DirtyFlags |= type;
        return true;
    }
    // Type 0 asks for any bit.
    virtual bool IsObjectDirty(std::uint32_t type) const
    {
        return type == 0 ? m_DirtyFlags != 0 : (m_DirtyFlags & type) != 0;
    }
    std::uint32_t DirtyFlags() const { return m_DirtyFlags; }

    // Steps of a displayed object; engine objects display nothing.
    virtual void InitObject() { }
    virtual void UpdateSize() { }
    virtual void UpdateContent() { }
    virtual void UpdatePos() { }
    virtual void UpdateLayout() { }
    virtual void LateUpdate() { }
    virtual void UpdateRegion() { }
    virtual void UpdateCalc() { }
    virtual bool IsObjectVisible() const { return true; }

private:
    std::uint32_t m_DirtyFlags = 0;
};

// The base of every timing record.
class CTimeInfo : public CChildOwnerBase, public IMvBase
{
public:
    explicit CTimeInfo(COwner *owner) : CPersistentObject(nullptr), CChildOwnerBase(owner) { }

    virtual void Update(std::uint32_t type) { MakeDirty(type); }
};

// One dependency, mirroring a link node: the successor's record owns it; the
// predecessor's record lists it among its successors. A link made before its
// predecessor's record waits for that record's creation. The lag is seconds
// (a percent lag already turned into time of the predecessor's duration).
class CTaskRelation final : public CChildOwnerBase,
                            public IEdge,
                            public IMvBase,
                            public IWaitingForObjectCreation
{
public:
    enum LinkType { FinishToFinish = 0, FinishToStart = 1, StartToFinish = 2, StartToStart = 3 };

    CTaskRelation(KPTaskRelationNode *relation, CTaskTimeInfo *successor);
    ~CTaskRelation() override;

    KPTaskRelationNode *relationNode() const;
    CTaskTimeInfo *GetPredecessorTask() const { return m_pPredecessor; }
    CTaskTimeInfo *GetSuccessorTask() const { return m_pSuccessor; }
    // The edge runs from the predecessor's branch mirror to the successor's.
    _GUID GetVertex() const override;
    _GUID GetAdjacentVertex() const override;

    // Registers, then finds its predecessor's record or waits for it.
    void Initialize(CPOM *pom) override;
    // The predecessor's record appeared.
    void ObjectCreated(CPersistentObject *object) override;

private:
    // Beside the link's kind and lag, which every pass reads with them.
    CTaskTimeInfo *m_pPredecessor = nullptr;
    CTaskTimeInfo *m_pSuccessor;

public:
    int m_LinkType = FinishToStart;
    double m_Lag = 0;
    // A percent lag: m_Lag is then the percentage of the predecessor's duration.
    bool m_bPercentLag = false;
    bool m_bElapsed = false;
    // The predecessor's id as the link names it, resolved when the mirror is built.
    QString m_PredecessorId;

    double GetLagTime() const;
    int GetLinkType() const { return m_LinkType; }
    // Retypes the link node too; the engine document then mirrors the link
    // afresh, so the caller's pointer may no longer be used.
    void SetLinkType(int type);
    bool IsElapsed() const { return m_bElapsed; }
    // The earliest start of the successor (usePredecessor) or the latest
    // start of the predecessor that the link allows, as the scheduler finds
    // it; 0 without a scheduler or when the link ties nothing.
    CTimeTask GetValidStartTime(bool usePredecessor) const;

    // Asks the scheduler for a recalculation and marks the link dirty.
    void SetPmDirty();
    // Deletes the link when record is its predecessor's; whether it did.
    bool RemoveProvider(CTaskTimeInfo *record);
    // Marks the link, and its predecessor's links unless that record is the
    // one updating.
    virtual void Update(std::uint32_t type);
    // Takes the link out of its predecessor's successors (and the predecessor
    // task's successor references), then out of its successor, the registry
    // and the successor task's relations, and frees it.
    void Delete() override;

    // The lagged dates of the last passes: later (forward) and earlier (backward).
    mutable CCalendarAnswer m_LaggedLater;
    mutable CCalendarAnswer m_LaggedEarlier;
    // The end of the successor's working time at or before the lagged date
    // that a finish-tied link bounds the successor's finish with.
    mutable CCalendarAnswer m_WorkingUntil;

private:
    friend class CTaskTimeInfo;
    friend class CPOM;
};

// The engine's mirror of one branch: its task record and its sub-branches.
// Its owner is the parent branch's mirror, or the engine document for a root
// branch. Besides its id, it has a vertex number: the graph of the passes
// numbers vertices densely.
class CBaseNode : public CChildOwnerBase, public IEdge
{
public:
    CBaseNode(KPBranchNode *branch, COwner *owner);
    ~CBaseNode() override;

    KPBranchNode *branchNode() const;
    // The parent branch's mirror; null for a root branch.
    CBaseNode *GetOwner() const final { return m_pOwner; }
    void SetOwner(COwner *owner) override;
    // Registers, then mirrors the branch's task and sub-branches.
    void Initialize(CPOM *pom) override;
    // The branch's sub-branches or its task node changed.
    void onBranchListChanged();
    void onTaskChanged();
    // Only the mirror's own record leaves it: the branch then has no task,
    // and the mirror a record of no task.
    bool RemoveChild(CChild *child) override;
    // The record of the task with that id: this mirror's, else the first
    // found among the sub-branches, depth first.
    CTaskTimeInfo *taskForId(const QString &id) const;
    CTaskTimeInfo *GetTimeInfo() const { return m_pTimeInfo.get(); }
    const std::vector<std::unique_ptr<CBaseNode>> &GetSubNodes() const { return m_SubNodes; }
    // The summary relation (sub-branch to parent) is an edge of the graph:
    // from this mirror to its parent mirror, the null id for a root.
    _GUID GetVertex() const override { return GetObjectId(); }
    _GUID GetAdjacentVertex() const override { return m_pOwner ? m_pOwner->GetObjectId() : _GUID(); }
    unsigned GetVertexIndex() const { return m_Vertex; }
    // The owner's vertex number; 0 for a root branch.
    unsigned GetAdjacentVertexIndex() const { return m_pOwner ? m_pOwner->m_Vertex : 0; }
    // Whether other is an ancestor of this mirror.
    bool IsParent(const CBaseNode *other) const;

    int GetPercentComplete() const { return m_PercentComplete; }
    void SetPercentComplete(int percent) { m_PercentComplete = percent; }
    void LoadPercentComplete(int percent) { m_PercentComplete = m_StoredPercentComplete = percent; }
    // Whether the branch holds another percentage than the mirror.
    bool TakePercentCompleteChanged()
    {
        const bool changed = m_PercentComplete != m_StoredPercentComplete;
        m_StoredPercentComplete = m_PercentComplete;
        return changed;
    }

private:
    friend class CPOM;
    unsigned m_Vertex = 0;
    CBaseNode *m_pOwner = nullptr;
    std::unique_ptr<CTaskTimeInfo> m_pTimeInfo;
    std::unique_ptr<CBaseNodePrivateProxy> m_pProxy;
    std::shared_ptr<KPBNotifyWrapper> m_pNotifyWrapper;
    std::vector<std::unique_ptr<CBaseNode>> m_SubNodes;
    int m_PercentComplete = 0;
    int m_StoredPercentComplete = 0;

public:
    // The bound of the scheduler's current pass (see CPmEngine).
    double m_Bound = 0;
    unsigned m_BoundStamp = 0;
};

// The engine's copy of one task: the values the scheduler reads, kept in step
// with the task by the mirror, and the values it computes. The record
// remembers what the task holds, so only values that end a recalculation
// different go back to the task. It owns the links into its task. The passes
// read its fields directly: the task is asked only when it changes.
class CTaskTimeInfo final : public CTimeInfo
{
public:
    enum ConstraintType {
        AsSoonAsPossible = 0,
        AsLateAsPossible = 1,
        MustStartOn = 2,
        MustFinishOn = 3,
        StartNoEarlierThan = 4,
        StartNoLaterThan = 5,
        FinishNoEarlierThan = 6,
        FinishNoLaterThan = 7,
    };
    enum WriteBit : unsigned {
        WriteStart = 1,
        WriteEnd = 2,
        WriteSlack = 4,
        WriteDurationFormat = 8,
        WriteDuration = 16,
        WriteConstraintType = 32,
        WriteComplete = 64,
    };
    static constexpr int nullDurationFormat = 21;
    static constexpr int estimatedBit = 32;

    // A record of no task (null) belongs to no registry.
    CTaskTimeInfo(KPTaskNode *task, CBaseNode *owner);
    ~CTaskTimeInfo() override;

    KPTaskNode *taskNode() const;
    // The branch mirror that owns the record.
    CBaseNode *GetOwner() const final { return m_pOwner; }
    void SetOwner(COwner *owner) override;

    // Registers, then mirrors the links into the task.
    void Initialize(CPOM *pom) override;
    // The task's list of links into it changed.
    void onRelationsChanged();
    bool RemoveChild(CChild *child) override;
    // Deletes the links into the task; the links out of it wait for a new
    // record of the task.
    void DeleteAllChildren() override;

    // Values read from the task.
    double m_Duration = 0;
    int m_DurationFormat = 7;
    int m_ConstraintType = AsSoonAsPossible;
    double m_ConstraintDate = 0;
    bool m_bManual = false;
    bool m_bActive = true;
    double m_ManualStart = 0;
    // The task has resources whose calendars decide its dates.
    bool m_bResourceCalendars = false;

    // Computed by the scheduler.
    double m_EarlyStart = 0;
    double m_EarlyFinish = 0;
    double m_LateStart = 0;
    double m_LateFinish = 0;
    // The start the record's own step of the forward pass gave it: a
    // summary's sub-tasks read it before the summary rolls up.
    double m_StepStart = 0;

private:
    // What the passes read on every visit of a record lies together, after
    // the values above and before the calendar's answers and the write-back
    // copy: a visit then meets two or three cache lines, not five.
    CBaseNode *m_pOwner;
    bool m_bSummary = false;
    bool m_bRelationUpdating = false;
    double m_Start = 0;
    double m_End = 0;
    // None until computed or read: a computed 0 (a critical task) differs
    // from a task that holds no slack at all, and is written.
    std::optional<double> m_TotalSlack;
    std::vector<std::unique_ptr<CTaskRelation>> m_Predecessors;
    std::vector<CTaskRelation *> m_Successors;

public:

    double GetStartTime() const { return m_Start; }
    double GetEndTime() const { return m_End; }
    // A task whose slack was never computed has none, which reads as 0.
    double GetTotalSlack() const { return m_TotalSlack.value_or(0); }
    std::optional<double> TotalSlack() const { return m_TotalSlack; }
    void SetStartTime(double date) { m_Start = date; }
    void SetEndTime(double date) { m_End = date; }
    void SetTotalSlack(double span) { m_TotalSlack = span; }
    void SetDuration(double span) { m_Duration = span; }
    void SetDurationFormat(int format) { m_DurationFormat = format; }
    void SetConstraintType(int type) { m_ConstraintType = type; }
    void LoadDates(double start, double end, std::optional<double> slack)
    {
        m_Start = start;
        m_End = end;
        m_TotalSlack = slack;
    }

    // Kept rather than read from the owner, whose node is rarely in cache
    // while the scheduler runs.
    bool IsSummary() const { return m_bSummary; }
    // The owner's sub-node list changed.
    void OwnerSubNodesChanged();
    bool IsMilestone() const { return !IsSummary() && m_Duration == 0; }
    bool IsElapsed() const;
    bool IsEstimated() const { return (m_DurationFormat & estimatedBit) != 0; }

    // Schedule data from the task: what the scheduler reads and writes goes
    // through the fields above; these ask the task itself.
    double GetTimeSpan() const;
    CTimeSpanTask GetDuration() const { return CTimeSpanTask(m_Duration); }
    int GetDurationFormat() const { return m_DurationFormat; }
    int GetConstraintType() const { return m_ConstraintType; }
    CTimeTask GetConstraintDate() const { return CTimeTask(m_ConstraintDate); }
    bool GetActive() const { return m_bActive; }
    bool GetManual() const { return m_bManual; }
    void SetManual(bool manual);
    // Re-evaluates the task's dates from its duration (on its resources'
    // calendars when useResources).
    void UpdateTask(bool useResources);
    // The task's finish from start over span and its start from finish (on
    // its resources' calendars); the given date when the task has no answer.
    CTimeTask GetTaskFinishDate(double start, const CTimeSpanTask &span, bool elapsed) const
    {
        return CTimeTask(TaskFinishSeconds(start, span.GetSpan(), elapsed));
    }
    CTimeTask GetTaskStartDate(double finish, const CTimeSpanTask &span, bool elapsed) const
    {
        return CTimeTask(TaskStartSeconds(finish, span.GetSpan(), elapsed));
    }
    // The same in seconds, for the passes.
    double TaskFinishSeconds(double start, double span, bool elapsed) const;
    double TaskStartSeconds(double finish, double span, bool elapsed) const;
    // The end of the first working second of the task at or after date
    // (later), or the start of its last one at or before it.
    double TaskWorkingSecond(double date, bool later) const;
    // The project of the engine document; null without one.
    CProjectBase *GetProject() const;

    // A manual task's values count when no text stands in their place.
    bool IsStartValid() const;
    bool IsEndValid() const;
    bool IsDurationValid() const;
    bool IsStartTextValid() const;
    bool IsEndTextValid() const;
    bool IsDurationTextValid() const;
    // A task that is not manual is valid; a manual one needs one of start,
    // end and duration (any) or all three.
    bool IsManualTaskValid(bool any) const;
    double GetManualStart() const;
    double GetManualEnd() const;
    CTimeSpanTask GetManualDuration() const;
    QString GetStartText() const { return {}; }
    QString GetEndText() const { return {}; }
    QString GetDurationText() const { return {}; }

    // Re-derives the task's duration from its dates (elapsed or working
    // time); a change of less than the comparer's tolerance is no change.
    // plain sets it as the user would, with evaluation; else without.
    void UpdateDuration(bool plain);
    // Sets the task's format now (the scheduler's own SetDurationFormat(int)
    // reaches the task at write-back); with update, re-evaluates the task
    // unless only the estimated mark was dropped.
    void SetDurationFormat(int format, bool update);

    // Asks the scheduler for a recalculation and marks the record dirty.
    void SetPmDirty();
    // Marks the record with type after the links into and out of it, and
    // the records of its ancestors with its bits.
    void Update(std::uint32_t type) override;
    bool isRelationUpdating() const { return m_bRelationUpdating; }
    // The record's bits climb to the records of its ancestors.
    void onTaskBecomeDirty();
    // Takes a link out of the successors, the task's successor references
    // included, and re-evaluates the task; whether the link was listed.
    bool RemoveListener(CTaskRelation *link);

    // Links into this task (owned) and out of it (not owned).
    const std::vector<std::unique_ptr<CTaskRelation>> &GetPredecessors() const
    {
        return m_Predecessors;
    }
    const std::vector<CTaskRelation *> &GetSuccessors() const { return m_Successors; }

    // The values that differ from what the task holds (as last read or written).
    unsigned WriteMask() const;
    // The task now holds the record's values.
    void ClearWriteMask();

    // Dirty marking that climbs to the records of the ancestors.
    void MarkDirty(std::uint32_t type);

    // The calendar's last answers for this task: its finish from a start,
    // its start from a finish, its slack, its start moved into working time.
    mutable CCalendarAnswer m_FinishAnswer;
    mutable CCalendarAnswer m_StartAnswer;
    mutable CCalendarAnswer m_SlackAnswer;
    mutable CCalendarAnswer m_WorkingStartAnswer;
    // A summary's working time between its rolled-up dates.
    mutable CCalendarAnswer m_SpanAnswer;
    // The finish a move within the slack gives the task.
    mutable CCalendarAnswer m_MoveAnswer;

    // The scheduler's bookkeeping for a recalculation of what an edit
    // reaches: the record's place in the execution order, and the passes
    // that queued it and kept its values.
    std::size_t m_OrderIndex = 0;
    unsigned m_QueuedStamp = 0;
    unsigned m_KeptStamp = 0;
    // The early dates a plan from the finish gave the task, kept apart from
    // the ones its moves within the slack write: moved by all of its slack
    // the task lands on them, and no move takes it before them.
    double m_SlackStart = 0;
    double m_SlackFinish = 0;

private:
    friend class CTaskRelation;
    friend class CPOM;
    void climbDirty(std::uint32_t type) const;

    struct Stored
    {
        double start = 0;
        double end = 0;
        std::optional<double> slack;
        double duration = 0;
        int durationFormat = 7;
        int constraintType = AsSoonAsPossible;
    } m_Stored;
    std::unique_ptr<CTaskTimeInfoPrivateProxy> m_pProxy;
    std::shared_ptr<KPTTINotifyWrapper> m_pNotifyWrapper;
};

// The mirror of a branch as the manager makes it.
class CNode final : public CBaseNode
{
public:
    CNode(KPBranchNode *branch, COwner *owner);
};
