// The outline view on the 100,000-branch map (offscreen), each figure beside
// its floor, a plain QTreeView over a trivial model of the same shape (the
// same rows, expanded, and as many shown columns) measured the same way:
// - OpenOutline: the view made, attached and shown until it has painted.
//   Goal: within 3x of OpenOutline_Floor.
// - ScrollScreen: one screen scrolled down until repainted. Goal: within 2x.
// - ChangeTitle: one topic's title changed in the model until its row has
//   repainted; the floor is one row's dataChanged. Goal: within 1.5x.
#include "BenchMain.h"
#include "LargeMap.h"

#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using largemap::largeMap;
using largemap::PaintWatch;

const QSize screen(1440, 900);
constexpr int shownColumns = 5;

// A window that shows one outline.
class OutlineWindow : public KPWindowControlling
{
public:
    explicit OutlineWindow(KPDocument *document)
        : _document(document)
    {
        window.resize(screen);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        registerWindow(&window, this);
        outline = new KPOutlineMapView(&window);
        outline->setLayoutTag(100);
        layout->addWidget(outline);
    }
    ~OutlineWindow() override
    {
        outline->detachFromController();
        registerWindow(&window, nullptr);
    }
    Q_DISABLE_COPY_MOVE(OutlineWindow)

    KPDocument *document() const override { return _document; }
    KPDocumentNode *documentNode() const override { return _document->documentNode(); }
    KPLayoutContext *layoutContext() const override { return outline->layoutContext(); }

    QWidget window;
    KPOutlineMapView *outline;

private:
    KPDocument *_document;
};

// The floor's model: the same tree, fan-out 8, nothing behind the rows.
class TrivialModel : public QAbstractItemModel
{
public:
    explicit TrivialModel(int count)
        : _count(count)
    {
    }
    // Rows are numbered breadth first as the large map builds them: the
    // children of n are 8n+1 ... 8n+8; the internal id is n + 1.
    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        const qint64 parentNode = parent.isValid() ? qint64(parent.internalId()) - 1 : -1;
        const qint64 node = parentNode < 0 ? 0 : parentNode * 8 + 1 + row;
        if (row < 0 || row >= rowCount(parent) || node >= _count)
            return {};
        return createIndex(row, column, quintptr(node + 1));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        const qint64 node = qint64(child.internalId()) - 1;
        if (node <= 0)
            return {};
        const qint64 parentNode = (node - 1) / 8;
        const int row = parentNode == 0 ? 0 : int((parentNode - 1) % 8);
        return createIndex(row, 0, quintptr(parentNode + 1));
    }
    int rowCount(const QModelIndex &parent) const override
    {
        if (!parent.isValid())
            return 1;
        if (parent.column() > 0)
            return 0;
        const qint64 node = qint64(parent.internalId()) - 1;
        const qint64 first = node * 8 + 1;
        return int(qBound(qint64(0), _count - first, qint64(8)));
    }
    int columnCount(const QModelIndex &) const override { return shownColumns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.column() != 0)
            return {};
        return QStringLiteral("Topic %1 with a few words").arg(index.internalId());
    }
    void changeRow(const QModelIndex &index)
    {
        Q_EMIT dataChanged(index, index.siblingAtColumn(shownColumns - 1));
    }

private:
    qint64 _count;
};

void showAndPaint(QWidget &window, QWidget *painted)
{
    PaintWatch watch(painted);
    window.show();
    watch.waitForPaint();
}

// The floor: a plain tree view over the trivial model, every row expanded.
struct FloorTree
{
    explicit FloorTree(TrivialModel *model)
    {
        window.resize(screen);
        auto *layout = new QVBoxLayout(&window);
        tree = new QTreeView(&window);
        tree->setUniformRowHeights(true);
        tree->setModel(model);
        tree->expandAll();
        layout->addWidget(tree);
    }
    void showAndPaint() { ::showAndPaint(window, tree->viewport()); }
    QWidget window;
    QTreeView *tree;
};

void BM_OpenOutline(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto document = largeMap();
        state.ResumeTiming();
        {
            OutlineWindow window(document.get());
            showAndPaint(window.window, window.outline->viewport());
            state.PauseTiming();
        }
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOutline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OpenOutline_Floor(benchmark::State &state)
{
    TrivialModel model(100000);
    for (auto _ : state) {
        auto floor = std::make_unique<FloorTree>(&model);
        floor->showAndPaint();
        state.PauseTiming();
        floor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOutline_Floor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void scrollScreens(benchmark::State &state, QAbstractItemView *view)
{
    PaintWatch watch(view->viewport());
    QScrollBar *bar = view->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep());
        watch.waitForPaint();
    }
}

void BM_ScrollScreen(benchmark::State &state)
{
    auto document = largeMap();
    OutlineWindow window(document.get());
    showAndPaint(window.window, window.outline->viewport());
    scrollScreens(state, window.outline);
}
BENCHMARK(BM_ScrollScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ScrollScreen_Floor(benchmark::State &state)
{
    TrivialModel model(100000);
    FloorTree floor(&model);
    floor.showAndPaint();
    scrollScreens(state, floor.tree);
}
BENCHMARK(BM_ScrollScreen_Floor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ChangeTitle(benchmark::State &state)
{
    auto document = largeMap();
    OutlineWindow window(document.get());
    showAndPaint(window.window, window.outline->viewport());
    // A row on screen: the first grandchild of the central topic.
    KPBranchNode *branch = document->documentNode()
                               ->rootBranches()
                               .first()
                               ->branches()
                               .first()
                               ->branches()
                               .first()
                               .get();
    PaintWatch watch(window.outline->viewport());
    int n = 0;
    for (auto _ : state) {
        branch->setTitle(QStringLiteral("Renamed %1").arg(++n));
        watch.waitForPaint();
    }
}
BENCHMARK(BM_ChangeTitle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ChangeTitle_Floor(benchmark::State &state)
{
    TrivialModel model(100000);
    FloorTree floor(&model);
    floor.showAndPaint();
    const QModelIndex row = model.index(0, 0, model.index(0, 0, model.index(0, 0, {})));
    PaintWatch watch(floor.tree->viewport());
    for (auto _ : state) {
        model.changeRow(row);
        watch.waitForPaint();
    }
}
BENCHMARK(BM_ChangeTitle_Floor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QApplication>(argc, argv);
}
