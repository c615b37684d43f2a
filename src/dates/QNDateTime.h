#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace platform {
struct Error;
}

// The one date value of the system. A value lives on one of five scales and
// always carries its base seconds, a signed 64-bit count by which values are
// ordered, hashed and subtracted:
//   0 years  - a calendar date as precise as its set fields (year; year and
//              month; year, month, day and time of day),
//   1 months - a count of 31-day months plus day and time,
//   2 weeks  - a count of weeks plus day of the week and time,
//   3 days   - a count of days plus time,
//   4 hours  - a count of hours plus minute and second.
// Calendar dates from 0001-01-01 to 3000 are reckoned in the proleptic
// Gregorian calendar at GMT; earlier and later years use 365-day years.
//
// Setters raise QNDateTimeInvalid for out-of-range components. "No value"
// (a reader that cannot read its text) is an empty std::optional; a text
// form that does not exist is a null QString.
//
// QNGeologicalDateTime derives from it and changes the XML text forms; a copy
// made through this class is a plain QNDateTime.
class QNDateTime
{
public:
    enum Scale : qint8 { Years = 0, Months = 1, Weeks = 2, Days = 3, Hours = 4 };

    // The empty date: year scale, year 0, base seconds 0.
    QNDateTime() = default;
    QNDateTime(const QNDateTime &) = default;
    QNDateTime &operator=(const QNDateTime &) = default;
    virtual ~QNDateTime() = default;

    // Initialisers and class factories.
    static QNDateTime initWithYears(qint64 years);
    static QNDateTime initWithYears(qint64 years, qint64 month, qint64 day);
    static QNDateTime initWithYears(
        qint64 years, qint64 month, qint64 day, qint64 hours, qint64 minutes, qint64 seconds);
    static QNDateTime initWithMonths(qint64 months, qint64 day);
    static QNDateTime initWithWeeks(qint64 weeks, qint64 day);
    static QNDateTime initWithDays(qint64 days);
    static QNDateTime initWithHours(qint64 hours);
    static QNDateTime dateTimeWithBaseSeconds(qint64 seconds);
    static QNDateTime dateWithTimeInterval(qint64 seconds);
    // Now, read in GMT: what the document stores as a moment (created,
    // saved).
    static QNDateTime currentDate();
    // Now as the wall clock of the zone shows it, stored as if it were GMT.
    static QNDateTime systemDate(const QTimeZone &zone = QTimeZone::systemTimeZone());
    // The calendar date the user sees as today (day resolution): the day of
    // the zone's wall clock, which east of GMT in the morning and west of it
    // in the evening is not GMT's day. Every "today" shown comes from here.
    static QNDateTime today(const QTimeZone &zone = QTimeZone::systemTimeZone());
    static std::optional<QNDateTime> dateWithSystemDate(const QDateTime &moment);
    static std::optional<QNDateTime> dateWithSystemDateTime(const QDateTime &moment);
    // The year of today().
    static int yearOfCommonEra();

    // Readers of the text forms; the dateWith… factories answer no value for
    // null or empty text. A setter's range error becomes "no value" with
    // *outError filled (domain "QNDateTimeInvalid").
    static std::optional<QNDateTime> dateWithString(
        const QString &text, platform::Error *outError = nullptr);
    static std::optional<QNDateTime> dateWithXMLDateTimeString(
        const QString &text, platform::Error *outError = nullptr);
    static std::optional<QNDateTime> dateWithXMLDateString(
        const QString &text, platform::Error *outError = nullptr);
    static std::optional<QNDateTime> dateWithXMLTimeString(
        const QString &text, platform::Error *outError = nullptr);
    static std::optional<QNDateTime> initWithString(
        const QString &text, platform::Error *outError = nullptr);
    static std::optional<QNDateTime> initWithXMLDateTimeString(
        const QString &text, platform::Error *outError = nullptr);
    static std::optional<QNDateTime> initWithXMLDateString(
        const QString &text, platform::Error *outError = nullptr);
    static std::optional<QNDateTime> initWithXMLTimeString(
        const QString &text, platform::Error *outError = nullptr);

