#pragma once

#include "model/KPNode.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"

#include <QList>
#include <optional>
#include <span>
#include <vector>

// One day of a working calendar: a default week day (type 0 Monday .. 6
// Sunday) or an exception day (type -1) for one date, with its working-time
// intervals ordered by start time. A day with no interval is not a working day.
//
//     auto monday = std::make_shared<KPWeekDayNode>();
//     monday->addWorkingTimeStartHour(8, 0, 12, 0);
//     monday->addWorkingTimeStartHour(13, 0, 17, 0);
class KPWeekDayNode : public KPNode
{
    Q_OBJECT

public:
    using WorkingTimes = QList<std::shared_ptr<KPWorkingTimeNode>>;

    using KPNode::KPNode;

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    int dayType() const { return _nDayType; }
    // -1..6; anything else is a programming error.
    void setDayType(int type);
    const std::optional<QNDateTime> &date() const { return _date; }
    // Plain accessor: no undo step, no message.
    void setDate(const std::optional<QNDateTime> &date) { _date = date; }

    const WorkingTimes &workingTimes() const { return _lstWorkingTimes; }
    void setWorkingTimes(const WorkingTimes &workingTimes);
    // At most five intervals that neither overlap nor touch; false when refused.
    bool addWorkingTimeStart(const QNDateTime &start, const QNDateTime &end);
    bool addWorkingTimeStartHour(int startHour, int startMinute, int endHour, int endMinute);
    // Direct list edits: no undo step, no message, the cached total stays.
    void deleteAllWorkingTime();
    void removeWorkingTime(const std::shared_ptr<KPWorkingTimeNode> &workingTime);
    void removeWorkingTimeAtIndex(qsizetype index);

    bool isWorkingDay() const { return !_lstWorkingTimes.isEmpty(); }
    std::optional<QNDateTime> startWorkingTime() const;
    std::optional<QNDateTime> endWorkingTime() const;
    // Cached total of the intervals.
    QNTimeSpanTask span() const { return QNTimeSpanTask::initWithDuration(duration()); }
    double duration() const;

    bool isEqual(const KPWeekDayNode *other) const;
    // Same intervals, whatever the type and date.
    bool hasEqualWorkingTimes(const KPWeekDayNode *other) const;
    QString description() const;

    // The working time of the window from the date (the date is not moved).
    QNTimeSpanTask workingTime(const QNDateTime &date, const QNTimeSpanTask &window) const;
    // Consume forwards (backwards) through the intervals; answers what is left.
    QNTimeSpanTask addDuration(QNDateTime *date, const QNTimeSpanTask &remaining) const;
    QNTimeSpanTask subtractDuration(QNDateTime *date, const QNTimeSpanTask &remaining) const;

    // The same on base seconds; first start and last end as seconds of the
    // day (false on a non-working day).
    double workingTimeSeconds(qint64 date, double window) const;
    double addSeconds(qint64 &date, double remaining) const;
    double subtractSeconds(qint64 &date, double remaining) const;
    bool firstStartLastEnd(qint64 &start, qint64 &end) const;

    // An interval's bounds as seconds of the day; not valid when it holds no time.
    struct IntervalBounds
    {
        qint64 start = 0;
        qint64 end = 0;
        bool valid = false;
    };
    // The bounds of the intervals, in order, for callers that keep them.
    std::vector<IntervalBounds> intervalBounds() const;
    // The arithmetic above over bounds already read.
    static double workingTimeSeconds(
        std::span<const IntervalBounds> intervals, qint64 date, double window);
    static double addSeconds(
        std::span<const IntervalBounds> intervals, qint64 &date, double remaining);
    static double subtractSeconds(
        std::span<const IntervalBounds> intervals, qint64 &date, double remaining);

    void notifyChange(const QString &key);
    // One of the day's intervals changed its bounds.
    void workingTimeEdited() { dropCachedTotals(); }
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    static constexpr double nearlyZero = 0.000001;

    // The day's total and its calendar's working week follow its intervals.
    void dropCachedTotals();

    int _nDayType = 0;
    std::optional<QNDateTime> _date;
    WorkingTimes _lstWorkingTimes;
    mutable std::optional<double> _nTmpDuration;
};

// Consuming stops once nothing is left, as the intervals' own arithmetic does.
inline double KPWeekDayNode::workingTimeSeconds(
    std::span<const IntervalBounds> intervals, qint64 date, double window)
{
    double result = 0;
    double rest = window;
    for (const IntervalBounds &interval : intervals) {
        if (!interval.valid)
            continue;
        const qint64 before = date;
        const double counted
            = KPWorkingTimeNode::workingTimeWithin(interval.start, interval.end, date, rest);
        if (counted != 0) {
            result += counted;
            rest -= double(std::abs(date - before));
        }
    }
    return result;
}

inline double KPWeekDayNode::addSeconds(
    std::span<const IntervalBounds> intervals, qint64 &date, double remaining)
{
    for (const IntervalBounds &interval : intervals) {
        if (interval.valid)
            remaining = KPWorkingTimeNode::addWithin(interval.start, interval.end, date, remaining);
        if (remaining < nearlyZero)
            break;
    }
    return remaining;
}

inline double KPWeekDayNode::subtractSeconds(
    std::span<const IntervalBounds> intervals, qint64 &date, double remaining)
{
    for (auto it = intervals.rbegin(); it != intervals.rend(); ++it) {
        if (it->valid)
            remaining = KPWorkingTimeNode::subtractWithin(it->start, it->end, date, remaining);
        if (remaining < nearlyZero)
            break;
    }
    return remaining;
}
