#pragma once

#include "platform/Assertion.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVarLengthArray>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

class QNLogger;

namespace qnbroadcasterdetail {

// A map of a few entries kept in a list and scanned, turned into a hash once
// it outgrows the scan: most observers have one target, most targets one
// observer and the broadcaster of a node's storage one observer, and a hash
// for each would cost several allocations and far more memory than the
// entries themselves.
template <class K, class V> class SmallMap
{
public:
    const V *find(K key) const
    {
        if (!_large.isEmpty()) {
            const auto found = _large.constFind(key);
            return found == _large.cend() ? nullptr : &found.value();
        }
        for (const auto &entry : _small) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    bool contains(K key) const { return find(key) != nullptr; }
    V value(K key) const
    {
        const V *found = find(key);
        return found ? *found : V();
    }
    // Adds the entry unless the key is there; false when it was.
    bool insert(K key, V value)
    {
        if (!_large.isEmpty()) {
            const qsizetype before = _large.size();
            V &slot = _large[key];
            if (_large.size() == before)
                return false;
            slot = value;
            return true;
        }
        for (const auto &entry : _small) {
            if (entry.first == key)
                return false;
        }
        _small.append({ key, value });
        if (_small.size() > smallSize) {
            _large.reserve(_small.size() * 2);
            for (const auto &entry : _small)
                _large.insert(entry.first, entry.second);
            _small.clear();
        }
        return true;
    }
    bool remove(K key)
    {
        if (!_large.isEmpty())
            return _large.remove(key);
        for (qsizetype i = 0; i < _small.size(); ++i) {
            if (_small[i].first == key) {
                _small.remove(i);
                return true;
            }
        }
        return false;
    }
    bool isEmpty() const { return _small.isEmpty() && _large.isEmpty(); }
    template <class F> void forEach(F visit) const
    {
        if (!_large.isEmpty()) {
            for (auto it = _large.cbegin(); it != _large.cend(); ++it)
                visit(it.key(), it.value());
            return;
        }
        for (const auto &entry : _small)
            visit(entry.first, entry.second);
    }
    QList<K> keys() const
    {
        if (!_large.isEmpty())
            return _large.keys();
        QList<K> result;
        result.reserve(_small.size());
        for (const auto &entry : _small)
            result.append(entry.first);
        return result;
    }

private:
    static constexpr qsizetype smallSize = 8;
    QVarLengthArray<std::pair<K, V>, 1> _small;
    QHash<K, V> _large;
};

} // namespace qnbroadcasterdetail

// The base of every observer: messages are found on it by dynamic_cast.
// Message interfaces derive from it virtually, so an observer that implements
// a message is an observer.
class QNBroadcastObserver
{
public:
    virtual ~QNBroadcastObserver() = default;
};

// A multicast channel: a message sent to the broadcaster reaches, at once and
// on the main thread, every registered observer that implements it.
//
// A message is one small abstract class (or a protocol of several methods)
// deriving virtually from QNBroadcastObserver; an observer implements it by
// deriving from it:
//
//     struct NodeDidChange : virtual QNBroadcastObserver {
//         virtual void notifiedOfNodeDidChange(KPNode *node) = 0;
//     };
//     broadcaster.send(&NodeDidChange::notifiedOfNodeDidChange, node);
//
// Which observers implement a message is worked out once per message class and
// kept up to date by registration and removal. An observer registered with
// targets receives a message only when its first argument (an object pointer)
// is one of them or null; messages whose first argument is not an object
// pointer reach it always. Observers and targets are not owned: an observer
// removes itself before it goes away. An observer may remove observers or
// destroy the broadcaster (or the document owning it) while a message is
// delivered: those removed hear no more of it, and a destroyed broadcaster's
// delivery ends at once. An exception an observer throws is logged and the
// others still hear the message; an internal inconsistency is a programming
// error and goes on to the sender. While suspended, messages are dropped, not
// queued.
class QNBroadcaster
{
    Q_DISABLE_COPY(QNBroadcaster)

public:
    QNBroadcaster();
    ~QNBroadcaster();

