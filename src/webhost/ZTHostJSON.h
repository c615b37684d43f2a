#pragma once

#include <QString>
#include <QVariant>

// The one JSON encoder of everything the host sends to pages. Beyond JSON's
// own values it carries URLs (their full text) and dates ("2024-03-01T09:30:00.000+0100",
// local time with its offset). Anything else cannot reach a page: encode()
// fails with "JSON ENCODING FAILED [<value>]:<type>" rather than send a guess.
namespace ZTHostJSON {

// Compact JSON text of `value` (a scalar too); a null QString on failure,
// with the reason in `error` when given.
QString encode(const QVariant &value, QString *error = nullptr);
// The date form pages read.
QString dateText(const QDateTime &date);
// Parses a message body; `ok` is false (and the map empty) when it is not a JSON object.
QVariantMap parseObject(const QString &text, bool *ok);

} // namespace ZTHostJSON
