// The change path of a large map: building it branch by branch, editing one
// stored value of every branch, undoing everything and redoing it. Each phase
// is timed on its own for 5,000 and 20,000 branches; times that grow about
// fourfold between the two show that no step walks the whole document.
//
// A wide map: one root with every branch as its direct child, added one by
// one with undo on, undone and redone. Its floor is the same additions with
// undo off; each phase should stay a small multiple of it at both sizes.
#include "BenchMain.h"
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

// Times `measure` alone: the fixture is made, prepared, checked and freed
// outside the timing.
template <class Fixture, class Prepare, class Measure, class Intact>
void timePhase(benchmark::State &state, Prepare prepare, Measure measure, Intact intact)
{
    const qsizetype count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>(count);
        prepare(*fixture);
        state.ResumeTiming();
        measure(*fixture);
        state.PauseTiming();
        if (!intact(*fixture))
            state.SkipWithError("the map lost branches or kept the wrong ones");
        fixture.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}

void BM_Map(benchmark::State &state, Phase phase)
{
    const auto prepare = [phase](Map &map) {
        if (phase != Phase::Build)
            map.build();
        if (phase == Phase::UndoAll || phase == Phase::RedoAll)
            map.edit();
        if (phase == Phase::RedoAll)
            map.undoAll();
    };
    const auto measure = [phase](Map &map) {
        switch (phase) {
        case Phase::Build:
            map.build();
            break;
        case Phase::Edit:
            map.edit();
            break;
        case Phase::UndoAll:
            map.undoAll();
            break;
        case Phase::RedoAll:
            map.redoAll();
            break;
        }
    };
    const qsizetype count = state.range(0);
    timePhase<Map>(state, prepare, measure, [phase, count](Map &map) {
        return phase == Phase::UndoAll || map.attachedBranches() == count;
    });
}

enum class WidePhase { AddWithoutUndo, Add, Undo, Redo };

class WideMap
{
public:
    explicit WideMap(qsizetype count)
        : _count(count)
    {
        _document->setUndoManager(&_undo);
        _document->disableUndo();
        _document->addRootBranch(_root);
        _document->enableUndo();
    }
    ~WideMap()
    {
        _document->destroy();
        _undo.removeAllActions();
    }
    Q_DISABLE_COPY_MOVE(WideMap)

    void add(bool withUndo)
    {
        if (!withUndo)
            _document->disableUndo();
        for (qsizetype i = 0; i < _count; ++i)
            _root->insertBranch(std::make_shared<KPBranchNode>(), -1);
        if (!withUndo)
            _document->enableUndo();
        _document->undoSaveState(QString());
    }
    void undo() { _undo.undo(); }
    void redo() { _undo.redo(); }
    qsizetype width() const { return _root->branches().size(); }

private:
    qsizetype _count;
    platform::UndoManager _undo;
    std::shared_ptr<KPDocumentNode> _document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> _root = std::make_shared<KPBranchNode>();
};

void BM_Wide(benchmark::State &state, WidePhase phase)
{
    const auto prepare = [phase](WideMap &map) {
        if (phase == WidePhase::Undo || phase == WidePhase::Redo)
            map.add(true);
        if (phase == WidePhase::Redo)
            map.undo();
    };
    const auto measure = [phase](WideMap &map) {
        switch (phase) {
        case WidePhase::AddWithoutUndo:
            map.add(false);
            break;
        case WidePhase::Add:
            map.add(true);
            break;
        case WidePhase::Undo:
            map.undo();
            break;
        case WidePhase::Redo:
            map.redo();
            break;
        }
    };
    const qsizetype count = state.range(0);
    timePhase<WideMap>(state, prepare, measure, [phase, count](WideMap &map) {
        return map.width() == (phase == WidePhase::Undo ? 0 : count);
    });
}

#define ZT_MODEL_SIZES                                                                             \
    ->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN)

BENCHMARK_CAPTURE(BM_Map, Build, Phase::Build) ZT_MODEL_SIZES;
BENCHMARK_CAPTURE(BM_Map, EditEveryBranch, Phase::Edit) ZT_MODEL_SIZES;
BENCHMARK_CAPTURE(BM_Map, UndoAll, Phase::UndoAll) ZT_MODEL_SIZES;
BENCHMARK_CAPTURE(BM_Map, RedoAll, Phase::RedoAll) ZT_MODEL_SIZES;
BENCHMARK_CAPTURE(BM_Wide, AddWithoutUndo_Floor, WidePhase::AddWithoutUndo) ZT_MODEL_SIZES;
BENCHMARK_CAPTURE(BM_Wide, Add, WidePhase::Add) ZT_MODEL_SIZES;
BENCHMARK_CAPTURE(BM_Wide, Undo, WidePhase::Undo) ZT_MODEL_SIZES;
BENCHMARK_CAPTURE(BM_Wide, Redo, WidePhase::Redo) ZT_MODEL_SIZES;

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QCoreApplication>(argc, argv);
}
