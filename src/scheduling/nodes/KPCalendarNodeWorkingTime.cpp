#include "scheduling/nodes/KPCalendarNode.h"

#include "foundation/QNLogger.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "dates/DateArithmetic.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNDateTimeTaskHelper.h"

#include <algorithm>
#include <cmath>

// The calendar's working-time arithmetic works on base seconds: whole days
// are found by day number, days answer their intervals' sums, and whole weeks
// are skipped from the cached working week.

namespace {
namespace arithmeticdetail {

    using datearithmetic::floorDiv;
    using datearithmetic::floorMod;
    constexpr qint64 oneDay = datearithmetic::secondsPerDay;
    constexpr qint64 minTask = 62'577'360'000;
    constexpr qint64 maxTask = 64'660'204'799;

    qint64 dayNumber(qint64 seconds)
    {
        return floorDiv(seconds, oneDay);
    }

    qint64 timeOfDay(qint64 seconds)
    {
        return floorMod(seconds, oneDay);
    }

    // Spans beyond the task date range reach a limit anyway; bounding them
    // keeps every sum of seconds inside 64 bits, whatever a file held.
    double boundedSpan(double seconds)
    {
        constexpr double limit = 1e11;
        return std::isnan(seconds) ? 0 : std::clamp(seconds, -limit, limit);
    }

    int weekdayType(qint64 dayNumber)
    {
        return int(floorMod(dayNumber, 7));
    }

} // namespace arithmeticdetail
} // namespace

using namespace arithmeticdetail;

const KPProjectNode *KPCalendarNode::projectNode() const
{
    const DayCache *cache = cachedDays();
    if (const KPCalendarNode *base = cache ? cache->base : baseCalendar())
        return base->projectNode();
    return KPProjectNode::projectOfDocument(documentNode());
}

bool KPCalendarNode::hasWorkWeek() const
{
    // A calendar over a base calendar hears nothing of the base's week days,
    // so it counts its week afresh: seven look-ups, against a whole walk.
    if (const DayCache *cache = cachedDays())
        return cache->hasWorkWeek;
    if (_nWorkPerWeekInSeconds == 0 || baseCalendar())
        const_cast<KPCalendarNode *>(this)->updateWorkWeek();
    return _nWorkPerWeekInSeconds > 0;
}

// The walks call this once per day: inlined, it costs them no call.
inline qint64 KPCalendarNode::nextWorkingDaySeconds(
    const DayReader &days, qint64 date, bool backwards, int initType) const
{
    if (!days.hasWorkWeek())
        return date;
    qint64 d = date;
    DayFacts found;
    for (;;) {
        d += backwards ? -oneDay : oneDay;
        if (d < minTask) {
            d = minTask;
            if (backwards)
                return d;
        }
        if (d > maxTask) {
            d = maxTask;
            if (!backwards)
                return d;
        }
        found = days.at(dayNumber(d));
        // A missing day is reported by the general look-up.
        if (found.node ? found.working : isWorkingDayNumber(dayNumber(d)))
            break;
    }
    if (!found.node || !found.bounded)
        return d;
    const qint64 midnight = dayNumber(d) * oneDay;
    if (initType == StartOfWork)
        return midnight + found.firstStart;
    if (initType == EndOfWork)
        return midnight + found.lastEnd;
    return d;
}

qint64 KPCalendarNode::nextWorkingDaySeconds(qint64 date, bool backwards, int initType) const
{
    return nextWorkingDaySeconds(DayReader(*this), date, backwards, initType);
}

QNDateTime KPCalendarNode::nextWorkingDay(
    const QNDateTime &date, bool backwards, int initType) const
{
    return QNDateTime::dateTimeWithBaseSeconds(
        nextWorkingDaySeconds(date.baseSeconds(), backwards, initType));
}

