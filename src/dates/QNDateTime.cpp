/*
 * Keeps a date as a count on one of five scales (years, months, weeks, days or hours) plus smaller
 * fields, and derives from them a number of seconds that comparison, hashing and most conversions
 * use. The count lives in _year whatever the scale, so the scale must be in place before the
 * setters run, and a year needs its month before its day. Setters check their input, throw
 * QNDateTimeInvalid and refresh the seconds. The text readers turn such refusals into an empty
 * result with an error, while the writers go from the fields or the seconds back to text.
 */
#include "dates/QNDateTime.h"

#include "dates/DateArithmetic.h"
#include "dates/DateTextReading.h"
#include "dates/QNDateTimeInvalid.h"
#include "platform/Assertion.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtDebug>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <typeinfo>

using namespace datearithmetic;
using datetextreading::integerValue;
using datetextreading::isAllDigits;

namespace {
namespace qndatetimedetail {

    [[noreturn]] void raiseInvalid(const char *reason)
    {
        throw QNDateTimeInvalid(QCoreApplication::translate("QNDateTime", reason));
    }

    // The limit itself is allowed: checkTime(59, 59) passes and checkTime(60, 59) throws.
    void checkTime(qint64 value, qint64 limit)
    {
        if (value < 0 || value > limit)
            raiseInvalid("invalid time value");
    }

    qint64 timeOfDaySeconds(qint64 hour, qint64 minute, qint64 second)
    {
        return hour * secondsPerHour + minute * secondsPerMinute + second;
    }

