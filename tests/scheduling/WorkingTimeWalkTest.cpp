// The calendar's working-time arithmetic skips whole weeks and days at once;
// these tests hold its answers against a plain walk over the calendar, day by
// day and interval by interval, over random (seeded) dates and durations.
#include "SchedulingTestSupport.h"

#include "dates/DateArithmetic.h"
#include "model/KPDocumentNode.h"
#include "platform/UndoManager.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

using namespace schedulingtest;

namespace {
namespace workingtimewalk {

    using datearithmetic::floorDiv;
    constexpr qint64 oneDay = datearithmetic::secondsPerDay;

    // Seconds of the day.
    struct Interval
    {
        qint64 start;
        qint64 end;
    };
    using Day = std::vector<Interval>;

    Interval hm(int startHour, int startMinute, int endHour, int endMinute)
    {
        return { startHour * 3600 + startMinute * 60, endHour * 3600 + endMinute * 60 };
    }

    std::shared_ptr<KPWeekDayNode> dayNode(int type, const Day &intervals)
    {
        auto day = std::make_shared<KPWeekDayNode>();
        day->setDayType(type);
        for (const Interval &interval : intervals)
            EXPECT_TRUE(
                day->addWorkingTimeStart(QNDateTime::dateTimeWithBaseSeconds(interval.start),
                    QNDateTime::dateTimeWithBaseSeconds(interval.end)));
        return day;
    }

    // Gives a calendar node default days (by type) and exception days (by day number).
    void fillCalendar(KPCalendarNode &calendar, const std::map<int, Day> &week,
        const std::map<qint64, Day> &exceptions)
    {
        KPCalendarNode::DayList days;
        for (const auto &[type, intervals] : week)
            days << dayNode(type, intervals);
        calendar.setDefaultDays(days);
        KPCalendarNode::DayMap map;
        for (const auto &[dayNumber, intervals] : exceptions) {
            auto day = dayNode(-1, intervals);
            day->setDate(QNDateTime::dateTimeWithBaseSeconds(dayNumber * oneDay));
            map.insert(day->date()->XMLDateString(), day);
        }
        calendar.setDays(map);
    }

    // A calendar as plain data, walked by the reference below, and the same
    // calendar as a project node.
    struct PlainCalendar
    {
        const char *name;
        std::array<Day, 7> week; // Monday first
        std::map<qint64, Day> exceptions; // by day number

        // Days by day number from tableStart on: the walks ask for millions.
        qint64 tableStart = 0;
        std::vector<const Day *> table;

        const Day &dayFor(qint64 dayNumber) const
        {
            if (dayNumber >= tableStart && dayNumber - tableStart < qint64(table.size()))
                return *table[std::size_t(dayNumber - tableStart)];
            const auto found = exceptions.find(dayNumber);
            return found != exceptions.end()
                ? found->second
                : week[std::size_t(datearithmetic::floorMod(dayNumber, 7))];
        }

        void fillTable(qint64 firstDay, qint64 lastDay)
        {
            table.clear();
            tableStart = firstDay;
            for (qint64 day = firstDay; day <= lastDay; ++day)
                table.push_back(&dayFor(day));
        }

        std::shared_ptr<KPProjectNode> project() const
        {
            auto project = std::make_shared<KPProjectNode>();
            std::map<int, Day> days;
            for (int type = 0; type < 7; ++type)
                days[type] = week[std::size_t(type)];
            fillCalendar(*project, days, exceptions);
            return project;
        }
    };

    // The working seconds between two moments.
    qint64 workBetween(const PlainCalendar &calendar, qint64 from, qint64 to)
    {
        qint64 total = 0;
        for (qint64 day = floorDiv(from, oneDay); day * oneDay < to; ++day) {
            for (const Interval &interval : calendar.dayFor(day)) {
                const qint64 start = std::max(from, day * oneDay + interval.start);
                const qint64 end = std::min(to, day * oneDay + interval.end);
                total += std::max<qint64>(0, end - start);
            }
        }
        return total;
    }

