/*
 * Builds typed values, rectangles, GUIDs and object references on top of a few primitive load and
 * save calls that raise here unless a concrete storage supplies them. Small integers pass through
 * loadLong, and structures pass through the binary calls as little-endian 32-bit integers. Object
 * references are stored as 16-byte GUIDs and turned back into objects through the storage manager,
 * after its id remapping. Saving recursively creates an object's record before its contents are
 * written, which is what stops cycles.
 */
#include "package/KPBasePersistentStorage.h"

#include "package/KPBasePersistentStorageManager.h"
#include "package/KPPersistentObject.h"
#include "package/KPPersistentObjectManager.h"
#include "package/KPWINComVariant.h"
#include "package/KPWinStrings.h"
#include "platform/Assertion.h"

#include <QtEndian>

namespace {

// Being noreturn lets the value-returning stubs below end with this call and have no return
// statement.
[[noreturn]] void storageNotImplemented()
{
    platform::raiseInternalInconsistency(QStringLiteral("Not implemented!"));
}

// Four bytes per value in the order given, least significant first whatever the machine: 1 and 258
// become 01 00 00 00 02 01 00 00.
QByteArray packInts(std::initializer_list<qint32> values)
{
    QByteArray bytes(qsizetype(values.size()) * 4, '\0');
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    for (qint32 value : values) {
        qToLittleEndian<qint32>(value, out);
        out += 4;
    }
    return bytes;
}

// The index counts integers, not bytes, and is not checked; callers make sure through loadBytes
// that the data is long enough.
qint32 intAt(const QByteArray &bytes, int index)
{
    return qFromLittleEndian<qint32>(bytes.constData() + 4 * index);
}

} // namespace

