#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace platform {

struct Error;
class NotificationCenter;

// The user's settings: a persistent domain kept in the user's config folder
// over a registration domain of defaults (the "UserDefaults" resource of the
// main bundle for the standard defaults, plus what registerDefaults adds).
//
// Every change is written at once through a temporary file, then
// DidChangeNotification is posted (object: the defaults) and the observers of
// the changed key are called with the new value:
//
//     auto &defaults = UserDefaults::standard();
//     bool smooth = defaults.boolValue("KPMindMapAntialiasing");
//     defaults.addObserver(this, "simple_ui", [this](const QVariant &) { rebuild(); });
//
// Main thread only.
class UserDefaults : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(UserDefaults)

public:
    static const QString DidChangeNotification;

    // A separate set of defaults stored in `filePath` (tests, tools).
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    UserDefaults(const QString &filePath, NotificationCenter &center, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The program's defaults: "<config>/Zentaly/UserDefaults.plist" over the
    // "UserDefaults" resource.
    static UserDefaults &standard();
    static QString standardFilePath();

    QString filePath() const { return _filePath; }

    QVariant object(const QString &key) const;
    // Numbers give their text; anything else but a string gives a null string.
    QString string(const QString &key) const;
    QStringList stringArray(const QString &key) const;
    // Numbers and texts ("YES", "true", "1"...) count; absent is false.
    bool boolValue(const QString &key) const;
    qint64 integer(const QString &key) const;
    double doubleValue(const QString &key) const;
    QVariantList array(const QString &key) const;
    QVariantMap dictionary(const QString &key) const;
    QByteArray data(const QString &key) const;

    // An invalid value removes the key.
    void setObject(const QString &key, const QVariant &value);
    void setString(const QString &key, const QString &value) { setObject(key, value); }
    void setBool(const QString &key, bool value) { setObject(key, value); }
    void setInteger(const QString &key, qint64 value) { setObject(key, value); }
    void setDouble(const QString &key, double value) { setObject(key, value); }
    void removeObject(const QString &key);

    // Adds to the registration domain (later values win).
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const { return _registered; }
    // Persistent over registered values.
    QVariantMap dictionaryRepresentation() const;
    QVariantMap persistentDomain() const { return _persistent; }

    // Writes the persistent domain now. Changes are already written as they
    // are made; this reports whether the last write failed.
    bool synchronize(Error *outError = nullptr);

    using KeyObserver = std::function<void(const QVariant &newValue)>;
    // Called after the effective value of `key` changed.
    void addObserver(const void *owner, const QString &key, KeyObserver observer);
    void removeObserver(const void *owner);
    void removeObserver(const void *owner, const QString &key);

private:
    void load();
    bool save(Error *outError);
    void changed(const QVariantMap &before);

    struct KeyObserverEntry
    {
        const void *owner;
        QString key;
        KeyObserver callback;
    };

    NotificationCenter &_center;
    QString _filePath;
    QVariantMap _persistent;
    QVariantMap _registered;
    std::vector<KeyObserverEntry> _observers;
    bool _lastSaveFailed = false;
};

} // namespace platform
