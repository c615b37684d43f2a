// The Gantt chart (offscreen) on the engine bench's project: 10,000 tasks,
// 20,000 links, scheduled. Each figure beside its floor, measured in the
// same run:
// - GanttOpen: the chart made, given the document and shown until it has
//   painted. Floor: the engine's full recalculation plus a plain QTreeView of
//   as many rows shown until painted. Goal: within 2x.
// - GanttScroll: one screen scrolled down until repainted. Floor: the same
//   bars drawn directly with QPainter by a plain widget. Goal: within 3x.
// - GanttDragRedraw: a bar dragged one day (the drag tool's commit), the
//   engine's recalculation, the chart's reload and its repaint. Goal: under
//   one frame (16 ms).
#include "BenchMain.h"
#include "LargeMap.h"
#include "LargeProject.h"

#include "gantt/KPGanttView.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/engine/KPPMEngine.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

using largemap::PaintWatch;
using largeproject::Project;

const QSize screen(1440, 900);
constexpr int taskCount = 10000;

// The project, scheduled once; kept for every benchmark of the run.
struct Scheduled
{
    // Without the scheduling support branches have no dates, so no bars.
    bool installed = (KPSchedulingSetup::install(), true);
    Project project { taskCount };
    KPPMEngine engine { project.document.get() };
    Scheduled() { engine.updateTaskDependencies(); }
    void recalculate()
    {
        engine.baseDocument()->ForgetCalendarAnswers();
        engine.baseDocument()->SetNeedUpdate();
        engine.baseDocument()->SetStructureChanged();
        engine.updateTaskDependencies();
    }
};

Scheduled &scheduled()
{
    static Scheduled shared;
    return shared;
}

std::unique_ptr<KPGanttView> shownChart()
{
    auto chart = std::make_unique<KPGanttView>();
    chart->resize(screen);
    chart->setDocument(scheduled().project.document.get());
    PaintWatch watch(chart->viewport());
    chart->show();
    chart->reloadData();
    watch.waitForPaint();
    return chart;
}

void BM_GanttOpen(benchmark::State &state)
{
    scheduled();
    for (auto _ : state) {
        auto chart = shownChart();
        state.PauseTiming();
        chart.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GanttOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GanttOpen_Floor(benchmark::State &state)
{
    QStringList rows;
    for (int i = 0; i < taskCount; ++i)
        rows << QStringLiteral("Task %1 with a few words").arg(i);
    QStringListModel model(rows);
    Scheduled &project = scheduled();
    for (auto _ : state) {
        project.recalculate();
        auto tree = std::make_unique<QTreeView>();
        tree->resize(screen);
        tree->setUniformRowHeights(true);
        tree->setModel(&model);
        {
            PaintWatch watch(tree->viewport());
            tree->show();
            watch.waitForPaint();
        }
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GanttOpen_Floor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GanttScroll(benchmark::State &state)
{
    auto chart = shownChart();
    PaintWatch watch(chart->viewport());
    QScrollBar *bar = chart->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep());
        watch.waitForPaint();
    }
}
BENCHMARK(BM_GanttScroll)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The floor: the chart's bar rectangles, drawn as they scroll by.
class BarsWidget : public QWidget
{
public:
    explicit BarsWidget(std::vector<QRectF> bars, double rowHeight)
        : _bars(std::move(bars))
        , _rowHeight(rowHeight)
    {
    }
    double offset = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.translate(0, -offset);
        painter.setPen(Qt::darkGray);
        painter.setBrush(QColor(0x5b, 0x9b, 0xd5));
        const int first = std::max(0, int(offset / _rowHeight));
        const int last = std::min(int(_bars.size()), int((offset + height()) / _rowHeight) + 1);
        for (int row = first; row < last; ++row)
            painter.drawRect(_bars[size_t(row)]);
    }

private:
    std::vector<QRectF> _bars;
    double _rowHeight;
};

void BM_GanttScroll_Floor(benchmark::State &state)
{
    std::vector<QRectF> bars;
    double rowHeight = 20;
    {
        auto chart = shownChart();
        rowHeight = chart->rowHeight();
        for (int row = 0; row < chart->numberOfRows(); ++row)
            bars.push_back(chart->convertBoundsForRow(chart->cellAtRow(row)->taskFrame(), row)
                               .translated(-chart->horizontalScrollBar()->value(), 0));
    }
    BarsWidget floor(std::move(bars), rowHeight);
    floor.resize(screen);
    PaintWatch watch(&floor);
    floor.show();
    watch.waitForPaint();
    for (auto _ : state) {
        floor.offset += screen.height();
        floor.update();
        watch.waitForPaint();
    }
}
BENCHMARK(BM_GanttScroll_Floor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GanttDragRedraw(benchmark::State &state)
{
    auto chart = shownChart();
    Scheduled &project = scheduled();
    project.project.undo.disableUndoRegistration();
    // A task on the first screen: the second row's bar.
    PaintWatch watch(chart->viewport());
    double day = 20;
    for (auto _ : state) {
        const int row = 1;
        const QRectF bar = chart->convertBoundsForRow(chart->cellAtRow(row)->taskFrame(), row);
        KPDragGanttTool *tool = chart->dragTool();
        tool->start(bar.center());
        tool->drag(bar.center() + QPointF(day, 0));
        tool->finish(bar.center() + QPointF(day, 0));
        day = -day;
        project.engine.updateTaskDependencies();
        chart->reloadData();
        watch.waitForPaint();
    }
    project.project.undo.enableUndoRegistration();
}
BENCHMARK(BM_GanttDragRedraw)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QApplication>(argc, argv);
}
