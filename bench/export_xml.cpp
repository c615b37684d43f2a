// The XML exports of the large package's map beside saving the package in the
// same run: the exchange XML, OPML and Project XML (of a project copy). The
// counter "x_save" is an export's time over the save's (the goal is 2).
#include "BenchMain.h"
#include "LargePackage.h"

#include "model/KPDocumentLayout.h"
#include "window/KPIntermediateXMLExport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using largepackage::packageBytes;

// Each call unpacks the package anew, so a caller may change its map without affecting the other
// benchmarks, and destroys it when done.
std::shared_ptr<KPDocumentNode> openLargeMap()
{
    platform::Error error;
    return KPDocumentPackage::initWithZipData(packageBytes(), &error);
}

// The median of a few saves of the same map.
double saveMilliseconds(KPDocumentNode &node)
{
    // Zero means not measured yet. The first export to run does the measuring and the later ones
    // reuse its figure, so all ratios share one divisor.
    static double median = 0;
    if (median > 0)
        return median;
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        platform::Error error;
        benchmark::DoNotOptimize(KPDocumentPackage::zipData(node, &error).size());
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // The middle of three sorted times: 90, 100 and 140 ms give 100, so one slow save does not
    // shift the result.
    median = times[1];
    return median;
}

// An empty stylesheet name means the export runs without one; only a name that yields no data
// counts as an error.
void exportWith(benchmark::State &state, const char *stylesheetName, bool project)
{
    auto node = openLargeMap();
    // Set before both the save and the export are timed, on this benchmark's own map.
    if (project)
        node->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    const QByteArray stylesheet = *stylesheetName
        ? KPIntermediateXMLExport::stylesheetNamed(QString::fromLatin1(stylesheetName))
        : QByteArray();
    if (*stylesheetName && stylesheet.isEmpty()) {
        state.SkipWithError("the bundle has no such stylesheet");
        return;
    }
    const double save = saveMilliseconds(*node);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xml"));
    // Iterations are timed by hand as well, because the ratio needs a median that is available
    // inside the function.
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString reason;
        if (!KPIntermediateXMLExport::write(*node, stylesheet, path, &reason))
            state.SkipWithError(qPrintable(reason));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // With the three iterations registered below, index 3 / 2 = 1 is the median. An export of 300
    // ms beside a save of 150 ms gives x_save 2, just at the goal. If no iteration ran, the ratio
    // is 0.
    std::sort(times.begin(), times.end());
    state.counters["save_ms"] = save;
    state.counters["x_save"] = times.empty() ? 0 : times[times.size() / 2] / save;
    node->destroy();
}

// Reports the save as a benchmark of its own; the ratios do not use this figure but the one from
// saveMilliseconds.
void BM_Save(benchmark::State &state)
{
    auto node = openLargeMap();
    platform::Error error;
    for (auto _ : state)
        benchmark::DoNotOptimize(KPDocumentPackage::zipData(*node, &error).size());
    node->destroy();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExchangeXML(benchmark::State &state)
{
    exportWith(state, "", false);
}
// The fixed count keeps the library from choosing its own number of iterations, so each export's
// median comes from three times.
BENCHMARK(BM_ExchangeXML)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OPML(benchmark::State &state)
{
    exportWith(state, "opml", false);
}
BENCHMARK(BM_OPML)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProjectXML(benchmark::State &state)
{
    exportWith(state, "Project XML", true);
}
BENCHMARK(BM_ProjectXML)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The application object is made first, then the package bytes are requested once ahead of the
    // benchmarks.
    largepackage::Application app(argc, argv);
    (void)packageBytes();
    return benchmain::runRegistered(argc, argv);
}