    // Accessors.
    qint64 baseSeconds() const { return _timeInterval; }
    Scale scale() const { return static_cast<Scale>(_scale); }
    bool isYears() const { return _scale == Years; }
    bool isMonths() const { return _scale == Months; }
    bool isWeeks() const { return _scale == Weeks; }
    bool isDays() const { return _scale == Days; }
    bool isHours() const { return _scale == Hours; }
    bool isBC() const { return _timeInterval < 0; }
    qint64 year() const;
    qint64 month() const;
    qint64 week() const;
    qint64 day() const;
    qint64 hour() const;
    int minute() const { return _minute; }
    int second() const { return _second; }
    int daysInMonth() const;
    qint64 quarter() const;
    qint64 halfYear() const;
    qint64 yearday() const;
    int weekday() const;
    int weekNumber() const;
    int dateResolution() const;
    QVariant intervalValue() const { return QVariant::fromValue(_timeInterval); }

    // The platform moment of a year-scale value of year 1 or later (UTC), an
    // invalid QDateTime otherwise. fullDate reads the fields as wall-clock
    // time in the given zone, unset month and day counting as 1.
    QDateTime date() const;
    QDateTime fullDate(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // Setters; each recomputes the base seconds or raises QNDateTimeInvalid.
    void setYear(qint64 year);
    void setMonth(qint64 month);
    void setWeek(qint64 week);
    void setDay(qint64 day);
    void setHour(qint64 hour);
    void setMinute(qint64 minute);
    void setSecond(qint64 second);

    // Arithmetic and comparison.
    void addSeconds(qint64 seconds);
    // Orders by base seconds; no value orders after every value.
    std::weak_ordering compare(const QNDateTime *other) const;
    bool isEqual(const QNDateTime *other) const;
    double timeIntervalSinceDate(const QNDateTime &other) const;
    std::optional<QNDateTime> dateWithResolution(int resolution) const;
    QNDateTime copy() const { return QNDateTime(*this); }

    // Text forms.
    QString description() const;
    // Whether description() gives the same text for both, without building
    // either: fields the text leaves out (a year-scale day without a month,
    // an hour on the hour scale, the base seconds, the class) are ignored.
    bool hasSameDescription(const QNDateTime &other) const;
    virtual QString XMLDateTimeString() const;
    QString XMLDateTimeGMTString() const;
    virtual QString XMLDateString() const;
    QString XMLTimeString() const;
    QString XMLDateTimeStringTimeZone(bool timeZone, bool offset) const;

    // Class operations.
    static qint64 calculateStdSecondsForYear(
        qint64 year, qint64 month, qint64 day, qint64 hour, qint64 min, qint64 sec);
    static int daysInMonthForYear(int month, qint64 year);
    static bool isFirstWeekdayMonday() { return true; }
    static bool useAMPM();
    static QString AMSymbol();
    static QString PMSymbol();
    static double timeIntervalFromISO8601Duration(const QString &text);

    // Equal base seconds and equal fields of the scale (isEqual).
    friend bool operator==(const QNDateTime &a, const QNDateTime &b) { return a.isEqual(&b); }
    // Base seconds only: values of different scales may be equivalent
    // without being equal.
    friend std::weak_ordering operator<=>(const QNDateTime &a, const QNDateTime &b)
    {
        return a._timeInterval <=> b._timeInterval;
    }

protected:
    // Whether this value is of the class of other or of a subclass of it.
    virtual bool isKindOfClassOf(const QNDateTime &other) const;

private:
    void updateTimeInterval();
    qint64 calendarSeconds() const;
    void setFieldsFromCivilSeconds(qint64 seconds);
    void setFieldsFromStandardSeconds(qint64 seconds);

    qint64 _timeInterval = 0;
    qint64 _year = 0;
    qint8 _scale = Years;
    qint8 _month = 0;
    qint8 _day = 0;
    qint8 _hour = 0;
    qint8 _minute = 0;
    qint8 _second = 0;
};

size_t qHash(const QNDateTime &date, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(QNDateTime)
