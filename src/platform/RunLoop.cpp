#include "platform/RunLoop.h"

#include "platform/Assertion.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

struct RunLoop::Request
{
    const QObject *context = nullptr;
    QString key;
    QVariant argument;
    Action action;
    qint64 due = 0;
    // Tells apart requests due at the same time: the earlier made runs first.
    quint64 sequence = 0;
    QMetaObject::Connection contextWatch;
};

namespace {
    namespace runloopdetail {

        qint64 milliseconds(double seconds)
        {
            // A year at most: longer delays are as good as never and would overflow timers.
            return std::llround(std::clamp(seconds, 0.0, 86400.0 * 365) * 1000.0);
        }

    } // namespace runloopdetail
} // namespace

RunLoop::RunLoop()
{
    _elapsed.start();
    _wakeTimer.setSingleShot(true);
    _wakeTimer.setTimerType(Qt::PreciseTimer);
    connect(&_wakeTimer, &QTimer::timeout, this, &RunLoop::wake);
}

RunLoop::~RunLoop() = default;

RunLoop &RunLoop::main()
{
    static RunLoop *loop = new RunLoop; // lives for the whole process, like the main thread
    return *loop;
}

qint64 RunLoop::now() const
{
    return _manualTime > 0 ? _manualNow : _elapsed.elapsed() + _offset;
}

RunLoop::Request *RunLoop::find(
    const QObject *context, const QString &key, const QVariant &argument) const
{
    for (const auto &request : _requests) {
        if (request->context == context && request->key == key && request->argument == argument)
            return request.get();
    }
    return nullptr;
}

RunLoop::Request *RunLoop::earliest(qint64 dueBy, quint64 madeBefore) const
{
    Request *first = nullptr;
    for (const auto &request : _requests) {
        if (request->due > dueBy || request->sequence >= madeBefore)
            continue;
        if (!first
            || std::pair(request->due, request->sequence) < std::pair(first->due, first->sequence))
            first = request.get();
    }
    return first;
}

void RunLoop::perform(const QObject *context, const QString &key, Action action, double delay,
    const QVariant &argument, Coalescing coalescing)
{
    ZT_ASSERT_MAIN_THREAD();
    ZT_ASSERT_PARAM(context);
    ZT_ASSERT_PARAM(action);
    const qint64 due = now() + runloopdetail::milliseconds(delay);
    if (Request *pending = find(context, key, argument)) {
        if (coalescing == Coalescing::KeepPending)
            return;
        pending->action = std::move(action);
        pending->due = due;
        pending->sequence = _nextSequence++;
        schedule();
        return;
    }

    auto request = std::make_unique<Request>();
    request->context = context;
    request->key = key;
    request->argument = argument;
    request->action = std::move(action);
    request->due = due;
    request->sequence = _nextSequence++;
    Request *raw = request.get();
    request->contextWatch = connect(context, &QObject::destroyed, this, [this, raw] { drop(raw); });
    _requests.push_back(std::move(request));
    schedule();
}

void RunLoop::performAtEndOfTurn(const QObject *context, const QString &key, Action action)
{
    // A request due now runs once the events already queued for this turn are handled.
    perform(context, key, std::move(action), 0, {}, Coalescing::KeepPending);
}

void RunLoop::fire(Request *request)
{
    // Taken off the list before it runs, so that the action may ask again for its own key.
    const Action action = std::move(request->action);
    drop(request);
    action();
}

void RunLoop::drop(Request *request)
{
    const auto it = std::find_if(_requests.begin(), _requests.end(),
        [request](const auto &r) { return r.get() == request; });
    if (it == _requests.end())
        return;
    disconnect((*it)->contextWatch);
    _requests.erase(it);
}

template <class Matches> void RunLoop::dropIf(Matches matches)
{
    std::erase_if(_requests, [&matches](const std::unique_ptr<Request> &request) {
        if (!matches(*request))
            return false;
        disconnect(request->contextWatch);
        return true;
    });
}

void RunLoop::cancelPreviousPerformRequests(const QObject *context)
{
    dropIf([context](const Request &request) { return request.context == context; });
}

void RunLoop::cancelPreviousPerformRequests(const QObject *context, const QString &key)
{
    dropIf(
        [&](const Request &request) { return request.context == context && request.key == key; });
}

void RunLoop::cancelPreviousPerformRequests(
    const QObject *context, const QString &key, const QVariant &argument)
{
    if (Request *request = find(context, key, argument))
        drop(request);
}

bool RunLoop::hasPendingRequest(const QObject *context, const QString &key) const
{
    return std::any_of(_requests.begin(), _requests.end(),
        [&](const auto &request) { return request->context == context && request->key == key; });
}

int RunLoop::pendingRequestCount() const
{
    return int(_requests.size());
}

void RunLoop::schedule()
{
    Request *first = earliest(std::numeric_limits<qint64>::max(), _nextSequence);
    if (!first) {
        _wakeTimer.stop();
        _wakeAt = -1;
        return;
    }
    // A stopped clock wakes the loop only for what is due already.
    if (_manualTime > 0 && first->due > now())
        return;
    // Pushing the earliest request back leaves the timer as it is: it wakes
    // early and sets itself again, which is cheaper than restarting it at
    // every change of a coalesced request.
    if (_wakeTimer.isActive() && _wakeAt <= first->due)
        return;
    _wakeAt = first->due;
    const qint64 interval = std::max<qint64>(0, first->due - now());
    _wakeTimer.start(int(std::min<qint64>(interval, std::numeric_limits<int>::max())));
}

void RunLoop::wake()
{
    _wakeAt = -1;
    // What the actions ask for now waits for the next turn, even when due at once.
    const quint64 madeBefore = _nextSequence;
    const qint64 dueBy = now();
    const auto reschedule = qScopeGuard([this] { schedule(); });
    while (Request *request = earliest(dueBy, madeBefore))
        fire(request);
}

void RunLoop::runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(runloopdetail::milliseconds(std::min(seconds, 86400.0))),
        Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

RunLoop::ManualTime::ManualTime()
{
    RunLoop &loop = RunLoop::main();
    ZT_ASSERT_MAIN_THREAD();
    if (loop._manualTime++ == 0)
        loop._manualNow = loop._elapsed.elapsed() + loop._offset;
}

RunLoop::ManualTime::~ManualTime()
{
    RunLoop &loop = RunLoop::main();
    if (--loop._manualTime > 0)
        return;
    // The real clock carries on from the manual one, so no request jumps the queue.
    loop._offset = loop._manualNow - loop._elapsed.elapsed();
    loop._wakeTimer.stop();
    loop._wakeAt = -1;
    loop.schedule();
}

void RunLoop::ManualTime::advance(double seconds)
{
    RunLoop::main().advance(runloopdetail::milliseconds(seconds));
}

void RunLoop::advance(qint64 milliseconds)
{
    ZT_ASSERT_MAIN_THREAD();
    const qint64 target = _manualNow + milliseconds;
    const auto reschedule = qScopeGuard([this] { schedule(); });
    while (Request *request = earliest(target, std::numeric_limits<quint64>::max())) {
        _manualNow = std::max(_manualNow, request->due);
        fire(request);
    }
    _manualNow = target;
}

} // namespace platform
