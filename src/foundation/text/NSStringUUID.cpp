/*
 * Makes identifiers as uppercase hexadecimal text, either from a new random UUID or from the MD5
 * of a string. Both paths turn 16 bytes into 32 digits; the UUID forms differ just in hyphens and
 * braces.
 */
#include "foundation/text/NSStringUUID.h"

#include "foundation/text/MD5.h"

#include <QUuid>

namespace NSStringUUID {

namespace {
    namespace uuiddetail {

        QString hexOf(const unsigned char *bytes, int count)
        {
            return QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(bytes), count).toHex().toUpper());
        }

        QString freshHex()
        {
            const QByteArray bytes = QUuid::createUuid().toRfc4122();
            return QString::fromLatin1(bytes.toHex().toUpper());
        }

    } // namespace uuiddetail
} // namespace

QString UUID()
{
    const QString hex = uuiddetail::freshHex();
    // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12, starting at 0, 8, 12, 16 and 20.
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4)
        + QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

QString bracketedUUID()
{
    return QLatin1Char('{') + UUID() + QLatin1Char('}');
}

QString uniqueId()
{
    return uuiddetail::freshHex();
}

QString md5hex(const QString &text)
{
    // The digest depends on the bytes, so changing this encoding would change the identifiers of
    // non-ASCII text.
    const QByteArray bytes = text.toUtf8();
    unsigned char digest[16];
    md5_ctx context;
    md5_process(&context, bytes.constData(), size_t(bytes.size()));
    md5_finish(&context, digest);
    return uuiddetail::hexOf(digest, 16);
}

} // namespace NSStringUUID
