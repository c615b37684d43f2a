#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Deferred work on the main run loop.
//
// A request is keyed by (context, key, argument): the context is the object
// the work belongs to, the key names the deferred operation the way a selector
// would, the argument tells apart requests for the same operation. Keys let a
// requester cancel what it asked for, and asking again for the same key
// coalesces into one pending request. Like a Qt connection made with a
// context object, a request is dropped when its context is destroyed, so an
// action may capture its context freely:
//
//     RunLoop::main().perform(this, QStringLiteral("layout"), [this] { layout(); }, 0.3);
//     ...
//     RunLoop::main().cancelPreviousPerformRequests(this);
//
// Main thread only. A delay of 0 runs the action on the next turn of the loop.
class RunLoop : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(RunLoop)

public:
    using Action = std::function<void()>;

    // What a second request for a pending key does.
    enum class Coalescing {
        Replace, // the new request replaces the pending one; its delay starts again
        KeepPending, // the pending request stays; the new one is dropped
    };

    static RunLoop &main();

    // Runs `action` once after `delay` seconds (0: next turn of the loop).
    void perform(const QObject *context, const QString &key, Action action, double delay,
        const QVariant &argument = {}, Coalescing coalescing = Coalescing::Replace);

    // Runs `action` once when the current turn of the loop ends, after the
    // events already queued. Requests for the same key share one run.
    void performAtEndOfTurn(const QObject *context, const QString &key, Action action);

    void cancelPreviousPerformRequests(const QObject *context);
    void cancelPreviousPerformRequests(const QObject *context, const QString &key);
    void cancelPreviousPerformRequests(
        const QObject *context, const QString &key, const QVariant &argument);

    bool hasPendingRequest(const QObject *context, const QString &key) const;
    int pendingRequestCount() const;

    // Runs the loop for `seconds`, handling events and due requests, the way
    // a modal wait waits for deferred work.
    static void runFor(double seconds);

    // While one exists, the main loop's clock stands still: delayed requests
    // come due only when advance() moves the clock, so tests run delayed work
    // at once and in the same order whatever the machine's load. Requests
    // already due still run on the next turn of the loop.
    class ManualTime
    {
        Q_DISABLE_COPY_MOVE(ManualTime)

    public:
        ManualTime();
        ~ManualTime();
        // Moves the clock on by `seconds`, running every request that comes
        // due meanwhile in the order of its due time.
        void advance(double seconds);
    };

private:
    RunLoop();
    ~RunLoop() override;

    struct Request;
    qint64 now() const;
    void fire(Request *request);
    void drop(Request *request);
    Request *find(const QObject *context, const QString &key, const QVariant &argument) const;
    Request *earliest(qint64 dueBy, quint64 madeBefore) const;
    template <class Matches> void dropIf(Matches matches);
    void wake();
    void schedule();
    void advance(qint64 milliseconds);

    std::vector<std::unique_ptr<Request>> _requests;
    quint64 _nextSequence = 0;
    // One timer, set for the earliest request.
    QTimer _wakeTimer;
    qint64 _wakeAt = -1;
    QElapsedTimer _elapsed;
    qint64 _offset = 0;
    int _manualTime = 0;
    qint64 _manualNow = 0;
};

} // namespace platform
