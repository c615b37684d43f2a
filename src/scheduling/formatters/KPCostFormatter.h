#pragma once

#include <QString>
#include <QVariant>

// Money for cells and labels: the number with a fixed count of decimals
// (always a point) and the currency symbol placed by mode:
//
//     mode 0 "$12.50", 1 "12.50$", 2 "$ 12.50", 3 "12.50 $" (any other mode as 1)
//
//     KPCostFormatter::stringForCost(1234.5, QStringLiteral("EUR"), 3, 2); // "1234.50 EUR"
class KPCostFormatter
{
public:
    KPCostFormatter(const QString &symbols, qint32 mode, qint32 decimals);
    static KPCostFormatter costFormatterWithSymbols(
        const QString &symbols, qint32 mode, qint32 decimals)
    {
        return KPCostFormatter(symbols, mode, decimals);
    }

    static QString stringForCost(double cost, const QString &symbols, qint32 mode, qint32 decimals);
    // The number written after or before the symbol of the mode; the symbol is
    // dropped where the mode puts it, and text without a number reads 0.
    static double costForString(const QString &text, const QString &symbols, qint32 mode);

    // Of a number; a value that is no number writes as 0.
    QString stringForObjectValue(const QVariant &value) const;
    bool getObjectValue(QVariant *outValue, const QString &text, QString *errorDescription) const;

    const QString &symbols() const { return _symbols; }
    qint32 mode() const { return _mode; }
    qint32 decimals() const { return _decimals; }

private:
    QString _symbols;
    qint32 _mode;
    qint32 _decimals;
};
