/*
 * Keeps a project's scheduling settings and the calendars of its work resources, and reads and
 * writes both as XML. The setters of single settings run through setField, which drops unchanged
 * values, records the undo step and ends in notifyChange; copying and XML reading write the fields
 * directly. Changes to the calendar list go through setCalendars, which keeps parents, observers
 * and the resources' references in step with it. Attaching to a document enters the project in the
 * map that projectOfDocument reads and starts the observation through which a change of the task
 * resources rebuilds the list.
 */
#include "scheduling/nodes/KPProjectNode.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/QNBroadcaster.h"
#include "foundation/QNLogger.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPCalendarResource.h"
#include "scheduling/KPSchedulingUndo.h"
#include "dates/DateArithmetic.h"
#include "dates/QNDateTimeKPTaskHelper.h"

#include <QHash>
#include <cmath>

namespace {
namespace projectdetail {

    using datearithmetic::floorDiv;
    using datearithmetic::floorMod;
    using datearithmetic::secondsPerDay;

    // The summary duration format starts with this value. setDefaultDurationFormat ignores it,
    // while setDefaultSummaryDurationFormat takes it.
    constexpr int noDurationFormat = 21;

    // Maps an attached document to its project. The map owns neither side, so an entry must go
    // before its project does; detachFromDocumentNode and the destructor see to that.
    QHash<const KPDocumentNode *, KPProjectNode *> &registry()
    {
        static QHash<const KPDocumentNode *, KPProjectNode *> projects;
        return projects;
    }

    // A positive setting from the user defaults, else the shipped value.
    double positiveDefault(const QString &key, double fallback)
    {
        const double value = platform::UserDefaults::standard().doubleValue(key);
        // Zero, negative numbers, NaN and infinity all give the fallback. Infinity would pass the
        // comparison alone, hence isfinite.
        return std::isfinite(value) && value > 0 ? value : fallback;
    }

    qint64 minutesOfHours(double hours)
    {
        // Rounds to the nearest minute instead of cutting off: 7.5 hours give 450, and 7.33 hours
        // give 440 where truncation would give 439.
        return std::llround(hours * 60);
    }

    QNDateTime timeOfDay(qint64 seconds)
    {
        return QNDateTime::dateTimeWithBaseSeconds(seconds);
    }

    // The date's day at the given time of day.
    QNDateTime atTime(const QNDateTime &date, const std::optional<QNDateTime> &time)
    {
        // Only the time of day counts, whatever day the time value carries; without a time the
        // result is midnight.
        const qint64 seconds = time ? floorMod(time->baseSeconds(), secondsPerDay) : 0;
        // Floor division keeps dates before the base day on their own day: -3600 seconds belong to
        // day -1, while plain integer division would give day 0. With 914000 seconds (day 10) and
        // 08:00 the result is 864000 + 28800 = 892800.
        return QNDateTime::dateTimeWithBaseSeconds(
            floorDiv(date.baseSeconds(), secondsPerDay) * secondsPerDay + seconds);
    }

    // Gives no value both for a missing attribute and for text that yields no time, so a caller
    // that keeps its default for a missing attribute has to test hasAttribute first.
    std::optional<QNDateTime> readTime(const platform::XMLElement &element, const QString &name)
    {
        const auto text = element.attributeValue(name);
        return text ? QNDateTime::initWithXMLTimeString(*text) : std::nullopt;
    }

    std::optional<QNDateTime> readDateTime(const platform::XMLElement &element, const QString &name)
    {
        const auto text = element.attributeValue(name);
        return text ? QNDateTime::initWithXMLDateTimeString(*text) : std::nullopt;
    }

} // namespace projectdetail
} // namespace

KPProjectNode::KPProjectNode()
{
    setDefaults();
    takeDefaultCalendar();
}

// For copy and for XML reading, which fill in the settings afterwards. It skips the user defaults
// and the default calendar, so the four dates and times stay unset until then.
KPProjectNode::KPProjectNode(Uninitialised)
    : KPCalendarNode(Uninitialised {})
{
}

