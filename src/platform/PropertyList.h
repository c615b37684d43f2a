#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

struct Error;

// Property lists as Qt values: dict as QVariantMap, array as QVariantList,
// string as QString, integer as qint64, real as
// double, bool, date as QDateTime (UTC), data as QByteArray.
//
// Reading accepts XML and binary lists and the old-style text form; malformed
// input fills *outError and gives an invalid QVariant, never a crash.
// Stateless and safe from any thread.
class PropertyList
{
public:
    enum class Format { Xml, Binary, OpenStep };

    static QString errorDomain();
    enum ErrorCode { ReadError = 1, WriteError = 2, FileError = 3 };

    static QVariant read(
        const QByteArray &data, Error *outError = nullptr, Format *format = nullptr);
    static QVariant readFile(const QString &path, Error *outError = nullptr);

    // XML or binary (OpenStep is not written). Values of other types are
    // written as their string form; an invalid value fails.
    static QByteArray write(
        const QVariant &value, Format format = Format::Xml, Error *outError = nullptr);
    // Writes through a temporary file renamed over the target.
    static bool writeFile(const QVariant &value, const QString &path, Format format = Format::Xml,
        Error *outError = nullptr);
};

} // namespace platform
