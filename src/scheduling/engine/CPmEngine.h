#pragma once

#include "scheduling/engine/CPOM.h"
#include "scheduling/engine/CProjectBase.h"
#include "scheduling/engine/CTaskCacheManager.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The critical-path scheduler. One recalculation orders the tasks by their
// dependencies (Boost Graph: parents before children, predecessors before
// successors, the sub-tasks of a predecessor summary before its successor),
// drops links that cannot hold and breaks cycles, runs the forward pass from
// the project start or the backward pass from its finish, rolls up summary
// tasks, computes late or early dates, total slack, and shifts
// as-late-as-possible (or as-soon-as-possible) tasks within their slack.
// Results go into the records; the host writes them back to the tasks.
class CPmEngine : public CTaskCacheManager, public CPOM
{
public:
    using CTaskCacheManager::GetValidStartTime;
    enum LinkError : unsigned long {
        LinkValid = 0,
        LinkNotFound = 20002,
        LinkToItself = 20003,
        LinkExists = 20004,
        LinkCycle = 20005,
        LinkSummaryToSubtask = 20006,
        LinkStartBeforeProject = 20007,
    };
    // Why the scheduler dropped a link.
    enum class LinkRemoval { MissingEnd, IntoOwnSummary, ClosesCycle, ByUser };
    // What to do with an FF or SF link into a summary task.
    enum class SummaryLinkRepair { Remove, ConvertToFS, ConvertToSS };

    explicit CPmEngine(KPNode *documentNode = nullptr) : CPOM(documentNode) { }

    void SetProject(CProjectBase *project) { m_pProject = project; }
    CProjectBase *GetProject() const { return m_pProject; }

    // One recalculation when an update is needed.
    void UpdateTaskDependencies();
    // A recalculation of everything is needed.
    void SetNeedUpdate()
    {
        m_bNeedUpdate = true;
        m_bFullPass = true;
    }
    bool NeedUpdate() const { return m_bNeedUpdate; }
    // A value of the record's own task changed (its duration, duration
    // format, constraint date, ...), not its links, kind or place: the next
    // recalculation may follow only what the change reaches, and falls back
    // to a full one wherever it cannot be sure of the same result.
    void NoteEdited(CTaskTimeInfo *record);
    // The records the last recalculation may have changed, when it followed
    // an edit; null after a full one, which may have changed any.
    const std::vector<CTaskTimeInfo *> *LastPassReached() const
    {
        return m_bLastPassPartial ? &m_Reached : nullptr;
    }
    // How many recalculations so far followed only what an edit reached.
    unsigned PartialPasses() const { return m_PartialPasses; }

    // Checks of a proposed link.
    unsigned long ValidateTaskRelation(CTaskTimeInfo *predecessor, CTaskTimeInfo *successor);
    bool IsValidLink(CTaskTimeInfo *predecessor, CTaskTimeInfo *successor)
    {
        return ValidateTaskRelation(predecessor, successor) == LinkValid;
    }
    // The message of a refusal code; empty for codes without one.
    static std::string GetErrorDescription(unsigned long code);

    // The execution order (parents before children, predecessors before
    // successors); invalid links are deleted and cycles broken first.
    std::vector<CTaskTimeInfo *> CreateExecutionOrderList();

    // The passes, exposed for the tests of their parts.
    double GetAcceptableStart(CBaseNode *node, double date);
    double GetAcceptableFinish(CBaseNode *node, double date);
    void ReCalculateSummeryTask(CTaskTimeInfo *record);
    void MoveTaskRight(CTaskTimeInfo *record, double span, bool cascade);
    void MoveTaskLeft(CTaskTimeInfo *record, double span, bool cascade);
    // Whether the shifts within the slack leave the record where it is.
    static bool StaysPut(const CTaskTimeInfo *record);
    // The earliest start of the link's successor (usePredecessor) or latest
    // start of its predecessor; 0 when the link ties nothing.
    double GetValidStartTime(const CTaskRelation &link, bool usePredecessor) const;

