// Converting the large package to the intermediate document and back, beside
// opening and saving the same package, and the same package to a Word
// document and that document back. The conversions go through the C
// interface with this thread as host, from file to file, as the application
// runs them; open and save work on the bytes in memory. Every figure is wall
// time (the conversion runs on the converter's worker thread), and the ratio
// of each direction's median to the median open plus save is printed last,
// with the Word export's to the save and the Word import's to the open.
#include "ConverterHost.h"
#include "LargePackage.h"

#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLZipFileWrapper.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using largepackage::packageBytes;

constexpr int repetitions = 7;

struct Paths
{
    QTemporaryDir dir;
    std::string native = dir.filePath(QStringLiteral("large.ztdx")).toStdString();
    std::string intermediate = dir.filePath(QStringLiteral("large.kpd")).toStdString();
    std::string back = dir.filePath(QStringLiteral("back.ztdx")).toStdString();
    std::string files = dir.filePath(QStringLiteral("files")).toStdString();
    std::string wordTemplate = dir.filePath(QStringLiteral("template.dotx")).toStdString();
    std::string word = dir.filePath(QStringLiteral("large.docx")).toStdString();
    std::string fromWord = dir.filePath(QStringLiteral("word.kpd")).toStdString();
    std::string pptTemplate = dir.filePath(QStringLiteral("template.potx")).toStdString();
    std::string smallNative = dir.filePath(QStringLiteral("small.ztdx")).toStdString();
    std::string mediumNative = dir.filePath(QStringLiteral("medium.ztdx")).toStdString();
    std::string pptx = dir.filePath(QStringLiteral("large.pptx")).toStdString();
};

const Paths &paths()
{
    static const Paths made;
    return made;
}

std::string resourcesPath()
{
    return std::string(ZT_SOURCE_DIR) + "/resources/converter";
}

// One conversion through the C interface; an empty string when it succeeded.
std::string convert(
    const std::string &input, const std::string &output, const std::string &templatePath)
{
    std::string error;
    const int64_t result = converterhost::convert(resourcesPath(), input, output, templatePath,
        paths().files, &error, std::chrono::seconds(600));
    return result == 0 ? std::string() : "result " + std::to_string(result) + ": " + error;
}

std::string nativeToIntermediate()
{
    return convert(paths().native, paths().intermediate, {});
}

std::string intermediateToNative()
{
    return convert(paths().intermediate, paths().back, resourcesPath() + "/ztdx/blank.ztdx");
}

std::string nativeToWord()
{
    return convert(paths().native, paths().word, paths().wordTemplate);
}

std::string wordToIntermediate()
{
    return convert(paths().word, paths().fromWord, {});
}

// A resources' template folder zipped, as the application hands it over.
bool writeTemplate(const char *folderName, const std::string &target)
{
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    const QString folder = QString::fromStdString(resourcesPath() + "/" + folderName);
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        QFile file(entries.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const QString name = QDir(folder).relativeFilePath(file.fileName());
        zip->addFileWrapperAtPath(name.toUtf8().constData())
            ->setRegularFileContents(CLData::dataWithBytesLength(bytes.constData(), size_t(bytes.size())));
    }
    const bool written = zip->writeToFileAtomicallyUpdateFilenames(target.c_str(), true, false);
    zip->release();
    pool->release();
    return written;
}

