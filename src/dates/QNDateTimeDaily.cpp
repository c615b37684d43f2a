/*
 * Builds day-scale dates from seconds; the two text readers pass initDailyDateWithTimeinterval to
 * the shared split helper as the function that makes the date.
 */
#include "dates/QNDateTimeDaily.h"

#include "dates/CalendarScaleSplit.h"

namespace QNDateTimeDaily {

QNDateTime dailyDateWithZTDXString(const QString &text)
{
    return calendarscalesplit::dateWithZTDXString(text, &initDailyDateWithTimeinterval);
}

QNDateTime dailyDateWithXMLDateTimeString(const QString &text)
{
    return calendarscalesplit::dateWithXMLDateTimeString(text, &initDailyDateWithTimeinterval);
}

QNDateTime initDailyDateWithTimeinterval(double seconds)
{
    const calendarscalesplit::Split split
        = calendarscalesplit::split(seconds, calendarscalesplit::secondsPerDay);
    // Floor division keeps the time fields non-negative: -1 second becomes day -1 at 23:59:59.
    QNDateTime date = QNDateTime::initWithDays(split.count);
    date.setHour(split.hour);
    date.setMinute(split.minute);
    date.setSecond(split.second);
    return date;
}

} // namespace QNDateTimeDaily
