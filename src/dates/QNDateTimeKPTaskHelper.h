#pragma once

#include "dates/QNDateTime.h"

// Names of months and week days in the current locale, day counts and the
// range of dates a scheduled task may take (1984-01-01 to 2049-12-31 23:59:59).
namespace QNDateTimeKPTaskHelper {

QString monthName(int month); // short name, month 1..12
QString longMonthName(int month); // full name, month 1..12
QStringList monthNames(); // full names, January first
// Monday first; made once per run.
QStringList weekdayNames();
QStringList weekdayShortNames();
QString weekdayName(int day); // day 1..7, 1 = Monday
QString weekdayShortName(int day); // day 1..7, 1 = Monday

qint64 totalDays(const QNDateTime &date);
double minTaskTime();
double maxTaskTime();
const QNDateTime &minTaskDate();
const QNDateTime &maxTaskDate();
bool isValidTaskDate(const QNDateTime *date);
// What a refused task date is told: the range.
QString taskRangeMessage();

} // namespace QNDateTimeKPTaskHelper
