#pragma once

#include "dates/QNDateTime.h"

// A year-scale date of geological documents: only a signed count of years,
// negative for the past. Years from 86,400 on are written as the XML
// date-time of the moment that many seconds after 0001-01-01 (the form older
// documents stored); smaller ones as the plain number.
class QNGeologicalDateTime : public QNDateTime
{
public:
    QNGeologicalDateTime() = default;
    static QNGeologicalDateTime initWithYears(qint64 years);

    // Reads what XMLDateString wrote: text starting with "-" is the year,
    // other text an XML date-time whose base seconds are the year. Text
    // that cannot be read gives no value.
    static std::optional<QNGeologicalDateTime> geologicalDateWithZTDXString(const QString &text);

    QString XMLDateString() const override;
    QString XMLDateTimeString() const override;

protected:
    bool isKindOfClassOf(const QNDateTime &other) const override;
};

Q_DECLARE_METATYPE(QNGeologicalDateTime)
