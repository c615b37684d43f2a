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
    if (year() < 0)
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
