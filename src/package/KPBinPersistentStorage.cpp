/*
 * Holds one object's properties in memory as typed values by name, and moves them to and from the
 * binary stream through the manager's shared read and write positions. Saves replace the entry of
 * that name; numeric loads convert between the stored number types, while string and binary loads
 * insist on their own type. The stream order is label, 16-byte id, property count, then name, type
 * code and value for each property, and read and write must stay in step on it.
 */
#include "package/KPBinPersistentStorage.h"

#include "package/KPBinPersistentStorageManager.h"
#include "package/KPPersistentObject.h"
#include "package/KPWINComVariant.h"
#include "package/KPWinStrings.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A stored number as a 64-bit integer; a non-finite or far too large
// floating value is no integer.
bool integerOf(const QVariant &value, qint64 *out)
{
    // Floating values need the range check because converting a double outside the 64-bit range is
    // undefined in C++. The limit of 9.2e18 lies just below 2^63, about 9.223e18. The cast drops
    // the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return false;
        *out = qint64(d);
        return true;
    }
    default:
        *out = value.toLongLong();
        return true;
    }
}

} // namespace

KPBinPersistentStorage::KPBinPersistentStorage(KPBinPersistentStorageManager *manager)
    : KPBasePersistentStorage(manager)
    , _objectId(KPPersistentObject::nullObjectId())
{
}

KPBinPersistentStorage::KPBinPersistentStorage(KPBinPersistentStorageManager *manager, const QString &type,
                                               const QString &objectId)
    : KPBasePersistentStorage(manager)
    , _type(type)
    , _objectId(objectId)
{
}

bool KPBinPersistentStorage::read(KPBinPersistentStorageManager &manager)
{
    // Clearing first keeps properties of an earlier read from mixing with the new ones. A read
    // that fails midway leaves the record partly filled, so the caller has to discard it.
    _propertyList.clear();
    const auto label = manager.readStringAsASCII("storage label");
    if (!label)
        return false;
    _type = *label;
    unsigned char guid[16];
    if (!manager.readBinary(guid, 16, "object id"))
        return false;
    _objectId = KPWinStrings::stringWithWinGUID(QByteArray(reinterpret_cast<const char *>(guid), 16));
    // Taken before the count is read, so that an error points at the count itself and not at the
    // bytes after it.
    const qint64 countAt = manager.readPosition();
    qint32 count = 0;
    if (!manager.readInt32(&count, "property count"))
        return false;
    // The shortest property (empty name, boolean) takes seven bytes.
    if (count < 0 || qint64(count) * 7 > manager.bytesLeft())
        return manager.fail(QStringLiteral("property count %1").arg(count), countAt);
    // A name that occurs twice keeps its last value, because insert replaces the entry; the list
    // can then be shorter than the count.
    for (qint32 i = 0; i < count; ++i) {
        const auto name = manager.readStringAsASCII("property name");
        if (!name)
            return false;
        unsigned char typeBytes[2];
        if (!manager.readBinary(typeBytes, 2, "property type"))
            return false;
        // The type code has to be known first, since it decides how the property reads its value
        // from the stream. The property is inserted only after that read succeeded, as the map
        // stores a copy.
        KPPSProperty property(qFromLittleEndian<qint16>(typeBytes), QVariant());
        if (!property.loadFromBinStorageManager(manager))
            return false;
        _propertyList.insert(*name, property);
    }
    return true;
}

bool KPBinPersistentStorage::write(KPBinPersistentStorageManager &manager) const
{
    const QByteArray guid = KPWinStrings::winGuid(_objectId);
    // The id is checked before anything is written, so an id that does not convert to 16 bytes
    // adds nothing to the output. A later failure leaves a partial record there, which saveToData
    // discards.
    if (guid.size() != 16 || !manager.writeStringAsASCII(_type) || !manager.writeBinaryData(guid)
        || !manager.writeInt32(qint32(_propertyList.size())))
        return false;
    // The map iterates in name order, so the order of the save calls does not affect the bytes
    // written.
    for (auto it = _propertyList.cbegin(); it != _propertyList.cend(); ++it) {
        unsigned char typeBytes[2];
        qToLittleEndian<qint16>(qint16(it->propertyType()), typeBytes);
        if (!manager.writeStringAsASCII(it.key()) || !manager.writeBinary(typeBytes, 2)
            || !it->saveToBinStorageManager(manager))
            return false;
    }
    return true;
}