    // Midnight of 1 January of year 1 is second 0 of the calendar. It is held in UTC so that
    // adding seconds never meets a daylight saving change.
    QDateTime baseMoment()
    {
        static const QDateTime base(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        return base;
    }

    // Reads "<count><sep><n><sep><n>…" as the lettered forms do, field by field
    // like scanf: numbers skip leading white space, a blank separator matches any
    // white space, other separators must match exactly, and reading stops at the
    // first mismatch leaving later fields 0. Answers false for a number that
    // does not fit its field.
    bool scanLettered(QStringView text, QStringView separators, qint64 *values)
    {
        // There is one number more than there are separators, and values must have room for that
        // many. With the separators "// ::" the text "Y2024/3", passed without its letter, gives
        // 2024, 3, 0, 0, 0, 0.
        const qsizetype count = separators.size() + 1;
        std::fill(values, values + count, 0);
        qsizetype i = 0;
        for (qsizetype field = 0; field < count; ++field) {
            while (i < text.size() && text[i].isSpace())
                ++i;
            qsizetype start = i;
            if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
                ++i;
            const qsizetype digitsStart = i;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
                ++i;
            // A field without digits ends the reading without an error, so the numbers read so far
            // stand and the rest stay 0.
            if (i == digitsStart)
                return true;
            const qint64 value = integerValue(text.sliced(start, i - start));
            // The first field is the count and may be large. The others end up in qint8 members,
            // so the limits here are what keeps the later casts from changing a value.
            const qint64 limit = field == 0 ? countLimit : std::numeric_limits<qint8>::max();
            const qint64 lowest = field == 0 ? -countLimit : std::numeric_limits<qint8>::min();
            if (value > limit || value < lowest)
                return false;
            values[field] = value;
            if (field + 1 == count)
                return true;
            const QChar separator = separators[field];
            if (separator == u' ') {
                while (i < text.size() && text[i].isSpace())
                    ++i;
            } else if (i < text.size() && text[i] == separator) {
                ++i;
            } else {
                return true;
            }
        }
        return true;
    }

    // Bad text is the caller's to report: a reader of many values (a
    // document, an import) says once what it could not read.
    std::optional<QNDateTime> failRead(platform::Error *outError, const QString &message)
    {
        platform::setError(outError, QNDateTimeInvalid::name(), 0, message);
        return std::nullopt;
    }

    // Runs a factory that goes through the checking setters and turns their exception into an
    // empty result with the reason in outError. Other exceptions pass through.
    template <typename Make>
    std::optional<QNDateTime> readThroughSetters(platform::Error *outError, Make make)
    {
        try {
            return make();
        } catch (const QNDateTimeInvalid &invalid) {
            platform::setError(outError, QNDateTimeInvalid::name(), 0, invalid.reason());
            return std::nullopt;
        }
    }

    QString unsupportedDateFormat()
    {
        return QCoreApplication::translate("QNDateTime", "The string has unsupported date format");
    }

    // Lets QVariant and other users of the meta-type system convert between QNDateTime and
    // QString. Text that cannot be read, and empty text, make the conversion fail instead of
    // giving a default date.
    bool registerDateTimeConverters()
    {
        QMetaType::registerConverter<QNDateTime, QString>(
            [](const QNDateTime &value) { return value.description(); });
        QMetaType::registerConverterFunction(
            [](const void *from, void *to) {
                const auto date = QNDateTime::dateWithString(*static_cast<const QString *>(from));
                if (!date)
                    return false;
                *static_cast<QNDateTime *>(to) = *date;
                return true;
            },
            QMetaType::fromType<QString>(), QMetaType::fromType<QNDateTime>());
        return true;
    }

    // The constant exists for its initialiser, which registers the converters during static
    // initialisation, so no caller has to do it.
    const bool dateTimeConvertersRegistered = registerDateTimeConverters();

    // A count of units in seconds, held at the ends of the range: a stored or
    // typed count can be far larger than any date.
    qint64 unitSeconds(qint64 count, qint64 unit)
    {
        qint64 seconds = 0;
        // The sign of an overflowing product follows from its factors: different signs end at the
        // minimum, equal signs at the maximum.
        if (__builtin_mul_overflow(count, unit, &seconds))
            return (count < 0) != (unit < 0) ? std::numeric_limits<qint64>::min()
                                             : std::numeric_limits<qint64>::max();
        return seconds;
    }

    qint64 sumSeconds(qint64 a, qint64 b)
    {
        qint64 sum = 0;
        // A sum overflows only when both terms have the same sign, so looking at b alone tells
        // which end was passed.
        if (__builtin_add_overflow(a, b, &sum))
            return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return sum;
    }

} // namespace qndatetimedetail
} // namespace

using namespace qndatetimedetail;

// ---- Initialisers and factories

QNDateTime QNDateTime::initWithYears(qint64 years)
{
    // The year is not checked here, so zero, negative and very distant years are accepted. A month
    // or day can be added only to years from 1 to lastCalendarYear.
    QNDateTime date;
    date.setYear(years);
    return date;
}

QNDateTime QNDateTime::initWithYears(qint64 years, qint64 month, qint64 day)
{
    return initWithYears(years, month, day, 0, 0, 0);
}

QNDateTime QNDateTime::initWithYears(
    qint64 years, qint64 month, qint64 day, qint64 hours, qint64 minutes, qint64 seconds)
{
    // setMonth refuses such a year; refusing it first keeps the base seconds
    // of a year far outside the calendar from ever being reckoned.
    if (years < 1 || years > lastCalendarYear)
        raiseInvalid("invalid year to set month");
    QNDateTime date;
    // The order matters: setMonth checks the year, and setDay checks the month and takes its
    // length from both. A month of 0 therefore throws in setDay, while a day of 0 is accepted and
    // means that no day is set.
    date.setYear(years);
    date.setMonth(month);
    date.setDay(day);
    date.setHour(hours);
    date.setMinute(minutes);
    date.setSecond(seconds);
    return date;
}

QNDateTime QNDateTime::initWithMonths(qint64 months, qint64 day)
{
    QNDateTime date;
    // The scale comes before the setters because they choose their meaning by it. On the year
    // scale setMonth would take the count for a calendar month and refuse 13.
    date._scale = Months;
    date.setMonth(months);
    date.setDay(day);
    return date;
}

QNDateTime QNDateTime::initWithWeeks(qint64 weeks, qint64 day)
{
    // The number of weeks is unlimited, but the day must lie between 0 and 7, where 0 means that
    // no day is set.
    QNDateTime date;
    date._scale = Weeks;
    date.setWeek(weeks);
    date.setDay(day);
    return date;
}

QNDateTime QNDateTime::initWithDays(qint64 days)
{
    QNDateTime date;
    date._scale = Days;
    date.setDay(days);
    return date;
}

QNDateTime QNDateTime::initWithHours(qint64 hours)
{
    QNDateTime date;
    date._scale = Hours;
    date.setHour(hours);
    return date;
}

QNDateTime QNDateTime::dateTimeWithBaseSeconds(qint64 seconds)
{
    // Before year 1 the calendar has nothing to say: use the standard years.
    if (seconds < 0)
        return dateWithTimeInterval(seconds);
    // The seconds are reckoned again from the fields here, whereas dateWithTimeInterval keeps the
    // number it was given.
    QNDateTime date;
    date.setFieldsFromCivilSeconds(seconds);
    date.updateTimeInterval();
    return date;
}

QNDateTime QNDateTime::dateWithTimeInterval(qint64 seconds)
{
    QNDateTime date;
    date.setFieldsFromStandardSeconds(seconds);
    // Stored directly, because setFieldsFromStandardSeconds fills the fields but leaves the
    // seconds to its caller.
    date._timeInterval = seconds;
    return date;
}

QNDateTime QNDateTime::currentDate()
{
    return dateTimeWithBaseSeconds(baseMoment().secsTo(QDateTime::currentDateTimeUtc()));
}

QNDateTime QNDateTime::systemDate(const QTimeZone &zone)
{
    // The local clock reading is relabelled as UTC before it is measured against the base, so the
    // fields show what a clock in the zone shows. At 23:30 UTC a zone two hours ahead gives 01:30
    // of the next day.
    const QDateTime local = QDateTime::currentDateTimeUtc().toTimeZone(zone);
    const QDateTime wallClock(local.date(), local.time(), Qt::UTC);
    return dateTimeWithBaseSeconds(baseMoment().secsTo(wallClock));
}

QNDateTime QNDateTime::today(const QTimeZone &zone)
{
    const QDate day = QDateTime::currentDateTimeUtc().toTimeZone(zone).date();
    return initWithYears(day.year(), day.month(), day.day());
}

std::optional<QNDateTime> QNDateTime::dateWithSystemDate(const QDateTime &moment)
{
    // The day is taken after the conversion to UTC, so 00:30 in a zone two hours ahead of UTC
    // belongs to the day before. Moments outside the years 1 to lastCalendarYear answer nothing.
    const auto full = dateWithSystemDateTime(moment);
    if (!full || full->_year < 1 || full->_year > lastCalendarYear)
        return std::nullopt;
    return initWithYears(full->_year, full->_month, full->_day);
}

std::optional<QNDateTime> QNDateTime::dateWithSystemDateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return std::nullopt;
    // secsTo compares instants, so the resulting fields are in UTC whatever zone the moment
    // carries.
    return dateTimeWithBaseSeconds(baseMoment().secsTo(moment));
}

int QNDateTime::yearOfCommonEra()
{
    return int(today().year());
}

// ---- Accessors

qint64 QNDateTime::year() const
{
    // On the other scales the year is the number of whole standard years in the seconds, not a
    // calendar year.
    return _scale == Years ? _year : _timeInterval / secondsPerStandardYear;
}

