#include "platform/RunLoop.h"

#include "platform/Assertion.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace platform {

struct RunLoop::Request
{
    const void *target = nullptr;
    QString key;
    QVariant argument;
    Action action;
    std::unique_ptr<QTimer> timer;
};

RunLoop::RunLoop() = default;

RunLoop::~RunLoop() = default;

RunLoop &RunLoop::main()
{
    static RunLoop *loop = new RunLoop; // lives for the whole process, like the main thread
    return *loop;
}

RunLoop::Request *RunLoop::find(
    const void *target, const QString &key, const QVariant &argument) const
{
    for (const auto &request : _requests) {
        if (request->target == target && request->key == key && request->argument == argument)
            return request.get();
    }
    return nullptr;
}

void RunLoop::perform(const void *target, const QString &key, Action action, double delay,
    const QVariant &argument, Coalescing coalescing)
{
    ZT_ASSERT_MAIN_THREAD();
    ZT_ASSERT_PARAM(action);
    if (Request *pending = find(target, key, argument)) {
        if (coalescing == Coalescing::KeepPending)
            return;
        drop(pending);
    }

    auto request = std::make_unique<Request>();
    request->target = target;
    request->key = key;
    request->argument = argument;
    request->action = std::move(action);
    request->timer = std::make_unique<QTimer>();
    request->timer->setSingleShot(true);
    request->timer->setTimerType(Qt::PreciseTimer);
    Request *raw = request.get();
    connect(raw->timer.get(), &QTimer::timeout, this, [this, raw] { fire(raw); });
    const auto milliseconds = std::clamp(delay, 0.0, 86400.0 * 365) * 1000.0;
    raw->timer->start(
        static_cast<int>(std::min(milliseconds, double(std::numeric_limits<int>::max()))));
    _requests.push_back(std::move(request));
}

void RunLoop::performAtEndOfTurn(const void *target, const QString &key, Action action)
{
    // A zero timer runs once the events already queued for this turn are handled.
    perform(target, key, std::move(action), 0, {}, Coalescing::KeepPending);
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
    // The timer may be the sender of the signal being handled; let Qt delete it later.
    std::unique_ptr<Request> owned = std::move(*it);
    _requests.erase(it);
    owned->timer->stop();
    owned->timer.release()->deleteLater();
}

void RunLoop::cancelPreviousPerformRequests(const void *target)
{
    std::vector<Request *> doomed;
    for (const auto &request : _requests) {
        if (request->target == target)
            doomed.push_back(request.get());
    }
    for (Request *request : doomed)
        drop(request);
}

void RunLoop::cancelPreviousPerformRequests(const void *target, const QString &key)
{
    std::vector<Request *> doomed;
    for (const auto &request : _requests) {
        if (request->target == target && request->key == key)
            doomed.push_back(request.get());
    }
    for (Request *request : doomed)
        drop(request);
}

void RunLoop::cancelPreviousPerformRequests(
    const void *target, const QString &key, const QVariant &argument)
{
    if (Request *request = find(target, key, argument))
        drop(request);
}

bool RunLoop::hasPendingRequest(const void *target, const QString &key) const
{
    return std::any_of(_requests.begin(), _requests.end(),
        [&](const auto &request) { return request->target == target && request->key == key; });
}

int RunLoop::pendingRequestCount() const
{
    return int(_requests.size());
}

void RunLoop::runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(std::clamp(seconds, 0.0, 86400.0) * 1000.0), Qt::PreciseTimer, &loop,
        &QEventLoop::quit);
    loop.exec();
}

} // namespace platform
