#pragma once

#include "core/GUID.h"

#include <QString>
#include <QVariant>

// Node ids as the keys of the scheduling engine's objects.
//
//     const _GUID key = GUIDUtil::convertFromNSString(branch->uniqueId());
namespace GUIDUtil {

// The id in the 36-character 8-4-4-4-12 form, from the braced form, that
// form itself or the 32 digits; empty for anything else.
QString normalizeStrUid(const QString &uid);

// The engine key of an id: Data1 from the UUID's bytes 0 to 3, Data2 from
// bytes 4 and 5, Data3 from bytes 6 and 7 (the first byte least significant
// in each) and Data4 bytes 8 to 15 in text order. The null key (all zero)
// for a value that is no string or no well-formed id.
_GUID convertFromNSString(const QVariant &value);

} // namespace GUIDUtil