// On the month scale this is the running count and can exceed 12. On the week, day and hour scales
// it is the number of whole 31-day months, so D62 answers 2.
qint64 QNDateTime::month() const
{
    switch (_scale) {
    case Months:
        return _year;
    case Years:
        return _month;
    default:
        return _timeInterval / secondsPerMonth31;
    }
}

qint64 QNDateTime::week() const
{
    return _scale == Weeks ? _year : _timeInterval / secondsPerWeek;
}

// On the day scale this is the count itself, and on the hour scale the number of whole days, so
// H49 answers 2. The remaining scales answer the day field, which is 0 when unset.
qint64 QNDateTime::day() const
{
    switch (_scale) {
    case Days:
        return _year;
    case Hours:
        return _timeInterval / secondsPerDay;
    default:
        return _day;
    }
}

qint64 QNDateTime::hour() const
{
    return _scale == Hours ? _year : _hour;
}

// Without a calendar month to look up, the answer is 31, the month length that the count scales
// use.
int QNDateTime::daysInMonth() const
{
    if (_scale == Years && _year > 0 && _month >= 1 && _month <= 12)
        return monthLength(_month, _year);
    return 31;
}

qint64 QNDateTime::quarter() const
{
    const qint64 m = month();
    // Division rounded up: month 3 gives quarter 1, month 4 gives 1 + 1 = 2, and an unset month
    // gives 0.
    return m / 3 + (m % 3 != 0 ? 1 : 0);
}

qint64 QNDateTime::halfYear() const
{
    const qint64 m = month();
    return m / 6 + (m % 6 != 0 ? 1 : 0);
}

qint64 QNDateTime::yearday() const
{
    // Adds the lengths of the months before this one to the day. 5 March 2024 gives 31 + 29 + 5 =
    // 65. An unset month adds nothing, and the clamp keeps the loop within the twelve months when
    // a count scale answers a larger number.
    const qint64 y = year();
    const qint64 monthsBefore = std::clamp<qint64>(month() - 1, 0, 12);
    qint64 days = 0;
    for (int m = 1; m <= monthsBefore; ++m)
        days += monthLength(m, y);
    return days + day();
}

// Monday is 1 and Sunday is 7, as in Qt; 0 means that the value has no calendar date.
int QNDateTime::weekday() const
{
    const QDateTime moment = date();
    return moment.isValid() ? moment.date().dayOfWeek() : 0;
}

// This is the ISO week, which can belong to the neighbouring year: 1 January 2021 answers 53. A
// value without a calendar date answers 0.
int QNDateTime::weekNumber() const
{
    const QDateTime moment = date();
    return moment.isValid() ? moment.date().weekNumber() : 0;
}

// Answers the code of the finest part that is not zero, in the numbering that dateWithResolution
// takes. A time of 10:00:00 counts as hours (4), and midnight cannot be told from a day without a
// time (2).
int QNDateTime::dateResolution() const
{
    if (second() > 0)
        return 6;
    if (minute() > 0)
        return 5;
    if (hour() > 0)
        return 4;
    if (day() > 0)
        return 2;
    if (month() > 0)
        return 1;
    return 0;
}

// Gives a UTC moment for year-scale values from year 1 on and an invalid QDateTime otherwise,
// which weekday and weekNumber rely on. An unset month or day reads as the first.
QDateTime QNDateTime::date() const
{
    if (_scale != Years || _year < 1 || _year > countLimit)
        return QDateTime();
    return baseMoment().addSecs(calendarSeconds());
}

QDateTime QNDateTime::fullDate(const QTimeZone &zone) const
{
    if (_scale != Years || _year < 1 || _year > countLimit)
        return QDateTime();
    // Unlike calendarSeconds, this keeps the time of day even when the day is unset.
    const qint64 wallSeconds
        = civilDays(_year, _month == 0 ? 1 : _month, _day == 0 ? 1 : _day) * secondsPerDay
        + timeOfDaySeconds(_hour, _minute, _second);
    const QDateTime wallClock = baseMoment().addSecs(wallSeconds);
    // The date and time are put into the zone as they stand, without shifting them, which is the
    // reverse of what systemDate does.
    return QDateTime(wallClock.date(), wallClock.time(), zone);
}

// ---- Setters

void QNDateTime::setYear(qint64 year)
{
    // A setter for a unit that the scale lacks passes the value down to the next smaller unit. On
    // the day scale setYear(1) becomes setMonth(13) and then setDay(13 * 31 + 1), so the count is
    // 404; on the hour scale that goes on to setHour(404 * 24).
    if (_scale != Years) {
        setMonth(year * 12 + 1);
        return;
    }
    _year = year;
    updateTimeInterval();
}

void QNDateTime::setMonth(qint64 month)
{
    switch (_scale) {
    case Years:
        if (_year < 1 || _year > lastCalendarYear)
            raiseInvalid("invalid year to set month");
        // Zero is allowed and clears the month, leaving a value that is known to the year.
        if (month < 0 || month > 12)
            raiseInvalid("invalid month value");
        _month = qint8(month);
        break;
    case Months:
        _year = month;
        break;
    default:
        setDay(month * 31 + 1);
        return;
    }
    updateTimeInterval();
}

void QNDateTime::setWeek(qint64 week)
{
    if (_scale != Weeks) {
        setDay(week * 7 + 1);
        return;
    }
    _year = week;
    updateTimeInterval();
}

void QNDateTime::setDay(qint64 day)
{
    switch (_scale) {
    case Years:
        if (_year < 1 || _year > lastCalendarYear)
            raiseInvalid("invalid year to set day");
        if (_month < 1 || _month > 12)
            raiseInvalid("invalid month to set day");
        // The limit depends on the month and year already set: 29 February passes for 2024 and
        // throws for 2023. Zero clears the day.
        if (day < 0 || day > monthLength(_month, _year))
            raiseInvalid("invalid day value");
        _day = qint8(day);
        break;
    case Months:
        if (day < 0 || day > 31)
            raiseInvalid("invalid day value");
        _day = qint8(day);
        break;
    case Weeks:
        if (day < 0 || day > 7)
            raiseInvalid("invalid day value");
        _day = qint8(day);
        break;
    case Days:
        _year = day;
        break;
    case Hours:
        setHour(day * 24);
        return;
    }
    updateTimeInterval();
}

