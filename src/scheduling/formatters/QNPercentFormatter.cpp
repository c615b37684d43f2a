/*
 * Turns a value into percentage text and typed text back into a number through ValueTextScanning;
 * no text is refused, so the error argument stays unused.
 */
#include "scheduling/formatters/QNPercentFormatter.h"

#include "foundation/NSNumberEx.h"
#include "foundation/text/NumberScanning.h"
#include "platform/VariantNumber.h"
#include "scheduling/formatters/ValueTextScanning.h"

QString QNPercentFormatter::stringForObjectValue(const QVariant &value) const
{
    if (NSNumberEx::isInteger(value))
        return QString::number(value.toLongLong()) + QLatin1Char('%');
    if (platform::isNumberVariant(value, platform::BoolIsNumber::No))
        return NumberScanning::formatC("%.2f%%", value.toDouble());
    return QStringLiteral("0%");
}

bool QNPercentFormatter::getObjectValue(QVariant *outValue, const QString &text, QString *) const
{
    if (!outValue)
        return false;
    // Only a point selects the double: "1e2" goes to leadingInt(), which stops at the "e" and
    // gives 1.
    if (text.contains(QLatin1Char('.')))
        *outValue = ValueTextScanning::leadingDouble(text).value_or(0);
    else
        *outValue = ValueTextScanning::leadingInt(text).value_or(0);
    return true;
}