    // Registers the observer; with a target it hears only messages about that
    // target (further calls add targets). Re-registering an unfiltered
    // observer with a target leaves it unfiltered; re-registering a filtered
    // one without target drops its filter.
    void addObserver(QNBroadcastObserver *observer) { addObserverKey(observer, nullptr); }
    template <class T> void addObserver(QNBroadcastObserver *observer, const T *target)
    {
        addObserverKey(observer, targetKey(target));
    }
    void removeObserver(QNBroadcastObserver *observer);
    // Removes one target; the observer goes when none is left, when no target
    // is given or when no observer has a filter at all.
    template <class T> void removeObserver(QNBroadcastObserver *observer, const T *target)
    {
        removeObserverKey(observer, targetKey(target));
    }
    // Removes the target from every observer filtered on it.
    template <class T> void removeAnyObserversWithTarget(const T *sender)
    {
        ZT_ASSERT_MAIN_THREAD();
        ZT_ASSERT_PARAM(sender);
        removeAnyObserversWithKey(targetKey(sender));
    }

    void suspend();
    void resume();
    bool disabled() const { return _disabled > 0; }

    // Sends a message to every observer implementing it. The result is the
    // last observer's, or a value-initialised R when none was called.
    template <class Message, class R, class... Params, class... Args>
    R send(R (Message::*method)(Params...), Args &&...args)
    {
        return deliver<Message, R, Params...>(method, args...);
    }
    template <class Message, class R, class... Params, class... Args>
    R send(R (Message::*method)(Params...) const, Args &&...args)
    {
        return deliver<Message, R, Params...>(method, args...);
    }

    bool isObserver(QNBroadcastObserver *observer) const { return _observers.contains(observer); }

    // The shared logger "broadcast".
    static QNLogger *logger();

    // The identity under which an object is a target: the address of its
    // complete object, so base and derived pointers agree.
    template <class T> static const void *targetKey(const T *object)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return object ? dynamic_cast<const void *>(object) : nullptr;
        else
            return object;
    }

private:
    using Caster = void *(*)(QNBroadcastObserver *);
    struct Receiver
    {
        QNBroadcastObserver *observer;
        void *message; // the observer as the message class
    };
    using Receivers = QList<Receiver>;
    struct MessageEntry
    {
        Caster cast;
        Receivers receivers;
    };

    template <class Message> static void *castTo(QNBroadcastObserver *observer)
    {
        return dynamic_cast<Message *>(observer);
    }

    template <class First> static const void *argumentKey(const First &argument)
    {
        using Plain = std::remove_cvref_t<First>;
        if constexpr (std::is_pointer_v<Plain> && std::is_class_v<std::remove_pointer_t<Plain>>)
            return targetKey(argument);
        else if constexpr (requires {
                               typename Plain::element_type;
                               argument.get();
                           })
            return targetKey(argument.get());
        else
            return nullptr;
    }

    template <class... Params, class... Args>
    static std::pair<bool, const void *> filterKey(Args &...args)
    {
        if constexpr (sizeof...(Params) == 0) {
            return { false, nullptr };
        } else {
            using First = std::tuple_element_t<0, std::tuple<Params...>>;
            using Plain = std::remove_cvref_t<First>;
            constexpr bool isObject
                = (std::is_pointer_v<Plain> && std::is_class_v<std::remove_pointer_t<Plain>>)
                || requires(Plain p)
            {
                p.get();
                typename Plain::element_type;
            };
            if constexpr (!isObject) {
                return { false, nullptr };
            } else {
                const First &first = std::get<0>(std::forward_as_tuple(args...));
                return { true, argumentKey<First>(first) };
            }
        }
    }

