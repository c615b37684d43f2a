/*
 * Keeps a list of registrations and calls the matching callbacks on the posting thread. post
 * copies the matching entries under the mutex and then calls them without it, so a callback may
 * register, remove or post again. Removal takes an entry off the list and flags it under the same
 * mutex, and post looks at the flag before each call. An observer added during a delivery is not
 * in the copy and does not get that notice.
 */
#include "platform/NotificationCenter.h"

#include "platform/Assertion.h"

#include <algorithm>

namespace platform {

struct NotificationCenter::Entry
{
    Token token = 0;
    const QObject *context = nullptr;
    QString name;
    const void *object = nullptr;
    Callback callback;
    QMetaObject::Connection contextWatch;
    bool removed = false;

    // Call with the mutex held, as removed is written under it.
    bool matches(const Notification &notification) const
    {
        return !removed && (name.isEmpty() || name == notification.name)
            && (!object || object == notification.object);
    }
};

NotificationCenter::NotificationCenter()
    : _contextWatcher(std::make_unique<QObject>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter *center = new NotificationCenter; // outlives every static observer
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(
    const QObject *context, const QString &name, const void *object, Callback callback)
{
    ZT_ASSERT_PARAM(context);
    ZT_ASSERT_PARAM(callback);
    std::lock_guard lock(_mutex);
    auto entry = std::make_shared<Entry>();
    // Numbers count up from 1 and are not handed out twice, so an old token cannot end a later
    // registration.
    entry->token = _nextToken++;
    entry->context = context;
    entry->name = name;
    entry->object = object;
    entry->callback = std::move(callback);
    // Direct: a context destroyed on another thread must not be called in the meantime.
    entry->contextWatch = QObject::connect(
        context, &QObject::destroyed, _contextWatcher.get(),
        [this, token = entry->token] { removeObserver(token); }, Qt::DirectConnection);
    _entries.push_back(entry);
    return entry->token;
}

void NotificationCenter::removeIf(const std::function<bool(const Entry &)> &matches)
{
    std::lock_guard lock(_mutex);
    std::erase_if(_entries, [&](const std::shared_ptr<Entry> &entry) {
        if (!matches(*entry))
            return false;
        // A delivery in progress may still hold the entry; the flag keeps it from being called.
        entry->removed = true;
        QObject::disconnect(entry->contextWatch);
        return true;
    });
}

void NotificationCenter::removeObserver(Token token)
{
    removeIf([token](const Entry &entry) { return entry.token == token; });
}

void NotificationCenter::removeObserver(const QObject *context)
{
    if (!context)
        return;
    removeIf([context](const Entry &entry) { return entry.context == context; });
}

void NotificationCenter::removeObserver(
    const QObject *context, const QString &name, const void *object)
{
    if (!context)
        return;
    // The name is compared exactly here: an empty one ends only registrations made with an empty
    // name, not those for all names. A null object, by contrast, covers whatever object filter was
    // given.
    removeIf([&](const Entry &entry) {
        return entry.context == context && entry.name == name
            && (!object || entry.object == object);
    });
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::shared_ptr<Entry>> receivers;
    {
        std::lock_guard lock(_mutex);
        std::copy_if(_entries.begin(), _entries.end(), std::back_inserter(receivers),
            [&](const auto &entry) { return entry->matches(notification); });
    }
    for (const auto &entry : receivers) {
        bool stillRegistered = false;
        {
            // The lock covers only the reading of the flag. Holding it during the callback would
            // make other threads wait for the observer, and could deadlock if the observer waits
            // for one of them.
            std::lock_guard lock(_mutex);
            stillRegistered = !entry->removed;
        }
        if (stillRegistered)
            entry->callback(notification);
    }
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    post(Notification { name, object, userInfo });
}

} // namespace platform
