/*
 * Answers the engine's calendar questions by passing them to the calendar node and converting
 * between the engine's values or plain seconds and the node's types. Day mirrors are made on first
 * request and kept by day node. Initialize() starts the observation that marks the calendar dirty,
 * and the destructor ends it before the parts it relies on go.
 */
#include "scheduling/engine/CCalendar.h"

#include "platform/Assertion.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"

#include <QLoggingCategory>
#include <cmath>

namespace calendarmirrordetail {

// Quiet unless asked for ("zentaly.engine.debug=true" in QT_LOGGING_RULES):
// every engine torn down before its document says it.
Q_LOGGING_CATEGORY(engineLog, "zentaly.engine", QtInfoMsg)

constexpr double secondsPerDay = 86400;

// The cast drops a fraction of a second.
QNDateTime dateOf(double seconds)
{
    return QNDateTime::dateTimeWithBaseSeconds(qint64(seconds));
}

CTimeTask valueOf(const QNDateTime &date)
{
    // The value gets its own copy of the date on the heap, so it does not depend on the argument's
    // lifetime.
    return CTimeTask(std::make_shared<QNDateTime>(date));
}

} // namespace calendarmirrordetail

// Days ----------

CWeekDay::CWeekDay(KPWeekDayNode *day, COwner *owner)
    : CPersistentObject(day)
    , CChildOwnerBase(owner)
{
    ZT_ASSERT_PARAM(day);
}

CTimeTask CWeekDay::GetEndWorkingTime() const
{
    const auto end = GetDayNode()->endWorkingTime();
    return end ? calendarmirrordetail::valueOf(*end) : CTimeTask();
}

bool CWeekDay::IsWorkingDay() const
{
    return GetDayNode()->isWorkingDay();
}

void CWeekDay::DeleteAllChildren()
{
    platform::raiseInternalInconsistency(QStringLiteral("CWeekDay::DeleteAllChildren"));
}

bool CWeekDay::RemoveChild(CChild *)
{
    platform::raiseInternalInconsistency(QStringLiteral("CWeekDay::RemoveChild"));
}

// The calendar's observer ----------

std::shared_ptr<KPCNotifyWrapper> KPCNotifyWrapper::initWithProxy(
    CCalendarPrivateProxy *proxy, KPEngineObservers &observers, KPCalendarNode *calendar)
{
    auto wrapper = std::make_shared<KPCNotifyWrapper>();
    // Proxy and observer table are held as raw pointers: both must last until release() has run.
    wrapper->_pCalendarPrivateProxy = proxy;
    wrapper->_observers = &observers;
    // The shared pointer keeps the node alive until the wrapper goes, so release() can still
    // unregister it after the node has left its document. The calendar must be owned by a
    // shared_ptr for this lock to succeed.
    wrapper->_calendar = calendar->weak_from_this().lock();
    observers.addObserver(calendar, wrapper.get());
    return wrapper;
}

void KPCNotifyWrapper::release()
{
    // A second call does nothing.
    if (_isDeleted)
        return;
    _isDeleted = true;
    // This is just a log entry; the observer is removed in either case.
    if (_calendar->documentNode())
        qCDebug(calendarmirrordetail::engineLog).noquote()
            << QStringLiteral("too late to removeObserver");
    _observers->removeObserver(_calendar.get(), this);
    _pCalendarPrivateProxy = nullptr;
}

void KPCNotifyWrapper::notifiedOfCalendarNode(KPNode *, const QString &key)
{
    // After release() the proxy pointer is null, so a late notice has to stop here.
    if (_isDeleted) {
        logDeleted("KPCNotifyWrapper", "notifiedOfCalendarNode");
        return;
    }
    // Changes under other keys do not mark the mirror dirty.
    if (key == QLatin1String("defaultDays") || key == QLatin1String("exceptionDays"))
        _pCalendarPrivateProxy->m_pCalendar->SetDirty();
}

// The calendar ----------

CCalendar::CCalendar(KPCalendarNode *calendar, COwner *owner)
    : CPersistentObject(calendar)
    , CChildOwnerBase(owner)
    , m_pCalendar(calendar)
    , m_pProxy(std::make_unique<CCalendarPrivateProxy>())
{
    ZT_ASSERT_PARAM(calendar);
    m_pProxy->m_pCalendar = this;
}

