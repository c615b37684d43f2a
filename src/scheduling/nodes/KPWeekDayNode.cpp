/*
 * Holds the working-time intervals of one calendar day and does the time arithmetic over them. The
 * add methods go through setWorkingTimes, which records an undo step and sends a message, while
 * the delete and remove methods edit the list directly. Both routes drop the cached totals when
 * the list changes, because duration() keeps its sum until it is reset. An interval gets this day
 * as parent when it joins the list and loses it when it leaves. For the arithmetic, the interval
 * bounds are read into plain seconds and handed to static routines, and the QNDateTime variants
 * wrap those.
 */
#include "scheduling/nodes/KPWeekDayNode.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/QNBroadcaster.h"
#include "foundation/QNLogger.h"
#include "model/KPNodeObserving.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/KPDaySeconds.h"
#include "scheduling/KPSchedulingUndo.h"
#include "dates/DateArithmetic.h"

#include <algorithm>
#include <cmath>

namespace {
namespace weekdaydetail {

    constexpr int maximumIntervals = 5;

    bool sameList(const KPWeekDayNode::WorkingTimes &a, const KPWeekDayNode::WorkingTimes &b)
    {
        // The form with both end iterators also compares lengths, so a list never equals a longer
        // one that starts the same. Intervals are compared by content, not by pointer.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](const auto &x, const auto &y) { return x->isEqual(y.get()); });
    }

    // Both bounds count as inside, so 12:00 lies within 8:00 to 12:00. An interval lacking a start
    // or an end contains no time.
    bool within(const QNDateTime &time, const KPWorkingTimeNode &interval)
    {
        return interval.startTime() && interval.endTime() && time >= *interval.startTime()
            && time <= *interval.endTime();
    }

} // namespace weekdaydetail
} // namespace

// The node passed in must be a KPWeekDayNode, as the cast is unchecked. Intervals are appended, so
// this expects a day whose list is still empty.
void KPWeekDayNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto &other = static_cast<const KPWeekDayNode &>(node);
    _nDayType = other._nDayType;
    _date = other._date;
    for (const auto &interval : other._lstWorkingTimes) {
        // Each interval is copied, not shared, because it has one parent and the source day keeps
        // its own. The cached total is not taken over; duration() sums it anew when asked.
        auto copied = std::static_pointer_cast<KPWorkingTimeNode>(interval->copy());
        copied->setParentNode(this);
        _lstWorkingTimes.append(copied);
    }
}

std::shared_ptr<KPNode> KPWeekDayNode::copy() const
{
    auto node = std::make_shared<KPWeekDayNode>(Uninitialised {});
    node->initWithNode(*this);
    return node;
}

void KPWeekDayNode::setDayType(int type)
{
    if (type < -1 || type > 6)
        platform::failedParameterAssertion("Invalid DayType", __FILE__, __LINE__);
    // Setting the present type again leaves no undo step and sends no message.
    if (type == _nDayType)
        return;
    // Captures the old type before it is overwritten; undoing runs through this setter and so
    // notifies again.
    KPSchedulingUndo::record(this, QStringLiteral("_Day Type"),
        [old = _nDayType](KPWeekDayNode *day) { day->setDayType(old); });
    _nDayType = type;
    notifyChange(QStringLiteral("dayType"));
}

void KPWeekDayNode::setWorkingTimes(const WorkingTimes &workingTimes)
{
    // A list with equal content is ignored even when it holds other interval objects, so the
    // present objects then stay in the day.
    if (weekdaydetail::sameList(workingTimes, _lstWorkingTimes))
        return;
    // The step holds the old list and with it the shared pointers, so intervals taken out stay
    // alive for undoing.
    KPSchedulingUndo::record(
        this, QStringLiteral("_setWorkingTimes"),
        [old = _lstWorkingTimes](KPWeekDayNode *day) { day->setWorkingTimes(old); }, false);
    const WorkingTimes old = std::exchange(_lstWorkingTimes, workingTimes);
    // Intervals found in both lists, by pointer, keep their parent untouched. Only those that left
    // lose it and only newcomers receive it.
    for (const auto &interval : old) {
        if (!_lstWorkingTimes.contains(interval))
            interval->setParentNode(nullptr);
    }
    for (const auto &interval : _lstWorkingTimes) {
        if (!old.contains(interval))
            interval->setParentNode(this);
    }
    // Must come before the message, or an observer asking for duration() would get the total of
    // the old list.
    dropCachedTotals();
    notifyChange(QStringLiteral("workingTimes"));
}

