/*
 * Supplies month and weekday names for the current locale, turns a date into a day number, and
 * checks dates against the range for tasks. Month names are looked up on each call, while the two
 * weekday lists are built at the first call and keep the locale of that moment. The range check
 * compares with two shared dates, which are built once from the limits in seconds.
 */
#include "dates/QNDateTimeKPTaskHelper.h"

#include "platform/Assertion.h"
#include "platform/Bundle.h"

#include <QLocale>

namespace QNDateTimeKPTaskHelper {

namespace {

    QStringList weekdayNamesInFormat(QLocale::FormatType format)
    {
        // Qt numbers the days from Monday already, the order wanted here.
        const QLocale locale;
        QStringList names;
        for (int day = 1; day <= 7; ++day)
            names.append(locale.dayName(day, format));
        return names;
    }

} // namespace

QString monthName(int month)
{
    ZT_ASSERT_PARAM(month >= 1 && month <= 12);
    return QLocale().monthName(month, QLocale::ShortFormat);
}

QString longMonthName(int month)
{
    ZT_ASSERT_PARAM(month >= 1 && month <= 12);
    return QLocale().monthName(month, QLocale::LongFormat);
}

QStringList monthNames()
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names.append(longMonthName(month));
    return names;
}

QStringList weekdayNames()
{
    static const QStringList names = weekdayNamesInFormat(QLocale::LongFormat);
    return names;
}

QStringList weekdayShortNames()
{
    static const QStringList names = weekdayNamesInFormat(QLocale::ShortFormat);
    return names;
}

QString weekdayName(int day)
{
    ZT_ASSERT_PARAM(day >= 1 && day <= 7);
    return weekdayNames().at(day - 1);
}

QString weekdayShortName(int day)
{
    ZT_ASSERT_PARAM(day >= 1 && day <= 7);
    return weekdayShortNames().at(day - 1);
}

qint64 totalDays(const QNDateTime &date)
{
    const qint64 seconds = date.baseSeconds();
    // Division rounds toward zero, so a negative remainder takes one day more off to get the
    // floor: second -1 gives 0 - 1 = day -1, and second -86400 has no remainder and is day -1 as
    // well.
    return seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
}

double minTaskTime()
{
    return 62577360000.0;
}

double maxTaskTime()
{
    return 64660204799.0;
}

const QNDateTime &minTaskDate()
{
    static const QNDateTime date = QNDateTime::dateTimeWithBaseSeconds(qint64(minTaskTime()));
    return date;
}

const QNDateTime &maxTaskDate()
{
    static const QNDateTime date = QNDateTime::dateTimeWithBaseSeconds(qint64(maxTaskTime()));
    return date;
}

bool isValidTaskDate(const QNDateTime *date)
{
    // A null date is refused before it is used, and both limits themselves are accepted.
    return date && std::is_gteq(date->compare(&minTaskDate()))
        && std::is_lteq(date->compare(&maxTaskDate()));
}

QString taskRangeMessage()
{
    return platform::Bundle::main().localizedString(
        QStringLiteral("Task dates must lie between 1 January 1984 and 31 December 2049."));
}

} // namespace QNDateTimeKPTaskHelper
