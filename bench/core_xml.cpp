// Parsing and serialising a 20 MB XML document through the core document
// model, beside libxml2's own command-line parser on the same file (the
// floor: it parses and discards).

#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A Word-like part: paragraphs of runs with attributes, namespaces and text.
const std::string &document()
{
    static const std::string text = [] {
        std::string out
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document "
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
              "xmlns:r=\"urn:r\"><w:body>";
        // The length is tested before each paragraph, so the text passes 20 MiB by less than one
        // paragraph plus the closing tags.
        for (int i = 0; out.size() < 20 * 1024 * 1024; ++i) {
            // The counter makes each paragraph's attribute and text differ. The entity and the
            // multi-byte UTF-8 characters make the parser do more than copy plain ASCII.
            out += "<w:p w:rsidR=\"00" + std::to_string(i)
                + "\"><w:pPr><w:jc w:val=\"left\"/>"
                  "</w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr><w:t "
                  "xml:space=\"preserve\">"
                  "Paragraph "
                + std::to_string(i)
                + " with some text &amp; an entity, "
                  "\xC3\xA4\xC3\xB6\xC3\xBC \xE6\x96\x87</w:t></w:r></w:p>\n";
        }
        out += "</w:body></w:document>\n";
        return out;
    }();
    return text;
}

const std::string &documentPath()
{
    // The file is written on the first call only; later calls just return the name. The process id
    // keeps two simultaneous runs from sharing a file.
    static const std::string path = [] {
        std::string name = "/tmp/zt-bench-core-xml-" + std::to_string(getpid()) + ".xml";
        FILE *file = fopen(name.c_str(), "wb");
        fwrite(document().data(), 1, document().size(), file);
        fclose(file);
        return name;
    }();
    return path;
}

void BM_ParseAndSerialise(benchmark::State &state)
{
    CLAutoreleasePool *outer = CLAutoreleasePool::alloc()->init();
    // Not released by hand: it belongs to the outer pool, so that pool has to exist first and
    // outlive the loop.
    CLData *data = CLData::dataWithBytesLength(document().data(), document().size());
    for (auto _ : state) {
        CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
        XMLDocument *parsed = XMLDocument::alloc()->initWithDataOptionsError(data, 0, nullptr);
        // The serialised data is autoreleased and goes with the inner pool, so twenty-odd
        // megabytes do not pile up with each iteration.
        CLData *out = parsed->XMLData();
        benchmark::DoNotOptimize(out->length());
        parsed->release();
        pool->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
    outer->release();
}

// Times parsing and freeing the tree, without output. The gap between this and
// BM_ParseAndSerialise is the cost of serialising and of the pool made in each iteration.
void BM_Parse(benchmark::State &state)
{
    CLAutoreleasePool *outer = CLAutoreleasePool::alloc()->init();
    CLData *data = CLData::dataWithBytesLength(document().data(), document().size());
    for (auto _ : state) {
        XMLDocument *parsed = XMLDocument::alloc()->initWithDataOptionsError(data, 0, nullptr);
        benchmark::DoNotOptimize(parsed);
        parsed->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
    outer->release();
}

void BM_XmllintNoout(benchmark::State &state)
{
    // The figure includes starting a shell and the process and reading the file, which the
    // in-memory benchmarks do not pay.
    const std::string command = "xmllint --noout '" + documentPath() + "'";
    for (auto _ : state) {
        // A non-zero status covers a missing xmllint as well as a failed parse.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("xmllint failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

} // namespace

BENCHMARK(BM_ParseAndSerialise)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
// Wall time is needed here because the work happens in a child process, whose CPU time is not
// counted as this one's.
BENCHMARK(BM_XmllintNoout)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// A main of its own, since the temporary file has to be written before the benchmarks and removed
// after them.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Called for its side effect: generating the text and writing the file happen here, not inside
    // the first benchmark.
    documentPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(documentPath().c_str());
    return 0;
}
