/*
 * Turns a resource's rate into display text by joining a cost string and a rate unit. The static
 * stringForRate does the work; an instance merely keeps the settings and passes them on with each
 * value.
 */
#include "scheduling/formatters/KPRateFormatter.h"

#include "foundation/QNLogger.h"
#include "scheduling/formatters/KPCostFormatter.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

KPRateFormatter::KPRateFormatter(
    qint64 rateFormat, qint32 resourceType, const QString &symbols, qint32 mode, qint32 decimals)
    : _rateFormat(rateFormat)
    , _type(resourceType)
    , _symbols(symbols)
    , _mode(mode)
    , _decimals(decimals)
{
}

QString KPRateFormatter::stringForRate(double rate, qint64 rateFormat, qint32 resourceType,
    const QString &symbols, qint32 mode, qint32 decimals)
{
    const QString amount = KPCostFormatter::stringForCost(rate, symbols, mode, decimals);
    // A material has no time unit to divide by, so the rate format is ignored for it.
    if (resourceType == KPTaskResourceNode::TypeMaterial)
        return amount;
    return amount + QLatin1Char('/') + KPTaskResourceNode::stringForRateFormat(rateFormat);
}

QString KPRateFormatter::stringForObjectValue(const QVariant &value) const
{
    // A variant that does not convert to a number counts as 0 and is written as a zero rate.
    return stringForRate(value.toDouble(), _rateFormat, _type, _symbols, _mode, _decimals);
}

bool KPRateFormatter::getObjectValue(QVariant *, const QString &, QString *errorDescription) const
{
    // A programming slip, not the user's: say so in the log and refuse, never stop.
    const QString reason = QStringLiteral("Not implemented");
    // The output value is left untouched, so a caller has to look at the result before using it.
    QNLogger::logger(QStringLiteral("app"))->error(reason);
    if (errorDescription)
        *errorDescription = reason;
    return false;
}
