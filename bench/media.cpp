// The media catalog pane over a category of 5,000 pictures (offscreen):
// - GridOpenAndScroll: the pane's thumbnail grid reloaded for the category
//   and painted, then scrolled down by one screen and painted again, the
//   thumbnails coming from the catalog's cache. Its floor,
//   GridOpenAndScroll_Floor, paints the same cached thumbnails of the same
//   two screens with QPainter directly into an image of the grid's size.
//   The goal: within 3x.
// - SearchMainThreadStall: a search over the 5,000 items (500 of them
//   match) runs on the pane's search thread while the main thread keeps a
//   1 ms timer going; the time is the most processor time the main thread
//   spent between two of its ticks, that is the longest it could not
//   repaint (processor time, so that other programs taking the processor
//   do not count; the counter wall_gap_ms gives the longest gap on the
//   clock). Its floor, SearchMainThreadStall_Floor, is one frame at 60 Hz
//   (16.7 ms). The goal: at most 1x.
#include "BenchMain.h"

#include "inspectors/KPInspectorView.h"
#include "media/KPGridImageView.h"
#include "media/KPMCBackgroundWork.h"
#include "media/KPMCMediaController.h"
#include "media/KPMCStorage.h"
#include "platform/PropertyList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

constexpr int pictureCount = 5000;
const QSize paneSize(600, 800);

// A catalog of one category holding 5,000 pictures, the thumbnails of the
// first screens already in its cache.
struct LargeCatalog
{
    LargeCatalog()
    {
        const QString factory = dir.filePath(QStringLiteral("factory"));
        QDir().mkpath(factory + QStringLiteral("/mmc/Large.kpmc"));
        QVariantMap roots {
            { QStringLiteral("CLIP"),
                QVariantMap { { QStringLiteral("Type"), QStringLiteral("Section") },
                    { QStringLiteral("Attributes"),
                        QVariantMap { { QStringLiteral("Name"), QStringLiteral("Clip") } } } } },
            { QStringLiteral("SEARCH"),
                QVariantMap { { QStringLiteral("Type"), QStringLiteral("SmartSection") },
                    { QStringLiteral("Attributes"),
                        QVariantMap { { QStringLiteral("Name"), QStringLiteral("Search") } } } } }
        };
        platform::PropertyList::writeFile(
            QVariantMap { { QStringLiteral("Root Items"), roots },
                { QStringLiteral("Default Roots"),
                    QVariantMap { { QStringLiteral("SEARCH"), QStringLiteral("SEARCH") } } } },
            factory + QStringLiteral("/kpmcroot.plist"));
        QVariantMap content;
        for (int i = 0; i < pictureCount; ++i) {
            const QString name = QStringLiteral("Picture %1").arg(i, 4, 10, QLatin1Char('0'));
            QVariantMap attributes { { QStringLiteral("Name"), name },
                { QStringLiteral("Order"), i },
                { QStringLiteral("FileName"), QStringLiteral("p/%1.png").arg(i) } };
            if (i % 10 == 0)
                attributes.insert(QStringLiteral("Keywords"), QStringLiteral("tenth"));
            content.insert(QStringLiteral("P%1").arg(i),
                QVariantMap { { QStringLiteral("Type"), QStringLiteral("Image") },
                    { QStringLiteral("Parent"), QStringLiteral("CLIP") },
                    { QStringLiteral("Attributes"), attributes } });
        }
        platform::PropertyList::writeFile(
            content, factory + QStringLiteral("/mmc/Large.kpmc/content.plist"));
        KPMCStorage::Folders folders;
        folders.factory = factory;
        folders.user = dir.filePath(QStringLiteral("user"));
        folders.cache = dir.filePath(QStringLiteral("cache"));
        storage = std::make_unique<KPMCStorage>(folders);
        for (int i = 0; i < 400; ++i) {
            QImage thumb(128, 96, QImage::Format_ARGB32_Premultiplied);
            thumb.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
            storage->saveInCacheObject(
                thumb, storage->itemForId(QStringLiteral("P%1").arg(i))->thumbnailRequest().key);
        }
        pane = std::make_unique<KPMCMediaController>(storage.get());
        window = pane->containerView();
        window->resize(paneSize);
        window->show();
        pane->selectCategory(storage->itemForId(QStringLiteral("CLIP")));
        QCoreApplication::processEvents();
    }
    KPGridImageView *grid() const { return pane->mediaView(); }

