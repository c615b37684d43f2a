/*
 * Keeps one start and end pair of a day's working hours and does calendar arithmetic inside it.
 * The setters store a bound, report it and then pull the other one along, calling each other for
 * that. Copying and XML reading write the fields directly, so bounds() screens out missing or
 * reversed pairs before the date and seconds methods reach the static functions that do the
 * counting.
 */
#include "scheduling/nodes/KPWorkingTimeNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPNodeObserving.h"
#include "platform/Assertion.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/KPDaySeconds.h"
#include "scheduling/KPSchedulingUndo.h"
#include "dates/DateArithmetic.h"

#include <algorithm>
#include <cmath>

namespace {
namespace workingtimedetail {

    // Two missing times count as equal, so clearing a bound that is already clear records no undo
    // step.
    bool sameTime(const std::optional<QNDateTime> &a, const std::optional<QNDateTime> &b)
    {
        if (!a || !b)
            return !a && !b;
        return a->baseSeconds() == b->baseSeconds();
    }

    QString timeText(const std::optional<QNDateTime> &time)
    {
        return time ? time->XMLTimeString() : QStringLiteral("(null)");
    }

} // namespace workingtimedetail
} // namespace

std::shared_ptr<KPWorkingTimeNode> KPWorkingTimeNode::workingTimeWithStart(
    const std::optional<QNDateTime> &start, const std::optional<QNDateTime> &end)
{
    auto node = std::make_shared<KPWorkingTimeNode>();
    node->_startTime = start;
    node->_endTime = end;
    return node;
}

void KPWorkingTimeNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    // The cast is unchecked: the node passed in must be a KPWorkingTimeNode.
    const auto &other = static_cast<const KPWorkingTimeNode &>(node);
    _startTime = other._startTime;
    _endTime = other._endTime;
}

std::shared_ptr<KPNode> KPWorkingTimeNode::copy() const
{
    auto node = std::make_shared<KPWorkingTimeNode>(Uninitialised {});
    node->initWithNode(*this);
    return node;
}

void KPWorkingTimeNode::setStartTime(const std::optional<QNDateTime> &start)
{
    if (workingtimedetail::sameTime(start, _startTime))
        return;
    // Clearing the start clears the end too, since setEndTime does not let an end stand without a
    // start.
    if (!start)
        setEndTime(std::nullopt);
    // The old value is captured before it is overwritten. Undoing runs through the setter, so it
    // notifies like an edit.
    KPSchedulingUndo::record(this, QStringLiteral("_Working Time"),
        [old = _startTime](KPWorkingTimeNode *node) { node->setStartTime(old); });
    _startTime = start;
    notifyChange(QStringLiteral("startTime"));
    // With 08:00 to 12:00, a start of 13:00 moves the end to 13:00: an empty interval, not a
    // reversed one.
    if (_startTime && _endTime && *_endTime < *_startTime)
        setEndTime(_startTime);
}

void KPWorkingTimeNode::setEndTime(const std::optional<QNDateTime> &end)
{
    if (workingtimedetail::sameTime(end, _endTime))
        return;
    KPSchedulingUndo::record(this, QStringLiteral("_Working Time"),
        [old = _endTime](KPWorkingTimeNode *node) { node->setEndTime(old); });
    _endTime = end;
    notifyChange(QStringLiteral("endTime"));
    // An end set while there is no start becomes the start as well. The nested call then finds
    // equal bounds and stops.
    if (_endTime && (!_startTime || *_startTime > *_endTime))
        setStartTime(_endTime);
}

double KPWorkingTimeNode::duration() const
{
    qint64 start = 0;
    qint64 end = 0;
    return bounds(start, end) ? double(end - start) : 0;
}

bool KPWorkingTimeNode::isEqual(const KPWorkingTimeNode *other) const
{
    return other && workingtimedetail::sameTime(_startTime, other->_startTime)
        && workingtimedetail::sameTime(_endTime, other->_endTime);
}

