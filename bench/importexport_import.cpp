// Importing a 20,000-outline OPML file beside opening the package of the
// same map: the outline is the large package's (a central topic, 200 main
// topics of 99 subtopics each, a note on one in ten).
#include "BenchMain.h"
#include "LargePackage.h"

#include "importexport/KPImportRegistration.h"
#include "importexport/KPXSLDocumentImporters.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray &outlineBytes()
{
    // Built on the first call and kept for the rest of the run, so later calls cost only the
    // return of a reference. main makes that first call before any benchmark starts, which keeps
    // the string building out of the import figure.
    static const QByteArray bytes = []() -> QByteArray {
        QByteArray opml = "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>Large"
                          "</title></head><body><outline text=\"Central topic\">";
        // Counts every outline written so far and starts at 1 for the central topic. Each full
        // main topic adds 100, so with 20,000 outlines the last one, number 199, starts at 19,901
        // and stops after 98 subtopics.
        int made = 1;
        for (int main = 0; made < largepackage::branchCount; ++main) {
            opml += "<outline text=\"Main topic " + QByteArray::number(main) + "\">";
            ++made;
            for (int sub = 0; sub < 99 && made < largepackage::branchCount; ++sub, ++made) {
                opml += "<outline text=\"Subtopic " + QByteArray::number(main) + '.'
                    + QByteArray::number(sub) + " with a few words\"";
                // The tag is still open here so that the note can go in as an attribute. Subtopic
                // 0.0 is outline 2, so the first note falls on subtopic 0.8, outline 10.
                if (made % 10 == 0)
                    opml += " _note=\"A note of a sentence or two about subtopic "
                        + QByteArray::number(main) + '.' + QByteArray::number(sub)
                        + ", as people write them.\"";
                opml += "/>";
            }
            opml += "</outline>";
        }
        return opml + "</outline></body></opml>";
    }();
    return bytes;
}

void BM_OpenPackage(benchmark::State &state)
{
    for (auto _ : state) {
        platform::Error error;
        auto node = KPDocumentPackage::initWithZipData(largepackage::packageBytes(), &error);
        if (!node)
            state.SkipWithError("open failed");
        // Only the destroy call is off the clock; the locals leave scope after timing resumes.
        state.PauseTiming();
        node->destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPackage)->Unit(benchmark::kMillisecond);

void BM_ImportOPML(benchmark::State &state)
{
    // A new importer each pass, so reading the source and generating the map are both timed.
    for (auto _ : state) {
        KPOPMLDocumentImporter importer;
        platform::Error error;
        if (!importer.setSourceData(outlineBytes(), &error))
            state.SkipWithError("import refused");
        auto node = importer.generateDocumentNode();
        if (!node)
            state.SkipWithError("import failed");
        state.PauseTiming();
        node->destroy();
        state.ResumeTiming();
    }
    state.counters["opml_MB"] = double(outlineBytes().size()) / 1e6;
}
BENCHMARK(BM_ImportOPML)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    KPImportRegistration::registerImporters();
    (void)largepackage::packageBytes();
    (void)outlineBytes();
    return benchmain::runRegistered(argc, argv);
}
