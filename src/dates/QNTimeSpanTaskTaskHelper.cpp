/*
 * Measures the span between two dates and adds or subtracts spans in place, changing the first
 * argument.
 */
#include "dates/QNTimeSpanTaskTaskHelper.h"

#include "dates/QNDateTime.h"

namespace QNTimeSpanTaskTaskHelper {

QNTimeSpanTask timeSpanTaskWithDate1(const QNDateTime &date1, const QNDateTime &date2)
{
    const QDateTime from = date1.date();
    const QDateTime to = date2.date();
    if (!from.isValid() || !to.isValid())
        return QNTimeSpanTask();
    // Signed: the span is negative when date2 is the earlier one, so swapping the arguments flips
    // the sign.
    return QNTimeSpanTask::initWithDuration(double(from.secsTo(to)));
}

void addTimeSpan(QNTimeSpanTask &span, const QNTimeSpanTask &other)
{
    span.setDuration(span.duration() + other.duration());
}

void subTimeSpan(QNTimeSpanTask &span, const QNTimeSpanTask &other)
{
    span.setDuration(span.duration() - other.duration());
}

} // namespace QNTimeSpanTaskTaskHelper
