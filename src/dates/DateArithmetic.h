#pragma once

#include <QtGlobal>

// Day arithmetic shared by the date values: the proleptic Gregorian calendar
// at GMT for years 1 to 3000 and 365-day standard years elsewhere. Every
// function is lenient: months and days out of range roll over instead of
// failing, so that a value read without range checks still has a defined
// count of seconds.
namespace datearithmetic {

inline constexpr qint64 secondsPerMinute = 60;
inline constexpr qint64 secondsPerHour = 3600;
inline constexpr qint64 secondsPerDay = 86400;
inline constexpr qint64 secondsPerWeek = 604800;
inline constexpr qint64 secondsPerMonth31 = 2678400;
inline constexpr qint64 secondsPerStandardYear = 31536000;
inline constexpr qint64 secondsPerLeapYear = 31622400;
inline constexpr qint64 lastCalendarYear = 3000;
// Counts read from documents beyond a hundred billion (years or smaller
// units) are refused: their seconds would not fit 64 bits.
inline constexpr qint64 countLimit = 100'000'000'000;

constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

// Leap years exist only from year 1 to 3000.
bool isLeapYear(qint64 year);
// Length of month 1..12 of a year (February by isLeapYear).
int monthLength(int month, qint64 year);
// Standard (365-day) days before a month; months beyond 12 roll into later years.
qint64 standardDaysBeforeMonth(qint64 month);

// Days from 0001-01-01 to the given proleptic Gregorian date; month and day
// roll over when out of range.
qint64 civilDays(qint64 year, qint64 month, qint64 day);

struct CivilDate
{
    qint64 year;
    int month;
    int day;
};
// Inverse of civilDays for a day count (may be negative or beyond 3000).
CivilDate civilDate(qint64 days);

// Seconds from 0001-01-01 to the start of the first year after 3000, the
// point where calendar reckoning gives way to standard years.
qint64 endOfCalendarSeconds();

} // namespace datearithmetic