bool KPWeekDayNode::addWorkingTimeStart(const QNDateTime &start, const QNDateTime &end)
{
    // Refuses a sixth interval, an end not after its start, and a length of 24 hours or more.
    if (_lstWorkingTimes.size() >= weekdaydetail::maximumIntervals || !(start < end)
        || end.baseSeconds() - start.baseSeconds() >= datearithmetic::secondsPerDay)
        return false;
    for (const auto &interval : _lstWorkingTimes) {
        if (weekdaydetail::within(start, *interval) || weekdaydetail::within(end, *interval))
            return false;
    }
    // Works on a copy, so that setWorkingTimes can still compare with the old list and record it
    // for undo.
    WorkingTimes list = _lstWorkingTimes;
    list.append(KPWorkingTimeNode::workingTimeWithStart(start, end));
    // Restores the order by start time on which startWorkingTime(), endWorkingTime() and the
    // arithmetic rely. An interval without a start is never placed ahead of another by this
    // comparison.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        const QNDateTime *x = a->startTime() ? &*a->startTime() : nullptr;
        const QNDateTime *y = b->startTime() ? &*b->startTime() : nullptr;
        if (!x)
            return false;
        return std::is_lt(x->compare(y));
    });
    setWorkingTimes(list);
    return true;
}

bool KPWeekDayNode::addWorkingTimeStartHour(
    int startHour, int startMinute, int endHour, int endMinute)
{
    // Only negative parts are refused here; order, length and number of intervals are judged by
    // addWorkingTimeStart.
    if (startHour < 0 || startMinute < 0 || endHour < 0 || endMinute < 0)
        return false;
    // Times of day are seconds counted from base zero: 8:30 becomes 8 * 3600 + 30 * 60 = 30600.
    // The hour is widened to 64 bits before it is multiplied.
    return addWorkingTimeStart(
        QNDateTime::dateTimeWithBaseSeconds(qint64(startHour) * 3600 + startMinute * 60),
        QNDateTime::dateTimeWithBaseSeconds(qint64(endHour) * 3600 + endMinute * 60));
}

// Every change of the intervals must end here, because three results depend on them: this day's
// total, the days that calendars have cached, and the parent calendar's working week. A day
// without a calendar as parent skips the last.
void KPWeekDayNode::dropCachedTotals()
{
    _nTmpDuration.reset();
    KPCalendarNode::forgetCachedDays();
    // The calendar's working week sums its week days.
    if (auto *calendar = qobject_cast<KPCalendarNode *>(parentNode()))
        calendar->setWorkWeekInSeconds(0);
}

// These edit the list quietly (no undo, no notice) but the cached total must
// follow, or the day would go on answering the working time it had before.
void KPWeekDayNode::deleteAllWorkingTime()
{
    // The list is already empty when the intervals lose their parent; the exchanged copy keeps
    // them alive during the loop.
    for (const auto &interval : std::exchange(_lstWorkingTimes, {}))
        interval->setParentNode(nullptr);
    dropCachedTotals();
}

void KPWeekDayNode::removeWorkingTime(const std::shared_ptr<KPWorkingTimeNode> &workingTime)
{
    // Held here: the caller may pass an element of the list being edited.
    const std::shared_ptr<KPWorkingTimeNode> removed = workingTime;
    // A null pointer or an interval not in the list changes nothing and leaves the cached totals
    // in place.
    if (removed && _lstWorkingTimes.removeOne(removed)) {
        removed->setParentNode(nullptr);
        dropCachedTotals();
    }
}

