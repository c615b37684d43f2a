#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Dates made from their parts, and moved between local and universal time.
namespace LocalDates {

struct DateComponents
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateComponents &, const DateComponents &) = default;
};

// Years are clamped to 1984...2049, months to 1...12 and days to 1...31; a
// day past the month's end rolls into the next month. Hours, minutes and
// seconds are not limited and carry into the day. Local time unless a
// valid time zone is given.
QDateTime dateWithYear(int year, int month, int day);
QDateTime dateWithYear(int year, int month, int day, int hour, int minute, int second,
    const QTimeZone &timeZone = QTimeZone());

// The date's parts in local time.
DateComponents dateComponents(const QDateTime &date);

// The date moved forward (back) by the local time zone's offset from
// universal time at that date.
QDateTime localTimeDate(const QDateTime &date);
QDateTime GMTTimeDate(const QDateTime &date);

// The date in local time, formatted by a date pattern ("yyyy-MM-dd HH:mm",
// "EEEE", "a" for the day period) in the current locale.
QString stringWithFormat(const QDateTime &date, const QString &pattern);

} // namespace LocalDates
