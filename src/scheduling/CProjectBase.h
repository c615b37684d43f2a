#pragma once

#include "scheduling/CCalendar.h"

class CTaskTimeInfo;
class CProjectBase;
class KPProjectNode;

// Observes the project node for its mirror: a change of the project's dates,
// working time, week or calendars marks the mirror dirty. The mirror calls
// destroy when it goes; a notice that still arrives then is only logged.
class KPPNNotifyWrapper : public KPNodeObserving::ProjectNodeChange
{
public:
    explicit KPPNNotifyWrapper(CProjectBase *project);
    ~KPPNNotifyWrapper() override;
    KPPNNotifyWrapper(const KPPNNotifyWrapper &) = delete;
    KPPNNotifyWrapper &operator=(const KPPNNotifyWrapper &) = delete;

    void destroy();
    void notifiedOfProjectNodeChange(KPNode *project, const QString &key) override;

private:
    CProjectBase *_pProjBase;
    std::shared_ptr<KPProjectNode> _project;
};

// The engine's mirror of the project node: the project calendar with the
// project's dates and settings. Dates the scheduler writes back are its own:
// their notices mark nothing dirty.
class CProjectBase : public CCalendar
{
public:
    CProjectBase(std::shared_ptr<KPProjectNode> project, CKpBaseDocument *manager);
    ~CProjectBase() override;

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
    // A task's finish from its start and start from its finish on the
    // project calendar; a host may use the task's resources' calendars.
    virtual double GetTaskFinishDate(const CTaskTimeInfo &record, double start) const;
    virtual double GetTaskStartDate(const CTaskTimeInfo &record, double finish) const;

private:
    std::unique_ptr<KPPNNotifyWrapper> m_pNotifyWrapper;
    // Set while the mirror writes the project's dates.
    bool m_bWritingDates = false;
};
