#include "foundation/QNBroadcaster.h"

#include "foundation/QNLogger.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <vector>

QNBroadcaster::QNBroadcaster() = default;

QNBroadcaster::~QNBroadcaster()
{
    for (Delivery *delivery = _deliveries; delivery; delivery = delivery->_outer)
        delivery->_broadcaster = nullptr;
}

void QNBroadcaster::reportObserverFailure(const std::type_info &message, const char *what)
{
    // The other observers still hear the message; the failure must not go unseen.
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(message.name(), nullptr, nullptr, &status), &std::free);
    logger()->error(QStringLiteral("Observer of %1 failed: %2")
                        .arg(QString::fromLatin1(readable ? readable.get() : message.name()),
                            what ? QString::fromUtf8(what) : QStringLiteral("unknown exception")));
}

QNLogger *QNBroadcaster::logger()
{
    return QNLogger::logger(QStringLiteral("broadcast"));
}

void QNBroadcaster::addObserverKey(QNBroadcastObserver *observer, const void *target)
{
    ZT_ASSERT_MAIN_THREAD();
    ZT_ASSERT_PARAM(observer);
    // One lookup per table: a document's broadcaster registers every node.
    if (!_observers.insert(observer, _nextTurn)) {
        const auto filter = _senders.find(observer);
        if (filter == _senders.end())
            return; // listens to every sender already
        if (!target) {
            forgetSenders(observer);
            return;
        }
        if (filter->insert(target, true) && _observersOfSenderMade)
            _observersOfSender[target].insert(observer, true);
        return;
    }
    ++_nextTurn;
    if (_hash) {
        for (auto &entry : *_hash) {
            if (void *message = entry.cast(observer))
                entry.receivers.append({ observer, message });
        }
    }
    if (target) {
        _senders[observer].insert(target, true);
        if (_observersOfSenderMade)
            _observersOfSender[target].insert(observer, true);
    }
}

void QNBroadcaster::makeObserversOfSender()
{
    if (_observersOfSenderMade)
        return;
    _observersOfSenderMade = true;
    for (auto filter = _senders.cbegin(); filter != _senders.cend(); ++filter) {
        filter->forEach([this, observer = filter.key()](const void *target, bool) {
            _observersOfSender[target].insert(observer, true);
        });
    }
}

void QNBroadcaster::forgetObserverOfSender(QNBroadcastObserver *observer, const void *target)
{
    if (!_observersOfSenderMade)
        return;
    auto observers = _observersOfSender.find(target);
    observers->remove(observer);
    if (observers->isEmpty())
        _observersOfSender.erase(observers);
}

void QNBroadcaster::forgetSenders(QNBroadcastObserver *observer)
{
    const auto filter = _senders.constFind(observer);
    if (filter == _senders.cend())
        return;
    if (_observersOfSenderMade)
        filter->forEach([this, observer](const void *target, bool) {
            forgetObserverOfSender(observer, target);
        });
    _senders.erase(filter);
}

void QNBroadcaster::removeObserver(QNBroadcastObserver *observer)
{
    ZT_ASSERT_MAIN_THREAD();
    ZT_ASSERT_PARAM(observer);
    if (!_observers.contains(observer))
        return;
    if (_hash) {
        for (auto &entry : *_hash) {
            entry.receivers.removeIf(
                [observer](const Receiver &receiver) { return receiver.observer == observer; });
        }
    }
    _observers.remove(observer);
    forgetSenders(observer);
}

void QNBroadcaster::removeObserverKey(QNBroadcastObserver *observer, const void *target)
{
    ZT_ASSERT_MAIN_THREAD();
    if (!target || _senders.isEmpty()) {
        removeObserver(observer);
        return;
    }
    auto filter = _senders.find(observer);
    if (filter == _senders.end())
        return; // unfiltered observers keep listening
    if (!filter->remove(target))
        return;
    forgetObserverOfSender(observer, target);
    if (filter->isEmpty())
        removeObserver(observer);
}

void QNBroadcaster::removeAnyObserversWithKey(const void *target)
{
    makeObserversOfSender();
    const QList<QNBroadcastObserver *> affected = _observersOfSender.value(target).keys();
    for (QNBroadcastObserver *observer : affected)
        removeObserverKey(observer, target);
}

void QNBroadcaster::suspend()
{
    ++_disabled;
}

void QNBroadcaster::resume()
{
    ZT_ASSERT_PARAM(_disabled > 0);
    --_disabled;
}

QNBroadcaster::Receivers QNBroadcaster::receiversFor(std::type_index message, Caster cast)
{
    if (_observers.isEmpty() && !_hash)
        return {};
    // Sorted by turn with the turn at hand: a document's broadcaster holds
    // an observer for every node.
    const auto inTurn = [this, cast] {
        std::vector<std::pair<quint64, QNBroadcastObserver *>> turns;
        _observers.forEach([&turns](QNBroadcastObserver *observer, quint64 turn) {
            turns.emplace_back(turn, observer);
        });
        std::sort(turns.begin(), turns.end());
        Receivers receivers;
        for (const auto &[turn, observer] : turns) {
            if (void *implementation = cast(observer))
                receivers.append({ observer, implementation });
        }
        return receivers;
    };
    if (!_hash) {
        // A broadcaster of one or two observers (each node's storage has
        // one) works them out for each message: most of them send a message
        // or two in their life, and a table would cost more allocations than
        // the messages; reading a map stamps thousands of fresh nodes so.
        // A larger one counts its observers once and keeps its table.
        int count = 0;
        _observers.forEach([&count](QNBroadcastObserver *, quint64) { ++count; });
        if (count <= 2)
            return inTurn();
        _hash = std::make_unique<QHash<std::type_index, MessageEntry>>();
    }
    auto it = _hash->find(message);
    if (it == _hash->end())
        it = _hash->insert(message, MessageEntry { cast, inTurn() });
    return it->receivers;
}

bool QNBroadcaster::accepts(QNBroadcastObserver *observer, bool filtered, const void *key) const
{
    // An observer removed while a message is being delivered hears no more of it.
    if (!_observers.contains(observer))
        return false;
    if (!filtered || !key)
        return true;
    auto filter = _senders.constFind(observer);
    return filter == _senders.cend() || filter->contains(key);
}
