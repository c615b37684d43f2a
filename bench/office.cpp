// The Word and PowerPoint exports and the Word import as the File commands
// run them (the driver, its package copy and converter run, the host
// answering requests), on the large package of the package benchmark:
// - Save / Open: the package written to bytes and read back (the floors).
// - WordExport: the 20,000 branches to a .docx; goal at most 3x the save.
// - WordImport: that .docx back to a map; goal at most 3x the open.
// - PowerPointExport/<n>: n branches to a .pptx; the 20,000 at most 12x the
//   2,000 (linear is 10x). A slide takes four zip entries, so the large one
//   also goes past the 65,535 entries of a zip without the zip64 extension.
// Ratios of the medians are printed after the run.
// The converter works on a thread of its own while the calling thread waits
// for it, so the CPU column counts the whole process: a thread's own CPU time
// would show the wait, not the work.
#include "LargePackage.h"

#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPCVTDocumentImporter.h"
#include "importexport/KPConverterExport.h"
#include "importexport/KPImportExportSetup.h"
#include "importexport/KPPowerPointExporter.h"
#include "importexport/KPWordConverter.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "window/KPWindowServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using largepackage::packageBytes;

constexpr int repetitions = 5;
constexpr int largePresentation = 20000;
constexpr int smallPresentation = largePresentation / 10;

QTemporaryDir &folder()
{
    static QTemporaryDir made;
    return made;
}

QString pathOf(const char *name)
{
    return folder().filePath(QString::fromLatin1(name));
}

std::shared_ptr<KPDocumentNode> opened(const QByteArray &bytes)
{
    platform::Error error;
    return KPDocumentPackage::initWithZipData(bytes, &error);
}

// The large package's map, opened once for the exports.
KPDocumentNode &largeMap()
{
    static const std::shared_ptr<KPDocumentNode> node = opened(packageBytes());
    return *node;
}

void BM_PackageOpen(benchmark::State &state)
{
    largepackage::measurePackageOpen(state);
}
BENCHMARK(BM_PackageOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(repetitions);

void BM_PackageSave(benchmark::State &state)
{
    platform::Error error;
    for (auto _ : state)
        benchmark::DoNotOptimize(KPDocumentPackage::zipData(largeMap(), &error).size());
}
BENCHMARK(BM_PackageSave)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(repetitions);

void BM_WordExport(benchmark::State &state)
{
    for (auto _ : state) {
        try {
            KPWordConverter::saveAsDOCXFile(largeMap(), pathOf("large.docx"), {}, {});
        } catch (const KPConverterExportException &failure) {
            state.SkipWithError(failure.what());
            break;
        }
    }
}
BENCHMARK(BM_WordExport)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(repetitions);

void BM_WordImport(benchmark::State &state)
{
    QFile file(pathOf("large.docx"));
    if (!file.exists()) {
        try {
            KPWordConverter::saveAsDOCXFile(largeMap(), file.fileName(), {}, {});
        } catch (const KPConverterExportException &failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (auto _ : state) {
        KPDOCXDocumentImporter importer;
        platform::Error error;
        std::shared_ptr<KPDocumentNode> node;
        if (importer.setSourceData(bytes, &error))
            node = importer.generateDocumentNode();
        if (!node) {
            state.SkipWithError("the Word document did not import");
            break;
        }
        state.PauseTiming();
        node->destroy();
        node.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WordImport)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(repetitions);

void BM_PowerPointExport(benchmark::State &state)
{
    static const std::shared_ptr<KPDocumentNode> small = opened(largepackage::packageBytesOf(smallPresentation));
    static const std::shared_ptr<KPDocumentNode> large = opened(largepackage::packageBytesOf(largePresentation));
    KPDocumentNode &map = state.range(0) == smallPresentation ? *small : *large;
    for (auto _ : state) {
        try {
            KPPowerPointExporter::saveAsPPTXFile(map, pathOf("map.pptx"), {}, {});
        } catch (const KPConverterExportException &failure) {
            state.SkipWithError(failure.what());
            break;
        }
    }
}
BENCHMARK(BM_PowerPointExport)
    ->Arg(smallPresentation)
    ->Arg(largePresentation)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// Keeps each benchmark's median for the ratios printed after the run.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                medians[run.run_name.function_name
                    + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args)]
                    = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        ratio("BM_WordExport", "BM_PackageSave", 3);
        ratio("BM_WordImport", "BM_PackageOpen", 3);
        ratio("BM_PowerPointExport/" + std::to_string(largePresentation),
            "BM_PowerPointExport/" + std::to_string(smallPresentation), 12);
    }

private:
    void ratio(const std::string &measured, const std::string &floor, int goal) const
    {
        const auto top = medians.find(measured);
        const auto bottom = medians.find(floor);
        if (top != medians.end() && bottom != medians.end() && bottom->second > 0)
            std::printf("%s / %s: %.2f (goal: at most %d)\n", measured.c_str(), floor.c_str(),
                top->second / bottom->second, goal);
    }

    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    KPImportExportSetup::install(KPWindowServices::current());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    largeMap().destroy();
    return 0;
}