    // The earliest moment from which `work` seconds have been worked.
    qint64 walkForwards(const PlainCalendar &calendar, qint64 from, qint64 work)
    {
        for (qint64 day = floorDiv(from, oneDay); work > 0; ++day) {
            for (const Interval &interval : calendar.dayFor(day)) {
                const qint64 start = std::max(from, day * oneDay + interval.start);
                const qint64 end = day * oneDay + interval.end;
                if (end <= start)
                    continue;
                if (end - start >= work)
                    return start + work;
                work -= end - start;
            }
        }
        return from;
    }

    // The latest moment up to which `work` seconds can be worked.
    qint64 walkBackwards(const PlainCalendar &calendar, qint64 to, qint64 work)
    {
        for (qint64 day = floorDiv(to, oneDay); work > 0; --day) {
            const Day &intervals = calendar.dayFor(day);
            for (auto it = intervals.rbegin(); it != intervals.rend(); ++it) {
                const qint64 end = std::min(to, day * oneDay + it->end);
                const qint64 start = day * oneDay + it->start;
                if (end <= start)
                    continue;
                if (end - start >= work)
                    return end - work;
                work -= end - start;
            }
        }
        return to;
    }

    // Durations count whole seconds, whatever fraction a span carries.
    qint64 wholeSeconds(double span)
    {
        return qint64(std::floor(std::abs(span)));
    }

    qint64 expectedFinish(const PlainCalendar &calendar, qint64 date, double span)
    {
        return span >= 0 ? walkForwards(calendar, date, wholeSeconds(span))
                         : walkBackwards(calendar, date, wholeSeconds(span));
    }

    qint64 expectedStart(const PlainCalendar &calendar, qint64 date, double span)
    {
        return span >= 0 ? walkBackwards(calendar, date, wholeSeconds(span))
                         : walkForwards(calendar, date, wholeSeconds(span));
    }

    qint64 dayNumber(int year, int month, int day)
    {
        return QNDateTime::initWithYears(year, month, day).baseSeconds() / oneDay;
    }

    // Exception days of every kind in 2019..2031: holidays, half days, days
    // that start earlier or end later than the week's, working weekend days;
    // runs of them back to back as well.
    const Day &randomExceptionDay(QRandomGenerator &random)
    {
        static const Day kinds[] = {
            {},
            { hm(8, 0, 12, 0) },
            { hm(13, 0, 17, 0) },
            { hm(6, 0, 10, 0), hm(14, 0, 20, 30) },
            { hm(9, 0, 13, 0) },
            { hm(0, 30, 23, 30) },
        };
        return kinds[random.bounded(int(std::size(kinds)))];
    }

    std::map<qint64, Day> exceptionDays(QRandomGenerator &random)
    {
        std::map<qint64, Day> days;
        const qint64 first = dayNumber(2019, 1, 1);
        const qint64 last = dayNumber(2031, 12, 31);
        for (qint64 day = first; day <= last; day += 1 + random.bounded(30)) {
            const int run = random.bounded(4) == 0 ? 1 + random.bounded(4) : 1;
            for (int i = 0; i < run; ++i)
                days[day + i] = randomExceptionDay(random);
        }
        // The two cases first reported, in every calendar.
        days[dayNumber(2024, 3, 28)] = { hm(8, 0, 12, 0) };
        days[dayNumber(2024, 3, 29)] = {};
        days[dayNumber(2024, 4, 1)] = {};
        return days;
    }

    std::vector<PlainCalendar> calendars(QRandomGenerator &random)
    {
        const Day standard = { hm(8, 0, 12, 0), hm(13, 0, 17, 0) };
        const Day shift = { hm(6, 0, 10, 0), hm(10, 30, 14, 30), hm(15, 0, 23, 0) };
        const Day part = { hm(9, 0, 13, 0) };
        std::vector<PlainCalendar> list = {
            { "standard week", { standard, standard, standard, standard, standard, {}, {} },
                exceptionDays(random) },
            // Days longer than the project's whole working day.
            { "long shifts", { shift, shift, shift, shift, { hm(6, 0, 12, 0) }, part, {} },
                exceptionDays(random) },
            // Days shorter than the project's whole working day, with gaps.
            { "part time", { part, {}, part, {}, { hm(9, 0, 10, 0), hm(10, 15, 13, 0) }, {}, {} },
                exceptionDays(random) },
        };
        // Exception days too far apart for the day cache's table: it searches them.
        list.back().exceptions[dayNumber(2400, 1, 3)] = {};
        for (PlainCalendar &calendar : list)
            calendar.fillTable(dayNumber(2005, 1, 1), dayNumber(2045, 12, 31));
        return list;
    }

