// The scheduling engine on a generated project: 10,000 tasks (summaries of
// nineteen sub-tasks), 20,000 links (mostly finish-to-start, some
// start-to-start and finish-to-finish; lags in working days, elapsed hours,
// percent and leads), a calendar with holidays, a few constraints. Measured:
// a full recalculation, a recalculation after one duration change, and the
// mirror build when a document opens (2,500 against 10,000 tasks). The floor
// is one finish-date computation per task on the same calendar. When tj3
// (TaskJuggler) is installed, the same project is exported as .tjp and timed.
#include "BenchMain.h"
#include "LargeProject.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/UndoManager.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/engine/KPPMEngine.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {

using largeproject::Project;
using largeproject::workingDay;

void floorFinishDates(benchmark::State &state)
{
    Project generated(int(state.range(0)));
    CKpBaseDocument mirror(generated.document.get(), {});
    std::vector<double> starts;
    for (const auto &task : generated.tasks)
        starts.push_back(double(task->beginDate().value_or(QNDateTime()).baseSeconds()));
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < starts.size(); ++i)
            sum += mirror.project()->GetFinishDate(starts[i], generated.days[i] * workingDay, false);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(floorFinishDates)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void fullRecalculation(benchmark::State &state)
{
    Project generated(int(state.range(0)));
    KPPMEngine engine(generated.document.get());
    engine.updateTaskDependencies();
    for (auto _ : state) {
        // Everything asked again, as after a calendar edit.
        engine.baseDocument()->ForgetCalendarAnswers();
        engine.baseDocument()->SetNeedUpdate();
        engine.baseDocument()->SetStructureChanged();
        engine.updateTaskDependencies();
    }
}
BENCHMARK(fullRecalculation)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The part of a full recalculation that orders the tasks.
void executionOrder(benchmark::State &state)
{
    Project generated(int(state.range(0)));
    KPPMEngine engine(generated.document.get());
    engine.updateTaskDependencies();
    for (auto _ : state) {
        engine.baseDocument()->SetStructureChanged();
        benchmark::DoNotOptimize(engine.baseDocument()->CreateExecutionOrderList().size());
    }
}
BENCHMARK(executionOrder)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void oneDurationChange(benchmark::State &state)
{
    Project generated(int(state.range(0)));
    KPPMEngine engine(generated.document.get());
    engine.updateTaskDependencies();
    // As the deferred recalculation runs it: outside undo.
    generated.undo.disableUndoRegistration();
    KPTaskNode *task = generated.tasks[generated.tasks.size() / 2 + 1].get();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        task->setDurationWithoutEvaluation(
            QNTimeSpanTask::initWithDuration((longer ? 6 : 5) * workingDay));
        engine.updateTaskDependencies();
    }
}
BENCHMARK(oneDurationChange)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void mirrorBuild(benchmark::State &state)
{
    Project generated(int(state.range(0)));
    for (auto _ : state) {
        auto mirror = std::make_unique<CKpBaseDocument>(generated.document.get(), nullptr);
        benchmark::DoNotOptimize(mirror->NodeCount());
        state.PauseTiming();
        mirror.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(mirrorBuild)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void taskJuggler(benchmark::State &state)
{
    const QString tj3 = QStandardPaths::findExecutable(QStringLiteral("tj3"));
    if (tj3.isEmpty()) {
        state.SkipWithError("tj3 is not installed");
        return;
    }
    Project generated(int(state.range(0)));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("bench.tjp")));
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    file.write(generated.taskJuggler().toUtf8());
    file.close();
    const QByteArray command = QStringLiteral("cd '%1' && '%2' --silent bench.tjp >/dev/null 2>&1")
                                   .arg(folder.path(), tj3)
                                   .toUtf8();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("tj3 failed");
            return;
        }
    }
}
BENCHMARK(taskJuggler)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QCoreApplication>(argc, argv);
}
