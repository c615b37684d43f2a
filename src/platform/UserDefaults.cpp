/*
 * Keeps settings in two layers: values stored in a property list file, and registered fallbacks
 * held only in memory. The typed getters read through object(), where a stored value hides a
 * registered one, and answer empty, false or zero when the value has no suitable type. A change
 * takes a snapshot of the merged layers, alters one of them, writes the file if the stored layer
 * was touched, and passes the snapshot to changed(). Observers therefore hear of differences in
 * what the getters can see, not of every write.
 */
#include "platform/UserDefaults.h"

#include "platform/VariantNumber.h"

#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

namespace platform {

const QString UserDefaults::DidChangeNotification
    = QStringLiteral("UserDefaultsDidChangeNotification");

namespace {
    namespace defaultsdetail {

        // Texts answer as the platform reads a number from the start of a text:
        // leading blanks skipped, then as many digits as there are; none gives 0.
        double leadingNumber(const QString &text)
        {
            // Traced: " 12.5 pt" is trimmed to "12.5 pt", end stops at 4 on the blank, and "12.5"
            // gives 12.5. An exponent is not read, so "1e5" gives 1.
            const QString trimmed = text.trimmed();
            qsizetype end = 0;
            if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
                ++end;
            while (end < trimmed.size() && (trimmed[end].isDigit() || trimmed[end] == u'.'))
                ++end;
            return trimmed.left(end).toDouble();
        }

    } // namespace defaultsdetail
} // namespace

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : UserDefaults(filePath, NotificationCenter::defaultCenter(), parent)
{
}

// Loading fills the stored layer directly and posts nothing, so observers learn only of changes
// made after construction.
UserDefaults::UserDefaults(const QString &filePath, NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , _center(center)
    , _filePath(filePath)
{
    load();
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Zentaly/UserDefaults.plist");
}

UserDefaults &UserDefaults::standard()
{
    // The static runs the lambda once, on the first call; the fallbacks are registered before any
    // caller gets the reference.
    static UserDefaults *defaults = [] {
        auto *made = new UserDefaults(standardFilePath()); // lives as long as the process
        Error error;
        const QString path = Bundle::main().pathForResource(
            QStringLiteral("UserDefaults"), QStringLiteral("plist"));
        if (!path.isEmpty()) {
            const QVariant registered = PropertyList::readFile(path, &error);
            if (registered.typeId() == QMetaType::QVariantMap)
                made->registerDefaults(registered.toMap());
            else
                qWarning().noquote() << "The UserDefaults resource is not a dictionary:"
                                     << error.localizedFailureReason;
        }
        return made;
    }();
    return *defaults;
}

void UserDefaults::load()
{
    // With no file yet the stored layer just starts empty, without a warning.
    if (!QFileInfo::exists(_filePath))
        return;
    Error error;
    const QVariant stored = PropertyList::readFile(_filePath, &error);
    if (stored.typeId() == QMetaType::QVariantMap) {
        _persistent = stored.toMap();
        return;
    }
    // Keep the unreadable file for the user to look at; the next change starts a new one.
    const QString aside = _filePath + QStringLiteral(".unreadable");
    // QFile::rename does not overwrite, so an earlier set-aside file has to go first; only the
    // latest unreadable one is kept.
    QFile::remove(aside);
    QFile::rename(_filePath, aside);
    qWarning().noquote() << "User defaults" << _filePath << "could not be read and were moved to"
                         << aside << ":" << error.localizedFailureReason;
}

bool UserDefaults::save(Error *outError)
{
    // The folder may not exist yet on a first save.
    QDir().mkpath(QFileInfo(_filePath).absolutePath());
    // setObject and removeObject pass no error and ignore the result, so this flag is what remains
    // of their failed save; the new value stays in memory either way.
    _lastSaveFailed
        = !PropertyList::writeFile(_persistent, _filePath, PropertyList::Format::Xml, outError);
    return !_lastSaveFailed;
}

// Only writes: the file is not read again, so edits made to it from outside are replaced by the
// values held here.
bool UserDefaults::synchronize(Error *outError)
{
    return save(outError);
}

// A key found in neither layer gives an invalid QVariant, which the typed getters turn into their
// empty result.
QVariant UserDefaults::object(const QString &key) const
{
    const auto stored = _persistent.constFind(key);
    if (stored != _persistent.cend())
        return *stored;
    return _registered.value(key);
}

QString UserDefaults::string(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QString || platform::isNumberVariant(value))
        return value.toString();
    return {};
}

// All or nothing: a single item that is not a string, as in ("a", 3), makes the whole answer
// empty.
QStringList UserDefaults::stringArray(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return {};
    QStringList strings;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return {};
        strings.append(item.toString());
    }
    return strings;
}

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant value = object(key);
    if (platform::isNumberVariant(value))
        return value.toDouble() != 0;
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    // The first letter decides, so "Yes" and "true" are true; other text counts as a number, which
    // makes "no" and "0" false and "10" true.
    const QChar first = text.front().toLower();
    if (first == u'y' || first == u't')
        return true;
    return defaultsdetail::leadingNumber(text) != 0;
}

