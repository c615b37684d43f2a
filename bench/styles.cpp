// What a layout pass reads of every branch through its style facade, for maps
// of 5,000 and 20,000 branches. The floor reads one stored value of every
// branch through the same resolver; facade times are reported as a ratio to
// it, and times that grow about fourfold between the sizes show that no read
// walks the whole document. Wall times on a shared machine scatter by more
// than the growth they should show; the count of instructions of the timed
// passes (valgrind --tool=callgrind --toggle-collect='*readEveryFacade*')
// is the steadier measure of growth.
#include "BenchMain.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "properties/PMContext.h"
#include "styles/PMBranchStyle.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype fanOut = 8;

class Map
{
public:
    explicit Map(qsizetype count)
    {
        auto root = std::make_shared<KPBranchNode>();
        _document->disableUndo();
        _document->addRootBranch(root);
        _branches.append(root);
        for (qsizetype i = 1; i < count; ++i) {
            auto branch = std::make_shared<KPBranchNode>();
            _branches.at((i - 1) / fanOut)->insertBranch(branch, -1);
            _branches.append(branch);
        }
        _document->enableUndo();
    }
    ~Map() { _document->destroy(); }
    Q_DISABLE_COPY_MOVE(Map)

    PMContext *context() const { return _document->defaultContext(); }
    const QList<std::shared_ptr<KPBranchNode>> &branches() const { return _branches; }

private:
    std::shared_ptr<KPDocumentNode> _document = std::make_shared<KPDocumentNode>();
    QList<std::shared_ptr<KPBranchNode>> _branches;
};

// The values a map layout and its drawing read of one branch.
double readFacade(const PMBranchStyle &style)
{
    double sum = 0;
    sum += double(style.branchLayoutType() + style.branchLineType() + style.branchLineDash());
    sum += style.branchLineWidth() + style.branchLineMaxRadius() + style.branchMinWidth();
    sum += style.branchTopGap() + style.branchBottomGap() + style.branchLeftGap()
        + style.branchRightGap();
    sum += style.branchLineColor().alphaF() + style.branchFrameLineColor().alphaF();
    sum += double(style.branchFrameType() + style.branchBaseline() + style.branchFillType());
    sum += style.branchFrameLineWidth() + style.branchFrameLineRoundness();
    sum += style.branchFrameFillColor().alphaF() + style.branchFrameFillAltColor().alphaF();
    sum += double(style.branchShadowType() + style.branchFrameShadowWidth());
    sum += style.branchFrameShadowAngle() + style.branchFrameShadowColor().alphaF();
    sum += style.branchTextFont()->pointSizeF() + style.branchTextColor().alphaF();
    sum += double(
        int(style.branchTextAlignment()) + style.branchCollapserType() + style.branchCollapsed());
    sum += style.branchParentOffset().x()
        + double(style.branchVisible() + style.branchFilterVisible());
    sum += double(style.boundaryStyle()->boundaryShow());
    return sum;
}

void BM_FloorOneStoredValue(benchmark::State &state)
{
    Map map(state.range(0));
    const QString key = QStringLiteral("branch.x");
    for (auto _ : state) {
        double sum = 0;
        for (const auto &branch : map.branches())
            sum += map.context()->propertyValueByName(key, branch.get()).toDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

double readEveryFacade(const Map &map)
{
    double sum = 0;
    for (const auto &branch : map.branches())
        sum += readFacade(*PMStyle::styleWithContext<PMBranchStyle>(map.context(), branch.get()));
    return sum;
}

void BM_EveryFacadeValue(benchmark::State &state)
{
    Map map(state.range(0));
    // The first pass makes what is made once (fonts, getter lookups), as the
    // first layout of a map does; the passes after it are what is measured.
    benchmark::DoNotOptimize(readEveryFacade(map));
    for (auto _ : state)
        benchmark::DoNotOptimize(readEveryFacade(map));
    state.SetComplexityN(state.range(0));
    state.counters["per_branch"] = benchmark::Counter(double(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

#define ZT_STYLE_SIZES                                                                             \
    ->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity(benchmark::oN)

BENCHMARK(BM_FloorOneStoredValue) ZT_STYLE_SIZES;
BENCHMARK(BM_EveryFacadeValue) ZT_STYLE_SIZES;

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QGuiApplication>(argc, argv);
}