KPProjectNode::~KPProjectNode()
{
    // A project can be destroyed while still entered, and projectOfDocument would then hand out a
    // dangling pointer. The search goes by value, so it needs no document pointer and finds the
    // project under whatever key it stands.
    for (auto it = projectdetail::registry().begin(); it != projectdetail::registry().end();) {
        if (it.value() == this)
            it = projectdetail::registry().erase(it);
        else
            ++it;
    }
}

void KPProjectNode::setDefaults()
{
    // The two times come first because the start and finish dates below are built from them.
    _defStartTime = projectdetail::timeOfDay(8 * 3600);
    _defFinishTime = projectdetail::timeOfDay(17 * 3600);
    const QNDateTime today = QNDateTime::today();
    _startDate = projectdetail::atTime(today, _defStartTime);
    // The finish lies seven days after the start's day, at the default finish time: a project
    // created on the 1st runs from the 1st 08:00 to the 8th 17:00.
    _finishDate = QNDateTime::dateTimeWithBaseSeconds(
        projectdetail::atTime(today, _defFinishTime).baseSeconds()
        + 7 * projectdetail::secondsPerDay);
    _nWorkingTimePerDay = projectdetail::minutesOfHours(
        projectdetail::positiveDefault(QStringLiteral("KPProjectHoursPerDay"), 8));
    _nWorkingTimePerWeek = projectdetail::minutesOfHours(
        projectdetail::positiveDefault(QStringLiteral("KPProjectHoursPerWeek"), 40));
    // Part days are dropped, so a setting of 21.7 becomes 21.
    _nWorkingDaysPerMonth = qint64(
        std::floor(projectdetail::positiveDefault(QStringLiteral("KPProjectDaysPerMonth"), 20)));
    // A setting between 0 and 1 passes positiveDefault but is floored to 0, which must not stay
    // because durations are divided by this field.
    if (_nWorkingDaysPerMonth <= 0)
        _nWorkingDaysPerMonth = 20;
    _nDefDurationFormat
        = int(platform::UserDefaults::standard().integer(QStringLiteral("KPDurationUnit")));
    if (_nDefDurationFormat <= 0)
        _nDefDurationFormat = 7;
    _nWeekStartDay = 6;
    _nDefSummaryDurationFormat = projectdetail::noDurationFormat;
    _bScheduleFromStart = true;
    _bShowCriticalPath = false;
}

void KPProjectNode::takeDefaultCalendar()
{
    const auto calendar = defaultUserCalendar();
    if (!calendar)
        return;
    const DayList days = calendar->defaultDays();
    const DayMap exceptions = calendar->days();
    // Empty lists are skipped, so a default calendar without weekdays or exceptions leaves what
    // the project already has.
    if (!days.isEmpty())
        setDefaultDays(days);
    if (!exceptions.isEmpty())
        setDays(exceptions);
}

void KPProjectNode::initWithNode(const KPNode &node)
{
    KPCalendarNode::initWithNode(node);
    // The node must be a KPProjectNode; the cast is unchecked. The fields are then assigned
    // directly, so copying records no undo steps and announces nothing.
    const auto &other = static_cast<const KPProjectNode &>(node);
    _defStartTime = other._defStartTime;
    _defFinishTime = other._defFinishTime;
    _startDate = other._startDate;
    _finishDate = other._finishDate;
    _nWorkingTimePerDay = other._nWorkingTimePerDay;
    _nWorkingTimePerWeek = other._nWorkingTimePerWeek;
    _nWorkingDaysPerMonth = other._nWorkingDaysPerMonth;
    _nWeekStartDay = other._nWeekStartDay;
    _nDefDurationFormat = other._nDefDurationFormat;
    _nDefSummaryDurationFormat = other._nDefSummaryDurationFormat;
    _bScheduleFromStart = other._bScheduleFromStart;
    _bShowCriticalPath = other._bShowCriticalPath;
    // Resource calendars are copied one by one rather than shared, since each has a single parent
    // and the copies must belong to this project.
    for (const auto &calendar : other._calendars) {
        auto copied = std::static_pointer_cast<KPCalendarNode>(calendar->copy());
        copied->setParentNode(this);
        _calendars.append(copied);
    }
    // Taken over with the list: a copy of a project whose calendars were not yet evaluated still
    // evaluates them on the first call of calendars().
    _calendarsBuilt = other._calendarsBuilt;
}

