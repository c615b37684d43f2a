/*
 * Converts between a count of seconds and calendar parts, and splits such a count into days or
 * weeks. Years 1 to 3000 go through a table of year starts; later years and those before year 1
 * are 365-day years worked out by division. setYear ends in setTime, which marks the cached parts
 * stale, and getYear refills them on demand. getDay and getWeek work straight from the seconds and
 * round towards zero, where getYear rounds down, so the two differ for negative times.
 */
#include "winedition/KPWINStdTimeValue.h"

#include "platform/Assertion.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double secondsPerDay = 86400;
constexpr double secondsPerYear = 365 * secondsPerDay;
constexpr int lastLeapRuleYear = 3000;
constexpr std::array<int, 12> monthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int daysInMonth(int month, bool leap)
{
    // The month must be 1 to 12, as it indexes the table unchecked.
    return monthDays[size_t(month - 1)] + (leap && month == 2 ? 1 : 0);
}

int daysBeforeMonth(int month, bool leap)
{
    int days = 0;
    for (int m = 1; m < month; ++m)
        days += daysInMonth(m, leap);
    return days;
}

// Day of year (0-based) to month and day.
void monthAndDay(int dayOfYear, bool leap, int *month, int *day)
{
    // The search stops at 12, so surplus days stay in December. Day 59 of a common year: 59 - 31 =
    // 28, 28 - 28 = 0, giving 1 March; in a leap year 28 is below 29 and gives 29 February.
    int m = 1;
    while (m < 12 && dayOfYear >= daysInMonth(m, leap)) {
        dayOfYear -= daysInMonth(m, leap);
        ++m;
    }
    *month = m;
    *day = dayOfYear + 1;
}

// The first day (counted from 0001-01-01) of every year 1 to 3001.
const std::array<long long, lastLeapRuleYear + 2> &yearStartDays()
{
    // Built on first use. Slots 0 and 1 both hold 0, so the index is the year itself: slot 2 is
    // 365, and slot 3001 marks the end of year 3000.
    static const auto table = [] {
        std::array<long long, lastLeapRuleYear + 2> days {};
        for (int year = 1; year <= lastLeapRuleYear; ++year)
            days[size_t(year + 1)] = days[size_t(year)] + (KPWINStdTimeValue::isLeapYear(year) ? 366 : 365);
        return days;
    }();
    return table;
}

// Whole parts of a possibly huge double, held inside the integer's range.
long long clampToLongLong(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Converting a double outside the integer's range is undefined, so the value is first held
    // just inside it.
    return qint64(std::clamp(value, -9.2e18, 9.2e18));
}

} // namespace

KPWINStdTimeValue::KPWINStdTimeValue(double time, int documentTimeScaleType)
    : _time(time)
    , _documentTimeScaleType(documentTimeScaleType)
{
}

bool KPWINStdTimeValue::isLeapYear(long long year)
{
    if (year < 1 || year > lastLeapRuleYear)
        return false;
    // Among century years those divisible by 1000 are leap: 2000 is, 1600 and 1900 are not.
    return year % 4 == 0 && (year % 1000 == 0 || year % 100 != 0);
}

void KPWINStdTimeValue::setTime(double time)
{
    _time = time;
    _isLastValidTimeDirty = true;
}

void KPWINStdTimeValue::setYear(double year, int month, int day, int hour, int minute, int second)
{
    if (year == 0)
        platform::raiseInternalInconsistency(QStringLiteral("Year must not be 0"));
    month = std::clamp(month, 1, 12);
    // The day is not held to the month's length, so it runs on: 31 February 2023 comes out as 3
    // March.
    day = std::clamp(day, 1, 31);
    const double s = (day - 1) * secondsPerDay + hour * 3600.0 + minute * 60.0 + second;
    const double whole = std::floor(year);
    if (whole >= 1 && whole <= lastLeapRuleYear) {
        const auto y = int(whole);
        const bool leap = isLeapYear(y);
        setTime(double(yearStartDays()[size_t(y)] + daysBeforeMonth(month, leap)) * secondsPerDay + s);
    } else if (whole > lastLeapRuleYear) {
        setTime(double(yearStartDays()[lastLeapRuleYear]) * secondsPerDay + (whole - lastLeapRuleYear) * secondsPerYear
                + s + daysBeforeMonth(month, true) * secondsPerDay);
    } else {
        // Counted back from the end of the year, as year -1 ends at time 0: 31 December of year -1
        // gives 30 - 31 = -1 day.
        int daysFromMonth = 0;
        for (int m = month; m <= 12; ++m)
            daysFromMonth += daysInMonth(m, false);
        setTime((whole + 1) * secondsPerYear + s - daysFromMonth * secondsPerDay);
    }
}

