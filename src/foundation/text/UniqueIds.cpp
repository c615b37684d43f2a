#include "foundation/text/UniqueIds.h"

#include "foundation/text/MD5.h"

#include <QRandomGenerator>
#include <array>
#include <cstring>

namespace UniqueIds {

namespace {
    namespace uuiddetail {

        QString hexOf(const unsigned char *bytes, int count)
        {
            return QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(bytes), count).toHex().toUpper());
        }

        // Ids only need to be unique, not unpredictable: the system source
        // QUuid::createUuid reads costs more than the rest of creating a
        // branch, so version-4 ids come from the seeded global generator.
        // The bytes are in the order the text shows them.
        std::array<unsigned char, 16> freshBytes()
        {
            quint32 words[4];
            QRandomGenerator::global()->fillRange(words);
            std::array<unsigned char, 16> bytes;
            std::memcpy(bytes.data(), words, bytes.size());
            bytes[6] = (bytes[6] & 0x0f) | 0x40;
            bytes[8] = (bytes[8] & 0x3f) | 0x80;
            return bytes;
        }

        // The id in upper-case hex, written at once: every topic read
        // without an id gets one, and formatting a QUuid and then
        // upper-casing it made each text twice.
        QString freshText(bool dashes, bool braces)
        {
            static constexpr char digits[] = "0123456789ABCDEF";
            const std::array<unsigned char, 16> bytes = freshBytes();
            QString text(32 + (dashes ? 4 : 0) + (braces ? 2 : 0), Qt::Uninitialized);
            QChar *out = text.data();
            if (braces)
                *out++ = QLatin1Char('{');
            for (int i = 0; i < 16; ++i) {
                if (dashes && (i == 4 || i == 6 || i == 8 || i == 10))
                    *out++ = QLatin1Char('-');
                *out++ = QLatin1Char(digits[bytes[i] >> 4]);
                *out++ = QLatin1Char(digits[bytes[i] & 0x0f]);
            }
            if (braces)
                *out++ = QLatin1Char('}');
            return text;
        }

    } // namespace uuiddetail
} // namespace

QString UUID()
{
    return uuiddetail::freshText(true, false);
}

QString bracketedUUID()
{
    return uuiddetail::freshText(true, true);
}

QString uniqueId()
{
    return uuiddetail::freshText(false, false);
}

QString md5hex(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    unsigned char digest[16];
    md5_ctx context;
    md5_process(&context, bytes.constData(), size_t(bytes.size()));
    md5_finish(&context, digest);
    return uuiddetail::hexOf(digest, 16);
}

} // namespace UniqueIds