std::shared_ptr<KPNode> KPProjectNode::copy() const
{
    auto project = std::make_shared<KPProjectNode>(Uninitialised {});
    project->initWithNode(*this);
    return project;
}

KPProjectNode *KPProjectNode::projectOfDocument(const KPDocumentNode *document)
{
    return document ? projectdetail::registry().value(document, nullptr) : nullptr;
}

QString KPProjectNode::name() const
{
    return platform::Bundle::main().localizedString(QStringLiteral("Project"));
}

QNDateTime KPProjectNode::finishOfDay(const QNDateTime &date) const
{
    using namespace projectdetail;
    // Starts from midnight of the date's day and adds the end of work. For day 3 at 10:00 (295200
    // seconds) with work ending at 17:00, that is 259200 + 61200 = 320400. The end is added
    // unreduced, so an end of 86400 seconds would land on the next midnight.
    qint64 seconds = floorDiv(date.baseSeconds(), secondsPerDay) * secondsPerDay;
    if (KPWeekDayNode *day = this->day(date, false)) {
        if (const std::optional<QNDateTime> end = day->endWorkingTime())
            seconds += end->baseSeconds();
    }
    return QNDateTime::dateTimeWithBaseSeconds(seconds);
}

bool KPProjectNode::refusesFinish(
    const QNDateTime &date, const std::optional<QNDateTime> &begin) const
{
    // True when the other date's day starts after the picked date. The other date is cut to its
    // day first, so a finish earlier on that same day does not count as before it; a missing date
    // never does.
    const auto before = [&date](const std::optional<QNDateTime> &other) {
        const std::optional<QNDateTime> day = other ? other->dateWithResolution(2) : std::nullopt;
        return day && day->compare(&date) == std::weak_ordering::greater;
    };
    // Both must hold. With a task beginning on the 10th and a project starting on the 12th, a
    // finish on the 11th is accepted and one on the 9th refused. Without a begin or a project
    // start nothing is refused.
    return before(begin) && before(_startDate);
}

// Setters ----------------------------------------------------------------------------

template <class T>
void KPProjectNode::setField(T KPProjectNode::*field, const T &value, const QString &undoName,
    const QString &key, bool clearsWorkWeek)
{
    // An unchanged value leaves no undo step and no notification.
    if (this->*field == value)
        return;
    // The undo step captures the old value before the field is overwritten. It calls setField
    // again, which records the opposite step, and so bypasses the checks of the public setters: an
    // old value is restored as it was.
    KPSchedulingUndo::record(this, undoName,
        [field, old = this->*field, undoName, key, clearsWorkWeek](KPProjectNode *project) {
            project->setField(field, old, undoName, key, clearsWorkWeek);
        });
    this->*field = value;
    // Clears the stored work week before observers are told, so that none of them reads the figure
    // belonging to the old setting.
    if (clearsWorkWeek)
        setWorkWeekInSeconds(0);
    notifyChange(key);
}

bool KPProjectNode::acceptPositive(qint64 value, const QString &what)
{
    // Shared by the setters and the XML reader: the caller keeps its present value when this
    // returns false.
    if (value > 0)
        return true;
    warning(
        platform::Bundle::main()
            .localizedString(QStringLiteral("The project's %1 must be positive; %2 was ignored."))
            .arg(what)
            .arg(value),
        {});
    return false;
}

void KPProjectNode::setDefaultStartTime(const QNDateTime &time)
{
    // A start at or after the finish is dropped silently. To move from 08:00-17:00 to 18:00-22:00
    // the finish has to be set first, because 18:00 is refused while the finish is still 17:00.
    if (_defFinishTime && !(time < *_defFinishTime))
        return;
    setField(&KPProjectNode::_defStartTime, std::optional<QNDateTime>(time),
        QStringLiteral("Default Start Time"), QStringLiteral("defaultStartTime"), false);
}

