/*
 * Converts between calendar dates and day counts from 0001-01-01. Both directions work on 400-year
 * blocks and on years that begin in March, which puts the leap day at the end of the year. They
 * share the same offsets, so a change to one must be mirrored in the other.
 */
#include "dates/DateArithmetic.h"

namespace datearithmetic {

namespace {

    constexpr int standardMonthLengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    constexpr int standardDaysBefore[13]
        = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 };

    // Days from 1970-01-01 in the proleptic Gregorian calendar (astronomical
    // years), valid for every 64-bit year this code meets.
    constexpr qint64 daysFromUnixEpoch(qint64 y, qint64 m, qint64 d)
    {
        // January and February count as months 10 and 11 of the previous March-based year.
        y -= m <= 2 ? 1 : 0;
        const qint64 era = floorDiv(y, 400);
        const qint64 yoe = y - era * 400;
        const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // 146097 days make 400 years; 719468 is the distance from 0000-03-01 to 1970-01-01.
        return era * 146097 + doe - 719468;
    }

    constexpr qint64 unixDaysOfYearOne = daysFromUnixEpoch(1, 1, 1);

} // namespace

bool isLeapYear(qint64 year)
{
    if (year < 1 || year > lastCalendarYear)
        return false;
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int monthLength(int month, qint64 year)
{
    if (month == 2 && isLeapYear(year))
        return 29;
    return standardMonthLengths[month - 1];
}

qint64 standardDaysBeforeMonth(qint64 month)
{
    // Month 14 gives one year and index 1: 365 + 31 = 396.
    const qint64 years = floorDiv(month - 1, 12);
    return years * 365 + standardDaysBefore[floorMod(month - 1, 12)];
}

qint64 civilDays(qint64 year, qint64 month, qint64 day)
{
    // Month 0 becomes December of the year before, and month 13 January of the year after.
    const qint64 y = year + floorDiv(month - 1, 12);
    const qint64 m = floorMod(month - 1, 12) + 1;
    return daysFromUnixEpoch(y, m, 1) - unixDaysOfYearOne + (day - 1);
}

CivilDate civilDate(qint64 days)
{
    // Day 0 gives z 306, doe 306 and mp 10, hence month 1, day 1 of year 0 + 1.
    const qint64 z = days + unixDaysOfYearOne + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return { yoe + era * 400 + (m <= 2 ? 1 : 0), m, d };
}

qint64 endOfCalendarSeconds()
{
    return civilDays(lastCalendarYear + 1, 1, 1) * secondsPerDay;
}

} // namespace datearithmetic
