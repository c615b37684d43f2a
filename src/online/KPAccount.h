#pragma once

#include "scheduling/KPOnlineAccount.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The one record of the signed-in online account: the server it belongs
// to, the user's tokens, who the user is, the service addresses granted to
// the account and its feature switches. The account connection owns the
// only instance and saves it after every change; everybody else reads it
// through KPAccount::info() (null before the connection exists).
//
//     if (const KPAccount *account = KPAccount::info(); account && account->AIEnabled())
//         ...
//
// Main thread only: the connection's replies are handled there.
class KPAccount : public KPOnlineAccount
{
public:
    explicit KPAccount(const QString &serverBaseUrl = QString());

    static KPAccount *info();

    QString serverBaseUrl;
    QString accessToken;
    QString refreshToken;
    QDateTime accessTokenExpireDate;
    bool shouldStayConnected = false;
    bool enableAI = false;
    bool enableAIFileUpload = false;
    bool enableTaskSystem_ = false;
    bool enableResearch = false;
    bool enableZentalyDrive = false;
    bool enablePublicMaps = false;
    bool enableZentalyOnline = false;
    QString customerId;
    QString customerName;
    QString userId;
    QString userName_;
    QString userEmail_;
    QString zentalyOnlineUrl;
    QString serverFilesAccessUrl;
    QString researchApiUrl;
    QString tarsiloStaticUrl;
    QString zentalyAiApiUrl;
    QString webRev;

    // The stored keys, in their order; the e-mail address is not stored.
    static const QStringList &persistantAttributes();
    // Every stored key whose value is present (non-empty texts, a valid
    // date, every switch).
    QVariantMap persistentObject() const;
    // False, changing nothing, when the object has no "serverBaseUrl" or a
    // different one; else takes every stored key it holds.
    bool restoreFromObject(const QVariantMap &object);

    // Narrows the switches to what can work; saves nothing.
    void applyAccountSettings();
    // Clears the tokens, who the user is, the addresses and the switches
    // but for the upload switch; keeps shouldStayConnected and webRev.
    void clearLoginInformation();

    bool isLoggedIn() const { return !accessToken.isEmpty(); }
    // True when a token or the expiry is missing, or the expiry is less
    // than 60 s ahead of `now`.
    bool hasAccessTokenExpired(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    QString qualifiedUserName() const;
    bool isZentalyDriveAvailable() const;
    bool isTaskSyncAvailable() const;
    bool showTaskSync() const;
    bool AIEnabled() const { return AIEnabledWithProfileCheck(true); }
    bool AIEnabledWithProfileCheck(bool checkProfile) const;
    bool AIEnabledFileUpload() const;
    // Why the assistant cannot be opened (its switch, the sign-in, the
    // account, the chat endpoint's address); empty when it can.
    QString AIUnavailableReason() const;
    // Empty while research can be used (signed in, switch on), else what it needs.
    QString researchUnavailableReason() const;
    // The chat endpoint: with the user's own key the setting, else the
    // outside service's root from the online settings (path
    // "/v1/chat/completions", unless the setting ends with it already);
    // otherwise the account's. Empty when not
    // configured.
    QString openAIEndPoint() const;
    // The resource base: the account's resource root, else the configured
    // one, then "zentaly9-<service pack>/"; empty when neither is set.
    QString tarsiloFullResourceDataUrl() const;

    // KPOnlineAccount
    bool enableTaskSystem() const override { return enableTaskSystem_; }
    QString userName() const override { return userName_; }
    QString userEmail() const override { return userEmail_; }

private:
    friend class KPOnline;
    static KPAccount *&current();
};