void QNDateTime::setHour(qint64 hour)
{
    // On the hour scale the hour is the count and has no limit; on the others it is a time of day
    // from 0 to 23.
    if (_scale == Hours) {
        _year = hour;
    } else {
        checkTime(hour, 23);
        _hour = qint8(hour);
    }
    updateTimeInterval();
}

void QNDateTime::setMinute(qint64 minute)
{
    checkTime(minute, 59);
    _minute = qint8(minute);
    updateTimeInterval();
}

void QNDateTime::setSecond(qint64 second)
{
    checkTime(second, 59);
    _second = qint8(second);
    updateTimeInterval();
}

// ---- Arithmetic and comparison

void QNDateTime::addSeconds(qint64 s)
{
    // Moves values on the count scales only. Calling it on the year scale is a programming error
    // and is raised as one, not as QNDateTimeInvalid.
    if (_scale == Years)
        platform::raiseInternalInconsistency(QStringLiteral("invalid time scale to addSeconds:"));

    // The sums are made in wide locals because the parts can leave the qint8 range before they are
    // carried. On the day scale 90061 seconds add 1 to each of the count, hour, minute and second.
    qint64 count = _year;
    qint64 day = _day;
    qint64 hour = _hour;
    qint64 minute = _minute + (s % secondsPerHour) / secondsPerMinute;
    qint64 second = _second + s % secondsPerMinute;
    switch (_scale) {
    case Months:
        count += s / secondsPerMonth31;
        day += (s % secondsPerMonth31) / secondsPerDay;
        break;
    case Weeks:
        count += s / secondsPerWeek;
        day += (s % secondsPerWeek) / secondsPerDay;
        break;
    case Days:
        count += s / secondsPerDay;
        break;
    default:
        count += s / secondsPerHour;
        break;
    }
    if (_scale != Hours)
        hour += (s % secondsPerDay) / secondsPerHour;

    // Carry upward, and borrow as well: a negative part would leave the
    // fields (and so the text forms) out of range while the base seconds
    // stayed right.
    minute += floorDiv(second, 60);
    // Taking one second from D5 leaves second -1, which becomes 59 and borrows a minute, then an
    // hour, then a day, and ends as D4 23:59:59. The carry is taken before the remainder in each
    // step, since the remainder overwrites the number.
    second = floorMod(second, 60);
    if (_scale == Hours) {
        count += floorDiv(minute, 60);
    } else {
        hour += floorDiv(minute, 60);
        if (_scale == Days) {
            count += floorDiv(hour, 24);
        } else {
            day += floorDiv(hour, 24);
        }
        hour = floorMod(hour, 24);
    }
    minute = floorMod(minute, 60);
    if (_scale == Months) {
        // An unset day counts as the first day of the month.
        if (day < 1 && _day == 0)
            day += 1;
        // Days of a month run from 1 to 31, hence the shift by one around the division: day 32 of
        // month 1 becomes day 1 of month 2.
        if (day > 31 || day < 1) {
            count += floorDiv(day - 1, 31);
            day = floorMod(day - 1, 31) + 1;
        }
    } else if (_scale == Weeks && (day > 7 || day < 0)) {
        // Day 0 stays as it is, because on the week scale it is a position of its own, one day
        // before day 1. Day 8 of week 1 becomes day 1 of week 2.
        count += floorDiv(day - 1, 7);
        day = floorMod(day - 1, 7) + 1;
    }

    _year = count;
    _day = qint8(day);
    _hour = qint8(hour);
    _minute = qint8(minute);
    _second = qint8(second);
    // The fields were written directly, so the seconds must be refreshed here.
    updateTimeInterval();
}

// Orders by the seconds alone, so values of different scales can be compared, and a null other
// sorts after this one. Y2024, Y2024/1 and Y2024/1/1 start at the same second and are equivalent
// here, while isEqual tells them apart.
std::weak_ordering QNDateTime::compare(const QNDateTime *other) const
{
    if (!other)
        return std::weak_ordering::less;
    return _timeInterval <=> other->_timeInterval;
}

bool QNDateTime::isEqual(const QNDateTime *other) const
{
    // Different seconds settle the answer early. Equal seconds are not enough, because an unset
    // month or day has the same seconds as the first one, so the fields that the scale uses are
    // compared next.
    if (!other || !isKindOfClassOf(*other) || _timeInterval != other->_timeInterval)
        return false;
    const bool sameTime = _minute == other->_minute && _second == other->_second;
    switch (_scale) {
    case Years:
        return _year == other->_year && _month == other->_month && _day == other->_day
            && _hour == other->_hour && sameTime;
    case Months:
    case Weeks:
        return _year == other->_year && _day == other->_day && _hour == other->_hour && sameTime;
    case Days:
        return _year == other->_year && _hour == other->_hour && sameTime;
    default:
        return _year == other->_year && sameTime;
    }
}

bool QNDateTime::isKindOfClassOf(const QNDateTime &other) const
{
    return typeid(other) == typeid(QNDateTime);
}

double QNDateTime::timeIntervalSinceDate(const QNDateTime &other) const
{
    return double(_timeInterval - other._timeInterval);
}

