/*
 * Turns a byte array into records and live objects, and records back into a byte array. Loading
 * first parses every record and creates its object, then lets the objects load their properties;
 * saving writes the record count followed by each record. The records call back into the read and
 * write primitives here, which share one buffer and position for each direction. Records in the
 * map are cast to the binary record type without a check, so no other kind may be added.
 */
#include "package/KPBinPersistentStorageManager.h"

#include "package/KPBinPersistentStorage.h"
#include "package/KPPersistentObject.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/Assertion.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr qint32 maxObjectCount = 16777215;
// The shortest record: an empty label, the id and no properties.
constexpr qint64 minRecordSize = 4 + 16 + 4;

} // namespace

KPBinPersistentStorageManager::KPBinPersistentStorageManager(KPPersistentObjectManager *pom)
    : KPBasePersistentStorageManager(pom)
{
}

KPBinPersistentStorageManager::~KPBinPersistentStorageManager()
{
    cleanUp();
}

bool KPBinPersistentStorageManager::fail(const QString &what, qint64 offset)
{
    // Only the first error is kept, since it is closest to the cause and callers further up may
    // report again. The constant false lets callers return the result directly.
    if (_error.isEmpty())
        _error = QStringLiteral("%1 at offset %2").arg(what).arg(offset);
    return false;
}

bool KPBinPersistentStorageManager::readBinary(void *buffer, qint64 size, const char *field)
{
    // The size is compared with the bytes left before anything moves, so a failed read leaves both
    // the buffer and the position as they were.
    if (!buffer || size < 0 || size > bytesLeft())
        return fail(QStringLiteral("%1 past the end of the data").arg(QLatin1String(field)), _readDataPos);
    if (size > 0)
        std::memcpy(buffer, _readData.constData() + _readDataPos, size_t(size));
    _readDataPos += size;
    return true;
}

std::optional<QByteArray> KPBinPersistentStorageManager::readBinaryDataWithSize(qint64 size, const char *field)
{
    if (size < 0 || size > bytesLeft()) {
        fail(QStringLiteral("%1 past the end of the data").arg(QLatin1String(field)), _readDataPos);
        return std::nullopt;
    }
    QByteArray data = _readData.mid(_readDataPos, size);
    _readDataPos += size;
    return data;
}

bool KPBinPersistentStorageManager::readInt32(qint32 *value, const char *field)
{
    unsigned char bytes[4];
    if (!readBinary(bytes, 4, field))
        return false;
    *value = qFromLittleEndian<qint32>(bytes);
    return true;
}

std::optional<QString> KPBinPersistentStorageManager::readStringAsASCII(const char *field)
{
    // Kept for the messages: a bad length is reported at the length field, a bad character at
    // start + 4, where the text begins.
    const qint64 start = _readDataPos;
    qint32 length = 0;
    if (!readInt32(&length, field))
        return std::nullopt;
    if (length < 0 || length > bytesLeft()) {
        fail(QStringLiteral("%1 length %2").arg(QLatin1String(field)).arg(length), start);
        return std::nullopt;
    }
    const auto bytes = readBinaryDataWithSize(length, field);
    if (!bytes)
        return std::nullopt;
    // Text with a byte above 0x7f is refused as a whole, so the Latin-1 conversion below only sees
    // ASCII and is exact.
    for (char c : *bytes) {
        if (uchar(c) > 0x7f) {
            fail(QStringLiteral("%1 not ASCII").arg(QLatin1String(field)), start + 4);
            return std::nullopt;
        }
    }
    return QString::fromLatin1(*bytes);
}

bool KPBinPersistentStorageManager::loadFromData(const QByteArray &data, bool remapOIds)
{
    // Empty data is refused before the remap state is reset, so such a call leaves the records and
    // the remap list of an earlier load in place.
    _error.clear();
    if (data.isEmpty())
        return fail(QStringLiteral("no data"), 0);
    _remapIds = remapOIds;
    _remapList.clear();
    _reloaded.clear();
    _readData = data;
    _readDataPos = 0;
    // Parsing finishes for all records before any object loads, so a reference can find its target
    // even if that record comes later in the data. The input buffer is needed only during this
    // step.
    const bool parsed = parseInputAndCreateObjects();
    _readData.clear();
    _readDataPos = 0;
    if (!parsed)
        return false;
    bool loaded = true;
    // A copy: loading may reach records through references, never add any.
    const auto records = _storageMap;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        KPPersistentObject *object = getObjectById(it.key());
        // A refusal does not stop the remaining objects from loading, but makes the whole load
        // answer false. Records kept without an object are skipped.
        if (object && !object->loadFromStorage(*it.value())) {
            fail(QStringLiteral("%1 %2 refused its properties")
                     .arg(static_cast<KPBinPersistentStorage *>(it.value().get())->getType(), it.key()),
                 0);
            loaded = false;
        }
    }
    return loaded;
}

