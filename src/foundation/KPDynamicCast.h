#pragma once

#include "foundation/QNLogger.h"

#include <QObject>

// Type-tested downcast of QObjects that logs a failure on the "app" logger.
namespace KPDynamicCast {

void logInvalidCast(const QObject *object, const char *className);

// The object as a T when it is one (or a subclass), else null after logging
// "INVALID CAST OF <class> TO <T>". Null in, null out, nothing logged.
template <class T> T *dynamicCastToClass(QObject *object)
{
    if (!object)
        return nullptr;
    if (auto *result = qobject_cast<T *>(object))
        return result;
    logInvalidCast(object, T::staticMetaObject.className());
    return nullptr;
}

template <class T> const T *dynamicCastToClass(const QObject *object)
{
    return dynamicCastToClass<T>(const_cast<QObject *>(object));
}

} // namespace KPDynamicCast
