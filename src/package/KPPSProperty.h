#pragma once

#include <QVariant>

class KPBinPersistentStorageManager;

// One typed value of a record of the binary object stream.
class KPPSProperty
{
public:
    enum Type {
        Long = 0,
        Double = 1,
        Bool = 2,
        String = 3,
        Variant = 4,
        Binary = 5,
        String2 = 6,
        Float = 7,
        Int64 = 8,
    };

    KPPSProperty() = default;
    KPPSProperty(qint32 propType, QVariant value)
        : _propType(propType)
        , _value(std::move(value))
    {
    }

    qint32 propertyType() const { return _propType; }
    const QVariant &value() const { return _value; }

    // Reads the value bytes of the type at the manager's read position;
    // false, with the manager's error set, when they are not all there or
    // the type is not one the stream knows.
    bool loadFromBinStorageManager(KPBinPersistentStorageManager &manager);
    bool saveToBinStorageManager(KPBinPersistentStorageManager &manager) const;

private:
    qint32 _propType = Long;
    QVariant _value;
};
