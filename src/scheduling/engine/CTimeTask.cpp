/*
 * Builds, copies and compares the engine's date and span values, each a shared pointer to a
 * calendar object. Making a value from seconds creates a new object, making it from a pointer
 * shares that object, and copying clones it. The other methods use the pointer unchecked, so it
 * must never be null.
 */
#include "scheduling/engine/CTimeTask.h"

#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNTimeSpanTaskTaskHelper.h"
#include "platform/Assertion.h"

#include <cstdint>

// Dates ----------

CTimeTask::CTimeTask()
    : CTimeTask(0.0)
{
}

CTimeTask::CTimeTask(std::shared_ptr<QNDateTime> date)
    : m_pDate(std::move(date))
{
    // Checks the member, because the parameter has been moved from and is empty by now.
    ZT_ASSERT_PARAM(m_pDate);
}

CTimeTask::CTimeTask(double baseSeconds)
    : m_pDate(
        std::make_shared<QNDateTime>(QNDateTime::dateTimeWithBaseSeconds(qint64(baseSeconds))))
{
}

// Declaring the copy operations leaves the class without moves, so std::move on a value copies too
// and its source keeps a date.
CTimeTask::CTimeTask(const CTimeTask &other)
    : m_pDate(std::make_shared<QNDateTime>(other.m_pDate->copy()))
{
}

CTimeTask &CTimeTask::operator=(const CTimeTask &other)
{
    if (this != &other)
        m_pDate = std::make_shared<QNDateTime>(other.m_pDate->copy());
    return *this;
}

double CTimeTask::GetTotalDays() const
{
    return double(QNDateTimeKPTaskHelper::totalDays(*m_pDate));
}

bool CTimeTask::IsValid() const
{
    // One unsigned comparison: dates before the first task date wrap round
    // to very large offsets.
    const auto offset = std::uint64_t(m_pDate->baseSeconds() - qint64(firstTaskDate));
    // The first task date gives offset 0 and passes, 2050-01-01 gives 2082844800 and fails, and
    // base seconds 0 wraps to 2^64 - 62577360000 and fails.
    return offset < std::uint64_t(taskDateRange);
}

// Spans ----------

CTimeSpanTask::CTimeSpanTask()
    : CTimeSpanTask(0.0)
{
}

CTimeSpanTask::CTimeSpanTask(double seconds)
    : m_pSpan(std::make_shared<QNTimeSpanTask>(QNTimeSpanTask::initWithDuration(seconds)))
{
}

CTimeSpanTask::CTimeSpanTask(qint64 days, qint64 hours, qint64 minutes, qint64 seconds)
    : m_pSpan(std::make_shared<QNTimeSpanTask>(
        QNTimeSpanTask::initWithDays(days, hours, minutes, seconds)))
{
}

CTimeSpanTask::CTimeSpanTask(std::shared_ptr<QNTimeSpanTask> span)
    : m_pSpan(std::move(span))
{
    ZT_ASSERT_PARAM(m_pSpan);
}

CTimeSpanTask::CTimeSpanTask(const CTimeSpanTask &other)
    : m_pSpan(std::make_shared<QNTimeSpanTask>(other.m_pSpan->copy()))
{
}

CTimeSpanTask &CTimeSpanTask::operator=(const CTimeSpanTask &other)
{
    // Points to a new object, so other holders of the old span see no change.
    if (this != &other)
        m_pSpan = std::make_shared<QNTimeSpanTask>(other.m_pSpan->copy());
    return *this;
}

CTimeSpanTask &CTimeSpanTask::operator+=(const CTimeSpanTask &other)
{
    // Changes the span in place, unlike assignment.
    QNTimeSpanTaskTaskHelper::addTimeSpan(*m_pSpan, *other.m_pSpan);
    return *this;
}
