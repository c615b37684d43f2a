#pragma once

#include "dates/QNDateTime.h"

class KPWINStdTime;

// Dates of Windows-edition documents. Raises QNDateTimeInvalid for a time
// with an impossible month or day.
namespace QNDateTimeWindowsStdTimeCreation {

// Resolution -1 counts as 6 (down to the second).
QNDateTime initWithWindowsStdTime(const KPWINStdTime &time, int timeResolution);
QNDateTime dateTimeWithWindowsStdTime(const KPWINStdTime &time, int timeResolution);

} // namespace QNDateTimeWindowsStdTimeCreation
