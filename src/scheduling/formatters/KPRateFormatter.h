#pragma once

#include <QString>
#include <QVariant>

// A resource's standard rate for display: the amount written like a cost
// (KPCostFormatter), followed for a work resource by "/" and the rate unit:
// "$45.00/h". A material resource (type 0) shows the amount alone.
//
// Rates are typed in the resource sheet, which reads them itself; this
// formatter only writes.
class KPRateFormatter
{
public:
    KPRateFormatter(qint64 rateFormat, qint32 resourceType, const QString &symbols, qint32 mode,
        qint32 decimals);
    static KPRateFormatter rateFormatterWithFormat(qint64 rateFormat, qint32 resourceType,
        const QString &symbols, qint32 mode, qint32 decimals)
    {
        return KPRateFormatter(rateFormat, resourceType, symbols, mode, decimals);
    }

    static QString stringForRate(double rate, qint64 rateFormat, qint32 resourceType,
        const QString &symbols, qint32 mode, qint32 decimals);

    QString stringForObjectValue(const QVariant &value) const;
    // Refuses every text: false, with "Not implemented" as the description.
    bool getObjectValue(QVariant *outValue, const QString &text, QString *errorDescription) const;

private:
    qint64 _rateFormat;
    qint32 _type;
    QString _symbols;
    qint32 _mode;
    qint32 _decimals;
};