bool KPBinPersistentStorage::saveLong(qint32 value, const QString &name)
{
    // As in the other saves, an earlier property of this name is replaced even if it had another
    // type.
    _propertyList.insert(name, KPPSProperty(KPPSProperty::Long, value));
    return true;
}

bool KPBinPersistentStorage::saveFloat(float value, const QString &name)
{
    _propertyList.insert(name, KPPSProperty(KPPSProperty::Float, value));
    return true;
}

bool KPBinPersistentStorage::saveDouble(double value, const QString &name)
{
    _propertyList.insert(name, KPPSProperty(KPPSProperty::Double, value));
    return true;
}

bool KPBinPersistentStorage::saveBOOL(bool value, const QString &name)
{
    _propertyList.insert(name, KPPSProperty(KPPSProperty::Bool, value));
    return true;
}

bool KPBinPersistentStorage::saveInt64(qint64 value, const QString &name)
{
    _propertyList.insert(name, KPPSProperty(KPPSProperty::Int64, value));
    return true;
}

bool KPBinPersistentStorage::saveString(const QString &value, const QString &name)
{
    _propertyList.insert(name, KPPSProperty(KPPSProperty::String, value));
    return true;
}

bool KPBinPersistentStorage::saveBinary(const char *bytes, qsizetype size, const QString &name)
{
    // An empty block may come with a null pointer and is stored as a present property of size 0. A
    // negative size must be refused, because QByteArray would take it as a request to measure a
    // null-terminated string.
    if (size < 0 || (size > 0 && !bytes))
        return false;
    _propertyList.insert(name, KPPSProperty(KPPSProperty::Binary, QByteArray(bytes, size)));
    return true;
}

bool KPBinPersistentStorage::saveWinComVariant(const KPWINComVariant &value, const QString &name)
{
    // The variant is reduced to one of the plain property types, and its exact integer type is not
    // recorded. A type without a case returns false and leaves any property already stored under
    // the name as it was.
    switch (value.type()) {
    case KPWINComVariant::I2:
    case KPWINComVariant::UI2:
    case KPWINComVariant::I4:
    case KPWINComVariant::UI4: {
        qint64 number = 0;
        // A value that integerOf refuses leaves number at 0, and 0 is saved. Otherwise the low 32
        // bits are kept, so an unsigned 4294967295 is stored as -1.
        integerOf(value.value(), &number);
        return saveLong(qint32(quint32(quint64(number))), name);
    }
    case KPWINComVariant::R4:
        return saveFloat(KPWinStrings::narrowToFloat(value.value().toDouble()), name);
    case KPWINComVariant::R8:
        return saveDouble(value.value().toDouble(), name);
    case KPWINComVariant::BSTR:
        return saveString(value.stringValue(), name);
    case KPWINComVariant::Bool:
        return saveBOOL(value.value().toBool(), name);
    default:
        return false;
    }
}

const QVariant *KPBinPersistentStorage::numberNamed(const QString &name) const
{
    // The result points into the property list, so use it before the list changes. Text and binary
    // properties answer nullptr just as absent ones do, which makes the numeric loads fail on
    // them.
    const auto it = _propertyList.constFind(name);
    if (it == _propertyList.cend())
        return nullptr;
    switch (it->propertyType()) {
    case KPPSProperty::Long:
    case KPPSProperty::Double:
    case KPPSProperty::Bool:
    case KPPSProperty::Float:
    case KPPSProperty::Int64:
        return &it->value();
    default:
        return nullptr;
    }
}

bool KPBinPersistentStorage::loadLong(qint32 *value, const QString &name) const
{
    // Any stored number type will do, but only the low 32 bits survive: an Int64 of 4294967301
    // loads as 5. The out-parameter is written only after both checks pass.
    qint64 number = 0;
    const QVariant *stored = numberNamed(name);
    if (!stored || !integerOf(*stored, &number))
        return false;
    *value = qint32(quint32(quint64(number)));
    return true;
}