// Builds a year-scale value cut down to the given precision. Resolution 3 and unknown codes answer
// nothing. QNDateTimeInvalid leaves this method when a part does not suit the calendar, such as a
// missing month from resolution 2 on.
std::optional<QNDateTime> QNDateTime::dateWithResolution(int resolution) const
{
    switch (resolution) {
    case 0:
        return initWithYears(year());
    case 1: {
        // The month goes through its setter so that an unset month stays 0; the longer factories
        // would refuse it.
        QNDateTime date = initWithYears(year());
        date.setMonth(month());
        return date;
    }
    case 2:
        return initWithYears(year(), month(), day());
    case 4:
        return initWithYears(year(), month(), day(), hour(), 0, 0);
    case 5:
        return initWithYears(year(), month(), day(), hour(), minute(), 0);
    case 6:
        return initWithYears(year(), month(), day(), hour(), minute(), second());
    default:
        return std::nullopt;
    }
}

// ---- Base seconds

qint64 QNDateTime::calendarSeconds() const
{
    const qint64 month = _month == 0 ? 1 : _month;
    // Without a day the time of day does not count, and the value stands for the start of its
    // month.
    if (_day == 0)
        return civilDays(_year, month, 1) * secondsPerDay;
    return civilDays(_year, month, _day) * secondsPerDay
        + timeOfDaySeconds(_hour, _minute, _second);
}

// Derives the seconds from the fields. Code that writes fields directly must call this afterwards
// or store the seconds itself, or comparison and hashing work with an old number.
void QNDateTime::updateTimeInterval()
{
    const qint64 time = timeOfDaySeconds(_hour, _minute, _second);
    switch (_scale) {
    case Hours:
        // On the hour scale the hours are already in the count, so only minutes and seconds are
        // added.
        _timeInterval
            = sumSeconds(unitSeconds(_year, secondsPerHour), _minute * secondsPerMinute + _second);
        return;
    case Days:
        _timeInterval = sumSeconds(unitSeconds(_year, secondsPerDay), time);
        return;
    case Weeks:
        // The day counts in full here, while the month scale below counts from day 1. W2/3 is 14 +
        // 3 = 17 days and M2/3 is 62 + 2 = 64 days. An unset day adds nothing in either case.
        _timeInterval = sumSeconds(unitSeconds(_year, secondsPerWeek),
            sumSeconds(_day > 0 ? unitSeconds(_day, secondsPerDay) : 0, time));
        return;
    case Months:
        _timeInterval = sumSeconds(unitSeconds(_year, secondsPerMonth31),
            sumSeconds(_day > 0 ? unitSeconds(_day - 1, secondsPerDay) : 0, time));
        return;
    default:
        break;
    }
    // Year 0 has the seconds 0 whatever the other fields hold, the same as the start of year 1.
    if (_year == 0) {
        _timeInterval = 0;
    } else if (_year < 0) {
        _timeInterval = calculateStdSecondsForYear(_year, _month, _day, _hour, _minute, _second);
    } else if (_year < lastCalendarYear) {
        _timeInterval = calendarSeconds();
    } else {
        // From 3000 on, standard years of 31-day months.
        qint64 seconds = civilDays(lastCalendarYear, 1, 1) * secondsPerDay
            + (_year - lastCalendarYear) * secondsPerStandardYear;
        // A smaller part counts only when the larger one is set: the day needs a month, and the
        // time needs a day. Month 3, day 2 adds 62 + 1 = 63 days to the start of the year.
        if (_month != 0) {
            seconds += (_month - 1) * secondsPerMonth31;
            if (_day != 0)
                seconds += (_day - 1) * secondsPerDay + time;
        }
        _timeInterval = seconds;
    }
}

// Fills the fields on the year scale and leaves the stored seconds alone, so the caller has to
// bring them in line. 90061 seconds are one day, one hour, one minute and one second, which gives
// 0001-01-02 01:01:01.
void QNDateTime::setFieldsFromCivilSeconds(qint64 seconds)
{
    const CivilDate civil = civilDate(floorDiv(seconds, secondsPerDay));
    const qint64 time = floorMod(seconds, secondsPerDay);
    _scale = Years;
    _year = civil.year;
    _month = qint8(civil.month);
    _day = qint8(civil.day);
    _hour = qint8(time / secondsPerHour);
    _minute = qint8(time % secondsPerHour / secondsPerMinute);
    _second = qint8(time % secondsPerMinute);
}

void QNDateTime::setFieldsFromStandardSeconds(qint64 seconds)
{
    const qint64 calendarEnd = endOfCalendarSeconds();
    if (seconds >= 0 && seconds < calendarEnd) {
        setFieldsFromCivilSeconds(seconds);
        return;
    }
    qint64 offset = 0;
    if (seconds < 0) {
        // The division rounds toward zero, so a remainder moves the year one further down and the
        // offset is counted from that year's start. For -1 the quotient is 0 and the remainder -1,
        // which gives the last second of year -1. Year 0 never comes out of this branch.
        const qint64 q = seconds / secondsPerStandardYear;
        const qint64 r = seconds - q * secondsPerStandardYear;
        _year = r == 0 ? q : q - 1;
        offset = r == 0 ? 0 : secondsPerStandardYear + r;
    } else {
        const qint64 beyond = seconds - calendarEnd;
        _year = lastCalendarYear + 1 + beyond / secondsPerStandardYear;
        offset = beyond % secondsPerStandardYear;
    }
    const qint64 dayOfYear = offset / secondsPerDay;
    int month = 1;
    // Finds the last month that starts on or before the zero-based day of the year. Day 31 is the
    // first day of February, and the 1 added below turns the distance into a day number.
    while (month < 12 && standardDaysBeforeMonth(month + 1) <= dayOfYear)
        ++month;
    const qint64 time = offset % secondsPerDay;
    _scale = Years;
    _month = qint8(month);
    _day = qint8(dayOfYear - standardDaysBeforeMonth(month) + 1);
    _hour = qint8(time / secondsPerHour);
    _minute = qint8(time % secondsPerHour / secondsPerMinute);
    _second = qint8(time % secondsPerMinute);
}