    QTemporaryDir dir;
    std::unique_ptr<KPMCStorage> storage;
    std::unique_ptr<KPMCMediaController> pane;
    QWidget *window = nullptr;
};

LargeCatalog &catalog()
{
    static LargeCatalog large;
    return large;
}

void GridOpenAndScroll(benchmark::State &state)
{
    LargeCatalog &large = catalog();
    KPGridImageView *grid = large.grid();
    QImage canvas(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid->verticalScrollBar()->setValue(0);
        large.pane->refreshActiveItems();
        grid->reloadData();
        large.pane->applyZoom();
        grid->viewport()->render(&canvas);
        grid->verticalScrollBar()->setValue(grid->viewport()->height());
        grid->viewport()->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["items"] = grid->numberOfItems();
}
BENCHMARK(GridOpenAndScroll)->Unit(benchmark::kMillisecond);

void GridOpenAndScroll_Floor(benchmark::State &state)
{
    LargeCatalog &large = catalog();
    KPGridImageView *grid = large.grid();
    const int height = grid->viewport()->height();
    QList<QRectF> rects;
    QList<QImage> thumbs;
    for (int screen = 0; screen < 2; ++screen) {
        grid->verticalScrollBar()->setValue(screen * height);
        for (int index : grid->visibleItemIndexes()) {
            rects << grid->rectAtItemIndex(index).translated(0, -screen * height);
            thumbs << large.storage->cachedObjectForKey(
                large.pane->activeItemAtIndex(index)->thumbnailRequest().key);
        }
    }
    QImage canvas(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int screen = 0; screen < 2; ++screen) {
            QPainter painter(&canvas);
            painter.fillRect(canvas.rect(), Qt::white);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            for (qsizetype i = 0; i < rects.size(); ++i) {
                const QRectF square(
                    rects.at(i).topLeft(), QSizeF(rects.at(i).width(), rects.at(i).width()));
                const QImage &thumb = thumbs.at(i);
                const QSizeF fitted
                    = QSizeF(thumb.size())
                          .scaled(square.size() - QSizeF(12, 8), Qt::KeepAspectRatio);
                painter.drawImage(
                    QRectF(
                        square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                    thumb);
            }
        }
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(GridOpenAndScroll_Floor)->Unit(benchmark::kMillisecond);

// Nanoseconds of processor time the calling thread has used.
qint64 threadProcessorTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SearchMainThreadStall(benchmark::State &state)
{
    LargeCatalog &large = catalog();
    large.pane->backgroundWork()->setStepInterval(1);
    for (auto _ : state) {
        qint64 longest = 0;
        qint64 longestWall = 0;
        QElapsedTimer since;
        qint64 cpuSince = 0;
        QTimer ticks;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 cpu = threadProcessorTime();
            longest = std::max(longest, cpu - cpuSince);
            longestWall = std::max(longestWall, since.nsecsElapsed());
            cpuSince = cpu;
            since.restart();
        });
        large.pane->onSearch(QStringLiteral("tenth"));
        since.start();
        cpuSince = threadProcessorTime();
        ticks.start();
        while (large.pane->backgroundWork()->isSearching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ticks.stop();
        state.SetIterationTime(double(longest) / 1e9);
        state.counters["wall_gap_ms"] = double(longestWall) / 1e6;
        state.counters["matches"] = double(large.storage->searchFolder()->subitems().size());
    }
}
BENCHMARK(SearchMainThreadStall)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void SearchMainThreadStall_Floor(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(1.0 / 60);
}
BENCHMARK(SearchMainThreadStall_Floor)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QApplication>(argc, argv);
}
