#pragma once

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
// Observers give a callback and optional filters: an empty name matches every
// notice, a null object every poster. A registration is removed through the
// token it returned, or through the owner address it was made with:
//
//     center.addObserver(this, QStringLiteral("KPSimpleUIChanged"), nullptr,
//                        [this](const Notification &) { simpleUIDidChange(); });
//     ...
//     center.removeObserver(this);   // in the destructor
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

    Token addObserver(const QString &name, const void *object, Callback callback);
    Token addObserver(
        const void *owner, const QString &name, const void *object, Callback callback);

    void removeObserver(Token token);
    // Every registration made with this owner.
    void removeObserver(const void *owner);
    // The owner's registrations for this name (and this object when given).
    void removeObserver(const void *owner, const QString &name, const void *object = nullptr);

    void post(const Notification &notification);
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

private:
    struct Entry;
    Token add(const void *owner, const QString &name, const void *object, Callback callback);
    void removeIf(const std::function<bool(const Entry &)> &matches);

    mutable std::recursive_mutex _mutex;
    std::vector<std::shared_ptr<Entry>> _entries;
    Token _nextToken = 1;
};

} // namespace platform
