/*
 * Finds the day node that governs a date in a calendar, and keeps, edits, copies, reads and writes
 * the weekdays and exception days behind that answer. A lookup tries the calendar's own
 * exceptions, then those of its base calendar, then the standard weekday, again own before base.
 * Changes to the days pass through setDefaultDays() and setDays(), which record undo, re-parent
 * the days, clear the weekly total and end in notifyChange(). That call advances a cache
 * generation shared by all calendars before observers hear of the change. Lookups may also be
 * answered from the tables that fillCachedDays() builds.
 */
#include "scheduling/nodes/KPCalendarNode.h"

#include "foundation/KPErrors.h"
#include "foundation/QNBroadcaster.h"
#include "foundation/QNLogger.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPCalendarResource.h"
#include "scheduling/KPSchedulingUndo.h"
#include "dates/DateArithmetic.h"
#include "dates/QNDateTimeKPTaskHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {
namespace calendardetail {

    const QString calendarPrefix = QStringLiteral("calendar:");
    const QString resourcePrefix = QStringLiteral("resource:");

    QNLogger *log()
    {
        return QNLogger::logger(QStringLiteral("app"));
    }

    QString localized(const QString &text)
    {
        return platform::Bundle::main().localizedString(text);
    }

    bool sameDayLists(const KPCalendarNode::DayList &a, const KPCalendarNode::DayList &b)
    {
        // Days are compared by value and in order, so the same days in another order count as a
        // change. Lists of different length are unequal.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](const auto &x, const auto &y) { return x->isEqual(y.get()); });
    }

    bool sameDayMaps(const KPCalendarNode::DayMap &a, const KPCalendarNode::DayMap &b)
    {
        if (a.size() != b.size())
            return false;
        // QMap iterates in key order, so two maps of equal size can be walked side by side without
        // looking up each key.
        for (auto it = a.cbegin(), other = b.cbegin(); it != a.cend(); ++it, ++other) {
            if (it.key() != other.key() || !it.value()->isEqual(other.value().get()))
                return false;
        }
        return true;
    }

    std::shared_ptr<KPReferenceNode> makeReference(KPNode *owner, const QString &target)
    {
        auto reference = std::make_shared<KPReferenceNode>();
        reference->setTargetRef(target);
        reference->setParentNode(owner);
        return reference;
    }

    void release(std::shared_ptr<KPReferenceNode> &reference)
    {
        // The member is already null while setParentNode() runs, so code reached from there no
        // longer sees the old reference.
        if (reference)
            std::exchange(reference, nullptr)->setParentNode(nullptr);
    }

    // Reads one day and sets stop when the reading failed or reported an error. The day is
    // returned either way, already a child of parent, so the caller has to keep it or clear its
    // parent.
    template <class Day>
    std::shared_ptr<KPWeekDayNode> readDay(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError, bool &stop)
    {
        auto day = std::make_shared<Day>(KPNode::Uninitialised {});
        platform::Error error;
        stop = !day->initWithParentXMLElement(parent, element, &error) || !error.isNull();
        if (stop && outError)
            *outError = error;
        return day;
    }

} // namespace calendardetail
} // namespace

KPCalendarNode::DayCacheScope::DayCacheScope()
{
    // The outermost scope starts a new generation, so nothing cached under an earlier scope is
    // taken for current. Nested scopes leave the number alone and share what is cached.
    if (_openCacheScopes++ == 0)
        ++_cacheGeneration;
}

KPCalendarNode::DayCacheScope::~DayCacheScope()
{
    --_openCacheScopes;
}

// One generation serves all calendars because a cache also holds days of the base calendar: a
// change there must outdate the calendars built on it, and the base does not know which those are.
void KPCalendarNode::forgetCachedDays()
{
    ++_cacheGeneration;
}

// Takes what is asked of a day most often out of the node once. No day gives default facts with a
// null node, which is how the cache marks a weekday that is not defined.
KPCalendarNode::DayFacts KPCalendarNode::DayFacts::of(KPWeekDayNode *day)
{
    DayFacts facts;
    if (!day)
        return facts;
    facts.node = day;
    facts.duration = day->duration();
    facts.working = day->isWorkingDay();
    facts.bounded = day->firstStartLastEnd(facts.firstStart, facts.lastEnd);
    return facts;
}

