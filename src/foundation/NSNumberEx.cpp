/*
 * Classifies numbers in variants by their exact stored type, and parses text into a 64-bit integer
 * or a double.
 */
#include "foundation/NSNumberEx.h"

#include "foundation/text/NumberScanning.h"

#include <cstdlib>
#include <cstring>

namespace NSNumberEx {

bool isInteger(const QVariant &number)
{
    switch (number.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

bool isFloat(const QVariant &number)
{
    return number.typeId() == QMetaType::Float || number.typeId() == QMetaType::Double;
}

QVariant numberFromString(const QString &text)
{
    if (text.isNull())
        return {};
    // At most 39 characters, as the reader has always taken.
    const QByteArray buffer = NumberScanning::asciiBytes(text.left(39)).value_or(QByteArray());
    // Text that asciiBytes turns down becomes an empty buffer and so yields integer 0.
    const char *s = buffer.constData();
    // Must precede the exponent test, since "e" is also a hex digit: "#1e" is 30.
    if (s[0] == '#')
        return qlonglong(std::strtoll(s + 1, nullptr, 16));
    if (std::strpbrk(s, ".Ee"))
        return NumberScanning::strtodC(s);
    return qlonglong(std::strtoll(s, nullptr, 10));
}

} // namespace NSNumberEx