void KPWINStdTimeValue::updateComponents() const
{
    Components c;
    if (std::isfinite(_time)) {
        const double days = std::floor(_time / secondsPerDay);
        // With huge times the product is rounded and the difference can leave the day, hence the
        // clamp. Time -1 gives day -1 and rest 86399, which is 23:59:59.
        const double rest = std::clamp(_time - days * secondsPerDay, 0.0, secondsPerDay - 1);
        c.hour = int(rest / 3600);
        c.minute = int((rest - c.hour * 3600.0) / 60);
        c.second = int(rest - c.hour * 3600.0 - c.minute * 60.0);
        const auto &starts = yearStartDays();
        if (_time >= 0 && days < double(starts[lastLeapRuleYear + 1])) {
            const auto d = (long long)days;
            // The year whose first day is the last one not after d.
            const auto it = std::upper_bound(starts.begin() + 1, starts.end(), d) - 1;
            const auto year = int(it - starts.begin());
            c.year = year;
            monthAndDay(int(d - *it), isLeapYear(year), &c.month, &c.day);
        } else if (_time >= 0) {
            // An offset of 400 days holds one whole year, so the year is 3002, and the 35 days
            // left give 5 February.
            const double after = days - double(starts[lastLeapRuleYear + 1]);
            const double years = std::floor(after / 365);
            c.year = lastLeapRuleYear + 1 + years;
            monthAndDay(int(std::clamp(after - years * 365, 0.0, 364.0)), false, &c.month, &c.day);
        } else {
            const double year = std::floor(_time / secondsPerYear);
            c.year = year;
            const double dayOfYear = std::floor((_time - year * secondsPerYear) / secondsPerDay);
            monthAndDay(int(std::clamp(dayOfYear, 0.0, 364.0)), false, &c.month, &c.day);
        }
    }
    // A time that is not finite leaves each part at 0, month and day included.
    _componentTime = c;
    _isLastValidTimeDirty = false;
}

void KPWINStdTimeValue::getYear(double *year, int *month, int *day, int *hour, int *minute, int *second) const
{
    if (_isLastValidTimeDirty)
        updateComponents();
    if (year)
        *year = _componentTime.year;
    if (month)
        *month = _componentTime.month;
    if (day)
        *day = _componentTime.day;
    if (hour)
        *hour = _componentTime.hour;
    if (minute)
        *minute = _componentTime.minute;
    if (second)
        *second = _componentTime.second;
}

void KPWINStdTimeValue::getDay(long long *day, int *hour, int *minute, int *second) const
{
    const double time = std::isfinite(_time) ? _time : 0;
    // The parts carry the sign of the time: -90000 seconds are day -1 and hour -1.
    const double days = std::trunc(time / secondsPerDay);
    // fmod is exact, so the rest stays below a day however large the time.
    const double rest = std::fmod(time, secondsPerDay);
    const double hours = std::trunc(rest / 3600);
    const double minutes = std::trunc((rest - hours * 3600) / 60);
    if (day)
        *day = clampToLongLong(days);
    if (hour)
        *hour = int(hours);
    if (minute)
        *minute = int(minutes);
    if (second)
        *second = int(std::trunc(rest - hours * 3600 - minutes * 60));
}

void KPWINStdTimeValue::getWeek(long long *week, int *day, int *hour, int *minute, int *second) const
{
    const double time = std::isfinite(_time) ? _time : 0;
    const double weeks = std::trunc(time / (7 * secondsPerDay));
    if (week)
        *week = clampToLongLong(weeks);
    // For 8 days and 1 hour the week is 1, and getDay splits the remaining 90000 seconds into day
    // 1 and hour 1.
    KPWINStdTimeValue rest(std::fmod(time, 7 * secondsPerDay));
    long long days = 0;
    rest.getDay(&days, hour, minute, second);
    if (day)
        *day = int(days);
}
