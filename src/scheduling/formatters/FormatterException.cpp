/*
 * Keeps the reason twice, as UTF-8 for what() and as the QString.
 */
#include "scheduling/formatters/FormatterException.h"

FormatterException::FormatterException(const QString &reason)
    : std::runtime_error(reason.toStdString())
    , _reason(reason)
{
}

QString FormatterException::name()
{
    return QStringLiteral("FormatterException");
}