    // A date moved later or earlier by a lag (working time on the project
    // calendar unless elapsed); 0 stays 0 (no date).
    static double LaggedDate(
        const CProjectBase &project, double date, double lag, bool elapsed, bool later);
    // Which end of each task a link of the type ties.
    static bool TiesPredecessorFinish(int type)
    {
        return type == CTaskRelation::FinishToFinish || type == CTaskRelation::FinishToStart;
    }
    static bool TiesSuccessorFinish(int type)
    {
        return type == CTaskRelation::FinishToFinish || type == CTaskRelation::StartToFinish;
    }
    // The bound a link sets, from the start and finish of the task read (the
    // predecessor when usePredecessor, else the successor): the lag is applied
    // at the end the link ties (lagged(date, later)), before the other task's
    // duration is counted back from it (startBefore(finish)), so the link
    // holds in both directions. 0 stays 0 (no date).
    template <class Lagged, class StartBefore>
    static double LinkBound(int type, bool usePredecessor, double readStart, double readFinish,
        const Lagged &lagged, const StartBefore &startBefore)
    {
        const bool readsFinish
            = usePredecessor ? TiesPredecessorFinish(type) : TiesSuccessorFinish(type);
        const bool boundsFinish
            = usePredecessor ? TiesSuccessorFinish(type) : TiesPredecessorFinish(type);
        const double date = lagged(readsFinish ? readFinish : readStart, usePredecessor);
        return boundsFinish && date ? startBefore(date) : date;
    }

    // A calendar changed: every kept calendar answer is stale.
    void ForgetCalendarAnswers() { ++m_CalendarEpoch; }

    double ScheduleStart() const { return m_ScheduleStart; }
    double ScheduleFinish() const { return m_ScheduleFinish; }

protected:
    // The host's hooks: a task never initialised, a link dropped, a link of
    // type FF or SF into a summary task.
    virtual void InitializeTask(CTaskTimeInfo *) { }
    virtual void LinkRemoved(CTaskRelation *, LinkRemoval) { }
    virtual SummaryLinkRepair ResolveInvalidPredecessorLinkToSummary(CTaskRelation *)
    {
        return SummaryLinkRepair::Remove;
    }
    virtual void Log(const char *) { }

private:
    void RemoveLink(CTaskRelation *link, LinkRemoval reason);
    bool ResolveGraph();
    void PlanFromStart();
    // The recalculation of what the noted edits reach (see PlanPartially in
    // the source); false, having changed nothing a full pass does not set
    // again, when only a full pass can be sure of the result.
    bool PlanPartially();
    // The passes over what the edits reach; changed gets what the forward
    // pass changed or rolled up, the backward pass's starting points.
    bool PartialForward(std::vector<CTaskTimeInfo *> &changed);
    void PartialBackward(const std::vector<CTaskTimeInfo *> &seeds);
    // The as-late-as-possible moves, and the roll-up of the summaries above
    // what they moved; the values of each record they change are kept first.
    void MoveLateTasks();
    void KeepBeforeMove(CTaskTimeInfo *record);
    void RestoreBeforeMoves();
    void Reach(CTaskTimeInfo *record);
    void PlanFromEnd();
    void UpdateTaskFromProjectStart(CTaskTimeInfo *record, bool force);
    void UpdateTaskFromProjectFinish(CTaskTimeInfo *record, bool force);
    void UpdateSummaryEndTime(CTaskTimeInfo *record);
    void UpdateSummaryTasks(const std::vector<CTaskTimeInfo *> &list);
    // The record's dates moved after the summaries rolled up: every summary
    // above it rolls up again.
    void NoteMoved(const CTaskTimeInfo *record);
    void EvaluateSummaryConstraint(CTaskTimeInfo *record);
    void GetTaskCompletion(CBaseNode *node, double &total, double &done) const;
    // The dates a constraint fixes for the slack calculation: must-start and
    // must-finish tasks keep theirs, no-later-than tasks are bounded.
    enum class ConstraintBound { Pinned, Bounded, Free };
    ConstraintBound ConstrainedDates(const CTaskTimeInfo &record, double &start, double &finish) const;
    // Late dates and slack of every task, the order walked backwards (after
    // a plan from the start); early dates and slack, walked forwards (after
    // a plan from the finish).
    void CalculateCriticalPathFromStart(const std::vector<CTaskTimeInfo *> &order);
    void CalculateCriticalPathFromFinish(const std::vector<CTaskTimeInfo *> &order);
    void CalculateLateTimes(CTaskTimeInfo *record);
    void CalculateEarlyTimes(CTaskTimeInfo *record);
    double GetLateFinishDate(CTaskTimeInfo *record, double limit);
    // What the links of a branch and its ancestors require of its start, and
    // allow of its finish (infinity without bound). Within one pass the
    // neighbours they read are final, so each branch's bound is kept for the
    // pass instead of being found again for every descendant.
    double StartBound(CBaseNode *node);
    // A summary read by its successors' bounds before the pass's roll-up:
    // it rolls up now, the summaries below it first.
    void RollUpBeforeUse(CTaskTimeInfo *summary);
    double FinishBound(CTaskTimeInfo *record);
    void BeginCachedBounds()
    {
        ++m_BoundStamp;
        m_bCacheBounds = true;
    }
    double GetEarlyStartDate(CTaskTimeInfo *record, double limit) const;
    bool IsSuccessor(CTaskTimeInfo *record) const;
    void SetSlack(CTaskTimeInfo *record, double earlyFinish, double lateFinish);
    double AdjustStartToWorkingTime(const CTaskTimeInfo &record, double date) const;
    // Where a task on its resources' calendars may finish at the latest by
    // date: the end of their last working time before it. A moment the
    // project's calendar reaches in working time may be any resource's day off.
    double AdjustFinishToWorkingTime(const CTaskTimeInfo &record, double date) const;
    // The record's kept answer for date, or ask()'s, kept when it may be.
    template <class Ask>
    double TaskAnswer(
        const CTaskTimeInfo &record, CCalendarAnswer &kept, double date, const Ask &ask) const;
    // The working time from date over span, kept in kept.
    double KeptWorkingTime(CCalendarAnswer &kept, double date, double span) const;
    // The end of the record's working time at or before date, kept with the
    // link into the record that asks.
    double WorkingTimeUntil(const CTaskTimeInfo &record, const CTaskRelation &link, double date) const;
    double TaskFinish(const CTaskTimeInfo &record, double start) const;
    double TaskStart(const CTaskTimeInfo &record, double finish) const;
    // Whether the record's answers may be kept: a task on its resources'
    // calendars follows calendars the engine does not watch.
    static bool KeepsAnswers(const CTaskTimeInfo &record) { return !record.m_bResourceCalendars; }
    double Lagged(const CTaskRelation &link, double date, bool later) const;
    // The latest finish that the finish-to-finish and start-to-finish links
    // into the task require, read from the predecessors' current dates or
    // (early) their early dates; 0 for none. A bound in working time is
    // given as a finish, at the end of a working interval; an elapsed lag's
    // as the clock time it falls on.
    double LinkedFinishBound(const CTaskTimeInfo &record, bool early) const;
    // A task placed at start and finish that finishes before bound is placed
    // to finish at its first working time at or after bound instead: a bound
    // in a night or a weekend would otherwise leave it at the end of the
    // working time before. Whether it moved.
    bool HoldFinishBound(
        const CTaskTimeInfo &record, double &start, double &finish, double bound) const;