// ---- Class operations

qint64 QNDateTime::calculateStdSecondsForYear(
    qint64 year, qint64 month, qint64 day, qint64 hour, qint64 min, qint64 sec)
{
    // An unset month or day counts as the first, so a bare year gives its start.
    const qint64 m = month == 0 ? 1 : month;
    const qint64 d = day == 0 ? 1 : day;
    const qint64 time = timeOfDaySeconds(hour, min, sec);
    if (year == 0)
        return 0;
    if (year < 0) {
        // The parts are added forward from the start of the negative year, so 31 December of year
        // -1 at 23:59:59 is -1. This matches how setFieldsFromStandardSeconds splits negative
        // seconds.
        return year * secondsPerStandardYear + (standardDaysBeforeMonth(m) + d - 1) * secondsPerDay
            + time;
    }
    if (year <= lastCalendarYear)
        return civilDays(year, m, d) * secondsPerDay + time;
    return civilDays(lastCalendarYear, 1, 1) * secondsPerDay
        + (year - lastCalendarYear) * secondsPerStandardYear
        + (standardDaysBeforeMonth(m) + d - 1) * secondsPerDay + time;
}

int QNDateTime::daysInMonthForYear(int month, qint64 year)
{
    // The caller must pass a real month and a year within these bounds; year 0 is not among them.
    ZT_ASSERT_PARAM(month >= 1 && month <= 12);
    ZT_ASSERT_PARAM(year != 0 && year >= -5'000'000 && year <= lastCalendarYear);
    return monthLength(month, year);
}

bool QNDateTime::useAMPM()
{
    // Worked out once and kept, so a later change of the default locale does not show here,
    // although AMSymbol and PMSymbol follow it.
    static const bool answer = [] {
        const QLocale locale;
        const QString text = locale.toString(QTime::currentTime(), QLocale::ShortFormat);
        const QString am = locale.amText();
        const QString pm = locale.pmText();
        // The current time shows just one of the two symbols, so both are looked for. The empty
        // checks are needed because every string contains the empty one.
        return (!am.isEmpty() && text.contains(am)) || (!pm.isEmpty() && text.contains(pm));
    }();
    return answer;
}

QString QNDateTime::AMSymbol()
{
    return QLocale().amText();
}

QString QNDateTime::PMSymbol()
{
    return QLocale().pmText();
}

// Equal values have equal seconds, so the hash agrees with isEqual. Values that differ only in
// unset parts share a hash.
size_t qHash(const QNDateTime &date, size_t seed) noexcept
{
    return qHash(date.baseSeconds(), seed);
}

// ---- Text forms written

QString QNDateTime::description() const
{
    // The hour scale has a form of its own because its time continues the count: hour 5 with 30
    // minutes is "H05:30:00". The other scales append a full time after a blank, as in "D12
    // 08:00:00", and leave it out at midnight.
    if (_scale == Hours) {
        QString text = QString::asprintf("H%02lld", _year);
        if (_minute != 0 || _second != 0)
            text += QString::asprintf(":%02d:%02d", _minute, _second);
        return text;
    }
    QString text;
    switch (_scale) {
    case Years:
        if (_month != 0 && _day != 0)
            text = QString::asprintf("Y%lld/%d/%d", _year, _month, _day);
        else if (_month != 0)
            text = QString::asprintf("Y%lld/%d", _year, _month);
        else
            text = QString::asprintf("Y%lld", _year);
        break;
    case Months:
        text = _day != 0 ? QString::asprintf("M%lld/%d", _year, _day)
                         : QString::asprintf("M%lld", _year);
        break;
    case Weeks:
        text = _day != 0 ? QString::asprintf("W%lld/%d", _year, _day)
                         : QString::asprintf("W%lld", _year);
        break;
    default:
        text = QString::asprintf("D%lld", _year);
        break;
    }
    if (_hour != 0 || _minute != 0 || _second != 0)
        text += QString::asprintf(" %02d:%02d:%02d", _hour, _minute, _second);
    return text;
}

namespace {
// The letter description() opens with; scales it does not name read as days.
char descriptionLetter(qint8 scale)
{
    switch (scale) {
    case QNDateTime::Years: return 'Y';
    case QNDateTime::Months: return 'M';
    case QNDateTime::Weeks: return 'W';
    case QNDateTime::Hours: return 'H';
    default: return 'D';
    }
}
} // namespace

// Answers whether description() would give the same text for both, without building the strings. A
// change to the forms in description() has to be repeated here.
bool QNDateTime::hasSameDescription(const QNDateTime &other) const
{
    const char letter = descriptionLetter(_scale);
    if (letter != descriptionLetter(other._scale) || _year != other._year
        || _minute != other._minute || _second != other._second)
        return false;
    switch (letter) {
    case 'H':
        return true;
    case 'Y': {
        // "Y<year>/<month>/<day>" shows the day only beside a month.
        const int shown = _month == 0 ? 0 : (_day == 0 ? 1 : 2);
        const int otherShown = other._month == 0 ? 0 : (other._day == 0 ? 1 : 2);
        if (shown != otherShown || (shown >= 1 && _month != other._month)
            || (shown == 2 && _day != other._day))
            return false;
        break;
    }
    case 'M':
    case 'W':
        if (_day != other._day)
            return false;
        break;
    default:
        break;
    }
    // The hour scale returned above, since its text does not show the _hour field.
    return _hour == other._hour;
}

