/*
 * Wraps one double of seconds, from which all the parts and texts are derived on demand. Since
 * nothing else is stored, changing the duration can't leave a part out of date. The
 * timeSpanTask... factories for durations and days just forward to their init... counterparts.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// A duration in seconds (a double: may be negative and hold fractions).
// Written to documents as "PT<hours>H<mm>M<ss>S"; read back by
// QNDateTime::timeIntervalFromISO8601Duration.
class QNTimeSpanTask
{
public:
    QNTimeSpanTask() = default;
    static QNTimeSpanTask initWithDuration(double seconds);
    static QNTimeSpanTask timeSpanTaskWithDuration(double seconds)
    {
        return initWithDuration(seconds);
    }
    static QNTimeSpanTask initWithDays(qint64 days, qint64 hours, qint64 minutes, qint64 seconds);
    static QNTimeSpanTask timeSpanTaskWithDays(
        qint64 days, qint64 hours, qint64 minutes, qint64 seconds)
    {
        return initWithDays(days, hours, minutes, seconds);
    }
    static QNTimeSpanTask timeSpanTaskWithXMLString(const QString &text);
    // Display texts are kept as text by their callers: this never reads one.
    static std::optional<QNTimeSpanTask> timeSpanTaskWithString(const QString &text);

    double duration() const { return _nSpan; }
    double totalSeconds() const { return _nSpan; }
    void setDuration(double seconds) { _nSpan = seconds; }
    void setDays(qint64 days, qint64 hours, qint64 minutes, qint64 seconds);
    QVariant durationValue() const { return QVariant(_nSpan); }

    // The two totals are rounded down to whole units but stay doubles, so huge durations aren't
    // cut to 64 bits.
    double totalMinutes() const;
    double totalHours() const;
    qint64 totalDays() const { return days(); }
    // These four belong together: days, then the hour of that day, the minute of that hour and the
    // second of that minute.
    qint64 days() const;
    qint64 hours() const;
    qint64 minutes() const;
    qint64 seconds() const;

    // Exact comparison of the doubles: a null other is unequal, and so is a NaN duration, even to
    // itself.
    bool isEqual(const QNTimeSpanTask *other) const { return other && other->_nSpan == _nSpan; }
    QNTimeSpanTask copy() const { return *this; }
    friend bool operator==(const QNTimeSpanTask &a, const QNTimeSpanTask &b)
    {
        return a.isEqual(&b);
    }

    QString XMLString() const;
    QString description() const;

private:
    double _nSpan = 0.0;
};

Q_DECLARE_METATYPE(QNTimeSpanTask)
