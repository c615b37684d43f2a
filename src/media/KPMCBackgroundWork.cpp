/*
 * Two worker threads sleep on their own condition variables and share one mutex with the main
 * thread. The loader takes queued thumbnail requests and fills the storage's cache; the searcher
 * advances the current context by one match at a time. Each posts its result back as a queued call
 * on this object, so the callbacks run in the object's own thread. start() sets the live flags
 * before launching the threads, and stop() clears them, wakes both threads and joins them.
 */
#include "media/KPMCBackgroundWork.h"

#include <QPointer>
#include <chrono>
#include <memory>

KPMCBackgroundWork::KPMCBackgroundWork(KPMCStorage *storage, QObject *parent)
    : QObject(parent)
    , _storage(storage)
{
}

KPMCBackgroundWork::~KPMCBackgroundWork()
{
    stop();
}

void KPMCBackgroundWork::start()
{
    if (_loader.joinable())
        return;
    {
        std::lock_guard lock(_mutex);
        _isBackgroundLive = true;
        _isBackgroundSearchLive = true;
    }
    _loader = std::thread([this] { runLoader(); });
    _searcher = std::thread([this] { runSearch(); });
}

void KPMCBackgroundWork::stop()
{
    // A loader that is not joinable means start() has not run or stop() has finished, so a second
    // stop(), such as the destructor's, does nothing.
    if (!_loader.joinable())
        return;
    {
        // The flags change under the mutex, so that a thread between testing its condition and
        // falling asleep cannot miss the wake-up.
        std::lock_guard lock(_mutex);
        _isBackgroundLive = false;
        _isBackgroundSearchLive = false;
        _thumbLoadingItems.clear();
        _searchContext.reset();
        _searching = false;
        ++_searchGeneration;
    }
    _loaderWake.notify_all();
    _searchWake.notify_all();
    _loader.join();
    _searcher.join();
}

// The loader -----------------------------------------------------------------------------------

void KPMCBackgroundWork::queueThumbnail(
    const QString &uid, const KPMCItem::ThumbnailRequest &request)
{
    // Media items share an icon the main thread draws; only pictures come here.
    if (request.key.isEmpty() || !request.mediaType.isEmpty())
        return;
    {
        std::lock_guard lock(_mutex);
        _thumbLoadingItems.append({ uid, request });
    }
    _loaderWake.notify_one();
}

void KPMCBackgroundWork::clearQueue()
{
    std::lock_guard lock(_mutex);
    _thumbLoadingItems.clear();
}

int KPMCBackgroundWork::queuedCount() const
{
    std::lock_guard lock(_mutex);
    return int(_thumbLoadingItems.size());
}

void KPMCBackgroundWork::runLoader()
{
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(_mutex);
            _loaderWake.wait(
                lock, [this] { return !_isBackgroundLive || !_thumbLoadingItems.isEmpty(); });
            if (!_isBackgroundLive)
                return;
            next = _thumbLoadingItems.takeLast();
        }
        // A key that is already cached is passed over, and neither callback fires for it.
        if (_storage->cacheContainsKey(next.request.key))
            continue;
        // The picture is made with the mutex released, so queueing and clearing do not wait for
        // decoding.
        const bool made = !KPMCItem::makeThumbnail(_storage, next.request).isNull();
        QMetaObject::invokeMethod(
            this,
            [this, made, uid = next.uid] {
                const auto &deliver = made ? thumbnailLoaded : thumbnailFailed;
                if (deliver)
                    deliver(uid);
            },
            Qt::QueuedConnection);
    }
}

// The search -----------------------------------------------------------------------------------

void KPMCBackgroundWork::startSearch(const KPMCStorage::SearchContextPtr &context)
{
    {
        std::lock_guard lock(_mutex);
        _searchContext = context;
        _searching = true;
        // Raising the generation disowns a step in progress: if it began at generation 4 and this
        // makes it 5, its result fails the comparison in runSearch() and is dropped.
        ++_searchGeneration;
    }
    _searchWake.notify_all();
}

bool KPMCBackgroundWork::isSearching() const
{
    std::lock_guard lock(_mutex);
    return _searching;
}

void KPMCBackgroundWork::runSearch()
{
    for (;;) {
        KPMCStorage::SearchContextPtr context;
        quint64 generation = 0;
        {
            std::unique_lock lock(_mutex);
            _searchWake.wait(lock, [this] { return !_isBackgroundSearchLive || _searching; });
            if (!_isBackgroundSearchLive)
                return;
            context = _searchContext;
            generation = _searchGeneration;
        }
        const KPMCItem::Ptr item = KPMCStorage::searchNextForContext(context);
        // Handed to the main thread, which takes it before the next step.
        auto done = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            this,
            [this, item, generation, done] {
                bool current = false;
                {
                    std::lock_guard lock(_mutex);
                    current = _searching && generation == _searchGeneration;
                    // A null item ends the search; after the pause the thread sleeps at the top of
                    // its loop until startSearch() or stop().
                    if (current && !item) {
                        _searching = false;
                        _searchContext.reset();
                    }
                    *done = true;
                }
                _searchWake.notify_all();
                if (current && foundItem)
                    foundItem(item);
            },
            Qt::QueuedConnection);
        std::unique_lock lock(_mutex);
        // Stopping must also end this wait: stop() blocks the main thread in join(), so the posted
        // call that sets the flag could not run.
        _searchWake.wait(lock, [this, &done] { return *done || !_isBackgroundSearchLive; });
        if (!_isBackgroundSearchLive)
            return;
        // A new generation cuts the pause short, so a replacing search starts at once.
        _searchWake.wait_for(lock, std::chrono::milliseconds(_stepInterval), [this, generation] {
            return !_isBackgroundSearchLive || generation != _searchGeneration;
        });
    }
}
