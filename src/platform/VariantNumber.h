#pragma once

#include <QVariant>

namespace platform {

// Whether a variant holds one of the number types. Booleans count as numbers
// where the platform's number objects treat them so (property values,
// defaults) and not where a number must be a quantity.
enum class BoolIsNumber { Yes, No };

inline bool isNumberVariant(const QVariant &value, BoolIsNumber boolIsNumber = BoolIsNumber::Yes)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return boolIsNumber == BoolIsNumber::Yes;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace platform
