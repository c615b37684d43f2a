#pragma once

#include "platform/Assertion.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

// Runs a step of the working-time arithmetic, which works on base seconds,
// on a date the caller holds: the date follows the step's move and the
// step's remaining seconds come back as a span.
namespace KPDaySeconds {

template <class Step> QNTimeSpanTask moveDate(QNDateTime *date, Step step)
{
    ZT_ASSERT_PARAM(date);
    qint64 seconds = date->baseSeconds();
    const double result = step(seconds);
    if (seconds != date->baseSeconds())
        *date = QNDateTime::dateTimeWithBaseSeconds(seconds);
    return QNTimeSpanTask::initWithDuration(result);
}

} // namespace KPDaySeconds