    // A resource's calendar over a project's: a longer Monday and a working
    // Saturday of its own, exception days of its own, every third of them on
    // one of the project's exception dates.
    struct OwnDays
    {
        std::map<int, Day> week;
        std::map<qint64, Day> exceptions;
    };

    OwnDays ownDays(QRandomGenerator &random, const PlainCalendar &base)
    {
        OwnDays own { { { 0, { hm(7, 0, 15, 0) } }, { 5, { hm(9, 0, 13, 0) } } },
            exceptionDays(random) };
        int i = 0;
        for (const auto &[dayNumber, intervals] : base.exceptions) {
            if (++i % 3 == 0)
                own.exceptions[dayNumber] = randomExceptionDay(random);
        }
        return own;
    }

    // What the resource's calendar holds, day by day: its own exception,
    // else the project's, else its own week day, else the project's.
    PlainCalendar derivedCalendar(const PlainCalendar &base, const OwnDays &own)
    {
        PlainCalendar derived { "resource calendar", base.week, base.exceptions };
        for (const auto &[type, intervals] : own.week)
            derived.week[std::size_t(type)] = intervals;
        for (const auto &[dayNumber, intervals] : own.exceptions)
            derived.exceptions[dayNumber] = intervals;
        derived.fillTable(base.tableStart, base.tableStart + qint64(base.table.size()) - 1);
        return derived;
    }

    // A moment near an exception day more often than not, at a working-time
    // bound, a round minute or any second.
    qint64 randomMoment(QRandomGenerator &random, const PlainCalendar &calendar)
    {
        qint64 day
            = dayNumber(2019, 1, 1) + random.bounded(dayNumber(2031, 1, 1) - dayNumber(2019, 1, 1));
        if (random.bounded(3) != 0) {
            auto it = calendar.exceptions.lower_bound(day);
            if (it == calendar.exceptions.end())
                it = calendar.exceptions.begin();
            day = it->first + random.bounded(3) - 1;
        }
        const Day &intervals = calendar.dayFor(day);
        switch (random.bounded(3)) {
        case 0:
            if (!intervals.empty()) {
                const Interval &interval = intervals[random.bounded(int(intervals.size()))];
                return day * oneDay + (random.bounded(2) == 0 ? interval.start : interval.end);
            }
            [[fallthrough]];
        case 1:
            return day * oneDay + random.bounded(24 * 60) * 60;
        default:
            return day * oneDay + random.bounded(int(oneDay));
        }
    }

    // Seconds from under a minute to several years of working time, round or
    // not, with a fraction of a second now and then, negative now and then.
    double randomSpan(QRandomGenerator &random)
    {
        static constexpr double limits[] = { 60, 16 * 3600, 400 * 3600, 3000 * 3600, 12000 * 3600 };
        static constexpr int weights[] = { 5, 35, 30, 20, 10 };
        int pick = random.bounded(100);
        std::size_t kind = 0;
        while (pick >= weights[kind])
            pick -= weights[kind++];
        double seconds = std::floor(random.bounded(limits[kind]));
        switch (random.bounded(3)) {
        case 0:
            seconds = std::floor(seconds / 900) * 900;
            break;
        case 1:
            seconds += random.bounded(2) == 0 ? 0.5 : random.generateDouble();
            break;
        default:
            break;
        }
        return random.bounded(5) == 0 ? -seconds : seconds;
    }

    QString dateText(qint64 seconds)
    {
        return QNDateTime::dateTimeWithBaseSeconds(seconds).description();
    }

