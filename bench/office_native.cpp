// The native Office writers and readers beside the converter path doing the
// same on the large package's map: each pair runs in the same program, so
// their ratio is the figure to read. The PowerPoint pair takes a tenth of the
// 20,000 branches, which keeps the run short; the ratio does not need more.
#include "BenchMain.h"
#include "LargePackage.h"

#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPCVTDocumentImporter.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPPowerPointExport.h"
#include "importexport/KPPowerPointExporter.h"
#include "office/KPPPTDocumentImporter.h"
#include "package/KPPackageSetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using largepackage::packageBytes;

// Integer division: a branchCount of 20,000 gives a map of 2,000 branches.
constexpr int powerPointBranches = largepackage::branchCount / 10;

// PowerPoint ------------------------------------------------------------------------

struct PowerPointBenchDocument
{
    std::shared_ptr<KPDocumentNode> node;
    // One set of options goes to both writers, so a setting changed here changes the work of the
    // pair alike.
    QVariantMap options = KPExportOptions::powerPointExportOptions();
    QTemporaryDir folder;
    PowerPointBenchDocument()
    {
        // Opens the package from bytes in memory, so the folder only receives what the benchmarks
        // write.
        platform::Error error;
        node = KPDocumentPackage::initWithZipData(largepackage::packageBytesOf(powerPointBranches), &error);
        options.insert(QStringLiteral("PowerPointExport_ExportMapView"), false);
    }
    // The map is taken down explicitly while node still holds it; the members go afterwards, the
    // folder first and its files with it.
    ~PowerPointBenchDocument() { node->destroy(); }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
};

PowerPointBenchDocument &powerPointDocument()
{
    // Made on the first call and shared after that. Each benchmark calls this before its loop, so
    // opening the map is not part of a timed pass.
    static PowerPointBenchDocument document;
    return document;
}

// The presentation each path wrote, read back by both readers.
QByteArray &nativePresentation()
{
    static QByteArray bytes;
    return bytes;
}

void BM_PowerPointWriteThroughConverter(benchmark::State &state)
{
    PowerPointBenchDocument &document = powerPointDocument();
    for (auto _ : state)
        KPPowerPointExporter::saveAsPPTXFile(*document.node, document.path("converter.pptx"), document.path("resources"),
            document.options);
    // Read after the loop, so the file lookup is not timed. The unit is a million bytes: 3,500,000
    // bytes show as 3.5.
    state.counters["pptx_MB"] = double(QFile(document.path("converter.pptx")).size()) / 1e6;
}
// The fixed single iteration keeps the library from repeating the slow export to settle a count.
// Benchmarks run in the order they are registered, and both readers need the file this one leaves,
// so it stays ahead of them.
BENCHMARK(BM_PowerPointWriteThroughConverter)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PowerPointWriteNative(benchmark::State &state)
{
    PowerPointBenchDocument &document = powerPointDocument();
    for (auto _ : state) {
        KPPowerPointExport writer;
        // The writer returns the presentation as bytes; keeping them outside the loop lets the
        // size be reported once timing has ended.
        nativePresentation() = writer.exportDocument(
            *document.node, document.options, QString(), document.path("resources"));
        if (nativePresentation().isEmpty())
            state.SkipWithError("the native writer wrote nothing");
    }
    state.counters["pptx_MB"] = double(nativePresentation().size()) / 1e6;
}
BENCHMARK(BM_PowerPointWriteNative)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PowerPointReadThroughConverter(benchmark::State &state)
{
    QFile file(powerPointDocument().path("converter.pptx"));
    // A file that is missing, as when a filter leaves out the converter's write, gives empty
    // bytes, which the loop reports as an error.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (auto _ : state) {
        KPPowerPointDocumentImporter importer;
        importer.setImportBulletsAsSubbranches(true);
        importer.setExternalResourcePath(powerPointDocument().path("converted"));
        platform::Error error;
        // The order of the tests matters: empty bytes never reach the importer, and a map is
        // generated only once the source data was accepted.
        if (bytes.isEmpty() || !importer.setSourceData(bytes, &error) || !importer.generateDocumentNode())
            state.SkipWithError("the converter could not read the presentation");
    }
}
BENCHMARK(BM_PowerPointReadThroughConverter)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PowerPointReadNative(benchmark::State &state)
{
    // The native reader also takes the converter's file, not nativePresentation(), so both readers
    // work on identical input and their times compare directly.
    QFile file(powerPointDocument().path("converter.pptx"));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (auto _ : state) {
        platform::Error error;
        auto importer = KPPPTDocumentImporter::importerWithPPTXMLDocumentData(bytes, &error);
        // A null importer means the bytes were refused. The folder is set before generating, and
        // the test below catches both failures.
        if (importer)
            importer->setEmbeddedFileFolder(powerPointDocument().path("read"));
        if (!importer || !importer->generateDocumentNode(&error))
            state.SkipWithError("the native reader could not read the presentation");
    }
}
BENCHMARK(BM_PowerPointReadNative)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first and outlives the run, since the setup and the benchmarks
    // work inside it.
    largepackage::Application app(argc, argv);
    KPPackageSetup::install();
    (void)packageBytes();
    return benchmain::runRegistered(argc, argv);
}
