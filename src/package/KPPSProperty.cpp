/*
 * Reads and writes the bytes of one value in the layout that its type number selects, with numbers
 * in little-endian order on every machine. The type number itself is neither read nor written
 * here, so it must be set before loading. Loading replaces the value only after all its bytes have
 * arrived; saving converts the value to what the type asks for.
 */
#include "package/KPPSProperty.h"

#include "package/KPBinPersistentStorageManager.h"
#include "package/KPWinStrings.h"

#include <QtEndian>

#include <cstring>

namespace {

// The size of T decides how many bytes are read. On failure the target keeps its value.
template<class T>
bool readLittle(KPBinPersistentStorageManager &manager, T *value, const char *field)
{
    unsigned char bytes[sizeof(T)];
    if (!manager.readBinary(bytes, sizeof(T), field))
        return false;
    *value = qFromLittleEndian<T>(bytes);
    return true;
}

// Calls that name T fix the width on disk, whatever type the converted value has.
template<class T>
bool writeLittle(KPBinPersistentStorageManager &manager, T value)
{
    unsigned char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    return manager.writeBinary(bytes, sizeof(T));
}

} // namespace

bool KPPSProperty::loadFromBinStorageManager(KPBinPersistentStorageManager &manager)
{
    // Kept so that a bad length is reported at the start of the value and not where reading
    // stopped.
    const qint64 start = manager.readPosition();
    switch (_propType) {
    case Long: {
        // The Windows long is stored in eight bytes; the upper four carry nothing.
        qint32 value = 0;
        // The upper half must be skipped and not joined to the lower: saving -1 writes four FF
        // bytes and then four zero bytes, which as one 64-bit number would be 4294967295.
        if (!readLittle(manager, &value, "long value") || !manager.readBinaryDataWithSize(4, "long value"))
            return false;
        _value = value;
        return true;
    }
    case Double: {
        quint64 bits = 0;
        if (!readLittle(manager, &bits, "double value"))
            return false;
        double value = 0;
        // Copies the bit pattern; an assignment would convert the integer to a number.
        std::memcpy(&value, &bits, sizeof value);
        _value = value;
        return true;
    }
    case Bool: {
        quint8 value = 0;
        if (!readLittle(manager, &value, "boolean value"))
            return false;
        // Any byte other than 0 loads as true, while saving writes 1.
        _value = value != 0;
        return true;
    }
    case String:
    case String2: {
        qint32 count = 0;
        if (!manager.readInt32(&count, "string length"))
            return false;
        // The byte size is worked out in 64 bits, so no count can wrap it.
        const qint64 size = 2 * qint64(count);
        // The count is in units of two bytes, so 5 needs 10. Comparing with the bytes left before
        // reading turns a damaged length into an error at once.
        if (count < 0 || size > manager.bytesLeft())
            return manager.fail(QStringLiteral("string length %1").arg(count), start);
        const auto text = manager.readBinaryDataWithSize(size, "string");
        if (!text)
            return false;
        _value = KPWinStrings::stringWithBSTRData(*text);
        return true;
    }
    case Binary: {
        qint32 size = 0;
        if (!manager.readInt32(&size, "binary length"))
            return false;
        // This length is in bytes already and is not doubled.
        if (size < 0 || size > manager.bytesLeft())
            return manager.fail(QStringLiteral("binary length %1").arg(size), start);
        const auto data = manager.readBinaryDataWithSize(size, "binary");
        if (!data)
            return false;
        _value = *data;
        return true;
    }
    case Float: {
        quint32 bits = 0;
        if (!readLittle(manager, &bits, "float value"))
            return false;
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        _value = value;
        return true;
    }
    case Int64: {
        qint64 value = 0;
        if (!readLittle(manager, &value, "64-bit value"))
            return false;
        _value = value;
        return true;
    }
    case Variant:
        return manager.fail(QStringLiteral("variant property not supported"), start);
    default:
        // Nothing says how long a value of another type is: reading on
        // would take its bytes for the next property.
        return manager.fail(QStringLiteral("unknown property type %1").arg(_propType), start - 2);
    }
}

bool KPPSProperty::saveToBinStorageManager(KPBinPersistentStorageManager &manager) const
{
    switch (_propType) {
    case Long:
        // The zero fills the upper four bytes that loading skips; without it the next property
        // would be read from the wrong place.
        return writeLittle<qint32>(manager, _value.toInt()) && writeLittle<qint32>(manager, 0);
    case Double: {
        const double value = _value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return writeLittle(manager, bits);
    }
    case Bool:
        return writeLittle<quint8>(manager, _value.toBool() ? 1 : 0);
    case String:
    case String2:
        // No length is written separately, as it is for Binary, so these bytes must begin with the
        // count that loading expects.
        return manager.writeBinaryData(KPWinStrings::bstringData(_value.toString()));
    case Binary: {
        const QByteArray data = _value.toByteArray();
        if (!writeLittle<qint32>(manager, qint32(data.size())))
            return false;
        // An empty array ends after its zero length.
        return data.isEmpty() || manager.writeBinaryData(data);
    }
    case Float: {
        const float value = KPWinStrings::narrowToFloat(_value.toDouble());
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return writeLittle(manager, bits);
    }
    case Int64:
        return writeLittle<qint64>(manager, _value.toLongLong());
    // Variant and unknown types end here with no value bytes written.
    default:
        qWarning("\nVariant type is not supported yet!!!!!!\n");
        return false;
    }
}
