// The find panel over the 100,000-branch map in a document window.
// FindNext_NoHit is Find Next for a string no text holds: one whole pass
// over every title, comment, note and label; its floor, ScanTitles_Floor,
// is a plain indexOf over every branch title. Goal: within 2x.
// ReplaceAll swaps a word that every tenth title holds; its floor,
// SetTitles_Floor, sets those titles to the same new strings directly
// through the model (undo on in both). Goal: within 2x.
#include "BenchMain.h"
#include "LargeMap.h"
#include "LargePackage.h"

#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPSearchController.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <benchmark/benchmark.h>

namespace {

const QString missing = QStringLiteral("xyzzy");

struct Fixture
{
    std::unique_ptr<KPDocument> document = largemap::largeMap();
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();

    Fixture()
    {
        controller->setDocument(document.get());
        KPSearchController &search = KPSearchController::sharedController();
        search.resetForTesting();
        search.setController(controller.get());
    }
    ~Fixture() { KPSearchController::sharedController().setController(nullptr); }
    KPDocumentNode *node() const { return document->documentNode(); }
};

void BM_FindNext_NoHit(benchmark::State &state)
{
    Fixture fixture;
    KPSearchController &search = KPSearchController::sharedController();
    search.setFindString(missing);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.findForwardAndShow(true));
}
BENCHMARK(BM_FindNext_NoHit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_ScanTitles_Floor(benchmark::State &state)
{
    Fixture fixture;
    for (auto _ : state) {
        qsizetype found = 0;
        for (KPBranchNode *branch : fixture.node()->allBranches())
            found += branch->title().indexOf(missing, 0, Qt::CaseInsensitive) >= 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ScanTitles_Floor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Every tenth title holds "alpha"; the measured step turns it into "beta"
// or back, as each iteration finds it.
QList<KPBranchNode *> markTenth(KPDocumentNode *node)
{
    QList<KPBranchNode *> marked;
    const QList<KPBranchNode *> branches = node->allBranches();
    node->disableUndo();
    for (qsizetype i = 0; i < branches.size(); i += 10) {
        branches[i]->setTitle(branches[i]->title() + QStringLiteral(" alpha"));
        marked << branches[i];
    }
    node->enableUndo();
    return marked;
}

void BM_ReplaceAll(benchmark::State &state)
{
    Fixture fixture;
    markTenth(fixture.node());
    KPSearchController &search = KPSearchController::sharedController();
    bool forth = true;
    for (auto _ : state) {
        search.setFindString(forth ? QStringLiteral("alpha") : QStringLiteral("beta"));
        search.setReplaceString(forth ? QStringLiteral("beta") : QStringLiteral("alpha"));
        search.replaceAll();
        forth = !forth;
    }
    state.counters["replaced"] = double(fixture.node()->allBranches().size() / 10 + 1);
}
BENCHMARK(BM_ReplaceAll)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SetTitles_Floor(benchmark::State &state)
{
    Fixture fixture;
    const QList<KPBranchNode *> marked = markTenth(fixture.node());
    bool forth = true;
    for (auto _ : state) {
        const QString from = forth ? QStringLiteral("alpha") : QStringLiteral("beta");
        const QString to = forth ? QStringLiteral("beta") : QStringLiteral("alpha");
        for (KPBranchNode *branch : marked) {
            const QString title = branch->title();
            branch->setTitle(title.left(title.size() - from.size()) + to);
        }
        fixture.node()->undoSaveState(QStringLiteral("Replace All"));
        forth = !forth;
    }
}
BENCHMARK(BM_SetTitles_Floor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    KPInspectorsSetup::install(KPWindowServices::current());
    return benchmain::runRegistered(argc, argv);
}
