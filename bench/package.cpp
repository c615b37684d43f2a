// Opening and saving the large package. The floor of the open is what any
// reader of the same bytes must do: libxml2 parsing the main part from memory
// and zlib inflating every entry. Floor and open run on the 20,000- and the
// 100,000-branch package, so a cost that grows faster than the map shows as
// a ratio that grows with it. The floor of the save is what any writer of the
// saved package must do: libxml2 writing out the main part's tree and zlib
// deflating every entry at the level the package stores them with.
#include "BenchMain.h"
#include "LargePackage.h"

#include "foundation/zip/QNZipArchive.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <zlib.h>

namespace {

using largepackage::packageBytes;

// The package of that many branches, made once.
const QByteArray &packageOf(int count)
{
    if (count == largepackage::branchCount)
        return packageBytes();
    static const QByteArray large = largepackage::packageBytesOf(100000);
    return large;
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
    const QByteArray &bytes = packageOf(int(state.range(0)));
    const auto archive = QNZipArchive::initWithData(bytes);
    const QByteArray main = archive->dataByPath(KPDocumentPackage::mainPartName);
    for (auto _ : state) {
        const auto reread = QNZipArchive::initWithData(bytes);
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
BENCHMARK(BM_Floor_ParseMainPartAndInflateAll)
    ->Arg(largepackage::branchCount)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State &state)
{
    const QByteArray &bytes = packageOf(int(state.range(0)));
    double growth = 0;
    for (auto _ : state) {
        const double before = heapInUseMB();
        platform::Error error;
        auto node = KPDocumentPackage::initWithZipData(bytes, &error);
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
BENCHMARK(BM_Open)->Arg(largepackage::branchCount)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Floor_SerializeMainPartAndDeflateAll(benchmark::State &state)
{
    platform::Error error;
    auto node = KPDocumentPackage::initWithZipData(packageBytes(), &error);
    const QByteArray saved = KPDocumentPackage::zipData(*node, &error);
    node->destroy();
    const auto archive = QNZipArchive::initWithData(saved);
    QList<QByteArray> parts;
    for (const auto &item : archive->items())
        parts.append(archive->dataByPath(item.name()));
    const QByteArray main = archive->dataByPath(KPDocumentPackage::mainPartName);
    xmlDocPtr doc = xmlReadMemory(main.constData(), int(main.size()), nullptr, "UTF-8",
        XML_PARSE_NONET | XML_PARSE_NOENT);
    z_stream stream {};
    deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    for (auto _ : state) {
        xmlChar *text = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(doc, &text, &size, "UTF-8", 0);
        qint64 total = size;
        xmlFree(text);
        for (const QByteArray &part : std::as_const(parts)) {
            QByteArray out(qsizetype(deflateBound(&stream, uLong(part.size()))), Qt::Uninitialized);
            deflateReset(&stream);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(part.constData()));
            stream.avail_in = uInt(part.size());
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, Z_FINISH);
            const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(part.constData()), uInt(part.size()));
            total += qint64(stream.total_out) + qint64(crc & 1);
        }
        benchmark::DoNotOptimize(total);
    }
    deflateEnd(&stream);
    xmlFreeDoc(doc);
    state.counters["saved_MB"] = double(saved.size()) / 1e6;
}
BENCHMARK(BM_Floor_SerializeMainPartAndDeflateAll)->Unit(benchmark::kMillisecond);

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
    largepackage::Application app(argc, argv);
    (void)packageBytes();
    return benchmain::runRegistered(argc, argv);
}
