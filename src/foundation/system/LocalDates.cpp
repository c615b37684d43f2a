/*
 * Builds dates from calendar numbers, takes them apart in local time, shifts them by the system
 * zone's offset and formats them in the default locale. Date patterns are translated to QLocale's
 * letters before use.
 */
#include "foundation/system/LocalDates.h"

#include <QLocale>
#include <algorithm>

namespace LocalDates {

namespace {
    namespace datehelperdetail {

        constexpr qint64 secondsPerDay = 24 * 60 * 60;

        // Date patterns name the weekday "E…" and the day period "a", where
        // QLocale expects "ddd"/"dddd" and "AP"; quoted text stays as it is.
        QString localePattern(const QString &pattern)
        {
            QString result;
            bool quoted = false;
            for (qsizetype i = 0; i < pattern.size(); ++i) {
                const QChar c = pattern.at(i);
                // The quote itself is copied in either state, and a doubled quote toggles twice,
                // leaving the state as it was.
                if (c == u'\'')
                    quoted = !quoted;
                if (quoted || (c != u'E' && c != u'a')) {
                    result += c;
                    continue;
                }
                qsizetype run = 1;
                while (i + run < pattern.size() && pattern.at(i + run) == c)
                    ++run;
                // Stops on the run's last letter, as the loop steps on by itself. "EEEE h:mm a"
                // becomes "dddd h:mm AP".
                i += run - 1;
                if (c == u'a')
                    result += QStringLiteral("AP");
                else
                    result += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            }
            return result;
        }

    } // namespace datehelperdetail
} // namespace

QDateTime dateWithYear(int year, int month, int day)
{
    return dateWithYear(year, month, day, 0, 0, 0);
}

QDateTime dateWithYear(
    int year, int month, int day, int hour, int minute, int second, const QTimeZone &timeZone)
{
    // Year and month are clamped, and day 1 exists in every month, so this date is valid.
    const QDate first(std::clamp(year, 1984, 2049), std::clamp(month, 1, 12), 1);
    const qint64 seconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // Floor division, so that negative times carry into the previous day.
    const qint64 days = seconds / datehelperdetail::secondsPerDay
        - (seconds % datehelperdetail::secondsPerDay < 0 ? 1 : 0);
    // Lies in 0…86399. Hour -1 gives -3600 seconds, so days = -1 and 82800 seconds, 23:00 on the
    // day before.
    const qint64 secondsOfDay = seconds - days * datehelperdetail::secondsPerDay;
    // Counted from the first, so a day the month lacks runs on: 31 February 2023 becomes 3 March.
    const QDate date = first.addDays(std::clamp(day, 1, 31) - 1 + days);
    const QTime time = QTime(0, 0).addSecs(int(secondsOfDay));
    // Without a valid zone the numbers are taken as local time.
    if (timeZone.isValid())
        return QDateTime(date, time, timeZone);
    return QDateTime(date, time);
}

DateComponents dateComponents(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    return DateComponents { local.date().year(), local.date().month(), local.date().day(),
        local.time().hour(), local.time().minute(), local.time().second() };
}

QDateTime localTimeDate(const QDateTime &date)
{
    // Moves the instant itself: at two hours ahead of UTC, 10:00 becomes 12:00 in the same time
    // specification. The offset is the one in force at that date, daylight saving included.
    return date.addSecs(QTimeZone::systemTimeZone().offsetFromUtc(date));
}

QDateTime GMTTimeDate(const QDateTime &date)
{
    return date.addSecs(-QTimeZone::systemTimeZone().offsetFromUtc(date));
}

QString stringWithFormat(const QDateTime &date, const QString &pattern)
{
    return QLocale().toString(date.toLocalTime(), datehelperdetail::localePattern(pattern));
}

} // namespace LocalDates
