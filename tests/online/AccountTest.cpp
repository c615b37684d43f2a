/*
 * Checks the ciphers, the stored account record, the account's derived answers and the server
 * settings without using the network. Cipher tests compare known ciphertexts first and then
 * decrypt again, because a round trip alone would also pass for a wrong but symmetric cipher.
 * Store tests build old-style records with the same cipher helper and change one layer at a time.
 * The settings tests write to process-wide defaults and switches, so each puts back what it set
 * before later tests run.
 */
#include "OnlineTestSupport.h"
#include "app/KPApplication.h"
#include "app/KPPreferences.h"
#include "online/CBlowFish.h"
#include "online/KPAccount.h"
#include "online/KPAccountStore.h"
#include "online/KPOnlineSettings.h"
#include "platform/UserDefaults.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// The output has the length of the input, as the cipher adds no padding, so callers pass whole
// blocks. The cipher comes by reference because in the chained modes a call leaves behind the
// state the next one starts from.
QByteArray encrypt(CBlowFish &cipher, const QByteArray &plain, int mode)
{
    QByteArray out(plain.size(), '\0');
    cipher.Encrypt(reinterpret_cast<const unsigned char *>(plain.constData()),
        reinterpret_cast<unsigned char *>(out.data()), std::size_t(plain.size()), mode);
    return out;
}

TEST(BlowFishTest, PublishedVectorsHoldBothWays)
{
    struct Vector
    {
        const char *key, *plain, *cipher;
    };
    const Vector vectors[] = {
        { "0000000000000000", "0000000000000000", "4EF997456198DD78" },
        { "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A" },
        { "3000000000000000", "1000000000000001", "7D856F9A613063F2" },
        { "1111111111111111", "1111111111111111", "2466DD878B963C9D" },
        { "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096" },
        { "FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D" },
        // A longer key, as the schedule cycles through it.
        { "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080" },
    };
    for (const Vector &v : vectors) {
        const QByteArray key = hex(v.key);
        // In ECB each block stands alone, so one object can encrypt and then decrypt with no
        // resetChain() between.
        CBlowFish cipher(reinterpret_cast<const unsigned char *>(key.constData()), std::size_t(key.size()));
        EXPECT_EQ(encrypt(cipher, hex(v.plain), CBlowFish::ECB).toHex().toUpper(), QByteArray(v.cipher)) << v.key;
        QByteArray back(8, '\0');
        const QByteArray cipherText = hex(v.cipher);
        cipher.Decrypt(reinterpret_cast<const unsigned char *>(cipherText.constData()),
            reinterpret_cast<unsigned char *>(back.data()), 8, CBlowFish::ECB);
        EXPECT_EQ(back, hex(v.plain)) << v.key;
    }
}

TEST(BlowFishTest, ChainedModesMatchThePublishedVectorAndRoundTrip)
{
    const QByteArray key = hex("0123456789ABCDEFF0E1D2C3B4A59687");
    // The text has 28 characters; four zero bytes bring it to 32, which is four whole blocks of 8.
    const QByteArray plain = QByteArray("7654321 Now is the time for ") + QByteArray(4, '\0');
    const CBlowFish::Block iv { 0xFEDCBA98, 0x76543210 };
    CBlowFish cipher(reinterpret_cast<const unsigned char *>(key.constData()), std::size_t(key.size()), iv);
    EXPECT_EQ(encrypt(cipher, plain, CBlowFish::CBC).toHex().toUpper(),
        QByteArray("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC"));
    // The published CFB vector covers the text and its terminating zero.
    cipher.resetChain();
    // 58 hex digits are 29 bytes: the 28 characters and one zero. The other three zeros only fill
    // the last block, so their ciphertext is cut off before comparing.
    EXPECT_EQ(encrypt(cipher, plain, CBlowFish::CFB).toHex().toUpper().left(58),
        QByteArray("E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3"));
    // A chain goes on across calls: two halves give the whole.
    cipher.resetChain();
    // 16 bytes are two blocks. The second call must start from the last ciphertext block of the
    // first; a reset between the two would change the second half.
    QByteArray halves = encrypt(cipher, plain.left(16), CBlowFish::CBC);
    halves += encrypt(cipher, plain.mid(16), CBlowFish::CBC);
    EXPECT_EQ(halves.toHex().toUpper(),
        QByteArray("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC"));
    for (int mode : { CBlowFish::CBC, CBlowFish::CFB }) {
        cipher.resetChain();
        const QByteArray sealed = encrypt(cipher, plain, mode);
        // Encrypting has moved the chain on, and decryption must start from the same initial
        // block, or the opened text would differ from the plain one.
        cipher.resetChain();
        QByteArray opened(sealed.size(), '\0');
        cipher.Decrypt(reinterpret_cast<const unsigned char *>(sealed.constData()),
            reinterpret_cast<unsigned char *>(opened.data()), std::size_t(sealed.size()), mode);
        EXPECT_EQ(opened, plain) << mode;
    }
}