void KPProjectNode::setDefaultFinishTime(const QNDateTime &time)
{
    // The mirror of the check in setDefaultStartTime: for a move to earlier hours, such as
    // 04:00-07:00, the start has to be set first.
    if (_defStartTime && !(time > *_defStartTime))
        return;
    setField(&KPProjectNode::_defFinishTime, std::optional<QNDateTime>(time),
        QStringLiteral("Default Finish Time"), QStringLiteral("defaultFinishTime"), false);
}

void KPProjectNode::setProjectStartDate(const QNDateTime &date)
{
    // Only the day of the given date is used. Picking 14:30 with a default start of 08:00 stores
    // 08:00, so another hour of the same day is no change and leaves no undo step.
    setField(&KPProjectNode::_startDate,
        std::optional<QNDateTime>(projectdetail::atTime(date, _defStartTime)),
        QStringLiteral("Project Start Date"), QStringLiteral("projectStartDate"), true);
}

void KPProjectNode::setProjectFinishDate(const QNDateTime &date)
{
    const QNDateTime finish = projectdetail::atTime(date, _defFinishTime);
    // The check applies to the date with the default finish time put in, not to the date as given.
    if (!QNDateTimeKPTaskHelper::isValidTaskDate(&finish))
        return;
    setField(&KPProjectNode::_finishDate, std::optional<QNDateTime>(finish),
        QStringLiteral("Project Finish Date"), QStringLiteral("projectFinishDate"), true);
}

void KPProjectNode::setShowCriticalPath(bool show)
{
    setField(&KPProjectNode::_bShowCriticalPath, show, QStringLiteral("Show Critical Path"),
        QStringLiteral("showCriticalPath"), false);
}

void KPProjectNode::setWorkingTimePerDay(qint64 minutes)
{
    if (acceptPositive(minutes, QStringLiteral("WorkingTimePerDay")))
        setField(&KPProjectNode::_nWorkingTimePerDay, minutes,
            QStringLiteral("Working Days Per Day"), QStringLiteral("workingTimePerDay"), true);
}

void KPProjectNode::setWorkingTimePerWeek(qint64 minutes)
{
    if (acceptPositive(minutes, QStringLiteral("WorkingTimePerWeek")))
        setField(&KPProjectNode::_nWorkingTimePerWeek, minutes,
            QStringLiteral("Working Days Per Week"), QStringLiteral("workingTimePerWeek"), true);
}

void KPProjectNode::setWorkingDaysPerMonth(qint64 days)
{
    if (acceptPositive(days, QStringLiteral("WorkingDaysPerMonth")))
        setField(&KPProjectNode::_nWorkingDaysPerMonth, days,
            QStringLiteral("Working Days Per Month"), QStringLiteral("workingDaysPerMonth"), true);
}

void KPProjectNode::setWeekStartDay(int day)
{
    setField(&KPProjectNode::_nWeekStartDay, day, QStringLiteral("Week Start Day"),
        QStringLiteral("weekStartDay"), false);
}

void KPProjectNode::setDefaultDurationFormat(int format)
{
    if (format == projectdetail::noDurationFormat)
        return;
    setField(&KPProjectNode::_nDefDurationFormat, format, QStringLiteral("Default Duration Format"),
        QStringLiteral("defaultDurationFormat"), false);
}

void KPProjectNode::setDefaultSummaryDurationFormat(int format)
{
    setField(&KPProjectNode::_nDefSummaryDurationFormat, format,
        QStringLiteral("Default Summary Duration Format"),
        QStringLiteral("defaultSummaryDurationFormat"), false);
}

void KPProjectNode::setScheduleFromStart(bool fromStart)
{
    setField(&KPProjectNode::_bScheduleFromStart, fromStart, QStringLiteral("Schedule From Start"),
        QStringLiteral("scheduleFromStart"), false);
}

// Resource calendars -----------------------------------------------------------------------

