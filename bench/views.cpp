// The map view on large maps (offscreen):
// - OpenInWindow: the 20,000-branch package read, styled and opened in a
//   document window until the window has painted its map; OpenPackage_Floor
//   is the same read and style alone. The goal: within 1.5x; and for the
//   100,000-branch package (the second argument) under one second, beside
//   its read. OpenAndLayOut adds one full layout and no window, to tell the
//   window's share from the layout's.
// - ScrollFullScreen: the view scrolled by one screen and repainted the way
//   the window repaints (the backing store keeps what is still visible);
//   ScrollWheelStep is one notch of the wheel. Their floor,
//   ScrollFullScreen_Floor, draws the same screenful of the map with the
//   layout context into an image, with no widget around it.
// - TypeCharacter: one character typed into a title being edited on a
//   100,000-branch map, until the editor has painted it; TypeCharacter_Floor
//   is the same keystroke in a bare text view. The goal: well under 16 ms.
#include "BenchMain.h"
#include "LargeMap.h"
#include "LargePackage.h"
#include "MapWindow.h"

#include "layout/KPBranchCell.h"
#include "package/KPDocument.h"
#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"
#include "window/KPWindowController.h"

#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using largemap::applyDefaultStyle;
using largemap::largeMap;
using largemap::PaintWatch;
using largepackage::packageBytes;
using mapwindow::Window;

using mapwindow::screen;

// The package of that many branches, made once.
const QByteArray &packageOf(int count)
{
    if (count == largepackage::branchCount)
        return packageBytes();
    static const QByteArray large = largepackage::packageBytesOf(100000);
    return large;
}

std::unique_ptr<KPDocument> openPackage(int count = largepackage::branchCount)
{
    auto document = std::make_unique<KPDocument>();
    platform::Error error;
    if (!document->readFromData(packageOf(count), KPDocument::ZentalyDocumentType, &error))
        return nullptr;
    applyDefaultStyle(document->documentNode());
    return document;
}

void BM_OpenPackage_Floor(benchmark::State &state)
{
    (void)packageOf(int(state.range(0))); // made before the clock runs
    for (auto _ : state) {
        auto document = openPackage(int(state.range(0)));
        if (!document)
            state.SkipWithError("open failed");
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPackage_Floor)->Arg(largepackage::branchCount)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same read and style with one full layout and no view: what the map
// costs before the window adds anything.
void BM_OpenAndLayOut(benchmark::State &state)
{
    for (auto _ : state) {
        auto document = openPackage();
        KPLayoutContext context(document->documentNode(), KPLayoutContext::MindMap);
        context.performLayoutIfNeeded();
        state.PauseTiming();
        context.invalidate();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndLayOut)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The document window the program opens a document in, until its map view
// has painted.
void BM_OpenInWindow(benchmark::State &state)
{
    KPScalingScrollView::setAnimationDuration(0);
    (void)packageOf(int(state.range(0))); // made before the clock runs
    for (auto _ : state) {
        auto document = openPackage(int(state.range(0)));
        auto controller = std::make_unique<KPWindowController>();
        controller->setDocument(document.get());
        controller->window()->resize(screen);
        {
            PaintWatch watch(controller->mapView());
            controller->window()->show();
            watch.waitForPaint();
        }
        state.PauseTiming();
        controller.reset();
        document.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenInWindow)->Arg(largepackage::branchCount)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Scrolls down by a step at a time, back to the top at the end.
class Scroller
{
public:
    explicit Scroller(KPScalingScrollView *scroll)
        : _bar(scroll->verticalScrollBar())
    {
    }
    void next(int step)
    {
        const int value = _bar->value() + step;
        _bar->setValue(value > _bar->maximum() ? 0 : value);
    }
    int page() const { return _bar->pageStep(); }

private:
    QScrollBar *_bar;
};

// A shown window on the large package at 100 %.
std::unique_ptr<Window> scrollingWindow()
{
    auto window = std::make_unique<Window>(openPackage());
    window->showAndPaint();
    window->scroll->setScaleFactor(1.0, false);
    QCoreApplication::processEvents();
    return window;
}

void scrollAndRepaint(benchmark::State &state, bool wholeScreen)
{
    const auto window = scrollingWindow();
    Scroller scroller(window->scroll);
    // One notch of a mouse wheel: three lines.
    const int step = wholeScreen ? scroller.page() : 3 * window->scroll->verticalScrollBar()->singleStep();
    PaintWatch watch(window->map);
    for (auto _ : state) {
        scroller.next(step);
        watch.waitForPaint();
    }
}

void BM_ScrollFullScreen(benchmark::State &state)
{
    scrollAndRepaint(state, true);
}
BENCHMARK(BM_ScrollFullScreen)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScrollWheelStep(benchmark::State &state)
{
    scrollAndRepaint(state, false);
}
BENCHMARK(BM_ScrollWheelStep)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScrollFullScreen_Floor(benchmark::State &state)
{
    const auto window = scrollingWindow();
    KPLayoutContext *context = window->map->layoutContext();
    Scroller scroller(window->scroll);
    QImage image(window->scroll->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        scroller.next(scroller.page());
        const QRectF visible = window->scroll->documentVisibleRect();
        state.ResumeTiming();
        // The visible part of the view, y up, into the image.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(0, image.height());
        painter.scale(1, -1);
        painter.translate(-visible.topLeft());
        context->display(painter, visible);
    }
}
BENCHMARK(BM_ScrollFullScreen_Floor)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TypeCharacter(benchmark::State &state)
{
    Window window(largeMap());
    window.showAndPaint();
    KPLayoutContext *context = window.map->layoutContext();
    KPBranchNode *topic = window.documentNode()->branches().front()->branches().front().get();
    KPViewSelection::setSelection(context, KPSelection::selectionWithNode(topic));
    QTest::keyClick(window.map, Qt::Key_F2);
    KPTool *tool = KPToolManager::sharedManager().currentTool();
    auto *editor = tool ? qobject_cast<KPAutocompleteTextView *>(tool->textView()) : nullptr;
    if (!editor) {
        state.SkipWithError("no title editor");
        return;
    }
    for (auto _ : state) {
        QTest::keyClick(editor, Qt::Key_A);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor->viewport()->grab());
    }
}
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TypeCharacter_Floor(benchmark::State &state)
{
    KPAutocompleteTextView editor;
    editor.resize(300, 40);
    editor.setPlainText(QStringLiteral("Topic 1 with a few words"));
    editor.show();
    for (auto _ : state) {
        QTest::keyClick(&editor, Qt::Key_A);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor.viewport()->grab());
    }
}
BENCHMARK(BM_TypeCharacter_Floor)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    (void)packageBytes();
    return benchmain::runRegistered(argc, argv);
}