QNDateTime KPCalendarNode::findNearestWorkingDay(
    const QNDateTime &date, bool backwards, int initType) const
{
    if (!hasWorkWeek())
        return date;
    const qint64 given = date.baseSeconds();
    qint64 d = given;
    while (!isWorkingDayNumber(dayNumber(d))) {
        d += backwards ? -oneDay : oneDay;
        if (d < minTask || d > maxTask)
            return date;
    }
    const KPWeekDayNode *found = dayForDayNumber(dayNumber(d), false);
    qint64 start = 0;
    qint64 end = 0;
    if (!found || !found->firstStartLastEnd(start, end))
        return QNDateTime::dateTimeWithBaseSeconds(d);
    const qint64 midnight = dayNumber(d) * oneDay;
    const qint64 t = timeOfDay(given);
    qint64 answer = d;
    if (dayNumber(d) == dayNumber(given)) {
        if (backwards && initType == EndOfWork)
            answer = t <= start ? nextWorkingDaySeconds(given, true, EndOfWork) : midnight + end;
        else if (backwards && initType == StartOfWork)
            answer = t >= end ? nextWorkingDaySeconds(given, false, StartOfWork) : midnight + start;
        else if (initType == StartOfWork)
            answer = t >= end ? nextWorkingDaySeconds(given, false, StartOfWork) : midnight + start;
        else if (initType == EndOfWork)
            answer = midnight + end;
    } else if (initType == EndOfWork) {
        answer = midnight + end;
    } else if (initType == StartOfWork) {
        answer = midnight + start;
    }
    return QNDateTime::dateTimeWithBaseSeconds(answer);
}

double KPCalendarNode::DayReader::exceptionCorrection(qint64 firstDay, qint64 lastDay) const
{
    if (firstDay > lastDay)
        return 0;
    if (_cache) {
        const auto &numbers = _cache->exceptionNumbers;
        const auto from = std::lower_bound(numbers.begin(), numbers.end(), firstDay);
        const auto to = std::upper_bound(from, numbers.end(), lastDay);
        return _cache->correctionsBefore[std::size_t(to - numbers.begin())]
            - _cache->correctionsBefore[std::size_t(from - numbers.begin())];
    }
    // The skipped weeks count every day at its default; an exception day in
    // them (the calendar's own over its base calendar's) replaces that.
    double correction = 0;
    auto correct = [&](qint64 dayNo, const KPWeekDayNode *exception) {
        if (const KPWeekDayNode *standard = _calendar.defaultDay(weekdayType(dayNo)))
            correction -= standard->duration();
        correction += exception->duration();
    };
    const auto &own = _calendar._exceptionIndex;
    for (auto it = own.lowerBound(firstDay); it != own.cend() && it.key() <= lastDay; ++it)
        correct(it.key(), it.value());
    if (const KPCalendarNode *base = _calendar.baseCalendar()) {
        for (auto it = base->_exceptionIndex.lowerBound(firstDay);
             it != base->_exceptionIndex.cend() && it.key() <= lastDay; ++it) {
            if (!own.contains(it.key()))
                correct(it.key(), it.value());
        }
    }
    return correction;
}

double KPCalendarNode::skipWeeks(
    const DayReader &days, qint64 &date, double &numDays, bool backwards) const
{
    if (!days.hasWorkWeek() || !(numDays >= 7))
        return 0;
    constexpr double weeksInRange = double(maxTask - minTask) / (7 * oneDay) + 2;
    const double weeks = std::min(std::floor(numDays / 7), weeksInRange);
    if (weeks <= 0)
        return 0;
    const qint64 spanDays = 7 * qint64(weeks);
    // The skipped days are those from the date's day on (forwards) or up to it
    // (backwards), so an exception on the first skipped day counts as well.
    const qint64 firstDay = backwards ? dayNumber(date) - spanDays + 1 : dayNumber(date);
    const double result
        = _nWorkPerWeekInSeconds * weeks + days.exceptionCorrection(firstDay, firstDay + spanDays - 1);
    numDays -= double(spanDays);
    date += backwards ? -spanDays * oneDay : spanDays * oneDay;
    return result;
}

double KPCalendarNode::duration(QNDateTime *date, double *numDays, bool backwards) const
{
    if (!date || !numDays)
        return 0;
    qint64 seconds = date->baseSeconds();
    const double result = skipWeeks(DayReader(*this), seconds, *numDays, backwards);
    if (seconds != date->baseSeconds())
        *date = QNDateTime::dateTimeWithBaseSeconds(seconds);
    return result;
}