TEST(BlowFishTest, RefusesEmptyKeysAndPartialBlocks)
{
    const unsigned char key[] = { 1 };
    EXPECT_THROW(CBlowFish(key, 0), std::invalid_argument);
    CBlowFish cipher(key, 1);
    unsigned char buffer[16] = {};
    // A length of zero is refused rather than treated as nothing to do, and 12 bytes fail because
    // they are one and a half blocks.
    EXPECT_THROW(cipher.Encrypt(buffer, buffer, 0), std::invalid_argument);
    EXPECT_THROW(cipher.Decrypt(buffer, buffer, 12), std::invalid_argument);
}

// A legacy record as earlier versions wrote it, with a payload of the
// stated length.
QString legacyText(const QByteArray &key, quint64 statedLength, const QByteArray &payload)
{
    // The layers from the inside out: an 8-byte little-endian length, the payload, zeros up to a
    // whole block, ECB encryption, Base64. The stated length is a separate argument so that a test
    // can make it disagree with the payload.
    QByteArray plain(8, '\0');
    qToLittleEndian<quint64>(statedLength, plain.data());
    plain += payload;
    // Rounds up to a multiple of 8: a payload of 5 bytes gives 13 with the length, and (13 + 7) &
    // ~7 is 16. A size that is already a multiple stays as it is.
    plain.resize((plain.size() + 7) & ~7, '\0');
    CBlowFish cipher(reinterpret_cast<const unsigned char *>(key.constData()), std::size_t(key.size()));
    return QString::fromLatin1(encrypt(cipher, plain, CBlowFish::ECB).toBase64());
}

TEST(AccountStoreTest, LegacyPayloadLayersAreCheckedBeforeUse)
{
    const QByteArray key = "machine-key";
    const QByteArray full(51200, 'x');
    EXPECT_EQ(KPAccountStore::legacyPayload(legacyText(key, 51200, full), key).value_or(QByteArray()), full);
    // The stated length is true here, so only the size limit can refuse the record: 51200 bytes
    // pass and one more does not.
    EXPECT_FALSE(KPAccountStore::legacyPayload(legacyText(key, 51201, full + 'y'), key));
    // Stating more than the plaintext holds.
    EXPECT_FALSE(KPAccountStore::legacyPayload(legacyText(key, 40, "short"), key));
    // Empty, partial-block and non-Base64 ciphertexts never reach the cipher.
    EXPECT_FALSE(KPAccountStore::legacyPayload(QString(), key));
    // Valid Base64, but it decodes to 12 bytes, which is no whole number of blocks.
    EXPECT_FALSE(KPAccountStore::legacyPayload(QString::fromLatin1(QByteArray(12, 'a').toBase64()), key));
    EXPECT_FALSE(KPAccountStore::legacyPayload(QStringLiteral("!!not base64!!"), key));
    // Without the machine's key nothing can be read.
    EXPECT_FALSE(KPAccountStore::legacyPayload(legacyText(key, 5, "hello"), QByteArray()));
}