// Builds the whole cache in a local object and moves it into place at the end. It holds plain
// pointers to day nodes that the calendars own, so it must not outlive a change of their days; the
// generation stamp guards that.
const KPCalendarNode::DayCache *KPCalendarNode::fillCachedDays() const
{
    DayCache cache;
    cache.base = baseCalendar();
    for (int type = 0; type < 7; ++type) {
        // The uncached lookup is needed here, as defaultDay() would first ask for the very cache
        // being filled.
        cache.week[std::size_t(type)] = lookUpDefaultDay(type);
        cache.weekFacts[std::size_t(type)] = DayFacts::of(cache.week[std::size_t(type)]);
    }
    QMap<qint64, KPWeekDayNode *> exceptions;
    // The base calendar's exceptions go in first, so that an own exception on the same date
    // replaces them. Only the direct base is read, the same reach as in dayForDayNumber().
    if (cache.base)
        exceptions = cache.base->_exceptionIndex;
    for (auto it = _exceptionIndex.cbegin(); it != _exceptionIndex.cend(); ++it)
        exceptions.insert(it.key(), it.value());
    // Durations are whole seconds, so the sums are exact and any range of
    // them is the difference of two.
    cache.correctionsBefore.push_back(0);
    // Each step adds how far an exception departs from its standard weekday. With a free Tuesday
    // instead of 8 hours and then a worked Saturday of 4 hours, the sums are 0, -28800, -14400.
    // Entry i covers the exceptions before number i, hence one entry more than there are
    // exceptions.
    for (auto it = exceptions.cbegin(); it != exceptions.cend(); ++it) {
        const KPWeekDayNode *standard
            = cache.week[std::size_t(datearithmetic::floorMod(it.key(), 7))];
        cache.exceptionNumbers.push_back(it.key());
        cache.exceptionFacts.push_back(DayFacts::of(it.value()));
        cache.correctionsBefore.push_back(cache.correctionsBefore.back() + it.value()->duration()
            - (standard ? standard->duration() : 0));
    }
    // Each cached day's interval bounds, gathered first so the store no
    // longer moves when the days point into it.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    const auto gather = [&](const DayFacts &facts) {
        const std::size_t first = cache.intervalBounds.size();
        if (facts.node) {
            for (const auto &bounds : facts.node->intervalBounds())
                cache.intervalBounds.push_back(bounds);
        }
        ranges.emplace_back(first, cache.intervalBounds.size() - first);
    };
    for (const DayFacts &facts : cache.weekFacts)
        gather(facts);
    for (const DayFacts &facts : cache.exceptionFacts)
        gather(facts);
    // The days are visited in the same order as by gather, week first and then exceptions, because
    // each one simply takes the next range.
    auto range = ranges.begin();
    const auto bind = [&](DayFacts &facts) {
        facts.intervals = std::span(cache.intervalBounds).subspan(range->first, range->second);
        // Tells a day without working time from a missing day, as both have an empty span.
        facts.boundsKept = facts.node != nullptr;
        ++range;
    };
    for (DayFacts &facts : cache.weekFacts)
        bind(facts);
    for (DayFacts &facts : cache.exceptionFacts)
        bind(facts);
    if (!exceptions.isEmpty()) {
        // When the exceptions lie within 131072 days (about 358 years) of each other, a table
        // gives direct access by day number. A slot holds the exception's position plus one, and 0
        // means none: with the first exception on day 739000, the second one on day 739003 puts 2
        // into slot 3. Wider spreads leave the table unfilled, so that two far-off dates do not
        // cost a huge allocation.
        constexpr qint64 tableLimit = 1 << 17;
        const qint64 first = exceptions.firstKey();
        const qint64 last = exceptions.lastKey();
        if (last - first < tableLimit) {
            cache.firstException = first;
            cache.exceptionTable.assign(std::size_t(last - first + 1), 0);
            for (std::size_t i = 0; i < cache.exceptionNumbers.size(); ++i)
                cache.exceptionTable[std::size_t(cache.exceptionNumbers[i] - first)] = quint32(i + 1);
        }
    }
    // The spans bound above point into the storage of intervalBounds, which a move hands over
    // intact; a copy would leave them pointing into the local object.
    _dayCache = std::move(cache);
    // The work week is counted with the days just cached.
    _dayCache.generation = _cacheGeneration;
    // updateWorkWeek() reaches cachedDays() again through defaultDay(), so the stamp is set before
    // it runs, and the total is marked as not ready while it is being counted. A total of 0 stays
    // marked that way.
    _dayCache.hasWorkWeek = false;
    const_cast<KPCalendarNode *>(this)->updateWorkWeek();
    _dayCache.hasWorkWeek = _nWorkPerWeekInSeconds > 0;
    return &_dayCache;
}

