/*
 * Answers the scheduler's calendar questions by converting arguments, asking the calendar node and
 * converting the result back. Day mirrors are made on demand and kept per day node, so repeated
 * questions about one day give the same object. With a manager, an observer on the node reports
 * changed days through the proxy to SetDirty, which passes them to the manager. The proxy must
 * therefore be filled before the observer is made and outlive it.
 */
#include "scheduling/CCalendar.h"

#include "foundation/QNLogger.h"
#include "platform/Assertion.h"
#include "scheduling/CKpBaseDocument.h"
#include "scheduling/KPCalendarNode.h"
#include "scheduling/KPWeekDayNode.h"

#include <cmath>

namespace calendarmirrordetail {

constexpr double secondsPerDay = 86400;

QNDateTime dateOf(double seconds)
{
    // The cast cuts the fraction toward zero, so 90.9 becomes 90 seconds.
    return QNDateTime::dateTimeWithBaseSeconds(qint64(seconds));
}

CTimeTask valueOf(const QNDateTime &date)
{
    return CTimeTask(std::make_shared<QNDateTime>(date));
}

template <class Node> std::shared_ptr<Node> sharedNode(Node *node)
{
    // Shares ownership with the node's existing owners rather than starting a second count, so the
    // node must already be held by a shared_ptr. A null node fails the assertion.
    auto shared = node ? std::static_pointer_cast<Node>(node->shared_from_this()) : nullptr;
    ZT_ASSERT_PARAM(shared);
    return shared;
}

} // namespace calendarmirrordetail

// Days
// ----------------------------------------------------------------------------------------------

CWeekDay::CWeekDay(std::shared_ptr<KPWeekDayNode> day, CCalendar *owner)
    : m_pDay(std::move(day))
    , m_pOwner(owner)
{
    ZT_ASSERT_PARAM(m_pDay);
}

CTimeTask CWeekDay::GetEndWorkingTime() const
{
    const auto end = m_pDay->endWorkingTime();
    return end ? calendarmirrordetail::valueOf(*end) : CTimeTask();
}

bool CWeekDay::IsWorkingDay() const
{
    return m_pDay->isWorkingDay();
}

// The calendar's observer
// ---------------------------------------------------------------------------

KPCNotifyWrapper::KPCNotifyWrapper(CCalendarPrivateProxy *proxy)
    : _pCalendarPrivateProxy(proxy)
    , _calendar(calendarmirrordetail::sharedNode(proxy->m_pCalendar->GetCalendarNode()))
{
    // The shared pointer taken in the initializer keeps the node alive until the destructor has
    // removed this observer from it.
    _calendar->addObserver(this);
}

KPCNotifyWrapper::~KPCNotifyWrapper()
{
    // Only decides whether a line is logged; the observer is removed either way.
    if (_calendar->documentNode())
        QNLogger::logger(QStringLiteral("app"))->info(QStringLiteral("too late to removeObserver"));
    _calendar->removeObserver(this);
}

void KPCNotifyWrapper::notifiedOfCalendarNodeChange(KPNode *, const QString &key)
{
    if (key == QLatin1String("defaultDays") || key == QLatin1String("exceptionDays"))
        _pCalendarPrivateProxy->m_pCalendar->SetDirty();
}

// The calendar
// --------------------------------------------------------------------------------------

CCalendar::CCalendar(std::shared_ptr<KPCalendarNode> calendar, CKpBaseDocument *manager)
    : m_pCalendar(std::move(calendar))
    , m_pManager(manager)
    , m_pProxy(std::make_unique<CCalendarPrivateProxy>())
{
    ZT_ASSERT_PARAM(m_pCalendar);
    // Must come before the wrapper is made: its constructor follows this pointer to reach the
    // calendar node.
    m_pProxy->m_pCalendar = this;
    if (m_pManager)
        m_pNotifyWrapper = std::make_unique<KPCNotifyWrapper>(m_pProxy.get());
}

CCalendar::~CCalendar()
{
    // The observer goes first: nothing reaches the calendar while it is torn down.
    m_pNotifyWrapper.reset();
    // Freed after the wrapper, which holds a plain pointer to it.
    m_pProxy.reset();
    m_Days.clear();
}