// Writes the fields as they stand, so an unset month or day appears as 00. XMLDateTimeString goes
// through the seconds and shows the first month and day instead.
QString QNDateTime::XMLDateString() const
{
    return QString::asprintf("%04lld-%02d-%02d", _year, _month, _day);
}

QString QNDateTime::XMLTimeString() const
{
    return QString::asprintf("%02d:%02d:%02d", _hour, _minute, _second);
}

QString QNDateTime::XMLDateTimeString() const
{
    // The calendar form cannot show a moment before 0001-01-01; both readers
    // take a number starting with "-" as seconds instead, on every scale.
    if (_timeInterval < 0)
        return QString::number(_timeInterval);
    return XMLDateTimeStringTimeZone(false, false);
}

QString QNDateTime::XMLDateTimeGMTString() const
{
    return XMLDateTimeStringTimeZone(true, false);
}

QString QNDateTime::XMLDateTimeStringTimeZone(bool timeZone, bool offset) const
{
    // Goes through the seconds so that values of the count scales get a calendar form too: D1
    // becomes 0001-01-02T00:00:00. A moment outside the years 1 to lastCalendarYear gives an empty
    // string.
    const QNDateTime moment = dateTimeWithBaseSeconds(_timeInterval);
    if (moment._year < 1 || moment._year > lastCalendarYear)
        return QString();
    // Written digit by digit: documents hold a date on every branch, and
    // formatting through printf dominated saving them.
    QString text(19, QLatin1Char('0'));
    QChar *out = text.data();
    // Writes the digits from the right, filling with zeros, and moves out past them. The total of
    // digits and marks must stay at the 19 characters reserved above.
    const auto put = [&out](qint64 value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            out[i] = QLatin1Char(char('0' + value % 10));
        out += digits;
    };
    const auto mark = [&out](char c) { *out++ = QLatin1Char(c); };
    put(moment._year, 4);
    mark('-');
    put(moment._month, 2);
    mark('-');
    put(moment._day, 2);
    mark('T');
    put(moment._hour, 2);
    mark(':');
    put(moment._minute, 2);
    mark(':');
    put(moment._second, 2);
    // The suffix only labels the text, and the time is not shifted; offset matters only together
    // with timeZone. Appending can move the string's buffer, so out must not be used from here on.
    if (timeZone)
        text += offset ? QStringLiteral("+00:00") : QStringLiteral("Z");
    return text;
}

// ---- Text forms read

std::optional<QNDateTime> QNDateTime::dateWithString(const QString &text, platform::Error *outError)
{
    // Empty text answers nothing and leaves outError alone, so a caller can tell a missing date
    // from an unreadable one. The XML variants below do the same.
    if (text.isEmpty())
        return std::nullopt;
    return initWithString(text, outError);
}

std::optional<QNDateTime> QNDateTime::dateWithXMLDateTimeString(
    const QString &text, platform::Error *outError)
{
    if (text.isEmpty())
        return std::nullopt;
    return initWithXMLDateTimeString(text, outError);
}

std::optional<QNDateTime> QNDateTime::dateWithXMLDateString(
    const QString &text, platform::Error *outError)
{
    if (text.isEmpty())
        return std::nullopt;
    return initWithXMLDateString(text, outError);
}

std::optional<QNDateTime> QNDateTime::dateWithXMLTimeString(
    const QString &text, platform::Error *outError)
{
    if (text.isEmpty())
        return std::nullopt;
    return initWithXMLTimeString(text, outError);
}

// Reads the lettered forms that description() writes and hands other text to the XML reader.
std::optional<QNDateTime> QNDateTime::initWithString(const QString &text, platform::Error *outError)
{
    struct LetteredForm
    {
        char16_t letter;
        Scale scale;
        QStringView separators;
    };
    // Each form lists the separators between its numbers, and their count decides how many fields
    // are read: six for years, five for months and weeks, four for days and three for hours.
    static constexpr std::array<LetteredForm, 5> forms { {
        { u'Y', Years, u"// ::" },
        { u'M', Months, u"/ ::" },
        { u'W', Weeks, u"/ ::" },
        { u'D', Days, u" ::" },
        { u'H', Hours, u"::" },
    } };

    const bool ascii
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    if (text.isEmpty() || !ascii || text.size() > 1999)
        return initWithXMLDateTimeString(text, outError);
    const auto form = std::find_if(forms.begin(), forms.end(),
        [&](const LetteredForm &f) { return text.front() == f.letter; });
    if (form == forms.end())
        return initWithXMLDateTimeString(text, outError);

    std::array<qint64, 6> values {};
    if (!scanLettered(QStringView(text).sliced(1), form->separators, values.data()))
        return failRead(outError, unsupportedDateFormat());

    // The numbers are kept as written, without the setters' range rules;
    // fields are laid out as the form lists them, time last.
    QNDateTime date;
    date._scale = form->scale;
    date._year = values[0];
    qsizetype next = 1;
    if (form->scale == Years)
        date._month = qint8(values[next++]);
    // Relies on Years, Months and Weeks coming before Days and Hours in the scale enumeration. The
    // fields taken here must match the separators in the table, or the time would be read from the
    // wrong numbers.
    if (form->scale <= Weeks)
        date._day = qint8(values[next++]);
    if (form->scale != Hours)
        date._hour = qint8(values[next++]);
    date._minute = qint8(values[next++]);
    date._second = qint8(values[next]);
    // The setters were bypassed, so the seconds have to be reckoned here.
    date.updateTimeInterval();
    return date;
}

