#pragma once

#include <QString>

// Identifiers: fresh random UUIDs in upper-case hexadecimal, and MD5 ids.
namespace UniqueIds {

QString bracketedUUID(); // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
QString UUID(); // XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX
QString uniqueId(); // 32 digits
// The MD5 digest of the text's UTF-8 bytes, 32 upper-case digits.
QString md5hex(const QString &text);

} // namespace UniqueIds
