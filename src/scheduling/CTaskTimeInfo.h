#pragma once

#include "scheduling/CTimeTask.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseNode;
class CTaskTimeInfo;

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

    void ClearDirtyFlag(std::uint32_t type) { m_DirtyFlags &= ~type; }
    // True when the call added a bit.
    bool MakeDirty(std::uint32_t type)
    {
        if ((m_DirtyFlags & type) == type)
            return false;
        m_DirtyFlags |= type;
        return true;
    }
    bool IsObjectDirty(std::uint32_t type) const
    {
        return type == 0 ? m_DirtyFlags != 0 : (m_DirtyFlags & type) != 0;
    }
    std::uint32_t DirtyFlags() const { return m_DirtyFlags; }

private:
    std::uint32_t m_DirtyFlags = 0;
};

// One dependency: the successor's record owns it; the predecessor's record
// lists it among its successors. The lag is seconds (a percent lag already
// turned into time of the predecessor's duration).
class CTaskRelation : public IMvBase
{
public:
    enum LinkType { FinishToFinish = 0, FinishToStart = 1, StartToFinish = 2, StartToStart = 3 };

    explicit CTaskRelation(std::string id) : m_Id(std::move(id)) { }

    const std::string &GetObjectId() const { return m_Id; }
    CTaskTimeInfo *GetPredecessorTask() const { return m_pPredecessor; }
    CTaskTimeInfo *GetSuccessorTask() const { return m_pSuccessor; }

    int m_LinkType = FinishToStart;
    double m_Lag = 0;
    // A percent lag: m_Lag is then the percentage of the predecessor's duration.
    bool m_bPercentLag = false;
    bool m_bElapsed = false;
    // The predecessor's id as the link names it, resolved when the mirror is built.
    std::string m_PredecessorId;

    double GetLagTime() const;

    // The lagged dates of the last passes: later (forward) and earlier (backward).
    mutable CCalendarAnswer m_LaggedLater;
    mutable CCalendarAnswer m_LaggedEarlier;

private:
    friend class CTaskTimeInfo;
    friend class CPOM;
    std::string m_Id;
    CTaskTimeInfo *m_pPredecessor = nullptr;
    CTaskTimeInfo *m_pSuccessor = nullptr;
};

// The engine's copy of one task: the values the scheduler reads, kept in step
// with the task by the mirror, and the values it computes. The record
// remembers what the task holds, so only values that end a recalculation
// different go back to the task.
class CTaskTimeInfo : public IMvBase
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

    explicit CTaskTimeInfo(std::string id) : m_Id(std::move(id)) { }
    ~CTaskTimeInfo() override;
    CTaskTimeInfo(const CTaskTimeInfo &) = delete;
    CTaskTimeInfo &operator=(const CTaskTimeInfo &) = delete;

    const std::string &GetObjectId() const { return m_Id; }
    CBaseNode *GetOwner() const { return m_pOwner; }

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

    double GetStartTime() const { return m_Start; }
    double GetEndTime() const { return m_End; }
    double GetTotalSlack() const { return m_TotalSlack; }
    void SetStartTime(double date) { m_Start = date; }
    void SetEndTime(double date) { m_End = date; }
    void SetTotalSlack(double span) { m_TotalSlack = span; }
    void SetDuration(double span) { m_Duration = span; }
    void SetDurationFormat(int format) { m_DurationFormat = format; }
    void SetConstraintType(int type) { m_ConstraintType = type; }
    void LoadDates(double start, double end, double slack)
    {
        m_Start = start;
        m_End = end;
        m_TotalSlack = slack;
    }

    bool IsSummary() const;
    bool IsMilestone() const { return !IsSummary() && m_Duration == 0; }
    bool IsElapsed() const;
    bool IsEstimated() const { return (m_DurationFormat & estimatedBit) != 0; }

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

private:
    friend class CPOM;
    std::string m_Id;
    CBaseNode *m_pOwner = nullptr;
    double m_Start = 0;
    double m_End = 0;
    double m_TotalSlack = 0;
    struct Stored
    {
        double start = 0;
        double end = 0;
        double slack = 0;
        double duration = 0;
        int durationFormat = 7;
        int constraintType = AsSoonAsPossible;
    } m_Stored;
    std::vector<std::unique_ptr<CTaskRelation>> m_Predecessors;
    std::vector<CTaskRelation *> m_Successors;
};

// The engine's mirror of one branch: its task record and its sub-branches.
class CBaseNode
{
public:
    CBaseNode(std::string id, unsigned vertex) : m_Id(std::move(id)), m_Vertex(vertex) { }
    CBaseNode(const CBaseNode &) = delete;
    CBaseNode &operator=(const CBaseNode &) = delete;

    const std::string &GetObjectId() const { return m_Id; }
    CBaseNode *GetOwner() const { return m_pOwner; }
    CTaskTimeInfo *GetTimeInfo() const { return m_pTimeInfo.get(); }
    const std::vector<std::unique_ptr<CBaseNode>> &GetSubNodes() const { return m_SubNodes; }
    unsigned GetVertex() const { return m_Vertex; }
    // The owner's vertex; 0 for a root branch.
    unsigned GetAdjacentVertex() const { return m_pOwner ? m_pOwner->m_Vertex : 0; }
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
    std::string m_Id;
    unsigned m_Vertex;
    CBaseNode *m_pOwner = nullptr;
    std::unique_ptr<CTaskTimeInfo> m_pTimeInfo;
    std::vector<std::unique_ptr<CBaseNode>> m_SubNodes;
    int m_PercentComplete = 0;
    int m_StoredPercentComplete = 0;

public:
    // The bound of the scheduler's current pass (see CPmEngine).
    double m_Bound = 0;
    unsigned m_BoundStamp = 0;
};
