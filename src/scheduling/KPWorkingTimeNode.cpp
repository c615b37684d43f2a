/*
 * Holds one start and end time of day, edits them with undo and change notices, and counts or uses
 * up working seconds between them. The two setters call each other to keep the bounds in order.
 * The three seconds functions share one pattern: bounds() rejects an interval without time, the
 * date is reduced to its second of the day, and the date is moved in place while the counted or
 * leftover seconds are returned. The date and span versions wrap these same functions.
 */
#include "scheduling/KPWorkingTimeNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPNodeObserving.h"
#include "platform/Assertion.h"
#include "platform/XMLElement.h"
#include "scheduling/KPCalendarNode.h"
#include "scheduling/KPDaySeconds.h"
#include "scheduling/KPSchedulingUndo.h"
#include "dates/DateArithmetic.h"

#include <algorithm>
#include <cmath>

namespace {
namespace workingtimedetail {

    using datearithmetic::floorMod;
    using datearithmetic::secondsPerDay;

    // Two missing times are the same, and a missing one differs from a present one. The setters
    // stop on equal values, which also ends their calls to each other.
    bool sameTime(const std::optional<QNDateTime> &a, const std::optional<QNDateTime> &b)
    {
        if (!a || !b)
            return !a && !b;
        return a->baseSeconds() == b->baseSeconds();
    }

    // Whole seconds of a sum that may come from any duration a file holds.
    qint64 wholeSeconds(double seconds)
    {
        // The clamp comes before the cast because converting a double outside the range of qint64
        // is undefined. NaN would pass through the clamp, so it is turned into 0 first. The
        // fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3.
        constexpr double limit = 1e15;
        return std::isnan(seconds) ? 0 : qint64(std::trunc(std::clamp(seconds, -limit, limit)));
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
    // Written straight to the fields: no undo, no notice and no ordering, so an end before the
    // start stays as given.
    node->_startTime = start;
    node->_endTime = end;
    return node;
}

void KPWorkingTimeNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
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
    // The end is cleared first, while the start is still there. Undo run in reverse order then
    // restores the start before the end, so setEndTime() finds a start and has no need to invent
    // one.
    if (!start)
        setEndTime(std::nullopt);
    // The inverse goes through the setter, so undoing records its own inverse and sends the notice
    // again.
    KPSchedulingUndo::record(this, QStringLiteral("_Working Time"),
        [old = _startTime](KPWorkingTimeNode *node) { node->setStartTime(old); });
    _startTime = start;
    notifyChange(QStringLiteral("startTime"));
    // With 8:00 to 12:00, a start of 13:00 pulls the end to 13:00. The nested call finds the
    // bounds equal and goes no further.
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
    // An end before the start, or an end without a start, sets the start to the same time: 8:00 to
    // 12:00 with an end of 7:00 becomes 7:00 to 7:00.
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

bool KPWorkingTimeNode::bounds(qint64 &start, qint64 &end) const
{
    // The outputs stay untouched when a bound is missing but are written when the bounds are out
    // of order, so callers must go by the result. Equal bounds hold no time and answer false.
    if (!_startTime || !_endTime)
        return false;
    start = _startTime->baseSeconds();
    end = _endTime->baseSeconds();
    return start < end;
}

double KPWorkingTimeNode::workingTimeSeconds(qint64 &date, double window) const
{
    qint64 start = 0;
    qint64 end = 0;
    if (!bounds(start, end))
        return 0;
    const qint64 t = workingtimedetail::floorMod(date, workingtimedetail::secondsPerDay);
    // For 8:00 to 12:00, a date at 7:00 and a window of 7200 seconds, the window ends at 9:00: the
    // date moves there and 3600 seconds are counted. A window that ends before the start counts 0
    // and leaves the date alone.
    const qint64 e = workingtimedetail::wholeSeconds(double(t) + window);
    const qint64 stop = std::min(e, end);
    if (t <= start && e > start) {
        date += stop - t;
        return double(stop - start);
    }
    if (t >= start && t < end) {
        date += stop - t;
        return double(stop - t);
    }
    return 0;
}

double KPWorkingTimeNode::addSeconds(qint64 &date, double remaining) const
{
    qint64 start = 0;
    qint64 end = 0;
    if (!bounds(start, end))
        return remaining;
    qint64 t = workingtimedetail::floorMod(date, workingtimedetail::secondsPerDay);
    if (t >= end)
        return remaining;
    // The gap before the start is skipped without using up any of the remaining time.
    if (t < start) {
        date += start - t;
        t = start;
    }
    // From 8:00 in an interval ending at 12:00, 18000 seconds use up 14400, stop the date at 12:00
    // and return 3600 for the next interval. A fraction stays in the leftover: 90.5 seconds move
    // the date by 90 and return 0.5.
    const qint64 target = workingtimedetail::wholeSeconds(double(t) + remaining);
    const qint64 stop = std::min(target, end);
    double consumed = 0;
    if (t <= start && target > start) {
        consumed = double(stop - start);
        date += stop - t;
    } else if (t >= start && t < end) {
        consumed = double(stop - t);
        date += stop - t;
    }
    return remaining - consumed;
}

double KPWorkingTimeNode::subtractSeconds(qint64 &date, double remaining) const
{
    qint64 start = 0;
    qint64 end = 0;
    if (!bounds(start, end))
        return remaining;
    qint64 t = workingtimedetail::floorMod(date, workingtimedetail::secondsPerDay);
    if (t <= start)
        return remaining;
    // A date after the end is pulled back to it for free, the mirror image of the skip in
    // addSeconds().
    if (t > end) {
        date -= t - end;
        t = end;
    }
    const double target = double(t) - remaining;
    const qint64 p = workingtimedetail::wholeSeconds(target);
    double consumed = 0;
    if (t == end && double(end) > target) {
        // Reaching the start or going past it takes the whole interval. For 8:00 to 12:00 from
        // 12:00, 18000 seconds move the date to 8:00 and return 3600, while 7200 seconds take the
        // branch below and stop at 10:00.
        if (double(start) > target || std::abs(target - double(start)) < 0.000001) {
            consumed = double(end - start);
            date -= t - start;
        } else {
            consumed = double(end - p);
            date -= t - p;
        }
    } else if (t > start) {
        if (double(start) > target) {
            consumed = double(t - start);
            date -= t - start;
        } else {
            consumed = double(t - p);
            date = workingtimedetail::wholeSeconds(double(date) - remaining);
        }
    }
    return remaining - consumed;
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

void KPWorkingTimeNode::notifyChange(const QString &key)
{
    // Calendars keep what they read of their days while a recalculation runs.
    KPCalendarNode::forgetCachedDays();
    // A node without observers sends nothing, but the cached days above are dropped all the same.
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
    // Read into the fields without the setters, so loading records no undo and does not reorder
    // the bounds. An absent attribute leaves its bound as it was.
    if (const auto text = element.attributeValue(QStringLiteral("starttime")))
        _startTime = QNDateTime::initWithXMLTimeString(*text);
    if (const auto text = element.attributeValue(QStringLiteral("endtime")))
        _endTime = QNDateTime::initWithXMLTimeString(*text);
    return true;
}
