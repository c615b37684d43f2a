#pragma once

#include "model/KPNodeObserving.h"
#include "scheduling/CTimeTask.h"

#include <memory>
#include <optional>
#include <unordered_map>

class CCalendar;
class CKpBaseDocument;
class KPCalendarNode;
class KPWeekDayNode;

// The engine's mirror of one day of a calendar (a default week day or an
// exception day). Made and kept by its calendar's GetDay.
class CWeekDay
{
public:
    CWeekDay(std::shared_ptr<KPWeekDayNode> day, CCalendar *owner);
    CWeekDay(const CWeekDay &) = delete;
    CWeekDay &operator=(const CWeekDay &) = delete;

    CCalendar *GetOwner() const { return m_pOwner; }
    KPWeekDayNode *GetDayNode() const { return m_pDay.get(); }
    // The end of the day's last working interval; base seconds 0 without one.
    CTimeTask GetEndWorkingTime() const;
    bool IsWorkingDay() const;

private:
    std::shared_ptr<KPWeekDayNode> m_pDay;
    CCalendar *m_pOwner;
};

// The record through which a calendar's observer reaches it; it lives as
// long as the calendar.
struct CCalendarPrivateProxy
{
    CCalendar *m_pCalendar = nullptr;
};

// Observes a calendar node for its calendar mirror: a change of its default
// week days or of its exception days marks the mirror dirty. The mirror
// deletes it; a calendar still in a document then says so in the log, since
// its mirror went before the calendar did.
class KPCNotifyWrapper : public KPNodeObserving::CalendarNodeChange
{
public:
    explicit KPCNotifyWrapper(CCalendarPrivateProxy *proxy);
    ~KPCNotifyWrapper() override;
    KPCNotifyWrapper(const KPCNotifyWrapper &) = delete;
    KPCNotifyWrapper &operator=(const KPCNotifyWrapper &) = delete;

    void notifiedOfCalendarNodeChange(KPNode *calendar, const QString &key) override;

private:
    CCalendarPrivateProxy *_pCalendarPrivateProxy;
    std::shared_ptr<KPCalendarNode> _calendar;
};

// The engine's mirror of a working calendar: every question goes to the
// calendar node. The Part-style operations take and return date and span
// values; the scheduler's hot paths use the overloads on base seconds and
// seconds, which make no value objects.
//
// A calendar with the engine document as manager observes its node and tells
// the document of its changes; one without (made for a few questions and
// dropped) observes nothing and must not be marked dirty.
class CCalendar
{
public:
    enum InitType { KeepTime = 0, EndOfWork = 1, StartOfWork = 2 };

    CCalendar(std::shared_ptr<KPCalendarNode> calendar, CKpBaseDocument *manager);
    virtual ~CCalendar();
    CCalendar(const CCalendar &) = delete;
    CCalendar &operator=(const CCalendar &) = delete;

    KPCalendarNode *GetCalendarNode() const { return m_pCalendar.get(); }
    CKpBaseDocument *GetKpBaseDocument() const { return m_pManager; }

    // The mirror of the day that governs date; null when the calendar has none.
    CWeekDay *GetDay(const CTimeTask &date, bool exceptionsOnly);
    // Working time from date over span; 0 when the calendar has no working time.
    CTimeSpanTask GetWorkingTime(const CTimeTask &date, const CTimeSpanTask &span) const;
    CTimeTask GetNextWorkingDay(const CTimeTask &date, bool backwards, InitType initType) const;
    CTimeTask GetFinishDate(double start, const CTimeSpanTask &span, bool elapsed) const;
    CTimeTask GetStartDate(double finish, const CTimeSpanTask &span, bool elapsed) const;

    // Tells the engine document that the calendar changed.
    virtual void SetDirty();
    // The same after the calendar's working week changed: the scheduler must
    // run again and the week's length is found afresh.
    void SetPmDirty();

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
    std::shared_ptr<KPCalendarNode> m_pCalendar;
    CKpBaseDocument *m_pManager;
    std::unordered_map<const KPWeekDayNode *, std::unique_ptr<CWeekDay>> m_Days;
    std::unique_ptr<CCalendarPrivateProxy> m_pProxy;
    std::unique_ptr<KPCNotifyWrapper> m_pNotifyWrapper;
};
