// The scheduling engine on a generated project: 10,000 tasks (summaries of
// nineteen sub-tasks), 20,000 links (mostly finish-to-start, some
// start-to-start and finish-to-finish; lags in working days, elapsed hours,
// percent and leads), a calendar with holidays, a few constraints. Measured:
// a full recalculation, the first recalculation after a document opens, a
// recalculation after one duration change, the mirror build when a document
// opens (2,500 against 10,000 tasks) beside reading the same tasks' XML. The floor
// is one finish-date computation per task on the same calendar. When tj3
// (TaskJuggler) is installed, the same project is exported as .tjp and timed.
#include "BenchMain.h"
#include "LargeProject.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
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

// A full pass: calendar says whether every calendar answer is stale (as
// after a calendar edit), links whether the tasks are ordered again (as after
// a link edit).
void timeFullPass(benchmark::State &state, bool calendar, bool links)
{
    Project generated(int(state.range(0)));
    KPPMEngine engine(generated.document.get());
    engine.updateTaskDependencies();
    for (auto _ : state) {
        if (calendar)
            engine.baseDocument()->ForgetCalendarAnswers();
        engine.baseDocument()->SetNeedUpdate();
        if (links)
            engine.baseDocument()->SetStructureChanged();
        engine.updateTaskDependencies();
    }
}

// Everything asked again: no single edit makes both stale.
void fullRecalculation(benchmark::State &state)
{
    timeFullPass(state, true, true);
}
BENCHMARK(fullRecalculation)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void recalculationAfterCalendarEdit(benchmark::State &state)
{
    timeFullPass(state, true, false);
}
BENCHMARK(recalculationAfterCalendarEdit)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void recalculationAfterLinkEdit(benchmark::State &state)
{
    timeFullPass(state, false, true);
}
BENCHMARK(recalculationAfterLinkEdit)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The generated project's tasks as its file holds them, after a recalculation
// gave them their dates unless dated is false: one element per task, as each
// branch's element holds it.
QByteArray savedTasks(int taskCount, bool dated = true)
{
    Project generated(taskCount);
    if (dated)
        KPPMEngine(generated.document.get()).updateTaskDependencies();
    QByteArray xml = "<tasks>";
    for (const auto &task : generated.tasks)
        xml += task->XMLElement()->XMLString().toUtf8();
    return xml + "</tasks>";
}

// The generated project with each branch's task read back from savedTasks,
// as opening its file gives it: the calendar and the branches are the
// generated ones, the tasks and links are those the XML describes.
std::unique_ptr<Project> openedProject(int taskCount, const QByteArray &xml)
{
    auto opened = std::make_unique<Project>(taskCount);
    opened->document->setLoading(true);
    const auto parsed = platform::XMLDocument::fromData(xml);
    std::size_t index = 0;
    for (const auto &element : parsed->rootElement()->childElements()) {
        KPBranchNode *branch = opened->branches[index++].get();
        platform::Error error;
        branch->setTaskNode(KPTaskNode::taskNodeWithParentXMLElement(branch, *element, &error));
    }
    opened->document->setLoading(false);
    return opened;
}

// The first recalculation after a project opens: the mirror is built
// untimed, and the run goes outside undo as the deferred recalculation does.
void timeFirstRecalculation(benchmark::State &state, bool dated)
{
    const QByteArray xml = savedTasks(int(state.range(0)), dated);
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = openedProject(int(state.range(0)), xml);
        opened->undo.disableUndoRegistration();
        auto engine = std::make_unique<KPPMEngine>(opened->document.get());
        state.ResumeTiming();
        engine->updateTaskDependencies();
        state.PauseTiming();
        engine.reset();
        opened.reset();
        state.ResumeTiming();
    }
}

void firstRecalculation(benchmark::State &state)
{
    timeFirstRecalculation(state, true);
}
BENCHMARK(firstRecalculation)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A project saved before any recalculation gave its tasks dates.
void firstRecalculationUndated(benchmark::State &state)
{
    timeFirstRecalculation(state, false);
}
BENCHMARK(firstRecalculationUndated)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

// One task's duration changes between five working days and the second
// argument's, and the engine recalculates (its floor is the full
// recalculation): to six days only the task moves, to ten about fifty tasks
// change their dates or slack.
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
            QNTimeSpanTask::initWithDuration(double(longer ? state.range(1) : 5) * workingDay));
        engine.updateTaskDependencies();
    }
}
BENCHMARK(oneDurationChange)->Args({ 10000, 6 })->Args({ 10000, 10 })->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

// Reading the generated project's task data back from its XML into a
// document of bare branches, as opening does before the mirror is built.
void readTasksXml(benchmark::State &state)
{
    const QByteArray xml = savedTasks(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_shared<largeproject::BenchDocument>();
        auto project = std::make_shared<KPProjectNode>();
        project->setParentNode(document.get());
        auto root = std::make_shared<KPBranchNode>();
        document->addRootBranch(root);
        std::vector<std::shared_ptr<KPBranchNode>> branches;
        for (int i = 0; i < state.range(0); ++i) {
            branches.push_back(std::make_shared<KPBranchNode>());
            root->insertBranch(branches.back(), -1);
        }
        std::vector<std::shared_ptr<KPNode>> tasks;
        document->setLoading(true);
        state.ResumeTiming();
        const auto parsed = platform::XMLDocument::fromData(xml);
        std::size_t index = 0;
        for (const auto &element : parsed->rootElement()->childElements()) {
            platform::Error error;
            tasks.push_back(KPTaskNode::taskNodeWithParentXMLElement(
                branches[index++].get(), *element, &error));
        }
        state.PauseTiming();
        for (const auto &task : tasks)
            task->setParentNode(nullptr);
        project->setParentNode(nullptr);
        document->destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(readTasksXml)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
