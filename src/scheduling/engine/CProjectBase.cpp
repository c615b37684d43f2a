/*
 * Ties the project node to the engine in both directions. Changes of schedule settings on the node
 * arrive through the observer and dirty the mirror, while dates the scheduler has computed are
 * written to the node with that reaction switched off by a flag. Initialize creates the observer
 * and the destructor detaches it. The task-date methods at the end send each question to the
 * record when it has resource calendars and a task node, and otherwise to the project calendar
 * that this object is.
 */
#include "scheduling/engine/CProjectBase.h"

#include "platform/Assertion.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/engine/CTaskTimeInfo.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"

#include <QDebug>

#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace projectmirrordetail {

constexpr int noFormat = 21;
constexpr qint64 secondsPerDay = 86400;

// The % operator takes the sign of the dividend, so a negative remainder is lifted into 0 to
// divisor - 1: -3600 over 86400 gives 82800, or 23:00 of the day before the base. The divisor must
// be positive.
qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// The keys of the project's changes that touch the schedule.
bool isScheduleKey(const QString &key)
{
    // Built once, on the first call, and matched by exact name. A key not listed here leaves the
    // mirror as it is.
    static const QSet<QString> keys { QStringLiteral("defaultFinishTime"),
        QStringLiteral("projectStartDate"), QStringLiteral("projectFinishDate"),
        QStringLiteral("workingTimePerDay"), QStringLiteral("workingTimePerWeek"),
        QStringLiteral("workingDaysPerMonth"), QStringLiteral("weekStartDay"),
        QStringLiteral("scheduleFromStart"), QStringLiteral("exceptionDays"),
        QStringLiteral("defaultDays"), QStringLiteral("calendars") };
    return keys.contains(key);
}

} // namespace projectmirrordetail

// The project's observer ----------

std::shared_ptr<KPPNNotifyWrapper> KPPNNotifyWrapper::initWithProject(
    CProjectBase *project, KPEngineObservers &observers)
{
    auto wrapper = std::make_shared<KPPNNotifyWrapper>();
    wrapper->_pProjBase = project;
    wrapper->_observers = &observers;
    // Sharing ownership keeps the node alive for as long as the wrapper, so destroy can still name
    // it when unregistering. The observer list is held by plain pointer and must still exist at
    // that moment.
    wrapper->_project = project->GetProjectNode()->weak_from_this().lock();
    observers.addObserver(project->GetProjectNode(), wrapper.get());
    return wrapper;
}

KPPNNotifyWrapper::~KPPNNotifyWrapper()
{
    // Only destroy clears the back pointer, so one that is still set here means the wrapper is
    // going without that call.
    if (_pProjBase)
        qCritical().noquote() << QStringLiteral("[KPPNNotifyWrapper -dealloc]: not destroyed");
}

void KPPNNotifyWrapper::destroy()
{
    if (_isDeleted)
        return;
    // Set before the removal, so a notice arriving while the observer is being taken out is
    // already dropped. It also makes a second destroy do nothing.
    _isDeleted = true;
    _observers->removeObserver(_project.get(), this);
    _pProjBase = nullptr;
}

void KPPNNotifyWrapper::notifiedOfProjectNode(KPNode *, const QString &key)
{
    if (_isDeleted) {
        logDeleted("KPPNNotifyWrapper", "notifiedOfProjectNode");
        return;
    }
    // The call is virtual and lands in CProjectBase::SetDirty, which decides whether a date write
    // is in progress.
    if (projectmirrordetail::isScheduleKey(key))
        _pProjBase->SetDirty();
}

// The project ----------

CProjectBase::CProjectBase(KPProjectNode *project, COwner *owner)
    : CPersistentObject(project)
    , CCalendar(project, owner)
{
}

CProjectBase::~CProjectBase()
{
    // The wrapper is null when Initialize never ran or found no document.
    if (m_pNotifyWrapper)
        m_pNotifyWrapper->destroy();
}

void CProjectBase::Initialize(CPOM *pom)
{
    CCalendar::Initialize(pom);
    if (CKpBaseDocument *document = GetKpBaseDocument())
        m_pNotifyWrapper = KPPNNotifyWrapper::initWithProject(this, document->engineObservers());
}

KPProjectNode *CProjectBase::GetProjectNode() const
{
    // The unchecked cast relies on the constructor, which accepts nothing but a KPProjectNode and
    // hands it to CCalendar.
    return static_cast<KPProjectNode *>(GetCalendarNode());
}

bool CProjectBase::ScheduleFromStart() const
{
    return GetProjectNode()->scheduleFromStart();
}

CTimeTask CProjectBase::GetProjectStartDate() const
{
    const auto &date = GetProjectNode()->projectStartDate();
    return date ? CTimeTask(std::make_shared<QNDateTime>(*date)) : CTimeTask();
}

CTimeTask CProjectBase::GetProjectFinishDate() const
{
    const auto &date = GetProjectNode()->projectFinishDate();
    return date ? CTimeTask(std::make_shared<QNDateTime>(*date)) : CTimeTask();
}

