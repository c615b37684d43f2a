/*
 * Logs a failed cast under the object's runtime class name; the object is dereferenced, so it must
 * not be null.
 */
#include "foundation/KPDynamicCast.h"

namespace KPDynamicCast {

void logInvalidCast(const QObject *object, const char *className)
{
    QNLogger::logger(QStringLiteral("app"))
        ->error(
            QStringLiteral("INVALID CAST OF %1 TO %2")
                .arg(QLatin1String(object->metaObject()->className()), QLatin1String(className)));
}

} // namespace KPDynamicCast
