// The change path of a large map: building it branch by branch, editing one
// stored value of every branch, undoing everything and redoing it. Each phase
// is timed on its own for 5,000 and 20,000 branches; times that grow about
// fourfold between the two show that no step walks the whole document.
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Each branch gets this many sub-branches before the next one is filled, as a
// map grows topic by topic.
constexpr qsizetype fanOut = 8;

enum class Phase { Build, Edit, UndoAll, RedoAll };

class Map
{
public:
    explicit Map(qsizetype count)
        : _count(count)
    {
        _document->setUndoManager(&_undo);
    }
    ~Map()
    {
        _document->destroy();
        _undo.removeAllActions();
    }
    Q_DISABLE_COPY_MOVE(Map)

    void build()
    {
        auto root = std::make_shared<KPBranchNode>();
        _document->addRootBranch(root);
        _branches.append(root);
        for (qsizetype i = 1; i < _count; ++i) {
            auto branch = std::make_shared<KPBranchNode>();
            _branches.at((i - 1) / fanOut)->insertBranch(branch, -1);
            _branches.append(branch);
        }
        closeStep();
    }
    void edit()
    {
        for (qsizetype i = 0; i < _branches.size(); ++i)
            _branches.at(i)->setValueForPropertyName(qint32(i % 1000), _priority);
        closeStep();
    }
    void undoAll()
    {
        while (_undo.canUndo())
            _undo.undo();
    }
    void redoAll()
    {
        while (_undo.canRedo())
            _undo.redo();
    }
    qsizetype attachedBranches() { return _document->allBranches().size(); }

private:
    // The quiet period would close the step; a benchmark does not wait for it.
    void closeStep() { _document->undoSaveState(QString()); }

    qsizetype _count;
    platform::UndoManager _undo;
    std::shared_ptr<KPDocumentNode> _document = std::make_shared<KPDocumentNode>();
    QList<std::shared_ptr<KPBranchNode>> _branches;
    const QString _priority = QStringLiteral("branch.priority");
};

void run(benchmark::State &state, Phase phase)
{
    const qsizetype count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto map = std::make_unique<Map>(count);
        if (phase != Phase::Build)
            map->build();
        if (phase == Phase::UndoAll || phase == Phase::RedoAll)
            map->edit();
        if (phase == Phase::RedoAll)
            map->undoAll();
        state.ResumeTiming();
        switch (phase) {
        case Phase::Build:
            map->build();
            break;
        case Phase::Edit:
            map->edit();
            break;
        case Phase::UndoAll:
            map->undoAll();
            break;
        case Phase::RedoAll:
            map->redoAll();
            break;
        }
        state.PauseTiming();
        if (phase != Phase::UndoAll && map->attachedBranches() != count)
            state.SkipWithError("the map lost branches");
        map.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}

void BM_Build(benchmark::State &state)
{
    run(state, Phase::Build);
}
void BM_EditEveryBranch(benchmark::State &state)
{
    run(state, Phase::Edit);
}
void BM_UndoAll(benchmark::State &state)
{
    run(state, Phase::UndoAll);
}
void BM_RedoAll(benchmark::State &state)
{
    run(state, Phase::RedoAll);
}

#define ZT_MODEL_SIZES                                                                             \
    ->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN)

BENCHMARK(BM_Build) ZT_MODEL_SIZES;
BENCHMARK(BM_EditEveryBranch) ZT_MODEL_SIZES;
BENCHMARK(BM_UndoAll) ZT_MODEL_SIZES;
BENCHMARK(BM_RedoAll) ZT_MODEL_SIZES;

} // namespace

int main(int argc, char **argv)
{
    // Undo steps close through the run loop's timers.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
