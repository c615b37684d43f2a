/*
 * Builds week-scale dates from text or from a number of seconds. Both text readers pass
 * initWeeklyDateWithTimeinterval on as the function that makes the date, so the split into weeks
 * is done in one place.
 */
#include "dates/QNDateTimeWeekly.h"

#include "dates/CalendarScaleSplit.h"

namespace QNDateTimeWeekly {

QNDateTime weeklyDateWithZTDXString(const QString &text)
{
    return calendarscalesplit::dateWithZTDXString(text, &initWeeklyDateWithTimeinterval);
}

QNDateTime weeklyDateWithXMLDateTimeString(const QString &text)
{
    return calendarscalesplit::dateWithXMLDateTimeString(text, &initWeeklyDateWithTimeinterval);
}

QNDateTime initWeeklyDateWithTimeinterval(double seconds)
{
    const calendarscalesplit::Split split
        = calendarscalesplit::split(seconds, calendarscalesplit::secondsPerWeek);
    // Days count from 0 here: 608461 seconds are week 1, day 0, 01:01:01.
    QNDateTime date = QNDateTime::initWithWeeks(split.count, split.day);
    date.setHour(split.hour);
    date.setMinute(split.minute);
    date.setSecond(split.second);
    return date;
}

} // namespace QNDateTimeWeekly
