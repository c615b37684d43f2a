/*
 * Writes page bundles to disk as tests need them: the files, a JSON manifest with their SHA-256
 * digests, and a signature over the manifest. A signer holds one private key, either the build's,
 * read from a file, or a fresh one from stranger(). Callers check valid() before signing with the
 * build's key. Passing digests of their own lets tests make correctly signed manifests that
 * disagree with the folder.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

// Signs test bundles: with the build's own key, or with a stranger's.
class BundleSigner
{
public:
    // If the file cannot be opened or parsed the key stays null, which valid() reports.
    BundleSigner()
    {
        FILE *file = fopen(ZT_WEBVIEWS_KEY, "r");
        if (file) {
            _key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
            fclose(file);
        }
    }
    // Freeing a null key does nothing, so a signer that was moved from or never got a key can be
    // destroyed too.
    ~BundleSigner() { EVP_PKEY_free(_key); }
    Q_DISABLE_COPY(BundleSigner)

    static BundleSigner stranger()
    {
        BundleSigner other(nullptr);
        other._key = EVP_RSA_gen(2048);
        return other;
    }
    // Takes the key over and clears the source, so that it is freed once.
    BundleSigner(BundleSigner &&other) noexcept : _key(other._key) { other._key = nullptr; }

    bool valid() const { return _key != nullptr; }

    QByteArray sign(const QByteArray &data) const
    {
        // Room for an RSA key of up to 4096 bits. `length` goes in as the room and comes back as
        // the size used, 256 bytes for a 2048-bit key, and the array is cut to it.
        QByteArray signature(512, '\0');
        size_t length = size_t(signature.size());
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, _key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
            reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
        EVP_MD_CTX_free(context);
        signature.resize(qsizetype(length));
        return signature;
    }

    // Writes `files` into `folder` with a manifest listing them (or `hashes`
    // instead, when given) at `revision`, signed.
    QByteArray writeBundle(const QString &folder, const QMap<QString, QByteArray> &files, int revision,
        const QVariantMap &hashes = {}) const
    {
        QDir().mkpath(folder);
        // Given digests go into the manifest as they are, while `files` are still written. An
        // empty `hashes` counts as not given.
        QVariantMap listed = hashes;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // A name such as "js/page.js" needs its "js" folder first.
            QDir().mkpath(QFileInfo(QDir(folder).filePath(it.key())).absolutePath());
            QFile file(QDir(folder).filePath(it.key()));
            file.open(QIODevice::WriteOnly);
            file.write(it.value());
            if (hashes.isEmpty())
                listed.insert(it.key(), QString::fromLatin1(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex()));
        }
        const QByteArray manifest = QJsonDocument::fromVariant(QVariantMap {
            { "hash", listed }, { "buildRevision", revision }, { "buildDate", "2026-12-17" }, { "buildTag", "abcdefghijk" } })
                                        .toJson();
        QFile m(QDir(folder).filePath("distribution.json"));
        m.open(QIODevice::WriteOnly);
        m.write(manifest);
        QFile s(QDir(folder).filePath("distribution.json.sig"));
        s.open(QIODevice::WriteOnly);
        // Signs the very bytes written above, so even added white space breaks the match.
        s.write(sign(manifest));
        return manifest;
    }

private:
    // Skips reading the build's key; stranger() fills in its own.
    explicit BundleSigner(std::nullptr_t) { }
    EVP_PKEY *_key = nullptr;
};