void BM_PackageOpen(benchmark::State &state)
{
    largepackage::measurePackageOpen(state);
}
BENCHMARK(BM_PackageOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(repetitions);

void BM_PackageSave(benchmark::State &state)
{
    platform::Error error;
    auto node = KPDocumentPackage::initWithZipData(packageBytes(), &error);
    for (auto _ : state)
        benchmark::DoNotOptimize(KPDocumentPackage::zipData(*node, &error).size());
    node->destroy();
}
BENCHMARK(BM_PackageSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(repetitions);

void runConversion(benchmark::State &state, const std::function<std::string()> &conversion)
{
    for (auto _ : state) {
        const std::string error = conversion();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void BM_NativeToIntermediate(benchmark::State &state)
{
    runConversion(state, nativeToIntermediate);
}
BENCHMARK(BM_NativeToIntermediate)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(repetitions);

void BM_IntermediateToNative(benchmark::State &state)
{
    runConversion(state, intermediateToNative);
}
BENCHMARK(BM_IntermediateToNative)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(repetitions);

void BM_NativeToWord(benchmark::State &state)
{
    runConversion(state, nativeToWord);
}
BENCHMARK(BM_NativeToWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(repetitions);

// The PowerPoint export of a package of a tenth of the large one's branches
// beside one of a hundredth: linear is 10x. (Slides are made one at a time
// over lists that grow with them, so the large package itself would take
// minutes.)
void BM_NativeToPowerPoint(benchmark::State &state)
{
    const std::string &input
        = state.range(0) == largepackage::branchCount / 10 ? paths().mediumNative : paths().smallNative;
    runConversion(state, [&input] { return convert(input, paths().pptx, paths().pptTemplate); });
}
BENCHMARK(BM_NativeToPowerPoint)
    ->Arg(largepackage::branchCount / 100)
    ->Arg(largepackage::branchCount / 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);

void BM_WordToIntermediate(benchmark::State &state)
{
    runConversion(state, wordToIntermediate);
}
BENCHMARK(BM_WordToIntermediate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(repetitions);

// Keeps each benchmark's median for the ratios printed after the run.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                && !run.error_occurred)
                medians[run.run_name.function_name
                    + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args)]
                    = run.GetAdjustedRealTime();
    }

    void printRatios() const
    {
        const auto open = medians.find("BM_PackageOpen");
        const auto save = medians.find("BM_PackageSave");
        if (open == medians.end() || save == medians.end())
            return;
        const double floor = open->second + save->second;
        std::printf("open + save median: %.1f ms\n", floor);
        for (const char *name : { "BM_NativeToIntermediate", "BM_IntermediateToNative" }) {
            const auto found = medians.find(name);
            if (found != medians.end())
                std::printf(
                    "%s / (open + save): %.2f (goal: at most 2)\n", name, found->second / floor);
        }
        const auto word = medians.find("BM_NativeToWord");
        if (word != medians.end())
            std::printf("BM_NativeToWord / save: %.2f (goal: at most 3)\n", word->second / save->second);
        const auto smallPpt = medians.find("BM_NativeToPowerPoint/" + std::to_string(largepackage::branchCount / 100));
        const auto largePpt = medians.find("BM_NativeToPowerPoint/" + std::to_string(largepackage::branchCount / 10));
        if (smallPpt != medians.end() && largePpt != medians.end())
            std::printf("BM_NativeToPowerPoint tenfold / onefold: %.2f (goal: at most 12)\n",
                largePpt->second / smallPpt->second);
        const auto fromWord = medians.find("BM_WordToIntermediate");
        if (fromWord != medians.end())
            std::printf("BM_WordToIntermediate / open: %.2f (goal: at most 3)\n", fromWord->second / open->second);
    }

private:
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    QFile native(QString::fromStdString(paths().native));
    if (!paths().dir.isValid() || !native.open(QIODevice::WriteOnly)
        || native.write(packageBytes()) != packageBytes().size()) {
        std::fprintf(stderr, "cannot write the package to a temporary folder\n");
        return 1;
    }
    native.close();
    for (const auto &[path, count] : { std::pair { paths().smallNative, largepackage::branchCount / 100 },
             std::pair { paths().mediumNative, largepackage::branchCount / 10 } }) {
        QFile file(QString::fromStdString(path));
        const QByteArray bytes = largepackage::packageBytesOf(count);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write a package to a temporary folder\n");
            return 1;
        }
    }
    // The intermediate document the reverse direction reads.
    if (const std::string error = nativeToIntermediate(); !error.empty()) {
        std::fprintf(stderr, "native to intermediate failed: %s\n", error.c_str());
        return 1;
    }
    // The Word document the import reads.
    if (!writeTemplate("word-template", paths().wordTemplate)
        || !writeTemplate("pptx-template", paths().pptTemplate)) {
        std::fprintf(stderr, "cannot write the Word template\n");
        return 1;
    }
    if (const std::string error = nativeToWord(); !error.empty()) {
        std::fprintf(stderr, "native to Word failed: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
