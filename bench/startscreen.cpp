// The start screen showing its recent documents, from being made until it
// has painted:
// - StartScreenNoRecent (the floor): no recent documents.
// - StartScreenTwentyRecent: twenty recent copies of the 20,000-branch
//   package, each with a preview. The goal: within 1.5 times the floor, as
//   only the preview entry of each package is read.
#include "BenchMain.h"
#include "LargePackage.h"

#include "app/KPAppController.h"
#include "app/KPTemplateControllerU.h"
#include "foundation/zip/QNZipArchive.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir made;
    return made;
}

// Twenty copies of the large package with a 512-pixel preview.
QStringList largeCopies()
{
    static const QStringList paths = [] {
        auto archive = QNZipArchive::initWithData(largepackage::packageBytes());
        QImage preview(512, 384, QImage::Format_RGB32);
        preview.fill(Qt::white);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        preview.save(&buffer, "PNG");
        archive->setDataForFilePath(png, QStringLiteral("preview.png"));
        const QByteArray bytes = archive->getZipData();
        QStringList made;
        for (int i = 0; i < 20; ++i) {
            const QString path
                = QDir(folder().path()).filePath(QStringLiteral("Large %1.ztdx").arg(i));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            made << path;
        }
        return made;
    }();
    return paths;
}

void showStartScreen(benchmark::State &state, const QStringList &recent)
{
    KPDocumentController &documents = KPAppController::sharedController().documentController();
    documents.clearRecentDocuments();
    for (auto it = recent.crbegin(); it != recent.crend(); ++it)
        documents.noteNewRecentDocument(*it);
    for (auto _ : state) {
        auto *start = new KPTemplateControllerU;
        start->show();
        start->sourcesView()->setCurrentRow(3);
        QImage painted = start->grab().toImage();
        benchmark::DoNotOptimize(painted);
        state.PauseTiming();
        delete start;
        state.ResumeTiming();
    }
    state.counters["recent"] = double(recent.size());
}

void StartScreenNoRecent(benchmark::State &state)
{
    showStartScreen(state, {});
}
BENCHMARK(StartScreenNoRecent)->Unit(benchmark::kMillisecond)->Iterations(10);

void StartScreenTwentyRecent(benchmark::State &state)
{
    showStartScreen(state, largeCopies());
}
BENCHMARK(StartScreenTwentyRecent)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv(
        "XDG_CONFIG_HOME", QDir::temp().filePath(QStringLiteral("zentaly-bench-config")).toUtf8());
    return benchmain::runInside<largepackage::Application<>>(argc, argv);
}