    // A message on its way. Deliveries in progress form a stack on their
    // broadcaster, whose destructor tells each one it is gone.
    class Delivery
    {
        Q_DISABLE_COPY_MOVE(Delivery)

    public:
        explicit Delivery(QNBroadcaster *broadcaster)
            : _broadcaster(broadcaster)
            , _outer(broadcaster->_deliveries)
        {
            broadcaster->_deliveries = this;
        }
        ~Delivery()
        {
            if (_broadcaster)
                _broadcaster->_deliveries = _outer;
        }
        // Null once the broadcaster is destroyed.
        QNBroadcaster *broadcaster() const { return _broadcaster; }

    private:
        friend class QNBroadcaster;
        QNBroadcaster *_broadcaster;
        Delivery *_outer;
    };

    template <class Message, class R, class... Params, class Method, class... Args>
    R deliver(Method method, Args &...args)
    {
        ZT_ASSERT_MAIN_THREAD();
        const auto [filtered, key] = filterKey<Params...>(args...);
        if (_disabled > 0)
            return R();
        const Receivers receivers = receiversFor(typeid(Message), &castTo<Message>);
        if constexpr (std::is_void_v<R>) {
            callEach<Message>(
                receivers, filtered, key, [&](Message *observer) { (observer->*method)(args...); });
        } else {
            R result {};
            callEach<Message>(receivers, filtered, key,
                [&](Message *observer) { result = (observer->*method)(args...); });
            return result;
        }
    }

    template <class Message, class Call>
    void callEach(const Receivers &receivers, bool filtered, const void *key, const Call &call)
    {
        if (receivers.isEmpty())
            return;
        const Delivery delivery(this);
        for (const Receiver &receiver : receivers) {
            // An observer may have destroyed the broadcaster: then touch nothing of it.
            if (!delivery.broadcaster())
                return;
            if (!accepts(receiver.observer, filtered, key))
                continue;
            try {
                call(static_cast<Message *>(receiver.message));
            } catch (const platform::InternalInconsistency &) {
                throw;
            } catch (const std::exception &failure) {
                reportObserverFailure(typeid(Message), failure.what());
            } catch (...) {
                reportObserverFailure(typeid(Message), nullptr);
            }
        }
    }

    static void reportObserverFailure(const std::type_info &message, const char *what);

    void addObserverKey(QNBroadcastObserver *observer, const void *target);
    void removeObserverKey(QNBroadcastObserver *observer, const void *target);
    void removeAnyObserversWithKey(const void *target);
    // The implementers of the message class, worked out on first use.
    Receivers receiversFor(std::type_index message, Caster cast);
    void forgetSenders(QNBroadcastObserver *observer);
    bool accepts(QNBroadcastObserver *observer, bool filtered, const void *key) const;

    // Each observer with the turn in which it joined: messages reach observers
    // in the order they registered, so a run behaves the same every time.
    qnbroadcasterdetail::SmallMap<QNBroadcastObserver *, quint64> _observers;
    quint64 _nextTurn = 0;
    // The targets of each filtered observer (the values say nothing).
    QHash<QNBroadcastObserver *, qnbroadcasterdetail::SmallMap<const void *, bool>> _senders;
    // The reverse of _senders, so that a sender leaving finds its observers
    // without walking every registration. Made when a sender first leaves
    // and kept from then on: a document being read registers every node
    // twice and loses none, and the reverse entries cost it a fifth of the
    // read.
    QHash<const void *, qnbroadcasterdetail::SmallMap<QNBroadcastObserver *, bool>>
        _observersOfSender;
    bool _observersOfSenderMade = false;
    void makeObserversOfSender();
    void forgetObserverOfSender(QNBroadcastObserver *observer, const void *target);
    std::unique_ptr<QHash<std::type_index, MessageEntry>> _hash;
    qint32 _disabled = 0;
    // The innermost delivery in progress.
    Delivery *_deliveries = nullptr;
};