const KPProjectNode::CalendarList &KPProjectNode::calendars()
{
    // Evaluated on first use, not on construction, as the document and its resources may not be
    // there yet. While the document is loading the list is returned as it stands.
    if (!_calendarsBuilt)
        evaluateCalendars();
    return _calendars;
}

KPCalendarNode *KPProjectNode::taskCalendarForResource(KPNode *resource, bool createIfNeed)
{
    // A null resource fails the cast too, so taskCalendarForResourceId can pass on the result of a
    // failed lookup.
    auto *owner = dynamic_cast<KPCalendarResource *>(resource);
    if (!owner || !owner->isWorkResource())
        return nullptr;
    const QString id = resource->uniqueId();
    // Searches the list itself instead of calling calendars(), which would lead back here through
    // evaluateCalendars.
    for (const auto &calendar : _calendars) {
        if (calendar->taskResourceId() == id)
            return calendar.get();
    }
    if (!createIfNeed)
        return nullptr;
    auto calendar = std::make_shared<KPCalendarNode>();
    calendar->setBaseCalendar(this);
    calendar->setResource(resource);
    // The new calendar is added to a copy of the list, because setCalendars compares its argument
    // with the current list and would see no difference had that been changed in place.
    CalendarList list = _calendars;
    list.append(calendar);
    setCalendars(list);
    return calendar.get();
}

KPCalendarNode *KPProjectNode::taskCalendarForResourceId(
    const QString &resourceId, bool createIfNeed)
{
    KPDocumentNode *document = documentNode();
    return document ? taskCalendarForResource(document->taskResourceForId(resourceId), createIfNeed)
                    : nullptr;
}

KPCalendarNode *KPProjectNode::taskCalendarForId(const QString &calendarId)
{
    // The project is a calendar itself, so its own id finds the project.
    if (isEqual(calendarId))
        return this;
    for (const auto &calendar : _calendars) {
        if (calendar->isEqual(calendarId))
            return calendar.get();
    }
    return nullptr;
}

void KPProjectNode::setCalendars(const CalendarList &calendars)
{
    // Set even when the list proves unchanged. For a project without work resources the empty list
    // is then final, and calendars() does not evaluate again on each call.
    _calendarsBuilt = true;
    // The four-iterator form also compares the lengths, so a list with one calendar more never
    // counts as the same.
    const bool same = std::equal(_calendars.begin(), _calendars.end(), calendars.begin(),
        calendars.end(), [](const auto &a, const auto &b) { return a->isEqual(b.get()); });
    if (same)
        return;
    for (const auto &calendar : _calendars)
        calendar->removeObserver(this);
    // The step holds the old list by shared pointers, which keeps dropped calendars alive until an
    // undo brings them back.
    KPSchedulingUndo::record(
        this, QStringLiteral("_setCalendars"),
        [old = _calendars](KPProjectNode *project) { project->setCalendars(old); }, false);
    const CalendarList old = std::exchange(_calendars, calendars);
    KPDocumentNode *document = documentNode();
    // Dropped calendars are dealt with before new ones. When a new calendar replaces another of
    // the same resource, the old reference is cleared first and the new one then set; the other
    // way round the resource would end up with none.
    for (const auto &calendar : old) {
        if (_calendars.contains(calendar))
            continue;
        if (auto *owner = dynamic_cast<KPCalendarResource *>(calendar->resource()))
            owner->setReferenceForCalendar(nullptr);
        calendar->setParentNode(nullptr);
    }
    // Calendars that stay are skipped here, so their parent and their resource's reference are not
    // touched.
    for (const auto &calendar : _calendars) {
        if (old.contains(calendar))
            continue;
        calendar->setParentNode(this);
        if (document) {
            if (auto *owner = dynamic_cast<KPCalendarResource *>(
                    document->taskResourceForId(calendar->taskResourceId())))
                owner->setReferenceForCalendar(calendar.get());
        }
    }
    for (const auto &calendar : _calendars)
        calendar->addObserver(this);
    notifyChange(QStringLiteral("calendars"));
}