std::optional<QNDateTime> QNDateTime::initWithXMLDateTimeString(
    const QString &text, platform::Error *outError)
{
    static const QString separatorCharacters = QStringLiteral("-:T+Z");
    const bool hasSeparator = std::any_of(
        text.begin(), text.end(), [](QChar c) { return separatorCharacters.contains(c); });
    // A plain number or a leading minus means seconds, the form XMLDateTimeString uses for moments
    // before year 1. "86400" reads as 0001-01-02 at midnight.
    if (text.startsWith(u'-') || !hasSeparator)
        return dateWithTimeInterval(integerValue(text));

    QStringView body(text);
    if (body.endsWith(u'Z'))
        body.chop(1);
    // Split by hand: a regular expression cost more than the rest of the read,
    // and saving reads every stored date once.
    QList<QStringView> parts;
    qsizetype start = 0;
    // The loop runs one step past the last character so that the final part is closed as well; the
    // size test comes first and keeps at() within the text.
    for (qsizetype i = 0; i <= body.size(); ++i) {
        if (i == body.size() || QStringView(u"-:T+").contains(body.at(i))) {
            parts.append(body.sliced(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() < 3 || !isAllDigits(parts[0]))
        return failRead(outError, unsupportedDateFormat());

    // Missing time parts read as 0 and large ones are cut to the cap, so a leap second of 60
    // becomes 59. Parts after the sixth, such as those of a zone offset, are not read, and the
    // time stays as written.
    const auto part = [&](qsizetype i, qint64 cap) {
        return i < parts.size() ? std::min(integerValue(parts[i]), cap) : 0;
    };
    const qint64 year = integerValue(parts[0]);
    const qint64 month = integerValue(parts[1]);
    const qint64 day = integerValue(parts[2]);
    return readThroughSetters(outError, [&] {
        // A month or day of 0 becomes 1, but too large ones are not cut: 30 February reaches
        // setDay and is reported as an error.
        return initWithYears(year, month == 0 ? 1 : month, day == 0 ? 1 : day, part(3, 23),
            part(4, 59), part(5, 59));
    });
}

std::optional<QNDateTime> QNDateTime::initWithXMLDateString(
    const QString &text, platform::Error *outError)
{
    if (text.startsWith(u'-'))
        return dateWithTimeInterval(integerValue(text));
    // Exactly three parts are required. Unlike in the date-and-time reader, zeros are passed on to
    // the setters as they stand.
    const QList<QStringView> parts = QStringView(text).split(u'-');
    if (parts.size() != 3 || !isAllDigits(parts[0]))
        return failRead(outError, unsupportedDateFormat());
    return readThroughSetters(outError, [&] {
        return initWithYears(
            integerValue(parts[0]), integerValue(parts[1]), integerValue(parts[2]));
    });
}

std::optional<QNDateTime> QNDateTime::initWithXMLTimeString(
    const QString &text, platform::Error *outError)
{
    const QList<QStringView> parts = QStringView(text).trimmed().split(u':');
    if (parts.size() != 2 && !(parts.size() == 3 && isAllDigits(parts[0]))) {
        return failRead(outError,
            QCoreApplication::translate("QNDateTime", "The string has unsupported time format"));
    }
    const qint64 second = parts.size() == 3 ? std::min<qint64>(integerValue(parts[2]), 59) : 0;
    return readThroughSetters(outError, [&] {
        // The time is placed on the first day of year 1, so its base seconds equal the seconds
        // since midnight: "10:30" gives 37800. Values beyond the clock's range are cut to 23 and
        // 59.
        return initWithYears(1, 1, 1, std::min<qint64>(integerValue(parts[0]), 23),
            std::min<qint64>(integerValue(parts[1]), 59), second);
    });
}

// Answers seconds, counting a year as 365 days and a month as 30. "P1Y2M3DT4H5M6S" is 428 days
// plus 14706 seconds, which makes 36993906. Empty text gives 0.
double QNDateTime::timeIntervalFromISO8601Duration(const QString &text)
{
    using datetextreading::doubleValue;
    // Splitting at the T separates the two meanings of M, months before it and minutes after it.
    const QList<QStringView> parts = QStringView(text).split(u'T');
    if (text.isEmpty())
        return 0.0;

    // Reads the number before each designator in turn, each on what the
    // previous one left; an absent designator reads as 0 and consumes nothing.
    const auto readDesignators = [](QStringView rest, QStringView designators, double *values) {
        for (qsizetype i = 0; i < designators.size(); ++i) {
            const qsizetype at = rest.indexOf(designators[i]);
            // For "P3D" the years and months are not found and stay 0 without using up text, so
            // the days still see the whole "3".
            values[i] = at < 0 ? 0.0 : doubleValue(rest.first(at));
            if (at >= 0)
                rest = rest.sliced(at + 1);
        }
    };

    double weeks = 0.0;
    double date[3] = { 0.0, 0.0, 0.0 };
    QStringView datePart = parts[0];
    // "PT30M" leaves just "P" here, so the date part adds nothing and the result is 1800.
    if (datePart.size() >= 2) {
        if (datePart.startsWith(u'P'))
            datePart = datePart.sliced(1);
        const qsizetype w = datePart.indexOf(u'W');
        if (w >= 0)
            weeks = doubleValue(datePart.first(w));
        else
            readDesignators(datePart, u"YMD", date);
    }
    // A number of weeks stands alone: when it is not 0, a time part after it is not counted.
    if (weeks != 0.0) {
        const double seconds = weeks * 7 * secondsPerDay;
        return std::isfinite(seconds) ? seconds : 0.0;
    }
    double time[3] = { 0.0, 0.0, 0.0 };
    if (parts.size() > 1)
        readDesignators(parts[1], u"HMS", time);
    const double seconds = date[0] * 365 * secondsPerDay + date[1] * 30 * secondsPerDay
        + date[2] * secondsPerDay + time[0] * secondsPerHour + time[1] * secondsPerMinute + time[2];
    // Numbers too large for a double would give infinity, and 0 is answered in that case.
    return std::isfinite(seconds) ? seconds : 0.0;
}