qint64 UserDefaults::integer(const QString &key) const
{
    const QVariant value = object(key);
    // Floating-point values must be caught before the general number case: 2.7 gives 2 here, where
    // toLongLong would give 3.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return qint64(value.toDouble()); // truncated, as the platform does; QVariant would round
    if (platform::isNumberVariant(value))
        return value.toLongLong();
    if (value.typeId() == QMetaType::QString)
        return qint64(defaultsdetail::leadingNumber(value.toString()));
    return 0;
}

double UserDefaults::doubleValue(const QString &key) const
{
    const QVariant value = object(key);
    if (platform::isNumberVariant(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return defaultsdetail::leadingNumber(value.toString());
    return 0;
}

QVariantList UserDefaults::array(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList();
    return {};
}

QVariantMap UserDefaults::dictionary(const QString &key) const
{
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash)
        return value.toMap();
    return {};
}

QByteArray UserDefaults::data(const QString &key) const
{
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void UserDefaults::setObject(const QString &key, const QVariant &value)
{
    // An invalid value means removal, so the stored layer gets no invalid entries from here.
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    // The snapshot must precede the insert, or changed() would find nothing to compare. Setting an
    // equal value still writes the file but notifies nobody.
    const QVariantMap before = dictionaryRepresentation();
    _persistent.insert(key, value);
    save(nullptr);
    changed(before);
}

// Removes only the stored value, so a registered one shows through again: with 10 registered and
// 12 stored, observers of the key receive 10.
void UserDefaults::removeObject(const QString &key)
{
    if (!_persistent.contains(key))
        return;
    const QVariantMap before = dictionaryRepresentation();
    _persistent.remove(key);
    save(nullptr);
    changed(before);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    const QVariantMap before = dictionaryRepresentation();
    // Later registrations replace earlier ones key by key and are not saved. Where a value is
    // stored the merged view stays the same, so that key's observers are not called.
    _registered.insert(defaults);
    changed(before);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QVariantMap all = _registered;
    // Inserted second so that stored values overwrite registered ones, matching the precedence in
    // object().
    all.insert(_persistent);
    return all;
}

void UserDefaults::changed(const QVariantMap &before)
{
    const QVariantMap after = dictionaryRepresentation();
    if (after == before)
        return;
    _center.post(DidChangeNotification, this);
    // Copied: an observer may add or remove observers while it is called.
    const std::vector<KeyObserverEntry> observers = _observers;
    for (const KeyObserverEntry &entry : observers) {
        // A key missing on one side reads as an invalid value, so adding or removing a key counts
        // as a change too.
        if (before.value(entry.key) == after.value(entry.key))
            continue;
        // An earlier callback may have removed this observer, whose owner may be gone by now; the
        // live list is asked again before each call.
        const bool stillObserving = std::any_of(
            _observers.begin(), _observers.end(), [&](const KeyObserverEntry &current) {
                return current.owner == entry.owner && current.key == entry.key;
            });
        if (stillObserving)
            entry.callback(after.value(entry.key));
    }
}

// The callback is not called with the current value, and the same owner and key may be added
// twice, giving two calls per change. The owner serves only as an address to match on removal.
void UserDefaults::addObserver(const void *owner, const QString &key, KeyObserver observer)
{
    _observers.push_back(KeyObserverEntry { owner, key, std::move(observer) });
}

void UserDefaults::removeObserver(const void *owner)
{
    std::erase_if(
        _observers, [owner](const KeyObserverEntry &entry) { return entry.owner == owner; });
}

void UserDefaults::removeObserver(const void *owner, const QString &key)
{
    std::erase_if(_observers,
        [&](const KeyObserverEntry &entry) { return entry.owner == owner && entry.key == key; });
}

} // namespace platform