double KPCalendarNode::workingTimeSeconds(qint64 date, double span) const
{
    span = boundedSpan(span);
    // An empty or reversed window holds no working time; dates hold whole
    // seconds, so the window ends on a whole second too.
    if (!(span >= 1))
        return 0;
    const qint64 windowEnd = std::min(date + qint64(std::floor(span)), maxTask);
    const DayReader days(*this);
    double result = 0;
    bool first = true;
    while (date <= windowEnd) {
        // After the first day the date stands before the day's work, so a
        // whole day of window holds all of it.
        if (const DayFacts found = days.at(dayNumber(date)); found.node) {
            result += (first || windowEnd - date < oneDay)
                ? found.workingTimeSeconds(date, double(windowEnd - date))
                : found.duration;
        }
        date = nextWorkingDaySeconds(days, date, false, StartOfWork);
        if (date <= minTask || date >= maxTask)
            break;
        if (first) {
            double wholeDays = std::floor(double(windowEnd - date) / double(oneDay)) - 1;
            const qint64 before = date;
            result += skipWeeks(days, date, wholeDays, false);
            // The day reached is counted from its midnight: it may begin
            // earlier than the day the weeks were counted from.
            if (date != before)
                date = dayNumber(date) * oneDay;
            first = false;
        }
    }
    return result;
}

std::optional<QNTimeSpanTask> KPCalendarNode::workingTime(
    const QNDateTime &date, const QNTimeSpanTask &span) const
{
    if (!hasWorkWeek()) {
        QNLogger::logger(QStringLiteral("app"))
            ->error(QStringLiteral("error in calendar object state"));
        return std::nullopt;
    }
    return QNTimeSpanTask::initWithDuration(
        workingTimeSeconds(date.baseSeconds(), span.duration()));
}

bool KPCalendarNode::hasWorkingTime(const QNDateTime &date, const QNTimeSpanTask &span) const
{
    if (!hasWorkWeek())
        return false;
    qint64 d = date.baseSeconds();
    const double window = boundedSpan(span.duration());
    // As for the working time: a reversed window holds none, and work that
    // begins just as the window ends lies outside it.
    if (!(window >= 1))
        return false;
    const qint64 windowEnd = d + qint64(std::floor(window));
    for (;;) {
        const KPWeekDayNode *found = dayForDayNumber(dayNumber(d), false);
        if (found && found->isWorkingDay()
            && found->workingTimeSeconds(d, double(windowEnd - d)) != 0)
            return true;
        d = nextWorkingDaySeconds(d, false, StartOfWork);
        if (d <= minTask || d >= maxTask || d >= windowEnd)
            return false;
    }
}

qint64 KPCalendarNode::walk(qint64 date, double span, bool finish) const
{
    span = boundedSpan(span);
    const bool forwards = finish ? span >= 0 : span < 0;
    // Dates hold whole seconds, and so does the work counted between them:
    // a fraction left over would move the walk on to the next working day.
    double rest = std::floor(std::abs(span));
    if (rest <= 0)
        return date;
    const DayReader days(*this);
    auto consume = [forwards](const DayFacts &found, qint64 &d, double remaining) {
        return forwards ? found.addSeconds(d, remaining) : found.subtractSeconds(d, remaining);
    };
    auto next = [this, &days, forwards](qint64 d) {
        return forwards ? nextWorkingDaySeconds(days, d, false, StartOfWork)
                        : nextWorkingDaySeconds(days, d, true, EndOfWork);
    };
    // Where the work of the date's day begins (ends), or of the next working
    // day when the date's day has none. Whole days and weeks are counted from
    // there, whatever time of day the date had.
    auto startOfDay = [&](qint64 d) {
        const DayFacts found = days.at(dayNumber(d));
        if (!found.node)
            return d;
        if (!found.bounded)
            return next(d);
        return dayNumber(d) * oneDay + (forwards ? found.firstStart : found.lastEnd);
    };

    // The first day, unless the date already stands where its work begins (ends).
    if (const DayFacts found = days.at(dayNumber(date)); found.node) {
        if (!found.bounded) {
            date = next(date);
        } else if (timeOfDay(date) != (forwards ? found.firstStart : found.lastEnd)) {
            rest = consume(found, date, rest);
            if (rest > 0)
                date = next(date);
        }
    }

    // Whole weeks while the work left fills some (whole days count as
    // calendar days here, so each skip leaves part of the work for another),
    // then whole days by their totals.
    const qint64 wholeDay = [this] {
        const KPProjectNode *project = projectNode();
        return project ? project->workingTimePerDay() : 0;
    }();
    auto wholeDays = [wholeDay](double seconds) {
        return wholeDay > 0 ? std::floor(std::floor(seconds / 60) / double(wholeDay)) - 1 : 0;
    };
    double whole = wholeDays(rest);
    while (whole >= 7 && date > minTask && date < maxTask) {
        const double savedWhole = whole;
        const qint64 savedDate = date;
        const double weeks = skipWeeks(days, date, whole, !forwards);
        if (!(rest > weeks)) {
            // The skipped weeks hold at least the work left: walk its days.
            whole = savedWhole;
            date = savedDate;
            break;
        }
        rest -= weeks;
        date = startOfDay(date);
        whole = wholeDays(rest);
    }
    while (whole > 0) {
        if (const DayFacts found = days.at(dayNumber(date)); found.node) {
            if (found.working)
                whole -= 1;
            // A day holding all that is left is walked interval by interval:
            // the walk ends inside it, not at the next day.
            if (found.duration >= rest)
                break;
            rest -= found.duration;
        }
        // A non-working day at a range limit would be found again and
        // again: the walk ends at the limit instead.
        const qint64 moved = next(date);
        const bool stuck = moved == date || moved <= minTask || moved >= maxTask;
        date = moved;
        if (stuck)
            break;
    }

    // The remainder, interval by interval.
    while (rest > 0) {
        const DayFacts found = days.at(dayNumber(date));
        if (!found.node)
            return date;
        rest = consume(found, date, rest);
        if (date <= minTask)
            return minTask;
        if (date >= maxTask)
            return maxTask;
        if (rest > 0)
            date = next(date);
    }
    return date;
}

