#pragma once

#include "model/KPNode.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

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

    void notifyChange(const QString &key);

    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    std::optional<QNDateTime> _startTime;
    std::optional<QNDateTime> _endTime;
};
