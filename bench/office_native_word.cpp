// The native Word writer and reader on the large package's map (20,000
// branches, a comment on one in ten) beside the converter's Word export and
// import of the same map: each pair does the same work, so the figures
// compare as ratios within one run.
#include "BenchMain.h"
#include "LargePackage.h"

#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPCVTDocumentImporter.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPWordConverter.h"
#include "importexport/KPWordExport.h"
#include "office/KPWORDDocumentImporter.h"
#include "package/KPPackageSetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using largepackage::packageBytes;

using Document = largepackage::OpenedDocument;

// Both writers with what both can do alike: no map picture (no window),
// the rest as the defaults have it.
QVariantMap wordOptions()
{
    QVariantMap options = KPExportOptions::wordExportOptions();
    // insert() replaces the default stored under this key; the other defaults stay as they are.
    options.insert(QStringLiteral("WordExport_ExportMapView"), false);
    return options;
}

QTemporaryDir &folder()
{
    // One folder serves the whole run, which is how an import finds the file an earlier export
    // wrote. It is deleted with its contents when the program ends.
    static QTemporaryDir dir;
    return dir;
}

QString converterFile()
{
    return folder().filePath(QStringLiteral("converter.docx"));
}
// Each writer has a file of its own, so each importer reads back what its own path produced.
QString nativeFile()
{
    return folder().filePath(QStringLiteral("native.docx"));
}

// A file that cannot be opened gives an empty array, the same as an empty file; the caller has to
// treat it as a failure.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_ConverterWordExport(benchmark::State &state)
{
    // Opened before the loop: the library may call this function several times while it settles
    // the iteration count, and none of those openings is timed.
    Document document;
    const QVariantMap options = wordOptions();
    for (auto _ : state) {
        try {
            KPWordConverter::saveAsDOCXFile(*document.node, converterFile(), {}, options);
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            break;
        }
    }
    state.counters["docx_MB"] = double(QFileInfo(converterFile()).size()) / 1e6;
}
// Wall time, because the converter works on its own thread while this one waits. The native
// benchmarks use the same clock, so the ratios hold.
BENCHMARK(BM_ConverterWordExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NativeWordExport(benchmark::State &state)
{
    Document document;
    const QVariantMap options = wordOptions();
    // A borrowed pointer: the document owns the branch and must outlive the loop. constFirst()
    // needs at least one root branch.
    KPBranchNode *root = document.node->rootBranches().constFirst().get();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray docx = KPWordExport::exportToWord(*document.node, root, options);
        QFile file(nativeFile());
        // The converter export writes a file itself, so the native one writes its bytes inside the
        // timed loop too. The file is also the input of BM_NativeWordImport.
        if (docx.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(docx) != docx.size())
            state.SkipWithError("native Word export failed");
        bytes = docx.size();
    }
    state.counters["docx_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_NativeWordExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConverterWordImport(benchmark::State &state)
{
    // Needs the file from BM_ConverterWordExport, which is registered earlier and so runs first.
    // Reading it here keeps the disk out of the timing.
    const QByteArray bytes = fileBytes(converterFile());
    qsizetype branches = 0;
    for (auto _ : state) {
        KPDOCXDocumentImporter importer;
        platform::Error error;
        if (bytes.isEmpty() || !importer.setSourceData(bytes, &error)) {
            state.SkipWithError("no converter file to import");
            break;
        }
        auto node = importer.generateDocumentNode();
        if (!node) {
            state.SkipWithError("converter import failed");
            break;
        }
        // Counting and destroying the map happen with the clock stopped. The importer itself goes
        // out of scope at the end of the pass, after the clock has resumed.
        state.PauseTiming();
        branches = node->allBranches().size();
        node->destroy();
        state.ResumeTiming();
    }
    // The count from the last completed import, or 0 if none completed; comparing it between the
    // two importers shows whether they built maps of the same size.
    state.counters["branches"] = double(branches);
}
BENCHMARK(BM_ConverterWordImport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NativeWordImport(benchmark::State &state)
{
    const QByteArray bytes = fileBytes(nativeFile());
    qsizetype branches = 0;
    for (auto _ : state) {
        platform::Error error;
        auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(bytes, &error);
        // The importer is null when the bytes were not accepted, so the loop must end before it is
        // used below.
        if (!importer) {
            state.SkipWithError("no native file to import");
            break;
        }
        // Set before generating, so that embedded files land in the temporary folder and vanish
        // with it.
        importer->setEmbeddedFileFolder(folder().filePath(QStringLiteral("embedded")));
        auto node = importer->generateDocumentNode();
        state.PauseTiming();
        branches = node->allBranches().size();
        node->destroy();
        state.ResumeTiming();
    }
    state.counters["branches"] = double(branches);
}
BENCHMARK(BM_NativeWordImport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    // Package support is installed before packageBytes() and before a benchmark opens its
    // document.
    KPPackageSetup::install();
    (void)packageBytes();
    return benchmain::runRegistered(argc, argv);
}