QNDateTime KPCalendarNode::finishDate(
    const QNDateTime &date, const QNTimeSpanTask &span, bool elapsed) const
{
    if (span.duration() == 0)
        return date;
    if (elapsed)
        return QNDateTimeTaskHelper::timeByIncreasingOnTimeSpan(date, span);
    if (!hasWorkWeek())
        return date;
    return QNDateTime::dateTimeWithBaseSeconds(walk(date.baseSeconds(), span.duration(), true));
}

QNDateTime KPCalendarNode::startDate(
    const QNDateTime &date, const QNTimeSpanTask &span, bool elapsed) const
{
    if (span.duration() == 0)
        return date.copy();
    if (elapsed)
        return QNDateTimeTaskHelper::timeByDecreasingOnTimeSpan(date, span);
    if (!hasWorkWeek())
        return date.copy();
    return QNDateTime::dateTimeWithBaseSeconds(walk(date.baseSeconds(), span.duration(), false));
}

// Dates before year 1 and elapsed spans take the date route, which owns their
// arithmetic; working spans from later dates never need the date's fields.
qint64 KPCalendarNode::finishSeconds(qint64 date, double span, bool elapsed) const
{
    if (span == 0)
        return date;
    if (elapsed || date < 0)
        return finishDate(QNDateTime::dateTimeWithBaseSeconds(date),
            QNTimeSpanTask::initWithDuration(span), elapsed)
            .baseSeconds();
    return hasWorkWeek() ? walk(date, span, true) : date;
}

qint64 KPCalendarNode::startSeconds(qint64 date, double span, bool elapsed) const
{
    if (span == 0)
        return date;
    if (elapsed || date < 0)
        return startDate(QNDateTime::dateTimeWithBaseSeconds(date),
            QNTimeSpanTask::initWithDuration(span), elapsed)
            .baseSeconds();
    return hasWorkWeek() ? walk(date, span, false) : date;
}

std::optional<double> KPCalendarNode::workingTimeIn(qint64 date, double span) const
{
    if (date < 0) {
        const auto time = workingTime(
            QNDateTime::dateTimeWithBaseSeconds(date), QNTimeSpanTask::initWithDuration(span));
        return time ? std::optional<double>(time->duration()) : std::nullopt;
    }
    if (!hasWorkWeek()) {
        QNLogger::logger(QStringLiteral("app"))
            ->error(QStringLiteral("error in calendar object state"));
        return std::nullopt;
    }
    return workingTimeSeconds(date, span);
}

qint64 KPCalendarNode::nextWorkingDayStart(qint64 date) const
{
    if (date < 0)
        return nextWorkingDay(QNDateTime::dateTimeWithBaseSeconds(date), false, StartOfWork)
            .baseSeconds();
    return nextWorkingDaySeconds(date, false, StartOfWork);
}

std::optional<QNTimeSpanTask> KPCalendarNode::timeSpanStartDate(
    const QNDateTime &start, const QNDateTime &end, bool elapsed) const
{
    if (!(start < end))
        return QNTimeSpanTask();
    const double seconds = double(end.baseSeconds() - start.baseSeconds());
    if (elapsed)
        return QNTimeSpanTask::initWithDuration(seconds);
    return workingTime(start, QNTimeSpanTask::initWithDuration(seconds));
}
