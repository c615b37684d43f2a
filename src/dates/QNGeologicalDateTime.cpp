#include "dates/QNGeologicalDateTime.h"

#include "dates/DateArithmetic.h"
#include "dates/DateTextReading.h"

namespace {
namespace qngeologicaldetail {

    bool registerGeologicalConverters()
    {
        QMetaType::registerConverter<QNGeologicalDateTime, QString>(
            [](const QNGeologicalDateTime &value) { return value.description(); });
        QMetaType::registerConverter<QNGeologicalDateTime, QNDateTime>(
            [](const QNGeologicalDateTime &date) { return QNDateTime(date); });
        QMetaType::registerConverterFunction(
            [](const void *from, void *to) {
                const auto date = QNGeologicalDateTime::geologicalDateWithZTDXString(
                    *static_cast<const QString *>(from));
                if (!date)
                    return false;
                *static_cast<QNGeologicalDateTime *>(to) = *date;
                return true;
            },
            QMetaType::fromType<QString>(), QMetaType::fromType<QNGeologicalDateTime>());
        return true;
    }

    const bool geologicalConvertersRegistered = registerGeologicalConverters();

} // namespace qngeologicaldetail
} // namespace

QNGeologicalDateTime QNGeologicalDateTime::initWithYears(qint64 years)
{
    QNGeologicalDateTime date;
    static_cast<QNDateTime &>(date) = QNDateTime::initWithYears(years);
    return date;
}

std::optional<QNGeologicalDateTime> QNGeologicalDateTime::geologicalDateWithZTDXString(
    const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    std::optional<qint64> years;
    if (text.startsWith(u'-')) {
        years = datetextreading::integerValue(text);
    } else if (const auto moment = QNDateTime::initWithXMLDateTimeString(text)) {
        years = moment->baseSeconds();
    }
    if (!years || *years > datearithmetic::countLimit || *years < -datearithmetic::countLimit)
        return std::nullopt;
    return initWithYears(*years);
}

QString QNGeologicalDateTime::XMLDateString() const
{
    // The date-time form of a year below 86,400 begins with "0001-01-01",
    // which readers take for "no date", so such a year was lost on saving.
    // Those years are written as the plain number, which reads back here and
    // through the date-time reader (a number is the seconds that hold the
    // year); year 0 as "-0", since "0" is that marker too.
    constexpr qint64 firstYearOfItsOwnDay = 86400;
    if (year() == 0)
        return QStringLiteral("-0");
    if (year() < firstYearOfItsOwnDay)
        return QString::number(year());
    return dateTimeWithBaseSeconds(year()).XMLDateTimeString();
}

QString QNGeologicalDateTime::XMLDateTimeString() const
{
    return XMLDateString();
}

bool QNGeologicalDateTime::isKindOfClassOf(const QNDateTime &) const
{
    // A geological date is a QNDateTime and a QNGeologicalDateTime.
    return true;
}