bool KPBasePersistentStorage::saveLong(qint32, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::saveFloat(float, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::saveDouble(double, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::saveBOOL(bool, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::saveInt64(qint64, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::saveString(const QString &, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::saveBinary(const char *, qsizetype, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::saveWinComVariant(const KPWINComVariant &, const QString &) { storageNotImplemented(); }
bool KPBasePersistentStorage::loadLong(qint32 *, const QString &) const { storageNotImplemented(); }
bool KPBasePersistentStorage::loadFloat(float *, const QString &) const { storageNotImplemented(); }
bool KPBasePersistentStorage::loadDouble(double *, const QString &) const { storageNotImplemented(); }
bool KPBasePersistentStorage::loadBOOL(bool *, const QString &) const { storageNotImplemented(); }
bool KPBasePersistentStorage::loadInt64(qint64 *, const QString &) const { storageNotImplemented(); }
std::optional<QString> KPBasePersistentStorage::loadStringWithPropertyName(const QString &) const { storageNotImplemented(); }
qsizetype KPBasePersistentStorage::loadBinarySizeWithPropertyName(const QString &) const { storageNotImplemented(); }
bool KPBasePersistentStorage::loadBinary(char *, const QString &, qsizetype) const { storageNotImplemented(); }
std::optional<KPWINComVariant> KPBasePersistentStorage::loadWinComVariantWithPropertyName(const QString &) const
{
    storageNotImplemented();
}
bool KPBasePersistentStorage::hasPropertyWithName(const QString &) const { storageNotImplemented(); }

// Keeps the low 16 bits of the stored long and reads them as signed, so 65535 comes back as -1 and
// 70000 as 4464. Like the other narrowing loads, it leaves the output untouched when nothing could
// be loaded.
bool KPBasePersistentStorage::loadShort(qint16 *value, const QString &name) const
{
    qint32 wide = 0;
    if (!loadLong(&wide, name))
        return false;
    *value = qint16(quint16(quint32(wide)));
    return true;
}

bool KPBasePersistentStorage::loadInt(qint32 *value, const QString &name) const
{
    return loadLong(value, name);
}

// Keeps the low 8 bits: 300 gives 44 and -1 gives 255.
bool KPBasePersistentStorage::loadUnsignedChar(quint8 *value, const QString &name) const
{
    qint32 wide = 0;
    if (!loadLong(&wide, name))
        return false;
    *value = quint8(quint32(wide));
    return true;
}

// Keeps the low 16 bits without a sign, so a stored -1 gives 65535.
bool KPBasePersistentStorage::loadUnsignedShort(quint16 *value, const QString &name) const
{
    qint32 wide = 0;
    if (!loadLong(&wide, name))
        return false;
    *value = quint16(quint32(wide));
    return true;
}

// Same bits, read without a sign: a stored -1 gives 4294967295.
bool KPBasePersistentStorage::loadUnsignedInt(quint32 *value, const QString &name) const
{
    qint32 wide = 0;
    if (!loadLong(&wide, name))
        return false;
    *value = quint32(wide);
    return true;
}

bool KPBasePersistentStorage::saveBinaryData(const QByteArray &data, const QString &name)
{
    return saveBinary(data.constData(), data.size(), name);
}

// A negative size means there is no such value, which is kept apart from an empty one: size 0 goes
// on and can give an empty array.
std::optional<QByteArray> KPBasePersistentStorage::loadBinaryDataWithPropertyName(const QString &name) const
{
    const qsizetype size = loadBinarySizeWithPropertyName(name);
    if (size < 0)
        return std::nullopt;
    QByteArray data(size, '\0');
    if (!loadBinary(data.data(), name, size))
        return std::nullopt;
    return data;
}

// Loads a value of fixed size. A shorter one is refused, so intAt never reads past the end, while
// a longer one is accepted and size bytes are asked for. The output is assigned last and keeps its
// old content on failure.
bool KPBasePersistentStorage::loadBytes(QByteArray *bytes, const QString &name, qsizetype size) const
{
    if (loadBinarySizeWithPropertyName(name) < size)
        return false;
    QByteArray data(size, '\0');
    if (!loadBinary(data.data(), name, size))
        return false;
    *bytes = data;
    return true;
}

bool KPBasePersistentStorage::saveWinRect(const QRect &rect, const QString &name)
{
    // The far corner is stored as left plus width, not as QRect::right(), which is one less. A
    // rectangle at 10, 20 of 30 by 40 is stored as 10, 20, 40, 60, and loadWinRect subtracts to
    // get 30 by 40 back.
    return saveBinaryData(packInts({rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}),
                          name);
}

bool KPBasePersistentStorage::saveWinPoint(const QPoint &point, const QString &name)
{
    return saveBinaryData(packInts({point.x(), point.y()}), name);
}

bool KPBasePersistentStorage::saveWinSize(const QSize &size, const QString &name)
{
    return saveBinaryData(packInts({size.width(), size.height()}), name);
}

bool KPBasePersistentStorage::saveWinGuid(const QByteArray &guid, const QString &name)
{
    // Refused before anything is written; an id that does not convert to 16 bytes thus makes
    // saveObjectRef fail as well.
    if (guid.size() != 16)
        return false;
    return saveBinaryData(guid, name);
}

bool KPBasePersistentStorage::loadWinRect(QRect *rect, const QString &name) const
{
    QByteArray bytes;
    if (!loadBytes(&bytes, name, 16))
        return false;
    // Widths are worked out in 64 bits: stored corners may be far apart.
    const qint64 left = intAt(bytes, 0), top = intAt(bytes, 1);
    // Corners at -2000000000 and 2000000000 are 4000000000 apart, more than an int holds, so the
    // width is cut to 2147483647. Corners in reverse order give a negative width, which is kept.
    const qint64 width = qint64(intAt(bytes, 2)) - left, height = qint64(intAt(bytes, 3)) - top;
    *rect = QRect(int(left), int(top), int(qBound(qint64(INT_MIN), width, qint64(INT_MAX))),
                  int(qBound(qint64(INT_MIN), height, qint64(INT_MAX))));
    return true;
}

bool KPBasePersistentStorage::loadWinPoint(QPoint *point, const QString &name) const
{
    QByteArray bytes;
    if (!loadBytes(&bytes, name, 8))
        return false;
    *point = QPoint(intAt(bytes, 0), intAt(bytes, 1));
    return true;
}

bool KPBasePersistentStorage::loadWinSize(QSize *size, const QString &name) const
{
    QByteArray bytes;
    if (!loadBytes(&bytes, name, 8))
        return false;
    *size = QSize(intAt(bytes, 0), intAt(bytes, 1));
    return true;
}

bool KPBasePersistentStorage::loadWinGuid(QByteArray *guid, const QString &name) const
{
    return loadBytes(guid, name, 16);
}

void KPBasePersistentStorage::saveReferencedObject(KPPersistentObject *object)
{
    // An object whose record exists was written already (or is being
    // written further up): saving it again would never end on a cycle.
    if (!_storageManager || _storageManager->getStorageForId(object->objectId()))
        return;
    // The record is created before saveToStorage runs, so an object that refers back to this one
    // finds the record and stops there.
    if (auto *storage = _storageManager->createStorageForPersistentObject(object))
        object->saveToStorage(*storage, true);
}

// A null reference counts as saved though nothing is written, so loading relies on the value's
// absence to give null. The reference itself is written before the object it names, and a failure
// there skips the object.
bool KPBasePersistentStorage::saveObjectRef(KPPersistentObject *object, const QString &name, bool recursive)
{
    if (!object)
        return true;
    if (!saveWinGuid(KPWinStrings::winGuid(object->objectId()), name))
        return false;
    if (recursive)
        saveReferencedObject(object);
    return true;
}

// Null covers several cases alike: no manager, no GUID under this name, or an id the manager does
// not resolve to an object. The remapping comes before the lookup because the stored id may stand
// for an object that now has another one.
KPPersistentObject *KPBasePersistentStorage::loadObjectRefWithPropertyName(const QString &name) const
{
    QByteArray guid;
    if (!_storageManager || !loadWinGuid(&guid, name))
        return nullptr;
    return _storageManager->getObjectById(_storageManager->getRemappedId(KPWinStrings::stringWithWinGUID(guid)));
}

bool KPBasePersistentStorage::saveArrayAsBinary(const QList<KPPersistentObject *> &objects, const QString &name,
                                                bool recursive)
{
    // As with a null reference, an empty list writes nothing and succeeds; loading a missing value
    // gives an empty list again.
    if (objects.isEmpty())
        return true;
    QByteArray bytes;
    for (KPPersistentObject *object : objects) {
        // Null entries and ids that do not convert to 16 bytes are left out, so the stored length
        // stays a multiple of 16 and the list can come back shorter than it was.
        if (!object)
            continue;
        const QByteArray guid = KPWinStrings::winGuid(object->objectId());
        if (guid.size() != 16)
            continue;
        bytes.append(guid);
        if (recursive)
            saveReferencedObject(object);
    }
    return saveBinaryData(bytes, name);
}

// Reads 16 bytes at a time and ignores an incomplete rest: 40 bytes give two ids and leave 8
// unread. Ids without an object are dropped, while the order of the others is kept.
QList<KPPersistentObject *> KPBasePersistentStorage::loadArrayAsBinaryWithPropertyName(const QString &name) const
{
    QList<KPPersistentObject *> objects;
    const auto bytes = loadBinaryDataWithPropertyName(name);
    if (!bytes || !_storageManager)
        return objects;
    // The list holds what its bytes hold, whatever a count elsewhere says.
    for (qsizetype at = 0; at + 16 <= bytes->size(); at += 16) {
        const QString id = _storageManager->getRemappedId(KPWinStrings::stringWithWinGUID(bytes->mid(at, 16)));
        if (auto *object = _storageManager->getObjectById(id))
            objects.append(object);
    }
    return objects;
}

bool KPBasePersistentStorage::saveDictionaryAsBinary(const QMap<QString, KPPersistentObject *> &objects,
                                                     const QString &name, bool recursive)
{
    // Only the objects are stored, in key order; the keys are not, and loading asks each object
    // for its key again.
    return saveArrayAsBinary(objects.values(), name, recursive);
}

QMap<QString, KPPersistentObject *> KPBasePersistentStorage::loadDictionaryAsBinaryWithPropertyName(
    const QString &name) const
{
    QMap<QString, KPPersistentObject *> dictionary;
    for (KPPersistentObject *object : loadArrayAsBinaryWithPropertyName(name)) {
        auto *element = dynamic_cast<KPWINPSEMapKey *>(object);
        if (!element)
            continue;
        // The object's contents must be loaded before getMapKey() is asked below, since the key
        // may come from them. markReloaded decides whether that load is done here. The manager is
        // not null inside this loop, because without one the list is empty.
        if (_storageManager->markReloaded(object)) {
            if (auto *storage = _storageManager->getStorageForId(object->objectId()))
                object->loadFromStorage(*storage);
        }
        // If two objects give the same key, the later one in the stored list replaces the earlier.
        dictionary.insert(element->getMapKey(), object);
    }
    return dictionary;
}

KPBasePersistentStorage *KPBasePersistentStorage::createStorageForPersistentObject(KPPersistentObject *object)
{
    return _storageManager ? _storageManager->createStorageForPersistentObject(object) : nullptr;
}
