#pragma once

#include "media/KPMCStorage.h"

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The two threads of a media catalog pane: the thumbnail loader, which
// makes queued thumbnails (the newest request first) into the catalog's
// cache, and the search, which walks a search context one match per step.
// Both hand their results to the main thread; the search waits there until
// its match is taken, then pauses a step's interval, so matches arrive in
// order while the main thread stays free to draw.
//
//     KPMCBackgroundWork work(storage);
//     work.thumbnailLoaded = [](const QString &uid) { ... };   // main thread
//     work.foundItem = [](const KPMCItem::Ptr &item) { ... };  // null: the search is over
//     work.start();
//     work.queueThumbnail(item->uniqueId(), item->thumbnailRequest());
//     work.startSearch(storage->searchContextWithKeyword(text, &items));
//
// Stopping (or destroying) wakes both threads and waits for them to end.
// The object belongs to the main thread.
class KPMCBackgroundWork : public QObject
{
    Q_OBJECT

public:
    explicit KPMCBackgroundWork(KPMCStorage *storage, QObject *parent = nullptr);
    ~KPMCBackgroundWork() override;

    void start();
    void stop();
    bool isRunning() const { return _loader.joinable(); }

    void queueThumbnail(const QString &uid, const KPMCItem::ThumbnailRequest &request);
    void clearQueue();
    int queuedCount() const;

    // Replaces the running search; a null context ends the search at the
    // next step (foundItem(null)). A step finishing for a replaced search
    // delivers nothing.
    void startSearch(const KPMCStorage::SearchContextPtr &context);
    bool isSearching() const;
    void setStepInterval(int milliseconds) { _stepInterval = milliseconds; }

    std::function<void(const QString &uid)> thumbnailLoaded;
    // A picture that could not be read (main thread).
    std::function<void(const QString &uid)> thumbnailFailed;
    std::function<void(const KPMCItem::Ptr &item)> foundItem;

private:
    struct Queued
    {
        QString uid;
        KPMCItem::ThumbnailRequest request;
    };
    void runLoader();
    void runSearch();

    KPMCStorage *_storage;
    // Plain threads: joining one waits until it has fully ended, so none is
    // still unwinding when the program exits.
    std::thread _loader;
    std::thread _searcher;
    mutable std::mutex _mutex;
    std::condition_variable _loaderWake;
    std::condition_variable _searchWake;
    bool _isBackgroundLive = false;
    bool _isBackgroundSearchLive = false;
    QList<Queued> _thumbLoadingItems;
    KPMCStorage::SearchContextPtr _searchContext;
    bool _searching = false;
    quint64 _searchGeneration = 0;
    int _stepInterval = 100;
};
