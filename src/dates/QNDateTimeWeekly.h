#pragma once

#include "dates/QNDateTime.h"

// Week-scale dates of weekly documents.
namespace QNDateTimeWeekly {

// Text starting with "-" is a number of seconds; other text an XML date-time
// whose base seconds are used (0 when it cannot be read).
QNDateTime weeklyDateWithZTDXString(const QString &text);
QNDateTime weeklyDateWithXMLDateTimeString(const QString &text);
// Whole seconds (truncated) split by floor division: one second before 0 is
// week -1, day 6, 23:59:59.
QNDateTime initWeeklyDateWithTimeinterval(double seconds);

} // namespace QNDateTimeWeekly
