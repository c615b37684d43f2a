/*
 * Turns a Windows-edition time into a date of the matching scale. The time's scale type picks the
 * branch: calendar, days, weeks or years. In the first three, the resolution then decides how many
 * of the finer fields are copied, and the rest keep what the new date started with. The same
 * resolution number means a different field in each scale.
 */
#include "dates/QNDateTimeWindowsStdTimeCreation.h"

#include "dates/DateArithmetic.h"
#include "dates/KPWINStdTime.h"

#include <cmath>

namespace QNDateTimeWindowsStdTimeCreation {

QNDateTime initWithWindowsStdTime(const KPWINStdTime &time, int timeResolution)
{
    // 6 is at or above the highest threshold of each branch, so -1 copies all fields.
    const int resolution = timeResolution == -1 ? 6 : timeResolution;
    switch (time.documentTimeScaleType()) {
    case 0:
    case 3: {
        QNDateTime date;
        if (resolution < 0)
            return date;
        double year = 0;
        int month = 0, day = 0, hour = 0, minute = 0, second = 0;
        time.getYear(&year, &month, &day, &hour, &minute, &second);
        const double years = std::trunc(year);
        // Written as a negated comparison so that a NaN year, for which the comparison is false,
        // is refused along with years that are too large.
        if (!(std::abs(years) <= double(datearithmetic::countLimit)))
            return date;
        date.setYear(qint64(years));
        // Thresholds here are 1 month, 2 day, 4 hour, 5 minute and 6 second; a resolution of 3
        // therefore gives the same as 2.
        if (resolution >= 1)
            date.setMonth(month);
        if (resolution >= 2)
            date.setDay(day);
        if (resolution >= 4)
            date.setHour(hour);
        if (resolution >= 5)
            date.setMinute(minute);
        if (resolution >= 6)
            date.setSecond(second);
        return date;
    }
    case 1: {
        long long count = 0;
        int hour = 0, minute = 0, second = 0;
        time.getDay(&count, &hour, &minute, &second);
        QNDateTime date = QNDateTime::initWithDays(count);
        // The day count is set at any resolution, and 1 already means the hour.
        if (resolution >= 1)
            date.setHour(hour);
        if (resolution >= 2)
            date.setMinute(minute);
        if (resolution >= 3)
            date.setSecond(second);
        return date;
    }
    case 2: {
        long long week = 0;
        int day = 0, hour = 0, minute = 0, second = 0;
        time.getWeek(&week, &day, &hour, &minute, &second);
        QNDateTime date = QNDateTime::initWithWeeks(week, 0);
        // The date starts at day 0 of its week and stays there at resolution 0.
        if (resolution >= 1)
            date.setDay(day);
        if (resolution >= 2)
            date.setHour(hour);
        if (resolution >= 3)
            date.setMinute(minute);
        if (resolution >= 4)
            date.setSecond(second);
        return date;
    }
    case 4: {
        // Years too large to count in seconds leave the value empty.
        const double years = std::trunc(time.getTime());
        if (!(std::abs(years) <= double(datearithmetic::countLimit)))
            return QNDateTime();
        return QNDateTime::initWithYears(qint64(years));
    }
    default:
        return QNDateTime();
    }
}

QNDateTime dateTimeWithWindowsStdTime(const KPWINStdTime &time, int timeResolution)
{
    return initWithWindowsStdTime(time, timeResolution);
}

} // namespace QNDateTimeWindowsStdTimeCreation
