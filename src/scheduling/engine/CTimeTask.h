#pragma once

#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <memory>

// A date of the engine, holding a calendar date by reference: a value made
// from a date object shares it, copies and assignments copy it. Only dates of
// the years 1984 to 2049 count as task dates.
//
//     CTimeTask start(62577360000.0 + 3600);   // 1984-01-01 01:00:00
//     start.IsValid();                         // true
//
// The scheduler keeps its dates as base seconds (0: no date) and checks them
// with the static IsValid(double), which makes no object.
class CTimeTask
{
public:
    static constexpr double firstTaskDate = 62577360000.0; // 1984-01-01 00:00:00
    static constexpr double taskDateRange = 2082844800.0; // up to 2050-01-01 00:00:00

    // The date of base seconds 0.
    CTimeTask();
    explicit CTimeTask(std::shared_ptr<QNDateTime> date);
    // Whole seconds toward zero.
    explicit CTimeTask(double baseSeconds);
    CTimeTask(const CTimeTask &other);
    CTimeTask &operator=(const CTimeTask &other);
    ~CTimeTask() = default;

    // The wrapped date, as the model's messages take it.
    const QNDateTime &GetDateTime() const { return *m_pDate; }

    double GetTime() const { return double(m_pDate->baseSeconds()); }
    double GetTotalDays() const;
    int GetDayOfMonth() const { return int(m_pDate->day()); }
    int GetMonth() const { return int(m_pDate->month()); }
    int GetYear() const { return int(m_pDate->year()); }
    bool IsValid() const;

    static bool IsValid(double date)
    {
        const double offset = date - firstTaskDate;
        return offset >= 0 && offset < taskDateRange;
    }

private:
    std::shared_ptr<QNDateTime> m_pDate;
};

// A duration of the engine in seconds, holding its span by reference like
// CTimeTask: a value made from a span object shares it (+= then changes the
// shared span), copies copy it.
class CTimeSpanTask
{
public:
    CTimeSpanTask();
    explicit CTimeSpanTask(double seconds);
    CTimeSpanTask(qint64 days, qint64 hours, qint64 minutes, qint64 seconds);
    explicit CTimeSpanTask(std::shared_ptr<QNTimeSpanTask> span);
    CTimeSpanTask(const CTimeSpanTask &other);
    CTimeSpanTask &operator=(const CTimeSpanTask &other);
    ~CTimeSpanTask() = default;

    double GetSpan() const { return m_pSpan->duration(); }
    CTimeSpanTask &operator+=(const CTimeSpanTask &other);
    const std::shared_ptr<QNTimeSpanTask> &getQNTimeSpanTask() const { return m_pSpan; }

private:
    std::shared_ptr<QNTimeSpanTask> m_pSpan;
};
