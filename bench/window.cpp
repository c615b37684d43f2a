// Vetting a document window's commands on the 100,000-branch map:
// - ValidateAfterSelectionChange: after a click selects another topic, every
//   command of the window's menus, context menus and toolbar is vetted, as
//   the window does before its menus show and after each change. The facts
//   about the new selection are gathered in the measured step.
// - RepaintAfterSelectionChange (its floor): the same selection change until
//   the map has repainted it. The goal: vetting costs no more than the
//   repaint (a ratio of at most 1).
#include "BenchMain.h"
#include "LargeMap.h"
#include "LargePackage.h"

#include "model/KPBranchNode.h"
#include "package/KPDocument.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPViewSelection.h"
#include "window/KPToolbar.h"
#include "window/KPWindowController.h"
#include "window/QNToolbarItem.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <benchmark/benchmark.h>

namespace {

// Times the repaints of one window: each is the delivery of its update
// request, in which every widget with something to show paints.
class RepaintTimingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    QWidget *watched = nullptr;
    qint64 repaintNanoseconds = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (receiver != watched || event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        repaintNanoseconds += timer.nsecsElapsed();
        return result;
    }
};

RepaintTimingApplication *timingApplication()
{
    return static_cast<RepaintTimingApplication *>(QCoreApplication::instance());
}

// A shown document window on the large map, and two topics to select in turn.
struct MapWindow
{
    std::unique_ptr<KPDocument> document = largemap::largeMap();
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();
    QList<KPBranchNode *> topics;
    int next = 0;

    MapWindow()
    {
        KPScalingScrollView::setAnimationDuration(0);
        controller->setDocument(document.get());
        controller->window()->resize(1440, 900);
        largemap::PaintWatch watch(controller->mapView());
        controller->window()->show();
        watch.waitForPaint();
        KPBranchNode *root = document->documentNode()->rootBranches().first().get();
        topics << root->branches().at(0).get() << root->branches().at(1).get();
    }
    ~MapWindow()
    {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Q_DISABLE_COPY_MOVE(MapWindow)

    void selectNext()
    {
        controller->setSelection(KPSelection::selectionWithNode(topics.at(next)));
        next = 1 - next;
    }
};

void collectCommands(QMenu *menu, QList<QAction *> &into)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collectCommands(action->menu(), into);
        else if (!action->objectName().isEmpty())
            into.append(action);
    }
}

void BM_ValidateAfterSelectionChange(benchmark::State &state)
{
    MapWindow window;
    QList<QAction *> actions;
    for (QAction *menu : window.controller->window()->menuBar()->actions()) {
        if (menu->menu())
            collectCommands(menu->menu(), actions);
    }
    for (QMenu *menu : { window.controller->rootMenu(), window.controller->branchMenu(),
             window.controller->documentMenu(), window.controller->attachmentMenu() })
        collectCommands(menu, actions);
    KPToolbar *toolbar = window.controller->toolbar();
    const QList<QNToolbarItem *> items = toolbar ? toolbar->items() : QList<QNToolbarItem *>();
    for (auto _ : state) {
        state.PauseTiming();
        window.selectNext();
        state.ResumeTiming();
        int enabled = 0;
        for (QAction *action : actions)
            enabled += window.controller->validateUserInterfaceItem(action);
        for (QNToolbarItem *item : items)
            enabled += window.controller->validateToolbarItem(item);
        benchmark::DoNotOptimize(enabled);
    }
    state.counters["commands"] = double(actions.size() + items.size());
}
BENCHMARK(BM_ValidateAfterSelectionChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Only the repaint is timed: the window's own vetting after the change
// (which the event loop also runs) is left out of the floor.
void BM_RepaintAfterSelectionChange(benchmark::State &state)
{
    MapWindow window;
    largemap::PaintWatch watch(window.controller->mapView());
    RepaintTimingApplication *app = timingApplication();
    app->watched = window.controller->window();
    for (auto _ : state) {
        app->repaintNanoseconds = 0;
        window.selectNext();
        watch.waitForPaint();
        state.SetIterationTime(double(app->repaintNanoseconds) / 1e9);
    }
    app->watched = nullptr;
}
BENCHMARK(BM_RepaintAfterSelectionChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application<RepaintTimingApplication> app(argc, argv);
    return benchmain::runRegistered(argc, argv);
}
