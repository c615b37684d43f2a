// The file-manager companions on the large package. A thumbnail costs what
// its preview costs: the large package with a 2000 x 1500 preview against a
// one-topic package with the same preview (ratio "thumbnail_vs_one_topic").
// Extracting the large package's texts against opening it as the program
// does (ratio "extract_vs_open").
#include "BenchMain.h"
#include "LargePackage.h"

#include "ZTThumbnail.h"
#include "companions/ZTMetadata.h"
#include "companions/ZTPackageReader.h"
#include "foundation/zip/QNZipArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray previewPNG()
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromHsv((i * 37) % 360, 160, 200));
        painter.drawLine(i * 5, 0, 2000 - i * 5, 1500);
        painter.drawEllipse(QPoint((i * 97) % 2000, (i * 53) % 1500), 40, 25);
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The folder is deleted with this object, so the two paths are good only while it lives.
struct Files
{
    QTemporaryDir folder;
    std::string large;
    std::string oneTopic;
};

// Keeps the files in a static until the program ends. main calls it before the benchmarks, so
// drawing and packing stay out of the measured times.
const Files &files()
{
    static Files made = [] {
        Files f;
        const QByteArray preview = previewPNG();
        // Adds the preview to the package's archive and writes the result to the folder. The file
        // object closes on return, so its bytes are flushed before anyone reads the path.
        const auto write = [&](const QByteArray &package, const char *name) {
            auto archive = QNZipArchive::initWithData(package);
            archive->setDataForFilePath(preview, QStringLiteral("preview.png"));
            const QString path = f.folder.filePath(QString::fromLatin1(name));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(archive->getZipData());
            return path.toStdString();
        };
        f.large = write(largepackage::packageBytes(), "Large.ztdx");
        // With a count of 1 the package holds just the central topic.
        f.oneTopic = write(largepackage::packageBytesOf(1), "One.ztdx");
        return f;
    }();
    return made;
}

// Covers the whole path from file to scaled picture. Returns its width, or -1 when no preview is
// found.
double thumbnail(const std::string &path)
{
    companions::Entry entry;
    std::string reason;
    if (companions::readPreview(path, &entry, &reason) != companions::ReadStatus::Found)
        return -1;
    QImage picture;
    QString why;
    companions::thumbnailFromPreview(QByteArray::fromStdString(entry.bytes), 256, &picture, &why);
    return picture.width();
}

// The first run is not timed, so one-time set-up and cold caches do not count. The mean of the
// next five is returned: 0.2 seconds in total gives 0.04.
double secondsPerRun(const std::function<void()> &run)
{
    run();
    const int runs = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_Thumbnail_OneTopic(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(thumbnail(files().oneTopic));
}
BENCHMARK(BM_Thumbnail_OneTopic)->Unit(benchmark::kMillisecond);

void BM_Thumbnail_LargePackage(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(thumbnail(files().large));
    // Both sides are timed again here, after the loop, because one benchmark cannot read another's
    // result. A ratio near 1 means the number of branches does not affect the thumbnail.
    const double one = secondsPerRun([] { thumbnail(files().oneTopic); });
    const double large = secondsPerRun([] { thumbnail(files().large); });
    state.counters["thumbnail_vs_one_topic"] = large / one;
}
BENCHMARK(BM_Thumbnail_LargePackage)->Unit(benchmark::kMillisecond);

void extract()
{
    companions::Metadata metadata;
    std::string reason;
    companions::extractMetadata(files().large, &metadata, &reason);
    benchmark::DoNotOptimize(metadata.textContent.size());
}

// Works from bytes in memory, while extract reads its package from disk. The teardown is part of
// this time.
void open()
{
    platform::Error error;
    auto node = KPDocumentPackage::initWithZipData(largepackage::packageBytes(), &error);
    if (node)
        node->destroy();
}

void BM_Extract_LargePackage(benchmark::State &state)
{
    for (auto _ : state)
        extract();
    // Below 1, extracting the texts is cheaper than opening the package.
    state.counters["extract_vs_open"] = secondsPerRun(extract) / secondsPerRun(open);
}
BENCHMARK(BM_Extract_LargePackage)->Unit(benchmark::kMillisecond);

void BM_Open_LargePackage(benchmark::State &state)
{
    for (auto _ : state)
        open();
}
BENCHMARK(BM_Open_LargePackage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Comes first because it chooses the platform and installs the scheduling set-up before any
    // package is built. As the application object exists from here on, the benchmarks are run
    // directly and not through runInside, which would create a second one.
    largepackage::Application app(argc, argv);
    (void)files();
    return benchmain::runRegistered(argc, argv);
}
