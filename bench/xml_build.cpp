// Building one parent with many children through the platform XML model and
// writing the document out: the shape of a large property list or branch.

#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildWideParent(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        auto root = platform::XMLElement::create(QStringLiteral("properties.list"));
        auto document = platform::XMLDocument::createWithRootElement(root);
        for (int i = 0; i < count; ++i) {
            auto p = platform::XMLElement::createWithStringValue(
                QStringLiteral("p"), QString::number(i));
            p->setAttribute(QStringLiteral("n"), QStringLiteral("branch.title"));
            root->addChild(p);
        }
        benchmark::DoNotOptimize(document->XMLData());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_BuildWideParent)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