CWeekDay *CCalendar::GetDay(const CTimeTask &date, bool exceptionsOnly)
{
    ZT_ASSERT_PARAM(m_pManager);
    KPWeekDayNode *day = m_pCalendar->day(date.GetDateTime(), exceptionsOnly);
    if (!day)
        return nullptr;
    // The first question about a day creates an empty slot, filled just below. The key is the
    // node's address; the mirror shares ownership of that node, so the address cannot be reused by
    // another day while the entry exists. The returned pointer stays valid until the calendar is
    // destroyed, even if the map grows, because the map holds unique_ptrs.
    auto &mirror = m_Days[day];
    if (!mirror)
        mirror = std::make_unique<CWeekDay>(calendarmirrordetail::sharedNode(day), this);
    return mirror.get();
}

CTimeSpanTask CCalendar::GetWorkingTime(const CTimeTask &date, const CTimeSpanTask &span) const
{
    const auto time = m_pCalendar->workingTime(date.GetDateTime(), *span.getQNTimeSpanTask());
    // Without a working time from the node the caller gets a default-constructed span, whereas the
    // overload on seconds passes on the empty optional.
    return time ? CTimeSpanTask(std::make_shared<QNTimeSpanTask>(*time)) : CTimeSpanTask();
}

CTimeTask CCalendar::GetNextWorkingDay(
    const CTimeTask &date, bool backwards, InitType initType) const
{
    return calendarmirrordetail::valueOf(
        m_pCalendar->nextWorkingDay(date.GetDateTime(), backwards, initType));
}

CTimeTask CCalendar::GetFinishDate(double start, const CTimeSpanTask &span, bool elapsed) const
{
    return calendarmirrordetail::valueOf(m_pCalendar->finishDate(
        calendarmirrordetail::dateOf(start), *span.getQNTimeSpanTask(), elapsed));
}

CTimeTask CCalendar::GetStartDate(double finish, const CTimeSpanTask &span, bool elapsed) const
{
    return calendarmirrordetail::valueOf(m_pCalendar->startDate(
        calendarmirrordetail::dateOf(finish), *span.getQNTimeSpanTask(), elapsed));
}

void CCalendar::SetDirty()
{
    ZT_ASSERT_PARAM(m_pManager);
    m_pManager->objectStateIsChanged(m_pCalendar.get());
}

void CCalendar::SetPmDirty()
{
    ZT_ASSERT_PARAM(m_pManager);
    m_pManager->SetNeedUpdate();
    // Zeroed before SetDirty, so whoever hears of the change no longer finds the old week length.
    m_pCalendar->setWorkWeekInSeconds(0);
    SetDirty();
}

double CCalendar::GetFinishDate(double start, double span, bool elapsed) const
{
    // The date is cut to whole seconds, but the span goes on with its fraction.
    return double(m_pCalendar->finishSeconds(qint64(start), span, elapsed));
}

double CCalendar::GetStartDate(double finish, double span, bool elapsed) const
{
    return double(m_pCalendar->startSeconds(qint64(finish), span, elapsed));
}

std::optional<double> CCalendar::GetWorkingTime(double date, double span) const
{
    return m_pCalendar->workingTimeIn(qint64(date), span);
}

double CCalendar::GetNextWorkingDay(double date) const
{
    return double(m_pCalendar->nextWorkingDayStart(qint64(date)));
}

CCalendar::Day CCalendar::GetDay(double date) const
{
    const KPWeekDayNode *day = m_pCalendar->day(calendarmirrordetail::dateOf(date), false);
    if (!day)
        return {};
    Day found { true, day->isWorkingDay(), std::nullopt };
    if (const auto end = day->endWorkingTime()) {
        const double seconds = double(end->baseSeconds());
        // Reduces the end to seconds within its day. For 200000, floor(200000 / 86400) is 2, and
        // 200000 - 172800 leaves 27200. Using floor instead of a plain cast keeps the result
        // non-negative for earlier dates too: -3600 gives 82800.
        found.endOfWork = seconds
            - std::floor(seconds / calendarmirrordetail::secondsPerDay)
                * calendarmirrordetail::secondsPerDay;
    }
    return found;
}

std::shared_ptr<void> CCalendar::HoldCalendars() const
{
    // shared_ptr<void> hides the scope's type from callers yet still runs its destructor, when the
    // last copy is dropped.
    return std::make_shared<KPCalendarNode::DayCacheScope>();
}
