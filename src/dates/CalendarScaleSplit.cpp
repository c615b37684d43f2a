/*
 * Turns seconds into whole units plus a time of day, and document text into dates through a maker
 * function the caller supplies.
 */
#include "dates/CalendarScaleSplit.h"

#include "dates/DateArithmetic.h"
#include "dates/DateTextReading.h"
#include "dates/QNDateTime.h"

#include <cmath>

namespace calendarscalesplit {

Split split(double seconds, qint64 unit)
{
    using datearithmetic::floorDiv;
    using datearithmetic::floorMod;
    // Just below 2^63, so the cast to qint64 stays in range even for infinities.
    constexpr double limit = 9.2e18;
    const qint64 whole
        = std::isnan(seconds) ? 0 : qint64(std::clamp(std::trunc(seconds), -limit, limit));
    // Example: -1 second in weeks gives count -1 and rest 604799, which is day 6, 23:59:59.
    const qint64 count = floorDiv(whole, unit);
    const qint64 rest = floorMod(whole, unit);
    const qint64 time = rest % secondsPerDay;
    return { count, int(rest / secondsPerDay), int(time / 3600), int(time % 3600 / 60),
        int(time % 60) };
}

QNDateTime dateWithXMLDateTimeString(const QString &text, MakeFromSeconds make)
{
    const auto date = QNDateTime::initWithXMLDateTimeString(text);
    // Text that cannot be read as a date gives second 0.
    return make(date ? double(date->baseSeconds()) : 0.0);
}

QNDateTime dateWithZTDXString(const QString &text, MakeFromSeconds make)
{
    if (text.startsWith(u'-'))
        return make(double(datetextreading::integerValue(text)));
    return dateWithXMLDateTimeString(text, make);
}

} // namespace calendarscalesplit
