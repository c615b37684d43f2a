#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// One notice: its name, the object that posted it (compared by address only)
// and the details the poster adds.
struct Notification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

// Synchronous by-name notices between parts that do not know each other.
//
// Observers give a context object, a callback and optional filters: an empty
// name matches every notice, a null object every poster. Like a Qt connection
// made with a context object, a registration ends when its context is
// destroyed, so the callback may capture the context freely. It can end
// earlier through the token it returned or through its context:
//
//     center.addObserver(this, QStringLiteral("KPSimpleUIChanged"), nullptr,
//                        [this](const Notification &) { simpleUIDidChange(); });
//     ...
//     center.removeObserver(this);
//
// `post` calls every matching observer on the calling thread, in the order
// they registered, before it returns. An observer removed while a notice is
// being delivered is not called for it any more.
class NotificationCenter
{
    Q_DISABLE_COPY(NotificationCenter)

public:
    using Callback = std::function<void(const Notification &)>;
    using Token = quint64;

    NotificationCenter();
    ~NotificationCenter();

    static NotificationCenter &defaultCenter();

    Token addObserver(
        const QObject *context, const QString &name, const void *object, Callback callback);

    void removeObserver(Token token);
    // Every registration made with this context.
    void removeObserver(const QObject *context);
    // The context's registrations for this name (and this object when given).
    void removeObserver(const QObject *context, const QString &name, const void *object = nullptr);

    void post(const Notification &notification);
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

private:
    struct Entry;
    void removeIf(const std::function<bool(const Entry &)> &matches);

    mutable std::recursive_mutex _mutex;
    std::vector<std::shared_ptr<Entry>> _entries;
    Token _nextToken = 1;
    // Receives the contexts' destruction; going with the centre, it ends those connections.
    std::unique_ptr<QObject> _contextWatcher;
};

} // namespace platform