bool KPBinPersistentStorageManager::parseInputAndCreateObjects()
{
    // A record takes at least 24 bytes, so a count of 3 needs 72 bytes after it; with 50 left it
    // is refused before the loop starts.
    qint32 count = 0;
    if (!readInt32(&count, "object count")) {
        cleanUp();
        return false;
    }
    // The count must fit the bytes there are before anything is made for it.
    if (count < 0 || count > maxObjectCount || qint64(count) * minRecordSize > bytesLeft()) {
        cleanUp();
        return fail(QStringLiteral("object count %1").arg(count), 0);
    }
    for (qint32 i = 0; i < count; ++i) {
        auto record = std::make_shared<KPBinPersistentStorage>(this);
        if (!record->read(*this)) {
            // One unreadable record ends the parse, as the start of the next one is then unknown.
            // The clean-up empties the whole record map, including records from before this load.
            cleanUp();
            return false;
        }
        const QString storedId = record->getObjectId();
        // When remapping, an empty id is passed and the object's own id is taken from it
        // afterwards; otherwise the object is asked for under its stored id.
        auto object = _pom->createObjectWithStorageLabel(record->getType(), _remapIds ? QString() : storedId);
        if (object) {
            if (_remapIds) {
                // The list leads from the stored id to the new one, while the record is filed
                // under the new id, so that looking it up by the live object's id works.
                _remapList.insert(storedId, object->objectId());
                _storageMap.insert(object->objectId(), record);
            } else {
                _storageMap.insert(storedId, record);
            }
        } else if (!_deleteStorage && !_remapIds) {
            // A record without an object is kept only on request, and only without remapping,
            // since there would be no new id to file it under.
            _storageMap.insert(storedId, record);
        }
    }
    return true;
}

bool KPBinPersistentStorageManager::restore()
{
    // Missing objects are all created before any properties load, so references between them can
    // resolve. An object that cannot be created or refuses its properties is passed over, and the
    // result is still true.
    for (auto it = _storageMap.cbegin(); it != _storageMap.cend(); ++it) {
        if (!getObjectById(it.key()))
            _pom->createObjectWithStorageLabel(static_cast<KPBinPersistentStorage *>(it.value().get())->getType(),
                                               it.key());
    }
    const auto records = _storageMap;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (KPPersistentObject *object = getObjectById(it.key()))
            object->loadFromStorage(*it.value());
    }
    return true;
}

bool KPBinPersistentStorageManager::saveToData(QByteArray *data)
{
    if (!data)
        return false;
    // Cleared up front so that a failed save leaves no old bytes behind. Without records the save
    // succeeds with empty output, which loadFromData would refuse as no data.
    data->clear();
    if (_storageMap.isEmpty())
        return true;
    _writeData.clear();
    if (!writeInt32(qint32(_storageMap.size())))
        return false;
    for (const auto &record : std::as_const(_storageMap)) {
        if (!static_cast<KPBinPersistentStorage *>(record.get())->write(*this)) {
            // This destroys the map being iterated, so the loop must be left at once. After a
            // failed save the records are gone.
            cleanUp();
            return false;
        }
    }
    *data = _writeData;
    _writeData.clear();
    return true;
}

KPBasePersistentStorage *KPBinPersistentStorageManager::getStorageForId(const QString &objectId) const
{
    // The map keeps ownership; the pointer is null for an unknown id and otherwise lasts as long
    // as the record is held.
    return _storageMap.value(objectId).get();
}

KPBasePersistentStorage *KPBinPersistentStorageManager::createStorageForPersistentObject(KPPersistentObject *object)
{
    if (!object)
        platform::raiseInternalInconsistency(QStringLiteral("Storage can not be created for nil object"));
    // Asking again for the same object returns the existing record with the properties saved so
    // far, so repeated references to it share one record.
    if (auto *storage = getStorageForId(object->objectId()))
        return storage;
    auto record = std::make_shared<KPBinPersistentStorage>(
        this, _pom->storageLabelForClassName(QString::fromLatin1(object->metaObject()->className())),
        object->objectId());
    _storageMap.insert(object->objectId(), record);
    return record.get();
}

QList<KPPersistentObject *> KPBinPersistentStorageManager::getObjectsByType(const QString &storageLabel) const
{
    QList<KPPersistentObject *> objects;
    for (auto it = _storageMap.cbegin(); it != _storageMap.cend(); ++it) {
        // Objects are selected by the label in their record, not by their class.
        if (static_cast<KPBinPersistentStorage *>(it.value().get())->getType() != storageLabel)
            continue;
        if (auto *object = getObjectById(getRemappedId(it.key())))
            objects.append(object);
    }
    return objects;
}

bool KPBinPersistentStorageManager::cleanUp()
{
    // The error text is left alone, so the reason for a failed load outlives the clean-up that
    // follows it.
    KPBasePersistentStorageManager::cleanUp();
    _readData.clear();
    _readDataPos = 0;
    _writeData.clear();
    return true;
}

bool KPBinPersistentStorageManager::writeBinary(const void *bytes, qint64 size)
{
    if (size < 0)
        platform::raiseInternalInconsistency(QStringLiteral("negative write size"));
    // Writing nothing counts as a failure, so a caller whose content may be empty has to handle
    // that case itself, as writeStringAsASCII does.
    if (size == 0 || !bytes)
        return false;
    _writeData.append(static_cast<const char *>(bytes), qsizetype(size));
    return true;
}

bool KPBinPersistentStorageManager::writeBinaryData(const QByteArray &data)
{
    return !data.isEmpty() && writeBinary(data.constData(), data.size());
}

bool KPBinPersistentStorageManager::writeInt32(qint32 value)
{
    unsigned char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    return writeBinary(bytes, 4);
}

bool KPBinPersistentStorageManager::writeStringAsASCII(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    QByteArray ascii = bytes;
    for (char &c : ascii) {
        if (uchar(c) > 0x7f)
            c = '?';
    }
    if (!writeInt32(qint32(ascii.size())))
        return false;
    // An empty string consists of its zero length alone, four bytes, and must not reach
    // writeBinaryData, which answers false for empty data.
    return ascii.isEmpty() || writeBinaryData(ascii);
}
