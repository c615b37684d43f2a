#pragma once

#include "LargeMap.h"

#include "inspectors/KPInspectorController.h"
#include "platform/RunLoop.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "window/KPWindowController.h"

#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <functional>

// Selecting all of the 100,000-branch map in a shown document window, timed
// until the window has caught up: the selection notice delivered, the panes'
// refresh run (the clock is moved past its delay rather than waited for)
// and the map repainted. The set-up shows or hides the window's panes.
namespace selectallbench {

// Turns the loop until the window has taken in a selection change.
inline void catchUp(KPWindowController *controller, platform::RunLoop::ManualTime &time)
{
    largemap::PaintWatch watch(controller->mapView());
    do
        QCoreApplication::processEvents();
    while (controller->isSelectionNoticePending());
    time.advance(KPInspectorController::updateControlsDelay);
    watch.waitForPaint();
}

inline void selectAll(
    benchmark::State &state, const std::function<void(KPWindowController *)> &setUp)
{
    KPScalingScrollView::setAnimationDuration(0);
    auto document = largemap::largeMap();
    auto controller = std::make_unique<KPWindowController>();
    controller->setDocument(document.get());
    setUp(controller.get());
    controller->window()->resize(1440, 900);
    {
        largemap::PaintWatch watch(controller->mapView());
        controller->window()->show();
        watch.waitForPaint();
    }
    platform::RunLoop::ManualTime time;
    KPBranchNode *root = document->documentNode()->branches().front().get();
    for (auto _ : state) {
        state.PauseTiming();
        controller->selectNode(root);
        catchUp(controller.get(), time);
        state.ResumeTiming();
        controller->mapView()->selectAll(nullptr);
        catchUp(controller.get(), time);
    }
    state.counters["selected"] = double(controller->selection()->count());
}

} // namespace selectallbench