bool KPBinPersistentStorage::loadInt64(qint64 *value, const QString &name) const
{
    qint64 number = 0;
    const QVariant *stored = numberNamed(name);
    if (!stored || !integerOf(*stored, &number))
        return false;
    *value = number;
    return true;
}

bool KPBinPersistentStorage::loadFloat(float *value, const QString &name) const
{
    const QVariant *stored = numberNamed(name);
    if (!stored)
        return false;
    *value = KPWinStrings::narrowToFloat(stored->toDouble());
    return true;
}

bool KPBinPersistentStorage::loadDouble(double *value, const QString &name) const
{
    const QVariant *stored = numberNamed(name);
    if (!stored)
        return false;
    *value = stored->toDouble();
    return true;
}

bool KPBinPersistentStorage::loadBOOL(bool *value, const QString &name) const
{
    const QVariant *stored = numberNamed(name);
    if (!stored)
        return false;
    // Floating values are compared as doubles, because going through an integer would turn 0.25
    // into 0 and so into false.
    if (stored->typeId() == QMetaType::Double || stored->typeId() == QMetaType::Float)
        *value = stored->toDouble() != 0;
    else
        *value = stored->toLongLong() != 0;
    return true;
}

std::optional<QString> KPBinPersistentStorage::loadStringWithPropertyName(const QString &name) const
{
    const auto it = _propertyList.constFind(name);
    if (it == _propertyList.cend()
        || (it->propertyType() != KPPSProperty::String && it->propertyType() != KPPSProperty::String2))
        return std::nullopt;
    return it->value().toString();
}

qsizetype KPBinPersistentStorage::loadBinarySizeWithPropertyName(const QString &name) const
{
    const auto it = _propertyList.constFind(name);
    // The answer -1 separates an absent or non-binary property from an empty one, whose size is 0.
    if (it == _propertyList.cend() || it->propertyType() != KPPSProperty::Binary)
        return -1;
    return it->value().toByteArray().size();
}

bool KPBinPersistentStorage::loadBinary(char *bytes, const QString &name, qsizetype size) const
{
    const auto it = _propertyList.constFind(name);
    if (!bytes || size < 0 || it == _propertyList.cend() || it->propertyType() != KPPSProperty::Binary)
        return false;
    const QByteArray data = it->value().toByteArray();
    // Asking for fewer bytes than are stored copies the leading ones; asking for more fails
    // without touching the buffer. With 16 bytes stored, a size of 8 succeeds and 20 does not.
    if (data.size() < size)
        return false;
    if (size > 0)
        std::memcpy(bytes, data.constData(), size_t(size));
    return true;
}

std::optional<KPWINComVariant> KPBinPersistentStorage::loadWinComVariantWithPropertyName(const QString &name) const
{
    const auto it = _propertyList.constFind(name);
    if (it == _propertyList.cend())
        return std::nullopt;
    KPWINComVariant variant;
    // The stored property type picks the setter, so an integer variant saved as I2 or UI4 comes
    // back through setIntValue. Int64 and Binary properties give nullopt although
    // hasPropertyWithName answers true for them.
    switch (it->propertyType()) {
    case KPPSProperty::Long:
        variant.setIntValue(it->value().toInt());
        break;
    case KPPSProperty::Double:
        variant.setDoubleValue(it->value().toDouble());
        break;
    case KPPSProperty::Bool:
        variant.setBoolValue(it->value().toBool());
        break;
    case KPPSProperty::String:
    case KPPSProperty::String2:
        variant.setStringValue(it->value().toString());
        break;
    case KPPSProperty::Float:
        variant.setFloatValue(KPWinStrings::narrowToFloat(it->value().toDouble()));
        break;
    default:
        return std::nullopt;
    }
    return variant;
}

bool KPBinPersistentStorage::hasPropertyWithName(const QString &name) const
{
    return _propertyList.contains(name);
}