TEST(AccountStoreTest, RecordRoundTripsThroughTheStoreAndLegacyMoveFindsNothing)
{
    MemoryStore secrets;
    KPAccountStore store(&secrets);
    KPAccount account(QStringLiteral("https://accounts.example"));
    account.accessToken = QStringLiteral("A-TOKEN");
    account.refreshToken = QStringLiteral("R-TOKEN");
    account.accessTokenExpireDate = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // Set only to show that the address stays out of the persistent record; the restored account
    // must have it empty.
    account.userEmail_ = QStringLiteral("not@stored");
    account.enableAI = true;
    ASSERT_TRUE(store.save(account.persistentObject()));

    KPAccount restored(QStringLiteral("https://accounts.example"));
    // A failed load arrives here as an empty map, so the test fails on an assertion instead of
    // reading an optional without a value.
    ASSERT_TRUE(restored.restoreFromObject(store.load().value_or(QVariantMap())));
    EXPECT_EQ(restored.accessToken, QStringLiteral("A-TOKEN"));
    EXPECT_EQ(restored.accessTokenExpireDate, account.accessTokenExpireDate);
    EXPECT_TRUE(restored.enableAI);
    EXPECT_TRUE(restored.userEmail_.isEmpty());
    // A record of another server is refused, changing nothing.
    KPAccount other(QStringLiteral("https://elsewhere.example"));
    EXPECT_FALSE(other.restoreFromObject(account.persistentObject()));
    EXPECT_TRUE(other.accessToken.isEmpty());

    // Saving an empty map removes the record, leaving no empty one behind in the store.
    store.save({});
    EXPECT_TRUE(secrets.secrets.isEmpty());
    auto &defaults = platform::UserDefaults::standard();
    // The record is well formed but encrypted under the key "k", and load() must give nothing for
    // it. The entry is removed afterwards because the defaults outlive this test.
    defaults.setString(QStringLiteral("PUODSTORE"), legacyText("k", 2, "{}"));
    EXPECT_FALSE(store.load());
    defaults.removeObject(QStringLiteral("PUODSTORE"));
}

TEST(AccountTest, TokenExpiryNeedsBothTokensAndAMinuteAhead)
{
    // The same moment is handed to every check, so the margins of 61 and 59 seconds are exact
    // however slowly the test runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    KPAccount account(QStringLiteral("https://a.example"));
    account.accessToken = QStringLiteral("a");
    account.refreshToken = QStringLiteral("r");
    account.accessTokenExpireDate = now.addSecs(61);
    EXPECT_FALSE(account.hasAccessTokenExpired(now));
    account.accessTokenExpireDate = now.addSecs(59);
    EXPECT_TRUE(account.hasAccessTokenExpired(now));
    account.accessTokenExpireDate = now.addSecs(3600);
    // The access token still has an hour, but without a refresh token the account counts as
    // expired.
    account.refreshToken.clear();
    EXPECT_TRUE(account.hasAccessTokenExpired(now));
}

TEST(AccountTest, QualifiedUserNameAndDerivedAnswers)
{
    struct Case
    {
        const char *name, *email, *expected;
    };
    // The brackets appear only when both parts are present; with one part missing the other stands
    // alone, and with both missing the result is empty.
    for (const Case &c : { Case { "Ann", "ann@x", "Ann (ann@x)" }, Case { "", "ann@x", "ann@x" },
             Case { "Ann", "", "Ann" }, Case { "", "", "" } }) {
        KPAccount account;
        account.userName_ = QString::fromUtf8(c.name);
        account.userEmail_ = QString::fromUtf8(c.email);
        EXPECT_EQ(account.qualifiedUserName(), QString::fromUtf8(c.expected));
    }

    KPAccount account(QStringLiteral("https://a.example"));
    account.enableAI = account.enableAIFileUpload = true;
    account.tarsiloStaticUrl = QStringLiteral("https://static.example/");
    account.enableTaskSystem_ = true;
    // The account has no access token at this point, and applying the settings turns off the
    // features switched on above although a static address is set.
    account.applyAccountSettings();
    EXPECT_FALSE(account.enableAI);
    EXPECT_FALSE(account.enableAIFileUpload);
    EXPECT_FALSE(account.enableTaskSystem_);

    // The drive needs its own root, not the online maps' one.
    account.accessToken = QStringLiteral("t");
    account.enableZentalyDrive = true;
    account.zentalyOnlineUrl = QStringLiteral("https://maps.example");
    EXPECT_FALSE(account.isZentalyDriveAvailable());
    account.serverFilesAccessUrl = QStringLiteral("https://drive.example");
    EXPECT_TRUE(account.isZentalyDriveAvailable());
}

