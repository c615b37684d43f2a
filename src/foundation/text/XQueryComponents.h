#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// URL query strings.
namespace XQueryComponents {

// The bytes as UTF-8 text; nullopt for invalid UTF-8.
std::optional<QString> stringWithUTF8Data(const QByteArray &data);
// "+" becomes a space, then percent escapes are decoded; nullopt for a
// malformed escape or escapes that are not UTF-8.
std::optional<QString> stringByDecodingURLFormat(const QString &text);
// Percent-encodes everything but the query characters other than " +=/?&".
QString stringByEncodingURLFormat(const QString &text);
// "a=1&b=2&a=3" → a: [1, 3], b: [2]; pieces without "=" or that do not
// decode are skipped.
QHash<QString, QStringList> dictionaryFromQueryComponents(const QString &text);
// The components of the URL's query; nullopt when it has none.
std::optional<QHash<QString, QStringList>> queryComponents(const QUrl &url);
// "key=value" pairs joined by "&", one pair per element of a list value;
// nullopt for an empty dictionary.
std::optional<QString> stringFromQueryComponents(const QVariantMap &components);

} // namespace XQueryComponents