void CProjectBase::SetProjectStartDate(const CTimeTask &date)
{
    // The rollback restores the previous value on every way out. It covers the notices that arrive
    // while the setter is running.
    const QScopedValueRollback writing(m_bWritingDates, true);
    GetProjectNode()->setProjectStartDate(date.GetDateTime());
}

void CProjectBase::SetProjectFinishDate(const CTimeTask &date)
{
    // The project holds the finish's day at its default finish time: a finish
    // on that day, whatever its time (17:00 included), needs no write when
    // the stored finish is that very moment already.
    KPProjectNode *project = GetProjectNode();
    const auto &time = project->defaultFinishTime();
    const qint64 seconds = qint64(date.GetTime());
    // With a date of 900000, the time of day is 36000 and the day starts at 864000. A default
    // finish time of 17:00 adds 61200, so a stored finish of 925200 means there is nothing to
    // write.
    const qint64 day
        = seconds - projectmirrordetail::floorMod(seconds, projectmirrordetail::secondsPerDay);
    // Only the time of day of the default finish time counts; without one, the day's midnight is
    // compared.
    const qint64 atFinishTime = day
        + (time ? projectmirrordetail::floorMod(
               time->baseSeconds(), projectmirrordetail::secondsPerDay)
                : 0);
    const auto &stored = project->projectFinishDate();
    if (stored && stored->baseSeconds() == atFinishTime)
        return;
    const QScopedValueRollback writing(m_bWritingDates, true);
    project->setProjectFinishDate(date.GetDateTime());
}

int CProjectBase::GetDefaultSummaryDurationFormat() const
{
    const KPProjectNode *project = GetProjectNode();
    const int format = project->defaultSummaryDurationFormat();
    return format == projectmirrordetail::noFormat ? project->defaultDurationFormat() : format;
}

void CProjectBase::SetDirty()
{
    // The test looks at the flag and not at what changed: any dirtying of the mirror during a date
    // write is dropped, not postponed.
    if (!m_bWritingDates)
        CCalendar::SetDirty();
}

double CProjectBase::GetProjectStartTime() const
{
    const auto &date = GetProjectNode()->projectStartDate();
    return date ? double(date->baseSeconds()) : 0;
}

double CProjectBase::GetProjectFinishTime() const
{
    const auto &date = GetProjectNode()->projectFinishDate();
    return date ? double(date->baseSeconds()) : 0;
}

void CProjectBase::SetProjectStartDate(double date)
{
    // An unchanged start is not written again. The comparison is exact, so another time on the
    // same day still reaches the node.
    if (date != 0 && date != GetProjectStartTime())
        SetProjectStartDate(CTimeTask(date));
}

void CProjectBase::SetProjectFinishDate(double date)
{
    // No comparison is needed here, because the overload called makes its own against the day at
    // the default finish time.
    if (date != 0)
        SetProjectFinishDate(CTimeTask(date));
}

double CProjectBase::GetTaskFinishDate(const CTaskTimeInfo &record, double start) const
{
    // GetTaskStartDate and TaskWorkingSecond choose by the same condition. If they differed, a
    // task's start and finish would be counted on different calendars.
    if (!record.m_bResourceCalendars || !record.taskNode())
        return GetFinishDate(start, record.m_Duration, record.IsElapsed());
    return record.TaskFinishSeconds(start, record.m_Duration, record.IsElapsed());
}

double CProjectBase::GetTaskStartDate(const CTaskTimeInfo &record, double finish) const
{
    if (!record.m_bResourceCalendars || !record.taskNode())
        return GetStartDate(finish, record.m_Duration, record.IsElapsed());
    return record.TaskStartSeconds(finish, record.m_Duration, record.IsElapsed());
}

double CProjectBase::TaskWorkingSecond(const CTaskTimeInfo &record, double date, bool later) const
{
    // A task's own answer counts its resources' working seconds; asking it for
    // the finish of one second would count each resource's whole work instead.
    if (record.m_bResourceCalendars && record.taskNode())
        return record.TaskWorkingSecond(date, later);
    return later ? GetFinishDate(date, 1, false) : GetStartDate(date, 1, false);
}

// On a calendar working from 08:00 to 17:00, a date of 02:00 has its one second end at 08:00:01,
// which gives 08:00. At 10:00 the result is 10:00 itself. At exactly 17:00 no work is left, so the
// answer is the next opening.
double CProjectBase::GetTaskWorkingTimeFrom(const CTaskTimeInfo &record, double date) const
{
    if (record.IsElapsed())
        return date;
    // Walks count whole seconds: the working second that one second of work
    // from date fills is the first one at or after date.
    return std::max(date, TaskWorkingSecond(record, date, true) - 1);
}

// Counts back instead: from 20:00 the last working second starts at 16:59:59, and adding 1 gives
// the 17:00 closing. Exactly 17:00 stays 17:00 here, unlike in GetTaskWorkingTimeFrom. For elapsed
// tasks every moment counts as working time.
double CProjectBase::GetTaskWorkingTimeUntil(const CTaskTimeInfo &record, double date) const
{
    if (record.IsElapsed())
        return date;
    return std::min(date, TaskWorkingSecond(record, date, false) + 1);
}