TEST(OnlineSettingsTest, RootsAreEmptyByDefaultAndOverridesHoldOnlyForLoopbackInDeveloperMode)
{
    auto &defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(KPOnlineSettings::accountServer().isEmpty());
    EXPECT_TRUE(KPOnlineSettings::resourceServer().isEmpty());
    EXPECT_TRUE(KPOnlineSettings::chatEndpoint().isEmpty());
    KPAccount account;
    // With no resource server the result is wholly empty, not a bare path without a host.
    EXPECT_TRUE(account.tarsiloFullResourceDataUrl().isEmpty());

    defaults.setString(KPOnlineSettings::ResourceServerKey, QStringLiteral("https://res.example"));
    EXPECT_EQ(account.tarsiloFullResourceDataUrl(), QStringLiteral("https://res.example/zentaly9-3/"));
    defaults.removeObject(KPOnlineSettings::ResourceServerKey);

    // The chat service's root gets the path of its chat requests, once.
    KPPreferences::setOwnAIKeyUsed(true);
    // Trailing slashes are dropped and the part of the path already given is not repeated:
    // ".../v1/" gains only "chat/completions", and the full path gains nothing.
    for (const char *root : { "https://chat.example", "https://chat.example//", "https://chat.example/v1/chat/completions",
             "https://chat.example/v1/chat/completions/", "https://chat.example/v1", "https://chat.example/v1/" }) {
        defaults.setString(KPOnlineSettings::ChatEndpointKey, QString::fromUtf8(root));
        EXPECT_EQ(account.openAIEndPoint(), QStringLiteral("https://chat.example/v1/chat/completions")) << root;
    }
    defaults.removeObject(KPOnlineSettings::ChatEndpointKey);
    EXPECT_TRUE(account.openAIEndPoint().isEmpty());
    KPPreferences::setOwnAIKeyUsed(false);

    defaults.setString(KPOnlineSettings::AccountServerOverrideKey, QStringLiteral("http://127.0.0.1:9/"));
    // The override is stored but developer mode is off, so it has no effect; the same stored value
    // counts once the mode is on.
    EXPECT_TRUE(KPOnlineSettings::accountServer().isEmpty());
    KPApplication::setDevMode(true);
    EXPECT_EQ(KPOnlineSettings::accountServer(), QUrl(QStringLiteral("http://127.0.0.1:9/")));
    // Even in developer mode an override must point to this computer; https does not make another
    // host acceptable.
    defaults.setString(KPOnlineSettings::AccountServerOverrideKey, QStringLiteral("https://evil.example/"));
    EXPECT_TRUE(KPOnlineSettings::accountServer().isEmpty());
    KPApplication::setDevMode(false);
    defaults.removeObject(KPOnlineSettings::AccountServerOverrideKey);

    struct Case
    {
        const char *address;
        bool secrets;
    };
    // https passes for any host here, while http passes only for loopback, whether written as a
    // name, an IPv4 or an IPv6 address. The ftp case shows that a loopback host alone is not
    // enough, and an empty address is refused.
    for (const Case &c : { Case { "https://a.example/x", true }, Case { "http://a.example/x", false },
             Case { "http://127.0.0.1:80/", true }, Case { "http://localhost/", true }, Case { "http://[::1]/", true },
             Case { "ftp://127.0.0.1/", false }, Case { "", false } })
        EXPECT_EQ(KPOnlineSettings::mayCarrySecrets(QUrl(QString::fromUtf8(c.address))), c.secrets) << c.address;
}

} // namespace
