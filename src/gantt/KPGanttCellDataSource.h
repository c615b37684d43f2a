#pragma once

#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <QString>
#include <optional>

class KPDocumentNode;
class KPGanttTimeHolder;

// How every cell of the Gantt chart reaches the chart's time axis: the span
// the chart snaps to, positions of dates and dates of positions, and whether
// an interval holds working time.
class KPGanttCellDataSource
{
public:
    virtual ~KPGanttCellDataSource() = default;

    // Span text of the bottom tier's unit ("1D").
    virtual QString timeSpan() const = 0;
    virtual KPDocumentNode *documentNode() const = 0;
    virtual KPGanttTimeHolder *timeHolder() = 0;
    virtual bool hasWorkingTime(const QNDateTime &date, const QNTimeSpanTask &span) = 0;
    virtual double positionForTime(
        const QNDateTime &date, const std::optional<QNDateTime> &reference) const = 0;
    double positionForTime(const QNDateTime &date) const { return positionForTime(date, {}); }
    virtual QNDateTime timeForX(double x) const = 0;
};
