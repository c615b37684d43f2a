#include "platform/NotificationCenter.h"

#include <algorithm>

namespace platform {

struct NotificationCenter::Entry
{
    Token token = 0;
    const void *owner = nullptr;
    QString name;
    const void *object = nullptr;
    Callback callback;
    bool removed = false;

    bool matches(const Notification &notification) const
    {
        return !removed && (name.isEmpty() || name == notification.name)
            && (!object || object == notification.object);
    }
};

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter *center = new NotificationCenter; // outlives every static observer
    return *center;
}

NotificationCenter::Token NotificationCenter::add(
    const void *owner, const QString &name, const void *object, Callback callback)
{
    std::lock_guard lock(_mutex);
    auto entry = std::make_shared<Entry>();
    entry->token = _nextToken++;
    entry->owner = owner;
    entry->name = name;
    entry->object = object;
    entry->callback = std::move(callback);
    _entries.push_back(entry);
    return entry->token;
}

NotificationCenter::Token NotificationCenter::addObserver(
    const QString &name, const void *object, Callback callback)
{
    return add(nullptr, name, object, std::move(callback));
}

NotificationCenter::Token NotificationCenter::addObserver(
    const void *owner, const QString &name, const void *object, Callback callback)
{
    return add(owner, name, object, std::move(callback));
}

void NotificationCenter::removeIf(const std::function<bool(const Entry &)> &matches)
{
    std::lock_guard lock(_mutex);
    std::erase_if(_entries, [&](const std::shared_ptr<Entry> &entry) {
        if (!matches(*entry))
            return false;
        // A delivery in progress may still hold the entry; the flag keeps it from being called.
        entry->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(Token token)
{
    removeIf([token](const Entry &entry) { return entry.token == token; });
}

void NotificationCenter::removeObserver(const void *owner)
{
    if (!owner)
        return;
    removeIf([owner](const Entry &entry) { return entry.owner == owner; });
}

void NotificationCenter::removeObserver(const void *owner, const QString &name, const void *object)
{
    if (!owner)
        return;
    removeIf([&](const Entry &entry) {
        return entry.owner == owner && entry.name == name && (!object || entry.object == object);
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