KPCalendarNode::KPCalendarNode()
{
    // The result is dropped; the call is made for its effect on the node. The Uninitialised
    // constructor leaves it to the init methods, which make it after KPNode has taken over its own
    // data.
    uniqueId();
}

KPCalendarNode::KPCalendarNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

KPCalendarNode::~KPCalendarNode() = default;

// The node must be a KPCalendarNode, as the cast is unchecked. References are made anew with the
// same targets, and days are copied in depth, because a node has one parent and the copy must not
// take the original's children.
void KPCalendarNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    uniqueId();
    const auto &other = static_cast<const KPCalendarNode &>(node);
    if (other._wpBaseCalendar)
        _wpBaseCalendar = calendardetail::makeReference(this, other._wpBaseCalendar->targetRef());
    if (other._wpResource)
        _wpResource = calendardetail::makeReference(this, other._wpResource->targetRef());
    _nWorkPerWeekInSeconds = other._nWorkPerWeekInSeconds;
    for (const auto &day : other._lstWeekDays) {
        auto copied = std::static_pointer_cast<KPWeekDayNode>(day->copy());
        copied->setParentNode(this);
        _lstWeekDays.append(copied);
    }
    for (auto it = other._mapExceptionDays.cbegin(); it != other._mapExceptionDays.cend(); ++it) {
        auto copied = std::static_pointer_cast<KPWeekDayNode>(it.value()->copy());
        copied->setParentNode(this);
        _mapExceptionDays.insert(it.key(), copied);
    }
    // The index holds plain pointers to the days, so it is built from the copies and not taken
    // from the other calendar.
    rebuildExceptionIndex();
}

std::shared_ptr<KPNode> KPCalendarNode::copy() const
{
    auto calendar = std::make_shared<KPCalendarNode>(Uninitialised {});
    calendar->initWithNode(*this);
    return calendar;
}

// Base calendar and resource ---------------------------------------------------------

KPCalendarNode *KPCalendarNode::baseCalendar() const
{
    KPDocumentNode *document = documentNode();
    if (!_wpBaseCalendar || !document)
        return nullptr;
    auto *calendar
        = qobject_cast<KPCalendarNode *>(document->nodeForId(_wpBaseCalendar->targetReferenceId()));
    // A calendar naming itself as base counts as having none; otherwise lookUpDefaultDay() would
    // call itself without end for a missing weekday.
    return calendar == this ? nullptr : calendar;
}

KPNode *KPCalendarNode::resource() const
{
    KPDocumentNode *document = documentNode();
    if (!_wpResource || !document)
        return nullptr;
    return document->taskResourceForId(_wpResource->targetReferenceId());
}

QString KPCalendarNode::taskResourceId() const
{
    // The stored id is given even when the document has no such resource, unlike resource(), which
    // then returns null.
    return _wpResource ? _wpResource->targetReferenceId() : QString();
}

void KPCalendarNode::setBaseCalendar(KPCalendarNode *calendar)
{
    ZT_ASSERT_PARAM(calendar);
    // Ids are compared bare, while the reference is created with the "calendar:" prefix in front.
    const QString id = calendar->uniqueId();
    if (_wpBaseCalendar && _wpBaseCalendar->targetReferenceId() == id)
        return;
    calendardetail::release(_wpBaseCalendar);
    _wpBaseCalendar = calendardetail::makeReference(this, calendardetail::calendarPrefix + id);
    notifyChange(QStringLiteral("baseCalendar"));
}

void KPCalendarNode::setResource(KPNode *resource)
{
    const QString id = resource ? resource->uniqueId() : QString();
    if (taskResourceId() == id)
        return;
    // The undo step holds the former resource weakly: if it has been deleted by then, the pointer
    // is null and undoing leaves the calendar without a resource.
    KPSchedulingUndo::record(this, QStringLiteral("_Task Resource"),
        [old = QPointer<KPNode>(this->resource())](
            KPCalendarNode *calendar) { calendar->setResource(old.data()); });
    calendardetail::release(_wpResource);
    if (resource)
        _wpResource = calendardetail::makeReference(this, calendardetail::resourcePrefix + id);
    notifyChange(QStringLiteral("taskResourceRef"));
}

