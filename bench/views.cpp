// The map view on large maps (offscreen):
// - OpenInMapView: the 20,000-branch package read, styled and shown in a map
//   view until its first paint; OpenPackage_Floor is the same read and style
//   alone. The goal: within 1.5x. OpenAndLayOut adds one full layout and
//   no view, to tell the view's share from the layout's.
// - ScrollFullScreen: the view scrolled by one screen and painted again;
//   ScrollFullScreen_Floor draws the same canvas area with the layout
//   context into an image of the view's size, with no view around it.
// - TypeCharacter: one character typed into a title being edited on a
//   100,000-branch map, until the editor has painted it; TypeCharacter_Floor
//   is the same keystroke in a bare text view. The goal: well under 16 ms.
#include "BenchMain.h"
#include "LargePackage.h"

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

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using largepackage::packageBytes;

const QSize screen(1440, 900);

void applyDefaultStyle(KPDocumentNode *document)
{
    static const std::shared_ptr<ZTStyleDocument> style = [] {
        platform::Error error;
        return std::make_shared<ZTStyleDocument>(
            KPStylesStorage::sharedStorage().pathToDefaultStyleForLayout(0),
            ZTStyleDocument::type(), &error);
    }();
    document->applyDocumentStyle(style.get(), 0);
}

// A document window reduced to what the map view asks of it.
class Window : public KPWindowControlling
{
public:
    explicit Window(std::unique_ptr<KPDocument> document)
        : _document(std::move(document))
    {
        KPScalingScrollView::setAnimationDuration(0);
        window.resize(screen);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new KPScalingScrollView(&window);
        layout->addWidget(scroll);
        map = new KPMindMapView;
        scroll->setDocumentView(map);
        registerWindow(&window, this);
    }
    ~Window() override
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        map->detachFromController();
        registerWindow(&window, nullptr);
    }
    Q_DISABLE_COPY_MOVE(Window)

    KPDocument *document() const override { return _document.get(); }
    KPDocumentNode *documentNode() const override { return _document->documentNode(); }
    KPLayoutContext *layoutContext() const override { return map->layoutContext(); }

    // Shows the window and paints what the scroll view shows.
    void showAndPaint()
    {
        window.show();
        paint();
    }
    void paint() const { benchmark::DoNotOptimize(scroll->viewport()->grab()); }

    std::unique_ptr<KPDocument> _document;
    QWidget window;
    KPScalingScrollView *scroll;
    KPMindMapView *map;
};

std::unique_ptr<KPDocument> openPackage()
{
    auto document = std::make_unique<KPDocument>();
    platform::Error error;
    if (!document->readFromData(packageBytes(), KPDocument::ZentalyDocumentType, &error))
        return nullptr;
    applyDefaultStyle(document->documentNode());
    return document;
}

void BM_OpenPackage_Floor(benchmark::State &state)
{
    for (auto _ : state) {
        auto document = openPackage();
        if (!document)
            state.SkipWithError("open failed");
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPackage_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same read and style with one full layout and no view: what the map
// costs before the view adds anything.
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

void BM_OpenInMapView(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<Window>(openPackage());
        window->showAndPaint();
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenInMapView)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Scrolls down a screen at a time, back to the top at the end.
class Scroller
{
public:
    explicit Scroller(KPScalingScrollView *scroll)
        : _bar(scroll->verticalScrollBar())
    {
    }
    void next()
    {
        const int value = _bar->value() + _bar->pageStep();
        _bar->setValue(value > _bar->maximum() ? 0 : value);
    }

private:
    QScrollBar *_bar;
};

void BM_ScrollFullScreen(benchmark::State &state)
{
    Window window(openPackage());
    window.showAndPaint();
    window.scroll->setScaleFactor(1.0, false);
    Scroller scroller(window.scroll);
    for (auto _ : state) {
        scroller.next();
        window.paint();
    }
}
BENCHMARK(BM_ScrollFullScreen)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScrollFullScreen_Floor(benchmark::State &state)
{
    Window window(openPackage());
    window.showAndPaint();
    window.scroll->setScaleFactor(1.0, false);
    KPLayoutContext *context = window.map->layoutContext();
    Scroller scroller(window.scroll);
    QImage image(window.scroll->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        scroller.next();
        const QRectF canvas = context->transViewToCanvas().mapRect(
            window.scroll->documentVisibleRect());
        state.ResumeTiming();
        image.fill(Qt::white);
        context->drawIntoImage(image, canvas);
    }
}
BENCHMARK(BM_ScrollFullScreen_Floor)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// A map of 100,000 branches, fan-out 8, built through the model.
std::unique_ptr<KPDocument> largeMap()
{
    auto document = std::make_unique<KPDocument>();
    document->initWithType(KPDocument::ZentalyDocumentType, nullptr);
    KPDocumentNode *node = document->documentNode();
    node->setLoading(true);
    QList<KPBranchNode *> branches;
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QStringLiteral("Central topic"));
    node->addRootBranch(root);
    branches << root.get();
    for (qsizetype i = 1; i < 100000; ++i) {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(QStringLiteral("Topic %1 with a few words").arg(i));
        branches[(i - 1) / 8]->insertBranch(branch, -1);
        branches << branch.get();
    }
    node->setLoading(false);
    applyDefaultStyle(node);
    document->undoManager()->removeAllActions();
    return document;
}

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
