#pragma once

#include "dates/QNDateTime.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

// Display and editing texts of dates, and the parsers of typed dates, for
// every calendar kind of a document. The document's time-scale type picks the
// format type (formatTypeForScale); the date resolution picks how much of a
// date is shown and read.
//
//     QNDateTimeFormatter formatter;
//     formatter.setFormatType(QNDateTimeFormatter::formatTypeForScale(scale));
//     QString text = formatter.stringForObjectValue(QVariant::fromValue(date));
//     QVariant typed;
//     QString error;
//     if (!formatter.getObjectValue(&typed, text, &error)) ...
//
// Month and weekday names, the short date format and AM/PM follow the current
// locale (QLocale()). Parsers never raise: they answer no value and an error text.
class QNDateTimeFormatter
{
public:
    enum FormatType {
        CommonEra = 0,
        Historic = 1,
        Geological = 2,
        Weekly = 3,
        Daily = 4,
        TaskDate = 5,
        TaskManagementDate = 6
    };
    static constexpr qint64 GeologicalMinYear = -20'000'000'000;
    static constexpr qint64 GeologicalMaxYear = 20'000'000'000;

    QNDateTimeFormatter() = default;
    // A copy takes only the format type.
    QNDateTimeFormatter copy() const;

    int formatType() const { return _type; }
    void setFormatType(int type) { _type = type; }
    int dateResolution() const { return _dateResolution; }
    void setDateResolution(int resolution) { _dateResolution = resolution; }
    qint64 yearScale() const { return _yearScale; }
    void setYearScale(qint64 scale) { _yearScale = scale; }
    QString yearScaleSuffix() const { return _yearSuffix; }
    void setYearScale(qint64 scale, const QString &suffix)
    {
        _yearScale = scale;
        _yearSuffix = suffix;
    }
    QObject *picker() const { return _picker; }
    void setPicker(QObject *picker) { _picker = picker; }

    static int formatTypeForScale(int scale);

    QString stringForCommonEraDate(const QNDateTime &value) const;
    QString stringForHistoricDate(const QNDateTime &value) const;
    QString stringForGeologicalDate(const QNDateTime &value) const;
    QString stringForGeologicalDate(const QNDateTime &value, qint64 scale) const;
    QString stringForWeeklyDate(const QNDateTime &value) const;
    QString stringForDailyDate(const QNDateTime &value) const;
    QString stringForTaskDate(const QNDateTime &value) const;

    QString editingStringForCommonEraDate(const QNDateTime &value) const;
    QString editingStringForHistoricDate(const QNDateTime &value) const;
    QString editingStringForGeologicalDate(const QNDateTime &value) const;
    QString editingStringForWeeklyDate(const QNDateTime &value) const;
    QString editingStringForDailyDate(const QNDateTime &value) const;
    QString editingStringForTaskDate(const QNDateTime &value) const;

    // Each answers a new date, or none with *error describing why.
    std::shared_ptr<QNDateTime> parseCommonEraDate(const QString &text, QString *error) const;
    std::shared_ptr<QNDateTime> parseHistoricDate(const QString &text, QString *error) const;
    std::shared_ptr<QNDateTime> parseGeologicalDate(const QString &text, QString *error) const;
    std::shared_ptr<QNDateTime> parseWeeklyDate(const QString &text, QString *error) const;
    std::shared_ptr<QNDateTime> parseDailyDate(const QString &text, QString *error) const;
    std::shared_ptr<QNDateTime> parseTaskDate(const QString &text, QString *error) const;

    // A date (QNDateTime or QNGeologicalDateTime) or a text; anything else
    // and dates that do not suit the format type give the empty text.
    QString stringForObjectValue(const QVariant &value) const;
    QString editingStringForObjectValue(const QVariant &value) const;
    // Empty text gives no value and true.
    bool getObjectValue(QVariant *value, const QString &text, QString *error) const;
    bool isPartialStringValid(const QString &) const { return true; }
    bool isValidDate(const QNDateTime *date) const;

    static bool hasTimeInString(const QString &text);
    // False when a part of the text is neither the year, the month nor the
    // day (the parts that were read are set all the same).
    static bool parseDateFromHistoricEditingString(const QString &text, qint64 *year, qint64 *month,
        qint64 *day, qint64 *hour, qint64 *minute, qint64 *second);

private:
    QString displayOrEditing(const QVariant &value, bool editing) const;

    int _type = CommonEra;
    qint64 _yearScale = 1;
    QString _yearSuffix;
    QPointer<QObject> _picker;
    int _dateResolution = 2;
};
