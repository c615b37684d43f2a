/*
 * Hands the reason to the base class as UTF-8, so what() works too.
 */
#include "dates/QNDateTimeInvalid.h"

QNDateTimeInvalid::QNDateTimeInvalid(const QString &reason)
    : std::runtime_error(reason.toStdString())
    , _reason(reason)
{
}

QString QNDateTimeInvalid::name()
{
    return QStringLiteral("QNDateTimeInvalid");
}