QString KPCalendarNode::name() const
{
    // A calendar that belongs to a resource shows the resource's name, even if it has a name of
    // its own.
    if (auto *owner = dynamic_cast<KPCalendarResource *>(resource()))
        return owner->name();
    if (!_name.isEmpty())
        return _name;
    return calendardetail::localized(QStringLiteral("Calendar"));
}

// Days ------------------------------------------------------------------------------

QString KPCalendarNode::dateKey(const QNDateTime &date)
{
    return date.XMLDateString();
}

// Maps day numbers to the days in _mapExceptionDays without owning them, so it has to be rebuilt
// whenever that map changes. A key that does not parse as a date is left out, and lookups by
// number do not find its day.
void KPCalendarNode::rebuildExceptionIndex()
{
    _exceptionIndex.clear();
    for (auto it = _mapExceptionDays.cbegin(); it != _mapExceptionDays.cend(); ++it) {
        if (const auto date = QNDateTime::dateWithXMLDateString(it.key()))
            _exceptionIndex.insert(QNDateTimeKPTaskHelper::totalDays(*date), it.value().get());
    }
}

KPWeekDayNode *KPCalendarNode::ownExceptionForDayNumber(qint64 dayNumber) const
{
    return _exceptionIndex.value(dayNumber, nullptr);
}

// With exceptionsOnly, only this calendar's own exceptions count and the base is not asked. The
// cached and the uncached way must follow the same precedence, or answers would change with the
// state of the cache.
KPWeekDayNode *KPCalendarNode::dayForDayNumber(qint64 dayNumber, bool exceptionsOnly) const
{
    if (const DayCache *cache = cachedDays(); cache && !exceptionsOnly) {
        if (const DayFacts *exception = cache->exception(dayNumber))
            return exception->node;
        return cache->week[std::size_t(datearithmetic::floorMod(dayNumber, 7))];
    }
    if (KPWeekDayNode *exception = ownExceptionForDayNumber(dayNumber); exception || exceptionsOnly)
        return exception;
    const KPCalendarNode *base = baseCalendar();
    if (base) {
        if (KPWeekDayNode *exception = base->ownExceptionForDayNumber(dayNumber))
            return exception;
    }
    // 0001-01-01 was a Monday, so the day number gives the weekday type.
    return defaultDay(int(datearithmetic::floorMod(dayNumber, 7)));
}

KPWeekDayNode *KPCalendarNode::dayAtSeconds(qint64 date) const
{
    // Seconds from 0 on need only a division: 86399 is day 0 and 86400 is day 1. Negative values
    // are converted to a date first.
    if (date < 0)
        return day(QNDateTime::dateTimeWithBaseSeconds(date), false);
    return dayForDayNumber(datearithmetic::floorDiv(date, datearithmetic::secondsPerDay), false);
}

KPWeekDayNode *KPCalendarNode::day(const QNDateTime &date, bool exceptionsOnly) const
{
    return dayForDayNumber(QNDateTimeKPTaskHelper::totalDays(date), exceptionsOnly);
}

// Takes types 0 (Monday) to 6 (Sunday); anything else fails the assertion. The result may belong
// to the base calendar, and is null when neither calendar defines the type.
KPWeekDayNode *KPCalendarNode::defaultDay(int type) const
{
    if (type < 0 || type > 6)
        platform::failedParameterAssertion("day is invalid", __FILE__, __LINE__);
    if (const DayCache *cache = cachedDays())
        return cache->week[std::size_t(type)];
    return lookUpDefaultDay(type);
}

KPWeekDayNode *KPCalendarNode::lookUpDefaultDay(int type) const
{
    const KPCalendarNode *base = baseCalendar();
    if (!base && (_lstWeekDays.isEmpty() || _lstWeekDays.size() < type))
        return nullptr;
    // An own weekday hides the base's day of that type. A missing one is asked of the base through
    // defaultDay(), which may go on to its own base, so weekdays are inherited along the whole
    // chain while exceptions come from the direct base only.
    for (const auto &day : _lstWeekDays) {
        if (day->dayType() == type)
            return day.get();
    }
    return base ? base->defaultDay(type) : nullptr;
}

