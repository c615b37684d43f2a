// The kanban board, a web page of ours, on a 2,000-topic map (on Xvfb from
// `make bench`, else offscreen):
// - KanbanCold: the first kanban view of the run, from making the view until
//   its page says it is ready (viewReady) and until the page's first frame
//   after that; it pays for starting the web engine. "load" is when the
//   engine reports the page loaded.
// - MapFirstPaint: the same map in the map view, until it has painted; the
//   floor the kanban is compared with.
// - KanbanWarm: a kanban view opened after another was opened and closed,
//   ready and first frame as above; "host" is the time the document
//   interface spent answering the page's calls.
// At the end the program prints the warm kanban's first frame as a ratio to
// the map view's first paint (the goal: within 4x) and the host's share of
// the warm load as a fraction (the goal: within 1x, i.e. the page and the
// engine take the rest).
#include "BenchMain.h"
#include "LargeMap.h"
#include "LargePackage.h"
#include "MapWindow.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/UndoManager.h"
#include "webhost/KPHtmlLayoutView.h"
#include "webhost/ZTWebProfile.h"
#include "webhost/document/ZTHostAPI.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWebEngineView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype topicCount = 2000;
constexpr qint64 timeoutMs = 60000;

// A 2,000-topic map whose topics spread over the priority columns.
std::unique_ptr<KPDocument> kanbanMap()
{
    auto document = largemap::largeMap(topicCount);
    KPDocumentNode *node = document->documentNode();
    node->disableUndo();
    qint64 priority = 0;
    std::function<void(KPBranchNode *)> spread = [&](KPBranchNode *branch) {
        for (const auto &child : branch->branches()) {
            child->setPriority(priority++ % 10);
            spread(child.get());
        }
    };
    for (const auto &root : node->branches())
        spread(root.get());
    node->enableUndo();
    document->undoManager()->removeAllActions();
    return document;
}

// Times one kanban view from its making until the page is ready and until
// the first frame the view paints after that.
class KanbanLoad : public QObject, public ZTHostAPIObserving::WebViewReady
{
public:
    struct Times
    {
        double loadMs = 0;
        double readyMs = 0;
        double frameMs = 0;
        double hostMs = 0;
        bool ok = false;
    };

    static Times run(KPWindowControlling *controller)
    {
        KanbanLoad load;
        return load.measure(controller);
    }

    void notifiedOfWebViewReady(ZTHostAPI *, const QVariantMap &) override
    {
        if (_readyNs < 0)
            _readyNs = _clock.nsecsElapsed();
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (_readyNs >= 0 && _frameNs < 0 && event->type() == QEvent::Paint && _view
            && object->isWidgetType() && _view->isAncestorOf(static_cast<QWidget *>(object)))
            _frameNs = _clock.nsecsElapsed();
        return false;
    }

private:
    Times measure(KPWindowControlling *controller)
    {
        Times times;
        qApp->installEventFilter(this);
        _clock.start();
        auto view = std::make_unique<KPHtmlLayoutView>();
        _view = view.get();
        view->setLayoutTag(KPDocumentLayoutKanbanPriority);
        view->resize(mapwindow::screen);
        view->show();
        view->attachToController(controller);
        view->api()->addObserver(this);
        // When the engine says the page and everything it asked for has loaded.
        if (auto *web = qobject_cast<QWebEngineView *>(view->webView())) {
            connect(web, &QWebEngineView::loadFinished, this, [this] {
                if (_loadNs < 0)
                    _loadNs = _clock.nsecsElapsed();
            });
        }
        while ((_readyNs < 0 || _frameNs < 0 || _loadNs < 0) && _clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qApp->removeEventFilter(this);
        times.ok = _readyNs >= 0 && _frameNs >= 0;
        times.loadMs = double(_loadNs) / 1e6;
        times.readyMs = double(_readyNs) / 1e6;
        times.frameMs = double(_frameNs) / 1e6;
        times.hostMs = double(view->api()->handlingTime()) / 1e6;
        view->api()->removeObserver(this);
        _view = nullptr;
        view->detachFromController();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return times;
    }

    QElapsedTimer _clock;
    QWidget *_view = nullptr;
    qint64 _loadNs = -1;
    qint64 _readyNs = -1;
    qint64 _frameNs = -1;
};

bool engineStarted = false;

struct Samples
{
    std::vector<double> mapPaint, warmReady, warmFrame, warmHost;
};
Samples samples;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void kanban(benchmark::State &state, std::vector<double> *ready, std::vector<double> *frame, std::vector<double> *host)
{
    mapwindow::Window controller(kanbanMap());
    if (ready && !engineStarted)
        (void)KanbanLoad::run(&controller);
    engineStarted = true;
    for (auto _ : state) {
        const KanbanLoad::Times times = KanbanLoad::run(&controller);
        if (!times.ok) {
            state.SkipWithError("the kanban page did not get ready and paint in time");
            return;
        }
        state.SetIterationTime(times.frameMs / 1e3);
        state.counters["load_ms"] = times.loadMs;
        state.counters["ready_ms"] = times.readyMs;
        state.counters["frame_ms"] = times.frameMs;
        state.counters["host_ms"] = times.hostMs;
        if (ready) {
            ready->push_back(times.readyMs);
            frame->push_back(times.frameMs);
            host->push_back(times.hostMs);
        }
    }
}

// Registered first: the run's first view starts the engine.
void BM_KanbanCold(benchmark::State &state)
{
    kanban(state, nullptr, nullptr, nullptr);
}
BENCHMARK(BM_KanbanCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(1);

void BM_MapFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto document = kanbanMap();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        {
            mapwindow::Window window(std::move(document));
            window.showAndPaint();
            samples.mapPaint.push_back(double(clock.nsecsElapsed()) / 1e6);
            state.PauseTiming();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KanbanWarm(benchmark::State &state)
{
    kanban(state, &samples.warmReady, &samples.warmFrame, &samples.warmHost);
}
BENCHMARK(BM_KanbanWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void printRatios()
{
    const double floor = median(samples.mapPaint);
    if (floor <= 0 || samples.warmFrame.empty())
        return;
    const double ready = median(samples.warmReady);
    const double frame = median(samples.warmFrame);
    const double host = median(samples.warmHost);
    std::printf("Map view's first paint (floor): %.1f ms\n", floor);
    std::printf("Warm kanban ready: %.2fx the floor; first frame: %.2fx the floor (goal: within 4x)\n",
        ready / floor, frame / floor);
    std::printf("Host's share of the warm kanban's first frame: %.3f (%.1f ms; goal: within 1x)\n",
        host / frame, host);
}

} // namespace

int main(int argc, char **argv)
{
    // The hosted pages' schemes exist only when registered before the
    // application object. The engine's sandbox cannot start as root (CI).
    ZTWebProfile::registerSchemes();
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    largepackage::Application app(argc, argv);
    const int result = benchmain::runRegistered(argc, argv);
    printRatios();
    return result;
}
