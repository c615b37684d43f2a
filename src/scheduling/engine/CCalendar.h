#pragma once

#include "scheduling/engine/CPersistentObject.h"
#include "scheduling/engine/CTimeTask.h"
#include "scheduling/engine/KPEngineNotifyWrappers.h"

#include <memory>
#include <optional>
#include <unordered_map>

class CCalendar;
class KPCalendarNode;
class KPWeekDayNode;

// The engine's mirror of one day of a calendar (a default week day or an
// exception day), made and kept by its calendar's GetDay.
class CWeekDay : public CChildOwnerBase
{
public:
    CWeekDay(KPWeekDayNode *day, COwner *owner);

    KPWeekDayNode *GetDayNode() const { return getNodeWrapper().typedNode<KPWeekDayNode>(); }
    // The end of the day's last working interval; base seconds 0 without one.
    CTimeTask GetEndWorkingTime() const;
    bool IsWorkingDay() const;
    // A day owns nothing: asking it to give up children is a programming error.
    void DeleteAllChildren() override;
    bool RemoveChild(CChild *child) override;
};

// The record through which a calendar's observer reaches it; it lives as
// long as the calendar.
struct CCalendarPrivateProxy
{
    CCalendar *m_pCalendar = nullptr;
};

// Observes a calendar node for its calendar mirror: a change of its default
// week days or of its exception days marks the mirror dirty. The mirror
// releases it when it goes; a calendar still in a document then says so in
// the log (the mirror went before its calendar).
class KPCNotifyWrapper : public KPEngineNotifyWrapper
{
public:
    static std::shared_ptr<KPCNotifyWrapper> initWithProxy(
        CCalendarPrivateProxy *proxy, KPEngineObservers &observers, KPCalendarNode *calendar);
    void release();

    void notifiedOfCalendarNode(KPNode *calendar, const QString &key) override;

private:
    CCalendarPrivateProxy *_pCalendarPrivateProxy = nullptr;
    KPEngineObservers *_observers = nullptr;
    std::shared_ptr<KPNode> _calendar;
};

// The engine's mirror of a working calendar: every question goes to the
// calendar node. The questions on date and span values are the mirror's
// own; the scheduler's hot paths use the overloads on base seconds and
// seconds, which make no value objects.
//
// Registered with the engine document, a calendar observes its node; one
// without manager (made for a few questions and dropped) observes nothing.
// Its owner deletes it: a calendar is never detached with Destroy.
class CCalendar : public CChildOwnerBase
{
public:
    enum InitType { KeepTime = 0, EndOfWork = 1, StartOfWork = 2 };

    CCalendar(KPCalendarNode *calendar, COwner *owner);
    ~CCalendar() override;

    // Registers, then observes the calendar node.
    void Initialize(CPOM *pom) override;
    KPCalendarNode *GetCalendarNode() const { return m_pCalendar; }

    // The mirror of the day that governs date; null when the calendar has none.
    CWeekDay *GetDay(const CTimeTask &date, bool exceptionsOnly);
    // Working time from date over span; 0 when the calendar has no working time.
    CTimeSpanTask GetWorkingTime(const CTimeTask &date, const CTimeSpanTask &span) const;
    CTimeTask GetNextWorkingDay(const CTimeTask &date, bool backwards, InitType initType) const;
    CTimeTask GetFinishDate(double start, const CTimeSpanTask &span, bool elapsed) const;
    CTimeTask GetStartDate(double finish, const CTimeSpanTask &span, bool elapsed) const;
    // The calendar's working week changed: the scheduler must run again and
    // the week's length is found afresh.
    void SetPmDirty();
    // Day mirrors go only with their calendar.
    void DeleteAllChildren() override;
    bool RemoveChild(CChild *child) override;

    // The scheduler's questions on base seconds (dates) and seconds (spans).
    virtual double GetFinishDate(double start, double span, bool elapsed) const;
    virtual double GetStartDate(double finish, double span, bool elapsed) const;
    // Working seconds from date over span; none without working time.
    virtual std::optional<double> GetWorkingTime(double date, double span) const;
    // The start of work of the next working day after date's day.
    virtual double GetNextWorkingDay(double date) const;
    // The calendar's day of a date: whether there is one, whether it is a
    // working day and the seconds after midnight at which its work ends.
    struct Day
    {
        bool exists = false;
        bool working = false;
        std::optional<double> endOfWork;
    };
    virtual Day GetDay(double date) const;
    // Held through one recalculation, which changes no calendar: the
    // calendars keep their resolved days for that long.
    virtual std::shared_ptr<void> HoldCalendars() const;

private:
    // The node, kept typed: the hot paths ask it for every task.
    KPCalendarNode *m_pCalendar;
    std::unordered_map<const KPWeekDayNode *, std::unique_ptr<CWeekDay>> m_Days;
    std::unique_ptr<CCalendarPrivateProxy> m_pProxy;
    std::shared_ptr<KPCNotifyWrapper> m_pNotifyWrapper;
};