bool KPCalendarNode::isWorkingDayNumber(qint64 dayNumber) const
{
    if (const KPWeekDayNode *found = dayForDayNumber(dayNumber, false))
        return found->isWorkingDay();
    // A date without any day is logged and treated as not working, so callers need no null check.
    calendardetail::log()->error(QStringLiteral("date must be found"));
    return false;
}

bool KPCalendarNode::isWorkingDay(const QNDateTime &date) const
{
    return isWorkingDayNumber(QNDateTimeKPTaskHelper::totalDays(date));
}

// Adds up the standard week, inherited weekdays included and exceptions left out: five days of 8
// hours give 144000 seconds. A missing weekday is logged and adds nothing.
void KPCalendarNode::updateWorkWeek()
{
    double total = 0;
    for (int type = 0; type < 7; ++type) {
        if (const KPWeekDayNode *found = defaultDay(type)) {
            total += found->duration();
            continue;
        }
        QStringList days;
        for (const auto &day : _lstWeekDays)
            days << day->description();
        // The last two texts are filled in by a single arg() call, so a "%3" inside the
        // description of a day is not taken for a placeholder.
        calendardetail::log()->error(
            QStringLiteral("Getting defaultDay failed (dt %1, days (%2), obj %3)")
                .arg(type)
                .arg(days.join(QStringLiteral(", ")), _name));
    }
    _nWorkPerWeekInSeconds = total;
}

void KPCalendarNode::adoptDays(const DayList &old, const DayList &days)
{
    // Identity, not equality: a replaced day must leave the document even
    // when an equal one takes its place.
    for (const auto &day : old) {
        // Days that leave stay alive as long as an undo step holds them, and get this calendar as
        // parent again when that step brings them back.
        if (!days.contains(day))
            day->setParentNode(nullptr);
    }
    for (const auto &day : days)
        day->setParentNode(this);
}

void KPCalendarNode::setDefaultDays(const DayList &days)
{
    if (calendardetail::sameDayLists(_lstWeekDays, days))
        return;
    // The former list is recorded before it is replaced. Undoing calls this same method, which
    // records the opposite step in turn.
    KPSchedulingUndo::record(this, QStringLiteral("_Default days"),
        [old = _lstWeekDays](KPCalendarNode *calendar) { calendar->setDefaultDays(old); });
    const DayList old = std::exchange(_lstWeekDays, days);
    adoptDays(old, _lstWeekDays);
    // The week's working time follows its days even where no engine clears it.
    _nWorkPerWeekInSeconds = 0;
    notifyChange(QStringLiteral("defaultDays"));
}

// Replaces the own weekday of the same type or appends a new one. The day is compared with the one
// in effect, which may come from the base calendar; a day equal to that is not stored and gives
// false.
bool KPCalendarNode::setDefaultDay(const std::shared_ptr<KPWeekDayNode> &day)
{
    if (!day)
        return false;
    const KPWeekDayNode *current = defaultDay(day->dayType());
    if (current && current->isEqual(day.get()))
        return false;
    if (current && current->dayType() == day->dayType() && current->hasEqualWorkingTimes(day.get()))
        platform::failedParameterAssertion("Identical working times", __FILE__, __LINE__);
    // The change is made on a copy, because setDefaultDays() compares the new list with the member
    // and keeps the old one for undo.
    DayList list = _lstWeekDays;
    const auto same = std::find_if(list.begin(), list.end(),
        [&day](const auto &own) { return own->dayType() == day->dayType(); });
    if (same != list.end())
        *same = day;
    else
        list.append(day);
    setDefaultDays(list);
    return true;
}

void KPCalendarNode::setDays(const DayMap &days)
{
    if (calendardetail::sameDayMaps(_mapExceptionDays, days))
        return;
    KPSchedulingUndo::record(this, QStringLiteral("_Exception days"),
        [old = _mapExceptionDays](KPCalendarNode *calendar) { calendar->setDays(old); });
    const DayMap old = std::exchange(_mapExceptionDays, days);
    adoptDays(old.values(), _mapExceptionDays.values());
    // Must come before notifyChange(): observers may look up days at once, and the old index still
    // points to days that have just left.
    rebuildExceptionIndex();
    _nWorkPerWeekInSeconds = 0;
    notifyChange(QStringLiteral("exceptionDays"));
}