    CProjectBase *m_pProject = nullptr;
    double m_ScheduleStart = 0;
    double m_ScheduleFinish = 0;
    std::unordered_set<const CTaskTimeInfo *> m_RolledUpSummaries;
    // The summaries above the tasks that the as-late-as-possible moves shifted.
    std::unordered_set<const CTaskTimeInfo *> m_MovedSummaries;
    std::vector<CTaskTimeInfo *> m_Order;
    // What the last pass leaves for a recalculation of what an edit reaches:
    // the as-late-as-possible tasks and the summaries (later ones first) of
    // the order, the summaries the forward pass rolled up as it read them,
    // the schedule's span before the moves, and whether a summary sits
    // below another (a partial roll-up would not carry an inner summary's
    // change up to the outer one).
    std::vector<CTaskTimeInfo *> m_LateTasks;
    std::vector<CTaskTimeInfo *> m_Summaries;
    std::unordered_set<const CTaskTimeInfo *> m_PassRolledUp;
    double m_PassScheduleStart = 0;
    double m_PassScheduleFinish = 0;
    unsigned m_PassEpoch = 0;
    bool m_bNestedSummaries = false;
    bool m_bPassFromStart = false;
    // The values the moves changed, as they were before (see KeepBeforeMove).
    struct BeforeMove
    {
        CTaskTimeInfo *record;
        double start, end, earlyStart, earlyFinish, lateStart, lateFinish;
        std::optional<double> slack;
        double duration;
        int durationFormat, constraintType, percent;

        // The record's values as they are now.
        static BeforeMove Of(CTaskTimeInfo *record);
    };
    std::vector<BeforeMove> m_BeforeMoves;
    bool m_bKeeping = false;
    std::vector<CTaskTimeInfo *> m_Edited;
    std::vector<CTaskTimeInfo *> m_Reached;
    unsigned m_PassStamp = 0;
    unsigned m_PartialPasses = 0;
    bool m_bFullPass = true;
    bool m_bLastPassPartial = false;
    bool m_bNeedUpdate = true;
    bool m_bCacheBounds = false;
    unsigned m_CalendarEpoch = 1;
    unsigned m_BoundStamp = 0;
};