void KPProjectNode::evaluateCalendars()
{
    // During loading the call returns without setting _calendarsBuilt, so a list not yet evaluated
    // gets another try later.
    KPDocumentNode *document = documentNode();
    if (document && document->loading())
        return;
    CalendarList list;
    if (document) {
        for (const auto &resource : document->taskResources()) {
            // This creates missing calendars and adds them to _calendars on the way. It returns a
            // plain pointer, so the loop below looks up the shared pointer that owns the calendar.
            if (KPCalendarNode *calendar = taskCalendarForResource(resource.get(), true)) {
                for (const auto &own : _calendars) {
                    if (own.get() == calendar)
                        list.append(own);
                }
            }
        }
    }
    // The list holds just the calendars of present work resources, so this call drops those whose
    // resource was removed or is no longer a work resource.
    setCalendars(list);
}

// Document membership ----------------------------------------------------------------------

void KPProjectNode::attachToDocumentNode(KPDocumentNode *document)
{
    KPCalendarNode::attachToDocumentNode(document);
    if (!document)
        return;
    // Replaces the entry of another project attached to the same document earlier.
    projectdetail::registry().insert(document, this);
    for (const auto &calendar : _calendars) {
        calendar->attachToDocumentNode(document);
        calendar->addObserver(this);
    }
    document->addObserver(this);
}

void KPProjectNode::detachFromDocumentNode()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    // Observation ends before the calendars are detached, so this project does not react to
    // changes made on the way.
    document->removeObserver(this);
    for (const auto &calendar : _calendars)
        calendar->removeObserver(this);
    for (const auto &calendar : _calendars)
        calendar->detachFromDocumentNode();
    // Another project may have taken over the entry since; only the project's own is removed.
    if (projectdetail::registry().value(document) == this)
        projectdetail::registry().remove(document);
    KPCalendarNode::detachFromDocumentNode();
}

void KPProjectNode::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    if (key == QLatin1String("taskResources"))
        evaluateCalendars();
}

void KPProjectNode::notifyChange(const QString &key)
{
    // Comes before the broadcast, so that observers asking for a day get it worked out anew.
    forgetCachedDays();
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::ProjectNodeChange::notifiedOfProjectNodeChange,
            static_cast<KPNode *>(this), key);
}

// XML ----------------------------------------------------------------------------------------

std::shared_ptr<platform::XMLElement> KPProjectNode::XMLElement()
{
    using namespace KPCustomXMLAttributes;
    auto element = platform::XMLElement::create(QStringLiteral("projectmanagement"));
    writeCalendarContent(*element, true);
    setIntValueForAttribute(*element, _nWeekStartDay, QStringLiteral("WeekStartDay"));
    setIntegerValueForAttribute(*element, _nWorkingTimePerDay, QStringLiteral("WorkingTimePerDay"));
    setIntegerValueForAttribute(
        *element, _nWorkingTimePerWeek, QStringLiteral("WorkingTimePerWeek"));
    setIntegerValueForAttribute(
        *element, _nWorkingDaysPerMonth, QStringLiteral("WorkingDaysPerMonth"));
    setIntValueForAttribute(
        *element, _bShowCriticalPath ? 1 : 0, QStringLiteral("ShowCriticalPath"));
    setIntValueForAttribute(
        *element, _bScheduleFromStart ? 1 : 0, QStringLiteral("ScheduleFromStart"));
    setIntValueForAttribute(*element, _nDefDurationFormat, QStringLiteral("DefaultDurationFormat"));
    setIntValueForAttribute(
        *element, _nDefSummaryDurationFormat, QStringLiteral("DefaultSummaryDurationFormat"));
    if (_defStartTime)
        element->setAttribute(QStringLiteral("defaultstarttime"), _defStartTime->XMLTimeString());
    if (_defFinishTime)
        element->setAttribute(QStringLiteral("defaultfinishtime"), _defFinishTime->XMLTimeString());
    if (_startDate)
        element->setAttribute(QStringLiteral("startdate"), _startDate->XMLDateTimeString());
    if (_finishDate)
        element->setAttribute(QStringLiteral("finishdate"), _finishDate->XMLDateTimeString());

    // Collects the calendars that work resources refer to. The list below writes only these, so a
    // calendar no resource points at is not saved.
    QList<KPCalendarNode *> used;
    if (KPDocumentNode *document = documentNode()) {
        for (const auto &resource : document->taskResources()) {
            auto *owner = dynamic_cast<KPCalendarResource *>(resource.get());
            if (owner && owner->isWorkResource() && owner->calendar())
                used.append(owner->calendar());
        }
    }
    auto list = platform::XMLElement::create(QStringLiteral("calendars.list"));
    for (const auto &calendar : calendars()) {
        if (used.contains(calendar.get()))
            list->addChild(calendar->XMLElement());
    }
    // A project without calendars in use gets no list element; on reading, _calendarsBuilt then
    // stays false and the calendars are evaluated on demand.
    if (list->childCount() > 0)
        element->addChild(list);
    return element;
}