// Refuses a day without a date, and a date that already has an own exception; an existing day is
// not overwritten. An exception of the base calendar on that date does not stand in the way.
bool KPCalendarNode::addDay(const std::shared_ptr<KPWeekDayNode> &day)
{
    if (!day || !day->date())
        return false;
    const QString key = dateKey(*day->date());
    if (_mapExceptionDays.contains(key))
        return false;
    // Marks the day as an exception: the weekday types run from 0 to 6, so -1 matches none of
    // them.
    day->setDayType(-1);
    DayMap days = _mapExceptionDays;
    days.insert(key, day);
    setDays(days);
    return true;
}

std::shared_ptr<KPWeekDayNode> KPCalendarNode::addDayForDate(const std::optional<QNDateTime> &date)
{
    if (!date)
        return nullptr;
    auto day = std::make_shared<KPWeekDayNode>();
    day->setDate(date);
    // Has to run before addDay(), which sets the type to -1, a type that gets no default hours.
    _initializeWeekDay(day);
    return addDay(day) ? day : nullptr;
}

bool KPCalendarNode::removeDate(const std::optional<QNDateTime> &date)
{
    if (!date || !_mapExceptionDays.contains(dateKey(*date)))
        return false;
    DayMap days = _mapExceptionDays;
    days.remove(dateKey(*date));
    setDays(days);
    return true;
}

bool KPCalendarNode::removeDates(const QList<QNDateTime> &dates)
{
    if (dates.isEmpty())
        return false;
    // All dates go in one setDays() call and so make one undo step. Dates without an exception are
    // skipped; if none had one, setDays() sees equal maps and records nothing, yet the result is
    // true.
    DayMap days = _mapExceptionDays;
    for (const QNDateTime &date : dates)
        days.remove(dateKey(date));
    setDays(days);
    return true;
}

bool KPCalendarNode::removeDay(const KPWeekDayNode *day)
{
    if (!day || !day->date())
        return false;
    // The day is matched by its date and not by identity, so another node with the same date
    // removes the stored one.
    return removeDate(day->date());
}

std::shared_ptr<KPWeekDayNode> KPCalendarNode::_initializeWeekDay(
    const std::shared_ptr<KPWeekDayNode> &day)
{
    // Types 0 to 4, Monday to Friday, get 8:00 to 12:00 and 13:00 to 17:00, 8 hours in all. Other
    // types, and null, are handed back unchanged.
    if (day && day->dayType() >= 0 && day->dayType() <= 4) {
        day->addWorkingTimeStartHour(8, 0, 12, 0);
        day->addWorkingTimeStartHour(13, 0, 17, 0);
    }
    return day;
}

// The default calendar ----------------------------------------------------------------

QString KPCalendarNode::userCalendarPath()
{
    static const QString path = [] {
        const QString folder
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return folder.isEmpty() ? QString() : folder + QStringLiteral("/Zentaly/userCalendar.xml");
    }();
    return path;
}

QString KPCalendarNode::defaultCalendarPath()
{
    static const QString path = platform::Bundle::main().pathForResource(
        QStringLiteral("defaultCalendar"), QStringLiteral("xml"));
    return path;
}

namespace {
namespace calendardetail {

    // Gives null for an empty path, a file that cannot be opened or is over the limit, and content
    // that is not a calendar document, so that defaultUserCalendar() can go on to its next source.
    std::shared_ptr<KPCalendarNode> readCalendarFile(const QString &path)
    {
        if (path.isEmpty())
            return nullptr;
        QFile file(path);
        // A calendar is a few kilobytes; anything huge is not one.
        constexpr qint64 sizeLimit = 16 * 1024 * 1024;
        if (!file.open(QIODevice::ReadOnly) || file.size() > sizeLimit)
            return nullptr;
        platform::Error error;
        const auto document
            = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy, &error);
        // Another document would give a calendar without a working day.
        if (!document || !KPCalendarNode::isValidStandaloneXML(*document))
            return nullptr;
        auto calendar = std::make_shared<KPCalendarNode>(KPNode::Uninitialised {});
        calendar->initWithParentXMLElement(nullptr, *document->rootElement(), &error);
        return calendar;
    }

