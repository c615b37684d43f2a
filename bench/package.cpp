// Opening and saving a large package: 20,000 branches, a comment on one in
// ten. The floor is what any reader of the same bytes must do: libxml2
// parsing the main part from memory and zlib inflating every entry.
#include "foundation/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/Error.h"
#include "properties/PMDefinition.h"
#include "foundation/QNLogger.h"
#include "scheduling/KPSchedulingSetup.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>

namespace {

constexpr int branchCount = 20000;

const QByteArray &packageBytes()
{
    static const QByteArray bytes = [] {
        auto document = std::make_shared<KPDocumentNode>();
        auto root = std::make_shared<KPBranchNode>();
        root->setTitle(QStringLiteral("Central topic"));
        document->addRootBranch(root);
        int made = 1;
        for (int main = 0; made < branchCount; ++main) {
            auto topic = std::make_shared<KPBranchNode>();
            topic->setTitle(QStringLiteral("Main topic %1").arg(main));
            root->insertBranch(topic, -1);
            ++made;
            for (int sub = 0; sub < 99 && made < branchCount; ++sub, ++made) {
                auto child = std::make_shared<KPBranchNode>();
                child->setTitle(QStringLiteral("Subtopic %1.%2 with a few words").arg(main).arg(sub));
                if (made % 10 == 0)
                    child->setCommentText(
                        QStringLiteral("A note of a sentence or two about subtopic %1.%2, as people "
                                       "write them.")
                            .arg(main)
                            .arg(sub));
                topic->insertBranch(child, -1);
            }
        }
        platform::Error error;
        QByteArray zip = KPDocumentPackage::zipData(*document, &error);
        document->destroy();
        return zip;
    }();
    return bytes;
}

// Heap in use: the allocator reuses what building the package freed, so the
// resident size would not show what an open document holds.
double heapInUseMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

void BM_Floor_ParseMainPartAndInflateAll(benchmark::State &state)
{
    const auto archive = QNZipArchive::initWithData(packageBytes());
    const QByteArray main = archive->dataByPath(KPDocumentPackage::mainPartName);
    for (auto _ : state) {
        const auto reread = QNZipArchive::initWithData(packageBytes());
        qint64 total = 0;
        for (const auto &item : reread->items())
            total += reread->dataByPath(item.name()).size();
        xmlDocPtr doc = xmlReadMemory(main.constData(), int(main.size()), nullptr, "UTF-8",
            XML_PARSE_NONET | XML_PARSE_NOENT);
        benchmark::DoNotOptimize(total);
        xmlFreeDoc(doc);
    }
    state.counters["main_part_MB"] = double(main.size()) / 1e6;
}
BENCHMARK(BM_Floor_ParseMainPartAndInflateAll)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State &state)
{
    double growth = 0;
    for (auto _ : state) {
        const double before = heapInUseMB();
        platform::Error error;
        auto node = KPDocumentPackage::initWithZipData(packageBytes(), &error);
        if (!node)
            state.SkipWithError("open failed");
        state.PauseTiming();
        growth = std::max(growth, heapInUseMB() - before);
        node->destroy();
        node.reset();
        state.ResumeTiming();
    }
    // What an open document holds (the package bytes it keeps included).
    state.counters["heap_held_by_open_MB"] = growth;
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    platform::Error error;
    auto node = KPDocumentPackage::initWithZipData(packageBytes(), &error);
    for (auto _ : state) {
        const QByteArray saved = KPDocumentPackage::zipData(*node, &error);
        benchmark::DoNotOptimize(saved.size());
    }
    node->destroy();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
    KPSchedulingSetup::install();
    (void)packageBytes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
