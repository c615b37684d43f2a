/*
 * Converts QVariant values to compact JSON text and parses JSON objects back into maps. encode()
 * hands its value to toJson(), which calls itself for the items of lists and maps and gives up on
 * the whole value at the first item JSON cannot carry. Dates go through dateText(), so they have
 * one format at any depth.
 */
#include "webhost/ZTHostJSON.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>
#include <cmath>

namespace {

// On false the content of out must not be used. error is passed down the recursion, so it
// describes the innermost value that failed, not the list around it. An invalid QVariant reaches
// the default case and fails; a JSON null has to be given as a nullptr value.
bool toJson(const QVariant &value, QJsonValue *out, QString *error)
{
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("JSON ENCODING FAILED [%1]:%2")
                         .arg(value.toString(), QString::fromLatin1(value.typeName() ? value.typeName() : "invalid"));
        return false;
    };
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        *out = QJsonValue(QJsonValue::Null);
        return true;
    case QMetaType::Bool:
        *out = value.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *out = value.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Above the signed 64-bit maximum the conversion would wrap, so 9223372036854775808 fails
        // instead of turning negative.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return fail();
        *out = value.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // JSON has no notation for NaN or infinity.
        if (!std::isfinite(number))
            return fail();
        *out = number;
        return true;
    }
    case QMetaType::QString:
        *out = value.toString();
        return true;
    case QMetaType::QUrl:
        *out = value.toUrl().toString(QUrl::FullyEncoded);
        return true;
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return fail();
        *out = ZTHostJSON::dateText(value.toDateTime());
        return true;
    case QMetaType::QStringList:
        *out = QJsonArray::fromStringList(value.toStringList());
        return true;
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : value.toList()) {
            QJsonValue converted;
            if (!toJson(item, &converted, error))
                return false;
            array.append(converted);
        }
        *out = array;
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject object;
        // toMap() also converts a hash, so one loop serves both types.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QJsonValue converted;
            if (!toJson(it.value(), &converted, error))
                return false;
            object.insert(it.key(), converted);
        }
        *out = object;
        return true;
    }
    case QMetaType::QJsonValue:
        *out = value.toJsonValue();
        // fail() runs just for an undefined value, which has no JSON text.
        return !out->isUndefined() || fail();
    case QMetaType::QJsonObject:
        *out = value.toJsonObject();
        return true;
    case QMetaType::QJsonArray:
        *out = value.toJsonArray();
        return true;
    default:
        return fail();
    }
}

} // namespace

namespace ZTHostJSON {

QString encode(const QVariant &value, QString *error)
{
    QJsonValue converted;
    if (!toJson(value, &converted, error))
        return {};
    // QJsonDocument writes only objects and arrays: a scalar is written as
    // the one member of an array and taken out again.
    const QByteArray text = QJsonDocument(QJsonArray { converted }).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: "[5]" is three bytes long, so one byte from position 1 gives
    // "5". This relies on the compact format, which puts no white space inside the brackets.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QString dateText(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    // The sign is written separately, so hours and minutes are taken from the magnitude. An offset
    // of -12600 seconds is -210 minutes and gives "-0330"; 19800 seconds gives "+0530".
    const int magnitude = std::abs(offset);
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"))
        + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1%2").arg(magnitude / 60, 2, 10, QLatin1Char('0')).arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

// ok must not be null. It is false for malformed text and also for valid JSON that is no object,
// such as "[1]". Since "{}" gives an empty map too, ok is what tells success from failure.
QVariantMap parseObject(const QString &text, bool *ok)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    *ok = parseError.error == QJsonParseError::NoError && document.isObject();
    return *ok ? document.object().toVariantMap() : QVariantMap();
}

} // namespace ZTHostJSON
