#pragma once

#include "dates/QNDateTime.h"

// Day-scale dates of daily documents.
namespace QNDateTimeDaily {

// Text starting with "-" is a number of seconds; other text an XML date-time
// whose base seconds are used (0 when it cannot be read).
QNDateTime dailyDateWithZTDXString(const QString &text);
QNDateTime dailyDateWithXMLDateTimeString(const QString &text);
// Whole seconds (truncated) split by floor division: -86400 is day -1.
QNDateTime initDailyDateWithTimeinterval(double seconds);

} // namespace QNDateTimeDaily