void KPWeekDayNode::removeWorkingTimeAtIndex(qsizetype index)
{
    if (index < 0 || index >= _lstWorkingTimes.size())
        return;
    // The pointer returned by takeAt lives to the end of the statement, so the interval still
    // exists while its parent is cleared.
    _lstWorkingTimes.takeAt(index)->setParentNode(nullptr);
    dropCachedTotals();
}

// Empty for a non-working day, and also when the first interval has no start of its own.
std::optional<QNDateTime> KPWeekDayNode::startWorkingTime() const
{
    return _lstWorkingTimes.isEmpty() ? std::nullopt : _lstWorkingTimes.first()->startTime();
}

std::optional<QNDateTime> KPWeekDayNode::endWorkingTime() const
{
    return _lstWorkingTimes.isEmpty() ? std::nullopt : _lstWorkingTimes.last()->endTime();
}

// Writes the two results only when it answers true; otherwise the caller's variables keep their
// values.
bool KPWeekDayNode::firstStartLastEnd(qint64 &start, qint64 &end) const
{
    if (_lstWorkingTimes.isEmpty())
        return false;
    const auto &first = _lstWorkingTimes.first()->startTime();
    const auto &last = _lstWorkingTimes.last()->endTime();
    if (!first || !last)
        return false;
    start = first->baseSeconds();
    end = last->baseSeconds();
    return true;
}

// Sums on first use and keeps the result. The optional tells a total of 0 from one not yet
// computed. Intervals of 8:00 to 12:00 and 13:00 to 17:00 give 14400 + 14400 = 28800 seconds.
double KPWeekDayNode::duration() const
{
    if (!_nTmpDuration) {
        double total = 0;
        for (const auto &interval : _lstWorkingTimes)
            total += interval->duration();
        _nTmpDuration = total;
    }
    return *_nTmpDuration;
}

bool KPWeekDayNode::hasEqualWorkingTimes(const KPWeekDayNode *other) const
{
    return other && weekdaydetail::sameList(_lstWorkingTimes, other->_lstWorkingTimes);
}

bool KPWeekDayNode::isEqual(const KPWeekDayNode *other) const
{
    if (!other || other->_nDayType != _nDayType || !hasEqualWorkingTimes(other))
        return false;
    // Two days without a date match, but a dated day never equals an undated one.
    if (!_date || !other->_date)
        return !_date && !other->_date;
    return _date->isEqual(&*other->_date);
}

QString KPWeekDayNode::description() const
{
    QStringList intervals;
    for (const auto &interval : _lstWorkingTimes)
        intervals << interval->description();
    return QStringLiteral("Date: %1 Wt: (%2) dt: %3")
        .arg(_date ? _date->XMLDateString() : QStringLiteral("(null)"),
            intervals.join(QStringLiteral(", ")))
        .arg(_nDayType);
}

// Gives one entry per interval, including those without valid bounds, so positions match the list.
// The static routines skip entries that are not valid.
std::vector<KPWeekDayNode::IntervalBounds> KPWeekDayNode::intervalBounds() const
{
    std::vector<IntervalBounds> list;
    list.reserve(std::size_t(_lstWorkingTimes.size()));
    for (const auto &interval : _lstWorkingTimes) {
        IntervalBounds bounds;
        bounds.valid = interval->bounds(bounds.start, bounds.end);
        list.push_back(bounds);
    }
    return list;
}

// The date is taken by value, so the caller's moment stays put while the window is counted.
double KPWeekDayNode::workingTimeSeconds(qint64 date, double window) const
{
    return workingTimeSeconds(intervalBounds(), date, window);
}

// Passes the remainder from one interval to the next and stops once it is below nearlyZero. The
// date is moved in place, and a result above that means this day was too short for the amount.
double KPWeekDayNode::addSeconds(qint64 &date, double remaining) const
{
    return addSeconds(intervalBounds(), date, remaining);
}

// Runs like addSeconds but visits the intervals from last to first.
double KPWeekDayNode::subtractSeconds(qint64 &date, double remaining) const
{
    return subtractSeconds(intervalBounds(), date, remaining);
}

