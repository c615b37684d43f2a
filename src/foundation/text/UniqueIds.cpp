#include "foundation/text/UniqueIds.h"

#include "foundation/text/MD5.h"

#include <QRandomGenerator>
#include <QUuid>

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
        QUuid freshUuid()
        {
            quint32 words[4];
            QRandomGenerator::global()->fillRange(words);
            QByteArray bytes(reinterpret_cast<const char *>(words), sizeof words);
            bytes[6] = char((bytes[6] & 0x0f) | 0x40);
            bytes[8] = char((bytes[8] & 0x3f) | 0x80);
            return QUuid::fromRfc4122(bytes);
        }

        QString freshHex()
        {
            return freshUuid().toString(QUuid::Id128).toUpper();
        }

    } // namespace uuiddetail
} // namespace

QString UUID()
{
    return uuiddetail::freshUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString bracketedUUID()
{
    return uuiddetail::freshUuid().toString(QUuid::WithBraces).toUpper();
}

QString uniqueId()
{
    return uuiddetail::freshHex();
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
