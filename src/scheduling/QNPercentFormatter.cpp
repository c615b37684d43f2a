/*
 * Turns a number into percent text and percent text back into a number, with no scaling by 100 in
 * either direction.
 */
#include "scheduling/QNPercentFormatter.h"

#include "foundation/NSNumberEx.h"
#include "foundation/NumberScanning.h"
#include "scheduling/ValueTextScanning.h"

namespace {
namespace percentdetail {

    bool isNumber(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
        }
    }

} // namespace percentdetail
} // namespace

QString QNPercentFormatter::stringForObjectValue(const QVariant &value) const
{
    // Tested first because isNumber() accepts integer types as well: 50 gives "50%", while 12.5
    // goes on to the next case and gives "12.50%".
    if (NSNumberEx::isInteger(value))
        return QString::number(value.toLongLong()) + QLatin1Char('%');
    if (percentdetail::isNumber(value))
        return NumberScanning::formatC("%.2f%%", value.toDouble());
    return QStringLiteral("0%");
}

bool QNPercentFormatter::getObjectValue(QVariant *outValue, const QString &text, QString *) const
{
    if (!outValue)
        return false;
    // A point in the text selects a double, otherwise an integer is stored. Text without a leading
    // number stores 0 and still succeeds.
    if (text.contains(QLatin1Char('.')))
        *outValue = ValueTextScanning::leadingDouble(text).value_or(0);
    else
        *outValue = ValueTextScanning::leadingInt(text).value_or(0);
    return true;
}
