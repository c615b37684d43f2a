// Map layout and drawing on generated maps of 5,000, 20,000 and 100,000
// branches (fan-out 8, mixed titles, one in ten with a note):
// - FullLayout: a new layout context builds and lays out every cell; its time
//   should grow linearly with the map. FullLayout_Floor measures every title
//   once with a bare QTextLayout in the font and wrap width the layout gives
//   it (text shaping alone); the two should stay within 2x.
//   FullLayout_Threads shapes the titles on worker threads at every size,
//   FullLayout_OneThread on the main thread at every size, to show where
//   the threads start to pay.
// - RelayoutAfterTitleEdit: one title deep in the tree changes and the layout
//   runs again; it should cost under 1 % of a full layout at every size.
// - DrawViewport: a 1920 x 1080 view around the central topic drawn into an
//   image; DrawViewport_Floor draws the same visible frames and titles with a
//   bare QPainter and no layout code, and the two should stay within 3x.
#include "BenchMain.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "styles/PMBorderStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr qsizetype fanOut = 8;
const QSize viewport(1920, 1080);

class Map
{
public:
    explicit Map(qsizetype count)
    {
        static const QStringList words { QStringLiteral("plan"), QStringLiteral("a budget"),
            QStringLiteral("the people who decide"), QStringLiteral("risks"),
            QStringLiteral("a longer title that wraps past its width on the map"),
            QStringLiteral("Q3"), QStringLiteral("milestones and dates") };
        _document->setLoading(true);
        auto root = std::make_shared<KPBranchNode>();
        root->setTitle(QStringLiteral("Central topic"));
        _document->addRootBranch(root);
        _branches << root.get();
        for (qsizetype i = 1; i < count; ++i) {
            KPBranchNode *parent = _branches[(i - 1) / fanOut];
            auto branch = std::make_shared<KPBranchNode>();
            branch->setTitle(words[i % words.size()] + QStringLiteral(" %1").arg(i));
            if (i % 10 == 0)
                branch->setCommentText(QStringLiteral("a note"));
            parent->insertBranch(branch, -1);
            _branches << branch.get();
        }
        _document->setLoading(false);
    }
    ~Map() { _document->destroy(); }
    Q_DISABLE_COPY_MOVE(Map)

    KPDocumentNode *document() const { return _document.get(); }
    KPBranchNode *deepest() const { return _branches.last(); }
    KPBranchNode *root() const { return _branches.first(); }

private:
    std::shared_ptr<KPDocumentNode> _document = std::make_shared<KPDocumentNode>();
    QList<KPBranchNode *> _branches;
};

std::unique_ptr<KPLayoutContext> laidOutContext(
    const Map &map, qsizetype threadTitles = KPLayoutContext::defaultWorkerThreadTitles)
{
    auto context = std::make_unique<KPLayoutContext>(map.document(), KPLayoutContext::MindMap);
    context->setWorkerThreadTitles(threadTitles);
    context->performLayout();
    return context;
}

// The canvas rectangle of the view: centred on the central topic.
QRectF viewRect(KPLayoutContext &context, const Map &map)
{
    KPBranchCell *topic = context.branchCellForNode(map.root());
    const QPointF centre = topic->convertRectToCell(topic->bounds(), nullptr).center();
    return QRectF(centre - QPointF(viewport.width() / 2.0, viewport.height() / 2.0), viewport);
}

// Out of line, so a profiler can count the instructions of full layouts alone
// (valgrind --tool=callgrind --toggle-collect='*fullLayout*').
[[gnu::noinline]] std::unique_ptr<KPLayoutContext> fullLayout(const Map &map, qsizetype threads)
{
    return laidOutContext(map, threads);
}