CCalendar::~CCalendar()
{
    // The observer goes first: nothing reaches the calendar while it is torn down.
    if (m_pNotifyWrapper)
        m_pNotifyWrapper->release();
    // The wrapper points into the proxy, so it is dropped before the proxy. The day mirrors go
    // last, while the calendar that owns them is still whole.
    m_pNotifyWrapper.reset();
    m_pProxy.reset();
    m_Days.clear();
}

void CCalendar::Initialize(CPOM *pom)
{
    // The base call comes first because it registers the calendar, and the document is looked up
    // after that. Without a document no wrapper is made, which the destructor allows for.
    CChildOwnerBase::Initialize(pom);
    if (CKpBaseDocument *document = GetKpBaseDocument())
        m_pNotifyWrapper = KPCNotifyWrapper::initWithProxy(
            m_pProxy.get(), document->engineObservers(), m_pCalendar);
}

CWeekDay *CCalendar::GetDay(const CTimeTask &date, bool exceptionsOnly)
{
    CPOM *pom = GetPOM();
    ZT_ASSERT_PARAM(pom);
    KPWeekDayNode *day = m_pCalendar->day(date.GetDateTime(), exceptionsOnly);
    if (!day)
        return nullptr;
    // The lookup inserts an empty slot for a day not seen before, which is filled below. Later
    // questions that resolve to the same day node get the same mirror, and the caller does not own
    // it.
    auto &mirror = m_Days[day];
    if (!mirror) {
        // A day inherited from a base calendar is not this calendar's child.
        COwner *owner = day->parentNode() == m_pCalendar ? this : nullptr;
        CPersistentObject *made = pom->createWrapper(day, owner);
        auto *weekDay = dynamic_cast<CWeekDay *>(made);
        ZT_ASSERT_PARAM(weekDay);
        mirror.reset(weekDay);
    }
    return mirror.get();
}

CTimeSpanTask CCalendar::GetWorkingTime(const CTimeTask &date, const CTimeSpanTask &span) const
{
    const auto time = m_pCalendar->workingTime(date.GetDateTime(), *span.getQNTimeSpanTask());
    // A missing answer becomes a default span value instead of a null one.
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

void CCalendar::SetPmDirty()
{
    // The manager may be missing or may not be a scheduler; then this step is skipped and the
    // calendar is still marked.
    if (auto *scheduler = dynamic_cast<CPmEngine *>(GetPOM()))
        scheduler->SetNeedUpdate();
    m_pCalendar->setWorkWeekInSeconds(0);
    SetDirty();
}

void CCalendar::DeleteAllChildren()
{
    platform::raiseInternalInconsistency(QStringLiteral("CCalendar::DeleteAllChildren"));
}

bool CCalendar::RemoveChild(CChild *)
{
    platform::raiseInternalInconsistency(QStringLiteral("CCalendar::RemoveChild"));
}

double CCalendar::GetFinishDate(double start, double span, bool elapsed) const
{
    // The start is cut to whole seconds, while the span keeps its fraction.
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
    // Asked once or twice per task: the day is found from the seconds, and
    // its end of work read where it is kept.
    const KPWeekDayNode *day = m_pCalendar->dayAtSeconds(qint64(date));
    if (!day)
        return {};
    Day found { true, day->isWorkingDay(), std::nullopt };
    const auto &intervals = day->workingTimes();
    // The last interval alone decides the end of work. Without intervals, or with its end missing,
    // endOfWork stays empty, which differs from an end at 0.
    if (!intervals.isEmpty() && intervals.last()->endTime()) {
        // Reduced to seconds within one day: 61200 stays 61200, and 147600, one day more, gives
        // 61200 as well.
        const double seconds = double(intervals.last()->endTime()->baseSeconds());
        found.endOfWork = seconds
            - std::floor(seconds / calendarmirrordetail::secondsPerDay)
                * calendarmirrordetail::secondsPerDay;
    }
    return found;
}

std::shared_ptr<void> CCalendar::HoldCalendars() const
{
    // The shared_ptr<void> hides the scope's type from the caller but still runs its destructor,
    // so the hold ends when the last copy is dropped.
    return std::make_shared<KPCalendarNode::DayCacheScope>();
}
