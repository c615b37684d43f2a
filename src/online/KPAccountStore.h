#pragma once

#include <QByteArray>
#include <QVariantMap>
#include <optional>

class KPProtectedStore;

// Where the account record is kept between runs: one secret of the
// protected store (the desktop's Secret Service; in memory for the run
// without one), holding the record's stored keys as JSON. Never the user
// defaults, never a file.
//
// Earlier versions kept the record enciphered in the user default
// "PUODSTORE"; that form is read once, moved and removed. Its key was made
// from the machine that wrote it, and no such record or key exists here, so
// the move finds nothing unless a key is given.
class KPAccountStore
{
public:
    // The store is not owned; without one nothing outlives the object.
    explicit KPAccountStore(KPProtectedStore *store);

    // The stored record, else the legacy one (moved into the store), else none.
    std::optional<QVariantMap> load();
    // An empty record removes the secret. False when the store refused it
    // (the previous secret then stays).
    bool save(const QVariantMap &record);
    void remove();

    // The key of legacy records; empty (none can be read) unless set.
    void setLegacyKey(const QByteArray &key) { _legacyKey = key; }

    static QByteArray encode(const QVariantMap &record);
    static std::optional<QVariantMap> decode(const QByteArray &stored);
    // The payload of a legacy record: Base64 of a Blowfish-ECB ciphertext
    // whose plaintext starts with the payload's length (64-bit little-endian,
    // at most 51200). None when any layer is damaged; the cipher is not run
    // on a ciphertext of a wrong length.
    static std::optional<QByteArray> legacyPayload(const QString &base64, const QByteArray &key);
    // Reads a legacy payload into a record. Earlier versions wrote a keyed
    // archive of their platform, which has no reader here: always none.
    static std::optional<QVariantMap> legacyRecord(const QByteArray &payload);

private:
    KPProtectedStore *_store;
    QByteArray _memory;
    QByteArray _legacyKey;
};
