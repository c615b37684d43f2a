// Selecting all of the 100,000-branch map in a document window with the
// sidebar's Format tab shown (SelectAll_FormatShown), against the same
// window with the sidebar hidden (SelectAll_SidebarHidden), each until the
// window has caught up and the format pane has refreshed. The goal: shown
// within 1.5x of hidden.
#include "BenchMain.h"
#include "LargePackage.h"
#include "SelectAllBench.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "window/KPWindowServices.h"

namespace {

constexpr qint32 formatInspectorType = 2;

void selectAllWithFormat(benchmark::State &state, bool shown)
{
    selectallbench::selectAll(state, [shown](KPWindowController *controller) {
        KPInspectorManager::forController(controller)->setActiveInspectorType(
            shown ? formatInspectorType : KPInspectorManaging::hiddenInspectorType);
    });
}

void BM_SelectAll_FormatShown(benchmark::State &state)
{
    selectAllWithFormat(state, true);
}
BENCHMARK(BM_SelectAll_FormatShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SelectAll_SidebarHidden(benchmark::State &state)
{
    selectAllWithFormat(state, false);
}
BENCHMARK(BM_SelectAll_SidebarHidden)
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
