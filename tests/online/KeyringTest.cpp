/*
 * Saves an account record through one pair of stores, then reads it back through a second pair
 * with the same service name, so nothing can come from the first pair's memory.
 */
#include "app/KPKeychainStore.h"
#include "online/KPAccount.h"
#include "online/KPAccountStore.h"

#include <gtest/gtest.h>

namespace {

// Runs only inside the session bus and keyring the "online_keyring" test
// starts for it.
TEST(KeyringTest, TheRecordRoundTripsThroughTheSecretService)
{
    if (qEnvironmentVariableIsEmpty("ZT_KEYRING_SESSION"))
        GTEST_SKIP() << "needs the session bus and keyring that the online_keyring test starts";
    KPKeychainStore secrets(QStringLiteral("ZentalyTest"));
    KPAccountStore store(&secrets);
    KPAccount account(QStringLiteral("https://accounts.example"));
    account.refreshToken = QStringLiteral("KEYRING-REFRESH");
    // The backend is checked along with the result, because a save kept elsewhere would prove
    // nothing about the Secret Service.
    const bool saved = store.save(account.persistentObject());
    if (!saved || !secrets.usesSecretService())
        GTEST_SKIP() << "no Secret Service answered in this session";

    // Another store, as the next run would make.
    KPKeychainStore again(QStringLiteral("ZentalyTest"));
    KPAccountStore next(&again);
    KPAccount restored(QStringLiteral("https://accounts.example"));
    ASSERT_TRUE(restored.restoreFromObject(next.load().value_or(QVariantMap())));
    EXPECT_EQ(restored.refreshToken, QStringLiteral("KEYRING-REFRESH"));
    EXPECT_TRUE(again.usesSecretService());
    // Leaves no record behind for a later run and sets up the empty load below.
    next.remove();
    EXPECT_FALSE(KPAccountStore(&again).load());
}

} // namespace