QString KPWorkingTimeNode::description() const
{
    return QStringLiteral("%1 - %2").arg(
        workingtimedetail::timeText(_startTime), workingtimedetail::timeText(_endTime));
}

// Equal bounds also answer false. The outputs are written whenever both times exist, so rely on
// them only after true.
bool KPWorkingTimeNode::bounds(qint64 &start, qint64 &end) const
{
    if (!_startTime || !_endTime)
        return false;
    start = _startTime->baseSeconds();
    end = _endTime->baseSeconds();
    return start < end;
}

// For 08:00 to 12:00, a date at 10:00 and a window of 14400 seconds give 7200 and move the date to
// 12:00.
double KPWorkingTimeNode::workingTimeSeconds(qint64 &date, double window) const
{
    qint64 start = 0;
    qint64 end = 0;
    return bounds(start, end) ? workingTimeWithin(start, end, date, window) : 0;
}

// An interval without time hands the whole remainder back. From 07:00 with 18000 seconds to add,
// 08:00 to 12:00 takes 14400, leaves the date at 12:00 and returns 3600.
double KPWorkingTimeNode::addSeconds(qint64 &date, double remaining) const
{
    qint64 start = 0;
    qint64 end = 0;
    return bounds(start, end) ? addWithin(start, end, date, remaining) : remaining;
}

// From 13:00 with 18000 seconds, the date first drops to 12:00, then goes back 14400 to 08:00, and
// 3600 are returned.
double KPWorkingTimeNode::subtractSeconds(qint64 &date, double remaining) const
{
    qint64 start = 0;
    qint64 end = 0;
    return bounds(start, end) ? subtractWithin(start, end, date, remaining) : remaining;
}

QNTimeSpanTask KPWorkingTimeNode::workingTime(QNDateTime *date, const QNTimeSpanTask &window) const
{
    return KPDaySeconds::moveDate(
        date, [&](qint64 &seconds) { return workingTimeSeconds(seconds, window.duration()); });
}

QNTimeSpanTask KPWorkingTimeNode::addDuration(
    QNDateTime *date, const QNTimeSpanTask &remaining) const
{
    return KPDaySeconds::moveDate(
        date, [&](qint64 &seconds) { return addSeconds(seconds, remaining.duration()); });
}

QNTimeSpanTask KPWorkingTimeNode::subtractDuration(
    QNDateTime *date, const QNTimeSpanTask &remaining) const
{
    return KPDaySeconds::moveDate(
        date, [&](qint64 &seconds) { return subtractSeconds(seconds, remaining.duration()); });
}

// Observers are told last, after the day and the cached days, so that one reading totals at once
// does not meet old values.
void KPWorkingTimeNode::notifyChange(const QString &key)
{
    // The day's total and its calendar's week follow the bounds; calendars
    // keep what they read of their days while a recalculation runs.
    if (auto *day = qobject_cast<KPWeekDayNode *>(parentNode()))
        day->workingTimeEdited();
    KPCalendarNode::forgetCachedDays();
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::WorkingTimeNodeChange::notifiedOfWorkingTimeNodeChange,
            static_cast<KPNode *>(this), key);
}

std::shared_ptr<platform::XMLElement> KPWorkingTimeNode::XMLElement()
{
    auto element = platform::XMLElement::create(QStringLiteral("workingtime"));
    if (_startTime)
        element->setAttribute(QStringLiteral("starttime"), _startTime->XMLTimeString());
    if (_endTime)
        element->setAttribute(QStringLiteral("endtime"), _endTime->XMLTimeString());
    return element;
}

bool KPWorkingTimeNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    // Stored without the setter: loading records no undo step, notifies nobody and does not
    // reorder the bounds.
    if (const auto text = element.attributeValue(QStringLiteral("starttime")))
        _startTime = QNDateTime::initWithXMLTimeString(*text);
    if (const auto text = element.attributeValue(QStringLiteral("endtime")))
        _endTime = QNDateTime::initWithXMLTimeString(*text);
    return true;
}
