// RTF export of the large package's map beside saving the same document:
// building the text of all 20,000 branches (comments included) and writing
// it as one RTF file, against writing the package.
#include "BenchMain.h"
#include "LargePackage.h"

#include "importexport/KPExportOptions.h"
#include "importexport/KPRTFExport.h"
#include "package/KPPackageSetup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using largepackage::packageBytes;

using RTFExportBenchDocument = largepackage::OpenedDocument;

// The document is opened before the loop, so only writing the package is timed, including freeing
// the bytes at the end of each pass.
void BM_PackageSave(benchmark::State &state)
{
    RTFExportBenchDocument document;
    platform::Error error;
    for (auto _ : state) {
        const QByteArray saved = KPDocumentPackage::zipData(*document.node, &error);
        benchmark::DoNotOptimize(saved.size());
    }
}
BENCHMARK(BM_PackageSave)->Unit(benchmark::kMillisecond);

void BM_RTFExport(benchmark::State &state)
{
    RTFExportBenchDocument document;
    QVariantMap options = KPExportOptions::rtfExportOptions();
    // insert replaces any value the default options hold under this key, so comments are exported
    // either way.
    options.insert(QStringLiteral("RTFExport_ExportComments"), true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.rtf"));
    // The reference stays valid only while document lives, and the export starts from this first
    // root branch.
    KPBranchNode &root = *document.node->rootBranches().constFirst();
    qint64 bytes = 0;
    for (auto _ : state) {
        // The text is built anew in each pass, so its cost is timed together with the writing.
        const auto text = KPRTFExport::attributedStringForBranch(root, options, {});
        // Every pass writes to the same path. After a failure the rest of this pass still runs,
        // then the loop ends.
        if (!KPRTFExport::writeToPath(text, path, KPRTFExport::OutputWordRTF))
            state.SkipWithError("RTF export failed");
        bytes = QFileInfo(path).size();
    }
    // Size of the last pass's file in decimal megabytes: 2,500,000 bytes show as 2.5.
    state.counters["rtf_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_RTFExport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    KPPackageSetup::install();
    (void)packageBytes();
    return benchmain::runRegistered(argc, argv);
}
