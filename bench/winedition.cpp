// Importing a Windows-edition map of 20,000 branches beside opening the
// package benchmark's 20,000-branch package in the same run (the goal is
// within twice the package's open).
#include "BenchMain.h"
#include "LargePackage.h"
#include "../tests/package/WinStreamBuilder.h"

#include "model/KPDocumentNode.h"
#include "scheduling/KPSchedulingSetup.h"
#include "winedition/KPWINDocumentImporter.h"

#include <benchmark/benchmark.h>

namespace {

using largepackage::packageBytes;

// The 16 raw bytes that links between records use: the number in hex, padded with zeros to 32
// digits, so 255 gives fifteen zero bytes and then FF. It must pad just as the hex lambda in
// windowsMap() does, or links would not match the record ids.
QByteArray guid(int n)
{
    return QByteArray::fromHex(QByteArray::number(n, 16).rightJustified(32, '0'));
}

// A bare stream: a document, its node, 200 main branches of up to 99
// sub-branches each, every branch titled through its container item.
const QByteArray &windowsMap()
{
    static const QByteArray bytes = [] {
        constexpr int branches = largepackage::branchCount;
        WinStreamBuilder b;
        // The stream opens with its record count: the document, its node and four records per
        // branch, so 80,002 for 20,000 branches. Adding a record to a branch means changing this
        // too.
        b.i32(2 + 4 * branches);
        const auto hex = [](int n) { return QByteArray::number(n, 16).rightJustified(32, '0'); };
        // Branch ids start above 1 and 2, which the document and its node take below.
        int next = 100;
        QByteArray mains;
        QList<QByteArray> nodeRecords;
        // Chains four records, node to item to object to text, and returns the node's id for the
        // parent's list. The first call takes ids 100 to 103 and returns 100.
        const auto node = [&](const QByteArray &subs, int number) {
            const int nodeId = next++, item = next++, object = next++, text = next++;
            WinStreamBuilder r;
            r.record("CNode", hex(nodeId), 2).binaryProp("ObjectListBin", guid(item)).binaryProp("SubnodesBin", subs);
            r.record("CContainerItem", hex(item), 1).binaryProp("ObjectListBin", guid(object));
            r.record("CItemObject", hex(object), 1).binaryProp("ContainedObject", guid(text));
            r.record("CTextView", hex(text), 1).stringProp("Text", QStringLiteral("Branch %1").arg(number));
            nodeRecords.append(r.out);
            return nodeId;
        };
        int made = 0;
        while (made < branches) {
            QByteArray subs;
            // The main branch takes its number before its subs do, though its records come after
            // theirs: Branch 0, then 1 to 99, then 100 for the next main.
            const int first = made++;
            for (int sub = 0; sub < 99 && made < branches; ++sub, ++made)
                subs += guid(node({}, made));
            mains += guid(node(subs, first));
        }
        b.record("CMindMapDoc", hex(1), 1).binaryProp("DocumentNode", guid(2));
        b.record("CMMDocumentNode", hex(2), 1).binaryProp("SubnodesBin", mains);
        for (const QByteArray &record : nodeRecords)
            b.bytes(record);
        return b.out;
    }();
    return bytes;
}

void BM_OpenPackage(benchmark::State &state)
{
    for (auto _ : state) {
        platform::Error error;
        auto node = KPDocumentPackage::initWithZipData(packageBytes(), &error);
        if (!node)
            state.SkipWithError("open failed");
        // Teardown stays off the clock here and in the import, so the two compare reading alone.
        state.PauseTiming();
        node->destroy();
        node.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPackage)->Unit(benchmark::kMillisecond);

void BM_ImportWindowsMap(benchmark::State &state)
{
    for (auto _ : state) {
        KPWINDocumentImporter importer;
        platform::Error error;
        if (!importer.isValidSourceData(windowsMap(), &error))
            state.SkipWithError("import failed");
        // Takes no data itself, so the validity check above must run first on the same importer.
        auto node = importer.generateDocumentNode();
        state.PauseTiming();
        if (node)
            node->destroy();
        node.reset();
        state.ResumeTiming();
    }
    state.counters["stream_MB"] = double(windowsMap().size()) / 1e6;
}
BENCHMARK(BM_ImportWindowsMap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    KPSchedulingSetup::install();
    (void)packageBytes();
    (void)windowsMap();
    // Both inputs are built by now, so no timed iteration pays for making them.
    return benchmain::runRegistered(argc, argv);
}
