#pragma once

#include <QByteArray>
#include <QString>

// The text forms of the Windows edition's object stream: object ids as
// GUIDs, and UTF-16 string values ending with a zero unit.
namespace KPWinStrings {

// The 16 bytes of an id written as "{8-4-4-4-12}", "8-4-4-4-12" or 32 hex
// digits; empty for any other text.
QByteArray winGuid(const QString &objectId);
// The 32 upper-case hex digits of 16 GUID bytes; empty for another size.
QString stringWithWinGUID(const QByteArray &guid);

// UTF-16 little-endian text ending with a zero unit; a leading byte-order
// mark is honoured. Two bytes or fewer are the empty string.
QString stringWithBSTRData(const QByteArray &data);
// The stream form: a 4-byte count of units including the zero unit, the
// units little-endian, the zero unit.
QByteArray bstringData(const QString &text);

// A stored number as a float: values beyond the float range become
// infinities instead of an undefined conversion.
float narrowToFloat(double value);

} // namespace KPWinStrings
