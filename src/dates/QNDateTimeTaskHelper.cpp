/*
 * Moves dates by working on their base seconds and building a new date from the result; the date
 * passed in stays as it is. The moves by a time span or by a double share movedBy, which truncates
 * and clamps. The moves by whole seconds use 64-bit integers, so they lose no precision.
 */
#include "dates/QNDateTimeTaskHelper.h"

#include "dates/QNTimeSpanTask.h"

#include <cmath>
#include <limits>

namespace QNDateTimeTaskHelper {

namespace {

    // The sum of base seconds and a duration, truncated to whole seconds; kept
    // inside 64 bits for durations read from documents.
    QNDateTime movedBy(const QNDateTime &date, double seconds)
    {
        // The fraction is cut after adding, not before: base 100 moved by -0.5 is 99.5 and becomes
        // 99.
        const double sum = std::trunc(double(date.baseSeconds()) + seconds);
        constexpr double limit = 9.2e18;
        // The limit lies just under 2^63, about 9.22e18, so the cast stays defined. Clamping
        // doesn't help with NaN, so a NaN sum returns the date's own seconds.
        const qint64 base
            = std::isnan(sum) ? date.baseSeconds() : qint64(std::clamp(sum, -limit, limit));
        return QNDateTime::dateTimeWithBaseSeconds(base);
    }

} // namespace

QNDateTime timeByIncreasingOnTimeSpan(const QNDateTime &date, const QNTimeSpanTask &span)
{
    return movedBy(date, span.duration());
}

QNDateTime timeByDecreasingOnTimeSpan(const QNDateTime &date, const QNTimeSpanTask &span)
{
    return movedBy(date, -span.duration());
}

QNDateTime timeByIncreasingWithTimeinterval(const QNDateTime &date, double seconds)
{
    return movedBy(date, seconds);
}

QNDateTime timeByDecreasingWithTimeinterval(const QNDateTime &date, double seconds)
{
    return movedBy(date, -seconds);
}

QNDateTime timeByIncreasingOnSeconds(const QNDateTime &date, qint64 seconds)
{
    return QNDateTime::dateTimeWithBaseSeconds(date.baseSeconds() + seconds);
}

std::optional<QNDateTime> timeByDecreasingOnSeconds(const QNDateTime &date, qint64 seconds)
{
    if (date.baseSeconds() < seconds)
        return std::nullopt;
    return QNDateTime::dateTimeWithBaseSeconds(date.baseSeconds() - seconds);
}

int weekdayType(const QNDateTime &date)
{
    return date.weekday() - 1;
}

} // namespace QNDateTimeTaskHelper
