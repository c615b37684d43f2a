#pragma once

#include "dates/DateArithmetic.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"
#include "model/KPNode.h"

#include <algorithm>
#include <cmath>
#include <optional>

// One working-time interval of a day: a start and an end time of day, held as
// dates of 0001-01-01 whose base seconds are the seconds after midnight.
//
//     auto morning = KPWorkingTimeNode::workingTimeWithStart(
//         QNDateTime::dateTimeWithBaseSeconds(8 * 3600),
//         QNDateTime::dateTimeWithBaseSeconds(12 * 3600));
//
// Besides its data it counts and consumes working time inside its own hours;
// the day (KPWeekDayNode) chains its intervals for the calendar's arithmetic.
class KPWorkingTimeNode : public KPNode
{
    Q_OBJECT

public:
    using KPNode::KPNode;
    static std::shared_ptr<KPWorkingTimeNode> workingTimeWithStart(
        const std::optional<QNDateTime> &start, const std::optional<QNDateTime> &end);

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    const std::optional<QNDateTime> &startTime() const { return _startTime; }
    const std::optional<QNDateTime> &endTime() const { return _endTime; }
    // Keep start at or before end: a bound set past the other drags it along.
    void setStartTime(const std::optional<QNDateTime> &start);
    void setEndTime(const std::optional<QNDateTime> &end);

    QNTimeSpanTask span() const { return QNTimeSpanTask::initWithDuration(duration()); }
    // Seconds from start to end; 0 while a bound is missing or the bounds are
    // out of order (only files can bring that).
    double duration() const;
    bool isEqual(const KPWorkingTimeNode *other) const;
    QString description() const;

    // The working time inside the window from *date that lies in this
    // interval; moves *date past what was counted.
    QNTimeSpanTask workingTime(QNDateTime *date, const QNTimeSpanTask &window) const;
    // Consume up to `remaining` forwards (backwards) from *date inside this
    // interval, moving *date; answers what is left.
    QNTimeSpanTask addDuration(QNDateTime *date, const QNTimeSpanTask &remaining) const;
    QNTimeSpanTask subtractDuration(QNDateTime *date, const QNTimeSpanTask &remaining) const;

    // The same on plain base seconds, for the calendar's inner loops.
    double workingTimeSeconds(qint64 &date, double window) const;
    double addSeconds(qint64 &date, double remaining) const;
    double subtractSeconds(qint64 &date, double remaining) const;
    // Start and end of day seconds; false for an interval that holds no time
    // (a bound missing or not before the other, as hand-edited files may have).
    bool bounds(qint64 &start, qint64 &end) const;
    // The same within bounds already read (start before end), for callers
    // that keep them.
    static double workingTimeWithin(qint64 start, qint64 end, qint64 &date, double window);
    static double addWithin(qint64 start, qint64 end, qint64 &date, double remaining);
    static double subtractWithin(qint64 start, qint64 end, qint64 &date, double remaining);

    void notifyChange(const QString &key);

    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    // Whole seconds of a sum that may come from any duration a file holds.
    static qint64 wholeSeconds(double seconds)
    {
        constexpr double limit = 1e15;
        return std::isnan(seconds) ? 0 : qint64(std::trunc(std::clamp(seconds, -limit, limit)));
    }

    std::optional<QNDateTime> _startTime;
    std::optional<QNDateTime> _endTime;
};

inline double KPWorkingTimeNode::workingTimeWithin(
    qint64 start, qint64 end, qint64 &date, double window)
{
    const qint64 t = datearithmetic::floorMod(date, datearithmetic::secondsPerDay);
    const qint64 e = wholeSeconds(double(t) + window);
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

inline double KPWorkingTimeNode::addWithin(qint64 start, qint64 end, qint64 &date, double remaining)
{
    qint64 t = datearithmetic::floorMod(date, datearithmetic::secondsPerDay);
    if (t >= end)
        return remaining;
    if (t < start) {
        date += start - t;
        t = start;
    }
    const qint64 target = wholeSeconds(double(t) + remaining);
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

inline double KPWorkingTimeNode::subtractWithin(
    qint64 start, qint64 end, qint64 &date, double remaining)
{
    qint64 t = datearithmetic::floorMod(date, datearithmetic::secondsPerDay);
    if (t <= start)
        return remaining;
    if (t > end) {
        date -= t - end;
        t = end;
    }
    const double target = double(t) - remaining;
    const qint64 p = wholeSeconds(target);
    double consumed = 0;
    if (t == end && double(end) > target) {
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
            date = wholeSeconds(double(date) - remaining);
        }
    }
    return remaining - consumed;
}
