/*
 * Computes the parts and the texts of a duration from its single count of seconds. The parts are
 * rounded down rather than toward zero, so a negative duration has a negative leading part and
 * non-negative smaller ones. XMLString, description, minutes and seconds share splitTotalHours,
 * whose hours run past 24; days and hours do their own split by day.
 */
#include "dates/QNTimeSpanTask.h"

#include "dates/QNDateTime.h"

#include <cmath>
#include <limits>

namespace {
namespace qntimespandetail {

    // Durations read from documents can be huge; keep the integer parts defined.
    qint64 toInteger(double value)
    {
        // NaN fails both comparisons below and would reach the cast, which is undefined for it.
        if (std::isnan(value))
            return 0;
        constexpr double limit = 9.2e18;
        if (value >= limit)
            return std::numeric_limits<qint64>::max();
        if (value <= -limit)
            return std::numeric_limits<qint64>::min();
        return qint64(value);
    }

    struct HoursMinutesSeconds
    {
        qint64 hours;
        qint64 minutes;
        qint64 seconds;
    };

    // Total hours (floor) with the non-negative rest as minutes and seconds.
    HoursMinutesSeconds splitTotalHours(double span)
    {
        // For -1 second the hours are -1, the rest is 3599, and the result is -1, 59, 59. An
        // infinite span makes the rest NaN, so minutes and seconds come out as 0.
        const double hours = std::floor(span / 3600.0);
        const double rest = span - hours * 3600.0;
        const double minutes = std::floor(rest / 60.0);
        return { toInteger(hours), toInteger(minutes), toInteger(rest - minutes * 60.0) };
    }

    bool registerTimeSpanConverters()
    {
        QMetaType::registerConverter<QNTimeSpanTask, QString>(
            [](const QNTimeSpanTask &value) { return value.description(); });
        return true;
    }

    // Initialising this constant is what runs the registration, when the program's static objects
    // are set up.
    const bool timeSpanConvertersRegistered = registerTimeSpanConverters();

} // namespace qntimespandetail
} // namespace

using namespace qntimespandetail;

QNTimeSpanTask QNTimeSpanTask::initWithDuration(double seconds)
{
    QNTimeSpanTask span;
    span._nSpan = seconds;
    return span;
}

QNTimeSpanTask QNTimeSpanTask::initWithDays(
    qint64 days, qint64 hours, qint64 minutes, qint64 seconds)
{
    QNTimeSpanTask span;
    span.setDays(days, hours, minutes, seconds);
    return span;
}

QNTimeSpanTask QNTimeSpanTask::timeSpanTaskWithXMLString(const QString &text)
{
    return initWithDuration(QNDateTime::timeIntervalFromISO8601Duration(text));
}

std::optional<QNTimeSpanTask> QNTimeSpanTask::timeSpanTaskWithString(const QString &)
{
    return std::nullopt;
}

void QNTimeSpanTask::setDays(qint64 days, qint64 hours, qint64 minutes, qint64 seconds)
{
    // Each part becomes a double before it is multiplied, so large counts can't overflow an
    // integer. Parts may exceed their usual range: 25 hours are simply 90000 seconds.
    _nSpan = double(days) * 86400.0 + double(hours) * 3600.0 + double(minutes) * 60.0
        + double(seconds);
}

double QNTimeSpanTask::totalMinutes() const
{
    return std::floor(_nSpan / 60.0);
}

double QNTimeSpanTask::totalHours() const
{
    return std::floor(_nSpan / 3600.0);
}

qint64 QNTimeSpanTask::days() const
{
    return toInteger(std::floor(_nSpan / 86400.0));
}

qint64 QNTimeSpanTask::hours() const
{
    // The hour within the day, not the total: 90000 seconds are 1 day and 1 hour, while XMLString
    // writes them as PT25H00M00S.
    const double rest = _nSpan - std::floor(_nSpan / 86400.0) * 86400.0;
    return toInteger(std::floor(rest / 3600.0));
}

qint64 QNTimeSpanTask::minutes() const
{
    return splitTotalHours(_nSpan).minutes;
}

qint64 QNTimeSpanTask::seconds() const
{
    return splitTotalHours(_nSpan).seconds;
}

QString QNTimeSpanTask::XMLString() const
{
    const HoursMinutesSeconds parts = splitTotalHours(_nSpan);
    return QString::asprintf("PT%lldH%02lldM%02lldS", parts.hours, parts.minutes, parts.seconds);
}

QString QNTimeSpanTask::description() const
{
    // Unlike XMLString this pads nothing, so 90000 seconds read 25:0:0.
    const HoursMinutesSeconds parts = splitTotalHours(_nSpan);
    return QString::asprintf("%lld:%lld:%lld", parts.hours, parts.minutes, parts.seconds);
}