    std::shared_ptr<KPCalendarNode> emptyCalendar()
    {
        auto calendar = std::make_shared<KPCalendarNode>();
        // Weekdays are added in rising type order because, without a base calendar,
        // lookUpDefaultDay() gives up early when the list is shorter than the type asked for.
        for (int type = 0; type < 7; ++type) {
            auto day = std::make_shared<KPWeekDayNode>();
            day->setDayType(type);
            calendar->setDefaultDay(day);
        }
        calendar->setName(localized(QStringLiteral("Default calendar")));
        return calendar;
    }

} // namespace calendardetail
} // namespace

// Tries the user's file, then the calendar shipped with the application, then a calendar built in
// code, so the result is never null.
std::shared_ptr<KPCalendarNode> KPCalendarNode::defaultUserCalendar()
{
    const QString user = userCalendarPath();
    if (!user.isEmpty() && QFileInfo::exists(user)) {
        if (auto calendar = calendardetail::readCalendarFile(user))
            return calendar;
        // A damaged user file must not leave new projects without working time.
        calendardetail::log()->warning(
            QStringLiteral("The user calendar %1 cannot be read; using the default calendar")
                .arg(user));
    }
    if (auto calendar = calendardetail::readCalendarFile(defaultCalendarPath()))
        return calendar;
    return calendardetail::emptyCalendar();
}

// Document membership -------------------------------------------------------------------

void KPCalendarNode::attachToDocumentNode(KPDocumentNode *document)
{
    // The calendar itself joins the document before its references and days;
    // detachFromDocumentNode() goes the other way round and lets the children leave first.
    KPNode::attachToDocumentNode(document);
    if (_wpBaseCalendar)
        _wpBaseCalendar->attachToDocumentNode(document);
    if (_wpResource)
        _wpResource->attachToDocumentNode(document);
    for (const auto &day : _lstWeekDays)
        day->attachToDocumentNode(document);
    for (const auto &day : _mapExceptionDays)
        day->attachToDocumentNode(document);
}

void KPCalendarNode::detachFromDocumentNode()
{
    if (_wpBaseCalendar)
        _wpBaseCalendar->detachFromDocumentNode();
    if (_wpResource)
        _wpResource->detachFromDocumentNode();
    for (const auto &day : _lstWeekDays)
        day->detachFromDocumentNode();
    for (const auto &day : _mapExceptionDays)
        day->detachFromDocumentNode();
    KPNode::detachFromDocumentNode();
}

void KPCalendarNode::notifyChange(const QString &key)
{
    // The caches are outdated before anyone is told, since an observer may ask for days while it
    // is being notified and must not get the old ones.
    forgetCachedDays();
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::CalendarNodeChange::notifiedOfCalendarNodeChange,
            static_cast<KPNode *>(this), key);
}

// XML --------------------------------------------------------------------------------------

void KPCalendarNode::writeCalendarContent(platform::XMLElement &element, bool withReferences)
{
    element.setAttribute(QStringLiteral("OId"), uniqueId());
    if (withReferences && _wpBaseCalendar) {
        const KPCalendarNode *base = baseCalendar();
        // When the base cannot be found, the id stored in the reference is written back, so saving
        // does not lose the link. The resource below is treated alike.
        element.setAttribute(QStringLiteral("basecalendar.ref"),
            base ? const_cast<KPCalendarNode *>(base)->uniqueId()
                 : _wpBaseCalendar->targetReferenceId());
    }
    if (withReferences && _wpResource) {
        KPNode *owner = resource();
        element.setAttribute(QStringLiteral("resource.ref"),
            owner ? owner->uniqueId() : _wpResource->targetReferenceId());
    }
    if (!_lstWeekDays.isEmpty()) {
        auto list = platform::XMLElement::create(QStringLiteral("weekdays.list"));
        for (const auto &day : _lstWeekDays)
            list->addChild(day->XMLElement());
        element.addChild(list);
    }
    if (!_mapExceptionDays.isEmpty()) {
        DayList sorted = _mapExceptionDays.values();
        // The map is ordered by the text of its keys, while the file is to be in order of the
        // dates themselves. A day without a date never sorts before another one.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
            const QNDateTime *x = a->date() ? &*a->date() : nullptr;
            const QNDateTime *y = b->date() ? &*b->date() : nullptr;
            return x && std::is_lt(x->compare(y));
        });
        auto list = platform::XMLElement::create(QStringLiteral("exceptiondays.list"));
        for (const auto &day : sorted)
            list->addChild(day->XMLElement());
        element.addChild(list);
    }
}