QNTimeSpanTask KPWeekDayNode::workingTime(
    const QNDateTime &date, const QNTimeSpanTask &window) const
{
    return QNTimeSpanTask::initWithDuration(
        workingTimeSeconds(date.baseSeconds(), window.duration()));
}

QNTimeSpanTask KPWeekDayNode::addDuration(QNDateTime *date, const QNTimeSpanTask &remaining) const
{
    // The lambda moves the seconds by reference and returns what is left; moveDate links them to
    // the QNDateTime.
    return KPDaySeconds::moveDate(
        date, [&](qint64 &seconds) { return addSeconds(seconds, remaining.duration()); });
}

QNTimeSpanTask KPWeekDayNode::subtractDuration(
    QNDateTime *date, const QNTimeSpanTask &remaining) const
{
    return KPDaySeconds::moveDate(
        date, [&](qint64 &seconds) { return subtractSeconds(seconds, remaining.duration()); });
}

void KPWeekDayNode::notifyChange(const QString &key)
{
    // Calendars keep what they read of their days while a recalculation runs.
    KPCalendarNode::forgetCachedDays();
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::WeekDayNodeChange::notifiedOfWeekDayNodeChange,
            static_cast<KPNode *>(this), key);
}

void KPWeekDayNode::attachToDocumentNode(KPDocumentNode *document)
{
    KPNode::attachToDocumentNode(document);
    for (const auto &interval : _lstWorkingTimes)
        interval->attachToDocumentNode(document);
}

void KPWeekDayNode::detachFromDocumentNode()
{
    for (const auto &interval : _lstWorkingTimes)
        interval->detachFromDocumentNode();
    KPNode::detachFromDocumentNode();
}

// Builds its own element without calling the base class. A day with no intervals is written
// without a "workingtimes.list", which is read back as a non-working day.
std::shared_ptr<platform::XMLElement> KPWeekDayNode::XMLElement()
{
    auto element = platform::XMLElement::create(QStringLiteral("weekday"));
    if (_date)
        element->setAttribute(QStringLiteral("weekdayxmldate"), _date->XMLDateString());
    KPCustomXMLAttributes::setIntValueForAttribute(*element, _nDayType, QStringLiteral("daytype"));
    if (!_lstWorkingTimes.isEmpty()) {
        auto list = platform::XMLElement::create(QStringLiteral("workingtimes.list"));
        for (const auto &interval : _lstWorkingTimes)
            list->addChild(interval->XMLElement());
        element->addChild(list);
    }
    return element;
}

bool KPWeekDayNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    const int type
        = KPCustomXMLAttributes::intValueForAttribute(element, QStringLiteral("daytype"), 0);
    // A type no day can have would raise later on; such a day matches no week day.
    if (type < -1 || type > 6)
        QNLogger::logger(QStringLiteral("app"))
            ->warning(QStringLiteral("weekday with invalid daytype %1 read as -1").arg(type));
    // Assigned directly instead of through setDayType, so reading makes no undo step and sends no
    // message. A daytype of 9, for example, becomes -1, while a missing one is read as 0.
    _nDayType = (type < -1 || type > 6) ? -1 : type;
    if (const auto text = element.attributeValue(QStringLiteral("weekdayxmldate")))
        _date = QNDateTime::dateWithXMLDateString(*text);
    const auto list = element.firstElementForName(QStringLiteral("workingtimes.list"));
    if (!list)
        return true;
    platform::Error error;
    for (const auto &child : list->elementsForName(QStringLiteral("workingtime"))) {
        auto interval = std::make_shared<KPWorkingTimeNode>(Uninitialised {});
        const bool read = interval->initWithParentXMLElement(this, *child, &error);
        _lstWorkingTimes.append(interval);
        // The first interval that fails or reports an error ends the reading, though it stays in
        // the list with those before it. The day still answers true, so the caller learns of the
        // failure only through outError.
        if (!read || !error.isNull()) {
            if (outError)
                *outError = error;
            break;
        }
    }
    return true;
}