bool KPProjectNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    using namespace KPCustomXMLAttributes;
    if (!KPCalendarNode::initWithParentXMLElement(parent, element, outError))
        return false;
    // Must precede the attribute reads: the values set here are passed to them as fallbacks.
    setDefaults();
    // A zero or negative value in the file raises the warning and leaves the default in place.
    const auto readPositive = [&](const QString &name, qint64 &field) {
        const qint64 value = integerValueForAttribute(element, name, field);
        if (acceptPositive(value, name))
            field = value;
    };
    readPositive(QStringLiteral("WorkingTimePerDay"), _nWorkingTimePerDay);
    readPositive(QStringLiteral("WorkingTimePerWeek"), _nWorkingTimePerWeek);
    readPositive(QStringLiteral("WorkingDaysPerMonth"), _nWorkingDaysPerMonth);
    _nWeekStartDay = intValueForAttribute(element, QStringLiteral("WeekStartDay"), _nWeekStartDay);
    _nDefDurationFormat = intValueForAttribute(
        element, QStringLiteral("DefaultDurationFormat"), _nDefDurationFormat);
    _nDefSummaryDurationFormat = intValueForAttribute(
        element, QStringLiteral("DefaultSummaryDurationFormat"), _nDefSummaryDurationFormat);
    if (element.hasAttribute(QStringLiteral("defaultstarttime")))
        _defStartTime = projectdetail::readTime(element, QStringLiteral("defaultstarttime"));
    if (element.hasAttribute(QStringLiteral("defaultfinishtime")))
        _defFinishTime = projectdetail::readTime(element, QStringLiteral("defaultfinishtime"));
    if (element.hasAttribute(QStringLiteral("startdate")))
        _startDate = projectdetail::readDateTime(element, QStringLiteral("startdate"));
    // Unlike the start date, the finish replaces its default only when it can be read and is a
    // valid task date.
    if (const auto finish = projectdetail::readDateTime(element, QStringLiteral("finishdate"));
        finish && QNDateTimeKPTaskHelper::isValidTaskDate(&*finish))
        _finishDate = finish;
    _bShowCriticalPath
        = boolValueForAttribute(element, QStringLiteral("ShowCriticalPath"), _bShowCriticalPath);
    _bScheduleFromStart
        = boolValueForAttribute(element, QStringLiteral("ScheduleFromStart"), _bScheduleFromStart);
    // A file that does not supply all seven weekdays gets the days of the default calendar.
    if (defaultDays().size() != 7)
        takeDefaultCalendar();
    if (const auto list = element.firstElementForName(QStringLiteral("calendars.list"))) {
        platform::Error error;
        for (const auto &child : list->elementsForName(QStringLiteral("calendar"))) {
            auto calendar = std::make_shared<KPCalendarNode>(Uninitialised {});
            const bool read = calendar->initWithParentXMLElement(this, *child, &error);
            _calendars.append(calendar);
            if (!read || !error.isNull()) {
                if (outError)
                    *outError = error;
                break;
            }
        }
        // The list from the file stands as read, and calendars() does not evaluate it again.
        _calendarsBuilt = true;
    }
    return true;
}
