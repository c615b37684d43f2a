/*
 * Splits URL query strings into keys with value lists and builds them again. Reading cuts the raw
 * text at "&" and "=" first and decodes each piece afterwards, so escaped separators stay part of
 * their value. Writing encodes keys and values before joining them, for the same reason.
 */
#include "foundation/text/XQueryComponents.h"

#include <QStringDecoder>

namespace XQueryComponents {

namespace {
    namespace querydetail {

        int hexValue(char c)
        {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }

        QString encodedText(const QVariant &value)
        {
            return stringByEncodingURLFormat(value.toString());
        }

    } // namespace querydetail
} // namespace

std::optional<QString> stringWithUTF8Data(const QByteArray &data)
{
    // Null and empty differ: a null array gives nullopt, an empty one gives empty text.
    if (data.isNull())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is converted to QString, so the error must be asked for
    // after this line. Being stateless, it counts a sequence cut off at the end as an error.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> stringByDecodingURLFormat(const QString &text)
{
    // Plus signs go first, so that an escaped plus survives: "a+b%2Bc" becomes "a b+c".
    const QByteArray bytes = QString(text).replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '%') {
            decoded.append(bytes.at(i));
            continue;
        }
        // Both digits must lie inside the data; "%4" at the end is malformed.
        if (i + 2 >= bytes.size())
            return std::nullopt;
        const int high = querydetail::hexValue(bytes.at(i + 1));
        const int low = querydetail::hexValue(bytes.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded.append(char(high * 16 + low));
        i += 2;
    }
    // Without this an empty value, as in "a=", could pass as null and be rejected.
    if (decoded.isNull())
        decoded = QByteArray("");
    return stringWithUTF8Data(decoded);
}

QString stringByEncodingURLFormat(const QString &text)
{
    // The query characters less " +=/?&"; letters, digits and "-._~" are
    // never encoded.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!$'()*,;:@"));
}

QHash<QString, QStringList> dictionaryFromQueryComponents(const QString &text)
{
    QHash<QString, QStringList> result;
    for (const QString &piece : text.split(QLatin1Char('&'))) {
        // The first "=" divides the piece: "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const auto key = stringByDecodingURLFormat(piece.left(equals));
        const auto value = stringByDecodingURLFormat(piece.mid(equals + 1));
        if (!key || !value)
            continue;
        result[*key].append(*value);
    }
    return result;
}

std::optional<QHash<QString, QStringList>> queryComponents(const QUrl &url)
{
    if (!url.hasQuery())
        return std::nullopt;
    // The query is taken still encoded, so escapes are decoded once, after splitting.
    return dictionaryFromQueryComponents(url.query(QUrl::FullyEncoded));
}

std::optional<QString> stringFromQueryComponents(const QVariantMap &components)
{
    if (components.isEmpty())
        return std::nullopt;
    QStringList pairs;
    // The map iterates in key order: a list 1, 3 under "a" and 2 under "b" give "a=1&a=3&b=2". An
    // empty list adds no pair.
    for (auto it = components.cbegin(); it != components.cend(); ++it) {
        const QString key = stringByEncodingURLFormat(it.key());
        if (it.value().typeId() == QMetaType::QVariantList
            || it.value().typeId() == QMetaType::QStringList) {
            for (const QVariant &element : it.value().toList())
                pairs.append(key + QLatin1Char('=') + querydetail::encodedText(element));
        } else {
            pairs.append(key + QLatin1Char('=') + querydetail::encodedText(it.value()));
        }
    }
    return pairs.join(QLatin1Char('&'));
}

} // namespace XQueryComponents
