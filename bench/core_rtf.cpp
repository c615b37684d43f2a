// Reading a 5 MB RTF note: paragraphs that switch fonts, colours and styles,
// with accented letters as 8-bit escapes (two code pages) and characters
// beyond them as \u escapes. The note is generated in memory.
#include "core/CLAttributedString.h"
#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/RTFReader.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Whole paragraphs are appended until the size is reached, so the note ends up longer than asked
// by part of a paragraph and the closing brace. Each group opened on the way is closed again,
// which keeps the RTF well formed at whatever length the loop stops.
std::string makeNote(size_t size)
{
    // The fixed seed gives the same note on every run, so figures from different runs can be
    // compared.
    std::mt19937 random(7);
    static const char *const words[] = { "lorem", "ipsum", "dolor", "sit", "amet", "consectetur",
        "adipiscing", "elit", "sed", "do", "eiusmod", "tempor" };
    std::string rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\uc1{\\fonttbl{\\f0\\fswiss Helvetica;}"
          "{\\f1\\froman Times New Roman;}{\\f2\\fswiss\\fcharset204 Arial Cyr;}}"
          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\n";
    while (rtf.size() < size) {
        rtf += "\\pard\\ql\\f" + std::to_string(random() % 2) + "\\fs24 ";
        for (int sentence = 0; sentence < 12; ++sentence) {
            // Three of the eight outcomes give bold, coloured italic or the third font; the other
            // five open a plain group. Every case opens exactly one brace, matched by the one
            // appended after the words.
            switch (random() % 8) {
            case 0:
                rtf += "{\\b ";
                break;
            case 1:
                rtf += "{\\i\\cf" + std::to_string(1 + random() % 3) + " ";
                break;
            case 2:
                // In this font the 8-bit escapes go through the Cyrillic charset of its table
                // entry, not the document's code page 1252.
                rtf += "{\\f2 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 ";
                break;
            default:
                rtf += "{";
            }
            for (int word = 0; word < 8; ++word) {
                rtf += words[random() % 12];
                rtf += ' ';
            }
            rtf += random() % 4 == 0 ? "caf\\'e9 \\u8364? \\u-10179?\\u-8704? " : "";
            rtf += "}";
        }
        rtf += "\\par\n";
    }
    return rtf + "}";
}

const std::string &note()
{
    // Generated on the first call and kept. Both benchmarks call this before their loops, so
    // generation stays out of the timings.
    static const std::string text = makeNote(5 * 1024 * 1024);
    return text;
}

void readRawRuns(benchmark::State &state)
{
    CLAutoreleasePool *outer = CLAutoreleasePool::alloc()->init();
    CLData *data = CLData::alloc()->initWithBytesLength(note().data(), note().size());
    for (auto _ : state) {
        // A pool for each iteration frees what reading autoreleased before the next one starts;
        // draining it is part of the measured time.
        CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
        RTFReader *reader = RTFReader::alloc()->initWithRTFData(data);
        CLString *text = nullptr;
        CLData *runs = nullptr;
        if (!reader->processRTF(&text, &runs))
            state.SkipWithError("note not read");
        benchmark::DoNotOptimize(runs);
        reader->release();
        pool->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note().size()));
    data->release();
    outer->release();
}

// Same set-up as readRawRuns, but it asks the reader for text() instead of the separate string and
// run data.
void readAttributedText(benchmark::State &state)
{
    CLAutoreleasePool *outer = CLAutoreleasePool::alloc()->init();
    CLData *data = CLData::alloc()->initWithBytesLength(note().data(), note().size());
    for (auto _ : state) {
        CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
        RTFReader *reader = RTFReader::alloc()->initWithRTFData(data);
        if (!reader->text())
            state.SkipWithError("note not read");
        reader->release();
        pool->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * note().size()));
    data->release();
    outer->release();
}

} // namespace

BENCHMARK(readRawRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(readAttributedText)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
