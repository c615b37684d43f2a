#pragma once

#include "scheduling/engine/CCalendar.h"

class CTaskTimeInfo;
class CProjectBase;
class KPProjectNode;

// Observes the project node for its mirror: a change of the project's dates,
// working time, week or calendars marks the mirror dirty. The mirror calls
// destroy when it goes; a notice that still arrives then is logged and dropped.
class KPPNNotifyWrapper : public KPEngineNotifyWrapper
{
public:
    static std::shared_ptr<KPPNNotifyWrapper> initWithProject(
        CProjectBase *project, KPEngineObservers &observers);
    ~KPPNNotifyWrapper() override;
    void destroy();

    void notifiedOfProjectNode(KPNode *project, const QString &key) override;

private:
    CProjectBase *_pProjBase = nullptr;
    KPEngineObservers *_observers = nullptr;
    std::shared_ptr<KPNode> _project;
};

// The engine's mirror of the project node: the project calendar with the
// project's dates and settings. The dates it writes back for the scheduler
// are no change to the schedule: their notices mark nothing dirty.
class CProjectBase : public CCalendar
{
public:
    CProjectBase(KPProjectNode *project, COwner *owner);
    ~CProjectBase() override;

    // Registers, then observes the project node.
    void Initialize(CPOM *pom) override;
    KPProjectNode *GetProjectNode() const;

    bool ScheduleFromStart() const;
    CTimeTask GetProjectStartDate() const;
    CTimeTask GetProjectFinishDate() const;
    // The project node moves the date to its default start time.
    virtual void SetProjectStartDate(const CTimeTask &date);
    // The schedule's finish: the project keeps its day at the default
    // finish time, written whenever that differs from the stored finish.
    virtual void SetProjectFinishDate(const CTimeTask &date);
    // The summary duration format; the default duration format when the
    // summary format is 21 (none chosen).
    int GetDefaultSummaryDurationFormat() const;

    void SetDirty() override;

    // The same on base seconds for the scheduler; 0 is no date and writes nothing.
    double GetProjectStartTime() const;
    double GetProjectFinishTime() const;
    void SetProjectStartDate(double date);
    void SetProjectFinishDate(double date);
    // A task's finish from its start and start from its finish: on its work
    // resources' calendars when it has any, else on the project calendar.
    double GetTaskFinishDate(const CTaskTimeInfo &record, double start) const;
    double GetTaskStartDate(const CTaskTimeInfo &record, double finish) const;
    // The first working time of the task, on the same calendars, at or after date.
    double GetTaskWorkingTimeFrom(const CTaskTimeInfo &record, double date) const;
    // The end of the task's last working time at or before date: date itself
    // within working time, the end of the working time before it otherwise.
    double GetTaskWorkingTimeUntil(const CTaskTimeInfo &record, double date) const;

private:
    // Where one second of work from date ends (later) or starts (earlier),
    // on the task's calendars.
    double TaskWorkingSecond(const CTaskTimeInfo &record, double date, bool later) const;

    std::shared_ptr<KPPNNotifyWrapper> m_pNotifyWrapper;
    // Set while the mirror writes the project's dates.
    bool m_bWritingDates = false;
};
