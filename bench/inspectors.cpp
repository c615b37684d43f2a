// Selecting all of the 100,000-branch map in a document window, until the
// window has caught up: the selection notice delivered, the panes' refresh
// run (the clock is moved past its delay rather than waited for) and the
// map repainted. SelectAll_PanesShown has the inspector sidebar and the
// notes editor shown, SelectAll_PanesHidden the same window without them.
// The goal: shown within 2x of hidden.
#include "BenchMain.h"
#include "LargePackage.h"
#include "SelectAllBench.h"

#include "inspectors/KPInspectorController.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "platform/RunLoop.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

void showPanes(KPWindowController *controller, bool shown)
{
    KPInspectorManager::forController(controller)
        ->setActiveInspectorType(shown ? 0 : KPInspectorManaging::hiddenInspectorType);
    controller->setTextNoteVisible(shown);
}

void selectAll(benchmark::State &state, bool panesShown)
{
    selectallbench::selectAll(
        state, [panesShown](KPWindowController *controller) { showPanes(controller, panesShown); });
}

void BM_SelectAll_PanesShown(benchmark::State &state)
{
    selectAll(state, true);
}
BENCHMARK(BM_SelectAll_PanesShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SelectAll_PanesHidden(benchmark::State &state)
{
    selectAll(state, false);
}
BENCHMARK(BM_SelectAll_PanesHidden)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    KPInspectorsSetup::install(KPWindowServices::current());
    return benchmain::runRegistered(argc, argv);
}
