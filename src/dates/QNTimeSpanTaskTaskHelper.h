#pragma once

#include "dates/QNTimeSpanTask.h"

class QNDateTime;

// Task arithmetic on durations.
namespace QNTimeSpanTaskTaskHelper {

// The seconds from the calendar moment of date1 to that of date2; 0 unless
// both are year-scale dates of year 1 or later.
QNTimeSpanTask timeSpanTaskWithDate1(const QNDateTime &date1, const QNDateTime &date2);
void addTimeSpan(QNTimeSpanTask &span, const QNTimeSpanTask &other);
void subTimeSpan(QNTimeSpanTask &span, const QNTimeSpanTask &other);

} // namespace QNTimeSpanTaskTaskHelper
