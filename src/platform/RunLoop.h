#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace platform {

// Deferred work on the main run loop.
//
// A request is keyed by (target, key, argument): the target is any address
// that identifies the requester (usually `this`), the key names the deferred
// operation the way a selector would, the argument tells apart requests for
// the same operation. Keys let a requester cancel what it asked for, and
// asking again for the same key coalesces into one pending request:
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
    void perform(const void *target, const QString &key, Action action, double delay,
        const QVariant &argument = {}, Coalescing coalescing = Coalescing::Replace);

    // Runs `action` once when the current turn of the loop ends, after the
    // events already queued. Requests for the same key share one run.
    void performAtEndOfTurn(const void *target, const QString &key, Action action);

    void cancelPreviousPerformRequests(const void *target);
    void cancelPreviousPerformRequests(const void *target, const QString &key);
    void cancelPreviousPerformRequests(
        const void *target, const QString &key, const QVariant &argument);

    bool hasPendingRequest(const void *target, const QString &key) const;
    int pendingRequestCount() const;

    // Runs the loop for `seconds`, handling events and due requests, the way
    // a modal wait or a test waits for deferred work.
    static void runFor(double seconds);

private:
    RunLoop();
    ~RunLoop() override;

    struct Request;
    void fire(Request *request);
    void drop(Request *request);
    Request *find(const void *target, const QString &key, const QVariant &argument) const;

    std::vector<std::unique_ptr<Request>> _requests;
};

} // namespace platform
