/*
 * Writes a cost with its symbol placed by mode and reads such text back; the object methods pass
 * their stored settings to the static ones. Both directions must agree on the symbol's side, so
 * symbolLeads has to match the switch in stringForCost.
 */
#include "scheduling/formatters/KPCostFormatter.h"

#include "foundation/text/NumberScanning.h"
#include "scheduling/formatters/ValueTextScanning.h"

#include <algorithm>

namespace {
namespace costdetail {

    bool symbolLeads(qint32 mode)
    {
        return mode == 0 || mode == 2;
    }

} // namespace costdetail
} // namespace

KPCostFormatter::KPCostFormatter(const QString &symbols, qint32 mode, qint32 decimals)
    : _symbols(symbols)
    , _mode(mode)
    , _decimals(decimals)
{
}

QString KPCostFormatter::stringForCost(
    double cost, const QString &symbols, qint32 mode, qint32 decimals)
{
    // Negative decimals count as 0. The sign belongs to the number, so -5 in mode 0 gives
    // "$-5.00".
    const QString number = NumberScanning::formatC("%.*f", std::max(decimals, 0), cost);
    switch (mode) {
    case 0:
        return symbols + number;
    case 2:
        return symbols + QLatin1Char(' ') + number;
    case 3:
        return number + QLatin1Char(' ') + symbols;
    default:
        return number + symbols;
    }
}

double KPCostFormatter::costForString(const QString &text, const QString &symbols, qint32 mode)
{
    QString number = text.trimmed();
    if (costdetail::symbolLeads(mode)) {
        if (number.startsWith(symbols))
            number.remove(0, symbols.size());
    } else if (number.endsWith(symbols)) {
        number.chop(symbols.size());
    }
    return ValueTextScanning::leadingDouble(number).value_or(0);
}

QString KPCostFormatter::stringForObjectValue(const QVariant &value) const
{
    return stringForCost(value.toDouble(), _symbols, _mode, _decimals);
}

bool KPCostFormatter::getObjectValue(QVariant *outValue, const QString &text, QString *) const
{
    if (outValue)
        *outValue = costForString(text, _symbols, _mode);
    // Reading does not fail: text without a number stores 0, and the error description stays
    // untouched.
    return true;
}
