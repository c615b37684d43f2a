#include "online/KPAccountStore.h"

#include "app/KPPreferences.h"
#include "online/CBlowFish.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace {
namespace accountstoredetail {

    const QString secretName = QStringLiteral("OnlineAccount");
    const QString legacyDefault = QStringLiteral("PUODSTORE");
    const QString storedExpiryKey = QStringLiteral("accessTokenExpireDate");
    constexpr quint64 legacyPayloadLimit = 51200;

} // namespace accountstoredetail
} // namespace

using namespace accountstoredetail;

KPAccountStore::KPAccountStore(KPProtectedStore *store)
    : _store(store)
{
}

QByteArray KPAccountStore::encode(const QVariantMap &record)
{
    QVariantMap plain = record;
    if (plain.contains(storedExpiryKey))
        plain.insert(storedExpiryKey, plain.value(storedExpiryKey).toDateTime().toUTC().toString(Qt::ISODateWithMs));
    return QJsonDocument(QJsonObject::fromVariantMap(plain)).toJson(QJsonDocument::Compact);
}

std::optional<QVariantMap> KPAccountStore::decode(const QByteArray &stored)
{
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    if (!document.isObject())
        return std::nullopt;
    QVariantMap record = document.object().toVariantMap();
    if (record.contains(storedExpiryKey))
        record.insert(storedExpiryKey, QDateTime::fromString(record.value(storedExpiryKey).toString(), Qt::ISODateWithMs));
    return record;
}

std::optional<QVariantMap> KPAccountStore::load()
{
    const QByteArray stored = _store ? _store->secret(secretName).toUtf8() : _memory;
    if (!stored.isEmpty()) {
        if (auto record = decode(stored))
            return record;
    }
    auto &defaults = platform::UserDefaults::standard();
    const QString legacy = defaults.string(legacyDefault);
    if (legacy.isEmpty())
        return std::nullopt;
    const auto payload = legacyPayload(legacy, _legacyKey);
    const auto record = payload ? legacyRecord(*payload) : std::nullopt;
    if (!record)
        return std::nullopt;
    if (save(*record))
        defaults.removeObject(legacyDefault);
    return record;
}

bool KPAccountStore::save(const QVariantMap &record)
{
    if (record.isEmpty()) {
        remove();
        return true;
    }
    const QByteArray encoded = encode(record);
    if (!_store) {
        _memory = encoded;
        return true;
    }
    return _store->setSecret(secretName, QString::fromUtf8(encoded));
}

void KPAccountStore::remove()
{
    _memory.clear();
    if (_store)
        _store->removeSecret(secretName);
}

std::optional<QByteArray> KPAccountStore::legacyPayload(const QString &base64, const QByteArray &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray *decoded = &result.decoded;
    if (!result || decoded->isEmpty() || decoded->size() % 8 != 0)
        return std::nullopt;
    QByteArray plain(decoded->size(), Qt::Uninitialized);
    CBlowFish cipher(reinterpret_cast<const unsigned char *>(key.constData()), std::size_t(key.size()));
    cipher.Decrypt(reinterpret_cast<const unsigned char *>(decoded->constData()),
        reinterpret_cast<unsigned char *>(plain.data()), std::size_t(decoded->size()), CBlowFish::ECB);
    const quint64 length = qFromLittleEndian<quint64>(plain.constData());
    if (length > legacyPayloadLimit || quint64(plain.size()) < 8 + length)
        return std::nullopt;
    return plain.mid(8, qsizetype(length));
}

std::optional<QVariantMap> KPAccountStore::legacyRecord(const QByteArray &)
{
    return std::nullopt;
}
