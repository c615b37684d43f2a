// Finish and start dates of 100,000 (date, duration) pairs on the standard
// working week with three years of holidays, as the scheduler asks for them
// when it places every task of a large project.
#include "BenchMain.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int pairCount = 100000;

std::shared_ptr<KPProjectNode> makeCalendar()
{
    auto project = std::make_shared<KPProjectNode>();
    KPCalendarNode::DayList days;
    for (int type = 0; type < 7; ++type) {
        auto day = std::make_shared<KPWeekDayNode>();
        day->setDayType(type);
        days << KPCalendarNode::_initializeWeekDay(day);
    }
    project->setDefaultDays(days);
    // Holidays and short days over three years.
    for (int year = 2024; year <= 2026; ++year) {
        for (const auto &[month, dayOfMonth] : { std::pair { 1, 1 }, { 5, 1 }, { 7, 4 }, { 10, 3 },
                 { 12, 24 }, { 12, 25 }, { 12, 26 } }) {
            auto holiday = std::make_shared<KPWeekDayNode>();
            holiday->setDate(QNDateTime::initWithYears(year, month, dayOfMonth));
            project->addDay(holiday);
        }
        project->addDayForDate(QNDateTime::initWithYears(year, 12, 31));
    }
    return project;
}

struct Pair
{
    QNDateTime start;
    QNTimeSpanTask span;
};

std::vector<Pair> makePairs()
{
    QRandomGenerator random(42);
    std::vector<Pair> pairs;
    pairs.reserve(pairCount);
    const qint64 first = QNDateTime::initWithYears(2024, 1, 1).baseSeconds();
    for (int i = 0; i < pairCount; ++i) {
        const qint64 start = first + qint64(random.bounded(730)) * 86400 + 8 * 3600
            + qint64(random.bounded(36)) * 900;
        // Mostly days to a few weeks, some long tasks of several months.
        const double hours = random.bounded(10) == 0 ? random.bounded(2000) : random.bounded(160);
        pairs.push_back({ QNDateTime::dateTimeWithBaseSeconds(start),
            QNTimeSpanTask::initWithDuration(hours * 3600 + 1800) });
    }
    return pairs;
}

void walk(benchmark::State &state, bool finish, bool elapsed)
{
    const auto calendar = makeCalendar();
    const auto pairs = makePairs();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const Pair &pair : pairs) {
            sum += (finish ? calendar->finishDate(pair.start, pair.span, elapsed)
                           : calendar->startDate(pair.start, pair.span, elapsed))
                       .baseSeconds();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * pairCount);
}

// The floor: the same calls in elapsed time, which add the seconds and leave
// the calendar alone.
void elapsedFinishDates(benchmark::State &state)
{
    walk(state, true, true);
}

void finishDates(benchmark::State &state)
{
    walk(state, true, false);
}

void startDates(benchmark::State &state)
{
    walk(state, false, false);
}

BENCHMARK(elapsedFinishDates)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(finishDates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(startDates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QCoreApplication>(argc, argv);
}