std::shared_ptr<platform::XMLElement> KPCalendarNode::XMLElement()
{
    auto element = platform::XMLElement::create(QStringLiteral("calendar"));
    writeCalendarContent(*element, true);
    return element;
}

void KPCalendarNode::readCalendarElement(
    const platform::XMLElement &element, platform::Error *outError)
{
    if (const auto id = element.attributeValue(QStringLiteral("basecalendar.ref")))
        _wpBaseCalendar = calendardetail::makeReference(this, calendardetail::calendarPrefix + *id);
    if (const auto id = element.attributeValue(QStringLiteral("resource.ref")))
        _wpResource = calendardetail::makeReference(this, calendardetail::resourcePrefix + *id);
    bool stop = false;
    if (const auto list = element.firstElementForName(QStringLiteral("weekdays.list"))) {
        for (const auto &child : list->elementsForName(QStringLiteral("weekday"))) {
            // A day that fails is still appended before its list is abandoned. As readDay() sets
            // stop afresh each time, a failure among the weekdays does not keep the exception days
            // from being read.
            _lstWeekDays.append(
                calendardetail::readDay<KPWeekDayNode>(this, *child, outError, stop));
            if (stop)
                break;
        }
    }
    if (const auto list = element.firstElementForName(QStringLiteral("exceptiondays.list"))) {
        for (const auto &child : list->elementsForName(QStringLiteral("weekday"))) {
            auto day = calendardetail::readDay<KPWeekDayNode>(this, *child, outError, stop);
            if (day->date()) {
                // When two entries have the same date, the later one wins. The earlier one already
                // has this calendar as parent and must be released before it is replaced.
                if (auto replaced = _mapExceptionDays.value(dateKey(*day->date())))
                    replaced->setParentNode(nullptr);
                _mapExceptionDays.insert(dateKey(*day->date()), day);
            } else {
                // An exception without a date has no key to be stored under, so the parent that
                // readDay() gave it is taken away again.
                day->setParentNode(nullptr);
            }
            if (stop)
                break;
        }
    }
    rebuildExceptionIndex();
}

// False means only that the KPNode part failed. An error in one of the days is reported through
// outError while the result stays true, so callers that care must check both.
bool KPCalendarNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    uniqueId();
    readCalendarElement(element, outError);
    return true;
}

std::shared_ptr<platform::XMLDocument> KPCalendarNode::standaloneCalendarXML()
{
    auto root = platform::XMLElement::create(QStringLiteral("calendar"));
    // References to the base calendar and the resource are left out, as their ids mean something
    // only inside the document they come from. Weekdays inherited from the base are therefore not
    // in the output either.
    writeCalendarContent(*root, false);
    auto document = platform::XMLDocument::createWithRootElement(root);
    document->setStandalone(true);
    return document;
}

QByteArray KPCalendarNode::standaloneCalendarData()
{
    return standaloneCalendarXML()->XMLData();
}

// Checks the name of the root element and nothing below it.
bool KPCalendarNode::isValidStandaloneXML(const platform::XMLDocument &document)
{
    const auto root = document.rootElement();
    return root && root->name() == QLatin1String("calendar");
}

// Null means that the data is no XML or has another root element. Once a calendar is returned,
// trouble with its content shows only in outError.
std::shared_ptr<KPCalendarNode> KPCalendarNode::initWithStandaloneCalendarData(
    const QByteArray &data, platform::Error *outError)
{
    const auto document
        = platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy, outError);
    if (!document)
        return nullptr;
    if (!isValidStandaloneXML(*document)) {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(
                calendardetail::localized(QStringLiteral("Invalid calendar document.")));
        return nullptr;
    }
    return initWithStandaloneCalendarXML(*document->rootElement(), outError);
}

std::shared_ptr<KPCalendarNode> KPCalendarNode::initWithStandaloneCalendarXML(
    const platform::XMLElement &root, platform::Error *outError)
{
    // The calendar is read without a parent and belongs to no document yet, so baseCalendar() and
    // resource() give null until it is attached to one.
    auto calendar = std::make_shared<KPCalendarNode>(Uninitialised {});
    calendar->initWithParentXMLElement(nullptr, root, outError);
    return calendar;
}