void measureFullLayout(benchmark::State &state, qsizetype threads)
{
    const Map map(state.range(0));
    for (auto _ : state) {
        auto context = fullLayout(map, threads);
        benchmark::DoNotOptimize(context->cellsBounds());
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_FullLayout(benchmark::State &state)
{
    measureFullLayout(state, KPLayoutContext::defaultWorkerThreadTitles);
}

void BM_FullLayout_Threads(benchmark::State &state)
{
    measureFullLayout(state, 1);
}

void BM_FullLayout_OneThread(benchmark::State &state)
{
    measureFullLayout(state, 0);
}

struct Title
{
    QString text;
    QFont font;
    double width;
};

// Each title with the font and the width its topic wraps it at.
void collectTitles(KPBranchGroupCell *cell, bool wraps, QList<Title> &out)
{
    KPTextCell *title = cell->branchCell()->titleCell();
    const double wrap = cell->branchNode()->branchTextWrapWidth();
    out.push_back({ title->text(), title->font(),
        !wraps ? KPTextLines::containerWidth
               : wrap < 1 ? 400 : std::min(wrap, KPTextLines::containerWidth) });
    for (const auto &child : cell->cells())
        collectTitles(static_cast<KPBranchGroupCell *>(child.get()), wraps, out);
}

void BM_FullLayout_Floor(benchmark::State &state)
{
    const Map map(state.range(0));
    QList<Title> titles;
    {
        auto context = laidOutContext(map);
        for (const auto &cell : context->branchLayer()->cells())
            collectTitles(static_cast<KPBranchGroupCell *>(cell.get()),
                context->documentStyle().documentWordWrap(), titles);
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (auto _ : state) {
        double height = 0;
        for (const Title &title : std::as_const(titles)) {
            QTextLayout layout(title.text, title.font);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(title.width);
                height += line.height();
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetComplexityN(state.range(0));
}

void BM_RelayoutAfterTitleEdit(benchmark::State &state)
{
    const Map map(state.range(0));
    auto context = laidOutContext(map);
    bool flip = false;
    for (auto _ : state) {
        map.deepest()->setTitle(flip ? QStringLiteral("short") : QStringLiteral("a title edited deep in the tree"));
        flip = !flip;
        context->performLayoutIfNeeded();
        benchmark::DoNotOptimize(context->cellsBounds());
    }
    state.SetComplexityN(state.range(0));
}

void BM_DrawViewport(benchmark::State &state)
{
    const Map map(state.range(0));
    auto context = laidOutContext(map);
    const QRectF rect = viewRect(*context, map);
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        context->drawIntoImage(image, rect);
    }
    state.SetComplexityN(state.range(0));
}

struct Visible
{
    QRectF frame;
    QString title;
    QFont font;
};

// The topics the view shows and their lines, gathered once.
void collectVisible(KPBranchGroupCell *cell, const QRectF &rect, QList<Visible> &out,
    QList<QLineF> &lines)
{
    if (!cell->transLocalToCanvas().mapRect(cell->bounds()).intersects(rect))
        return;
    KPBranchCell *topic = cell->branchCell();
    const QRectF frame = topic->convertRectToCell(topic->bounds(), nullptr);
    const QPointF anchor = cell->convertPointToCell(QPointF(0, 0), nullptr);
    if (frame.intersects(rect))
        out.push_back({ frame, topic->titleCell()->text(), topic->titleCell()->font() });
    for (const auto &child : cell->cells()) {
        auto *sub = static_cast<KPBranchGroupCell *>(child.get());
        lines << QLineF(anchor, sub->convertPointToCell(QPointF(0, 0), nullptr));
        collectVisible(sub, rect, out, lines);
    }
}

void BM_DrawViewport_Floor(benchmark::State &state)
{
    const Map map(state.range(0));
    auto context = laidOutContext(map);
    const QRectF rect = viewRect(*context, map);
    QList<Visible> visible;
    QList<QLineF> lines;
    for (const auto &cell : context->branchLayer()->cells())
        collectVisible(static_cast<KPBranchGroupCell *>(cell.get()), rect, visible, lines);
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, rect.height());
        painter.scale(1, -1);
        painter.translate(-rect.x(), -rect.y());
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLines(lines);
        for (const Visible &topic : visible) {
            painter.drawRoundedRect(topic.frame, 4, 4);
            painter.save();
            painter.translate(topic.frame.x(), topic.frame.bottom());
            painter.scale(1, -1);
            painter.setFont(topic.font);
            painter.drawText(QRectF(QPointF(0, 0), topic.frame.size()), Qt::TextWordWrap, topic.title);
            painter.restore();
        }
    }
    state.SetComplexityN(state.range(0));
}

#define ZT_LAYOUT_SIZES                                                                            \
    ->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

BENCHMARK(BM_FullLayout) ZT_LAYOUT_SIZES->Iterations(3)->UseRealTime();
BENCHMARK(BM_FullLayout_Floor) ZT_LAYOUT_SIZES->Iterations(3)->UseRealTime();
BENCHMARK(BM_FullLayout_Threads) ZT_LAYOUT_SIZES->Iterations(3)->UseRealTime();
BENCHMARK(BM_FullLayout_OneThread) ZT_LAYOUT_SIZES->Iterations(3)->UseRealTime();
BENCHMARK(BM_RelayoutAfterTitleEdit) ZT_LAYOUT_SIZES->Iterations(20);
BENCHMARK(BM_DrawViewport) ZT_LAYOUT_SIZES->Iterations(20);
BENCHMARK(BM_DrawViewport_Floor) ZT_LAYOUT_SIZES->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QGuiApplication>(argc, argv);
}
