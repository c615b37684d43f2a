#pragma once

#include <QString>
#include <QVariant>

// A percentage: an integer number shows as "50%", any other number with two
// decimals ("12.50%"), anything else as "0%". Reading takes the number at the
// start of the text (a "%" after it is ignored): a double when the text holds
// a point, else an integer; text without a number reads 0.
class QNPercentFormatter
{
public:
    QString stringForObjectValue(const QVariant &value) const;
    // False only when there is nowhere to put the value.
    bool getObjectValue(QVariant *outValue, const QString &text, QString *errorDescription) const;
    bool isPartialStringValid(const QString &, QString *) const { return true; }
};