    // Collects disagreements, reporting the first few of each operation.
    class Mismatches
    {
    public:
        void check(const std::string &operation, const PlainCalendar &calendar, qint64 date, double span,
            qint64 expected, qint64 actual, bool asDates)
        {
            if (expected == actual)
                return;
            int &count = _counts[operation];
            if (++count > 5)
                return;
            std::ostringstream text;
            text.precision(17);
            text << operation << " on " << calendar.name << " from " << dateText(date).toStdString()
                 << " span " << span << " s: expected ";
            if (asDates)
                text << dateText(expected).toStdString() << ", got "
                     << dateText(actual).toStdString();
            else
                text << expected << " s, got " << actual << " s";
            ADD_FAILURE() << text.str();
        }

        int total() const
        {
            int sum = 0;
            for (const auto &[operation, count] : _counts)
                sum += count;
            return sum;
        }

    private:
        std::map<std::string, int> _counts;
    };

    constexpr int casesPerCalendar = 500;

    void checkCasesAgainstWalk(QRandomGenerator &random, const PlainCalendar &plain,
        const KPCalendarNode &calendar, Mismatches &mismatches, const std::string &mode)
    {
        for (int i = 0; i < casesPerCalendar; ++i) {
            const qint64 date = randomMoment(random, plain);
            const double span = randomSpan(random);
            const auto duration = QNTimeSpanTask::initWithDuration(span);
            const QNDateTime moment = QNDateTime::dateTimeWithBaseSeconds(date);

            mismatches.check(mode + "finishDate", plain, date, span, expectedFinish(plain, date, span),
                calendar.finishDate(moment, duration, false).baseSeconds(), true);
            mismatches.check(mode + "startDate", plain, date, span, expectedStart(plain, date, span),
                calendar.startDate(moment, duration, false).baseSeconds(), true);
            const qint64 work = span > 0 ? workBetween(plain, date, date + wholeSeconds(span)) : 0;
            mismatches.check(mode + "workingTime", plain, date, span, work,
                qint64(calendar.workingTime(moment, duration)->duration()), false);
            mismatches.check(mode + "hasWorkingTime", plain, date, span, work > 0,
                calendar.hasWorkingTime(moment, duration), false);

            const qint64 end = date + qint64(std::trunc(span));
            mismatches.check(mode + "timeSpanStartDate", plain, date, span,
                date < end ? workBetween(plain, date, end) : 0,
                qint64(
                    calendar
                        .timeSpanStartDate(moment, QNDateTime::dateTimeWithBaseSeconds(end), false)
                        ->duration()),
                false);
        }
    }

    // Day by day, and from the days a recalculation keeps while it runs.
    void checkAgainstWalk(QRandomGenerator &random, const PlainCalendar &plain,
        const KPCalendarNode &calendar, Mismatches &mismatches)
    {
        checkCasesAgainstWalk(random, plain, calendar, mismatches, "");
        const KPCalendarNode::DayCacheScope cached;
        checkCasesAgainstWalk(random, plain, calendar, mismatches, "cached ");
    }

    TEST(WorkingTimeWalkTest, ArithmeticAgreesWithADayByDayWalk)
    {
        QRandomGenerator random(20240329);
        Mismatches mismatches;
        const std::vector<PlainCalendar> plain = calendars(random);
        for (const PlainCalendar &calendar : plain)
            checkAgainstWalk(random, calendar, *calendar.project(), mismatches);

        platform::UndoManager undo;
        const auto document = std::make_shared<KPDocumentNode>();
        document->setUndoManager(&undo);
        const auto project = plain.front().project();
        project->setParentNode(document.get());
        const auto resourceCalendar = std::make_shared<KPCalendarNode>();
        resourceCalendar->setParentNode(project.get());
        resourceCalendar->setBaseCalendar(project.get());
        const OwnDays own = ownDays(random, plain.front());
        fillCalendar(*resourceCalendar, own.week, own.exceptions);
        checkAgainstWalk(
            random, derivedCalendar(plain.front(), own), *resourceCalendar, mismatches);
        resourceCalendar->setParentNode(nullptr);
        project->setParentNode(nullptr);
        document->destroy();

        EXPECT_EQ(mismatches.total(), 0)
            << "of " << 2 * casesPerCalendar * (plain.size() + 1) << " cases of each operation";
    }

} // namespace workingtimewalk
} // namespace
