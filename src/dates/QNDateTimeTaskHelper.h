#pragma once

#include "dates/QNDateTime.h"

class QNTimeSpanTask;

// Moving task dates; every result is a new year-scale date made from base
// seconds.
namespace QNDateTimeTaskHelper {

QNDateTime timeByIncreasingOnTimeSpan(const QNDateTime &date, const QNTimeSpanTask &span);
QNDateTime timeByDecreasingOnTimeSpan(const QNDateTime &date, const QNTimeSpanTask &span);
QNDateTime timeByIncreasingWithTimeinterval(const QNDateTime &date, double seconds);
QNDateTime timeByDecreasingWithTimeinterval(const QNDateTime &date, double seconds);
QNDateTime timeByIncreasingOnSeconds(const QNDateTime &date, qint64 seconds);
// No value when the date lies fewer than that many seconds after 0001-01-01.
std::optional<QNDateTime> timeByDecreasingOnSeconds(const QNDateTime &date, qint64 seconds);
// 0 = Monday .. 6 = Sunday.
int weekdayType(const QNDateTime &date);

} // namespace QNDateTimeTaskHelper
