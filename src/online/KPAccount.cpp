#include "online/KPAccount.h"

#include "app/KPAssistantMenus.h"
#include "app/KPOnlineService.h"
#include "app/KPPreferences.h"
#include "app/QNProfileManager.h"
#include "online/KPOnlineSettings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace {
namespace accountdetail {

    struct TextField
    {
        const char *key;
        QString KPAccount::*member;
    };

    struct SwitchField
    {
        const char *key;
        bool KPAccount::*member;
    };

    // Stored texts and switches; with "accessTokenExpireDate" they make the
    // stored keys.
    constexpr TextField textFields[] = {
        { "serverBaseUrl", &KPAccount::serverBaseUrl },
        { "accessToken", &KPAccount::accessToken },
        { "refreshToken", &KPAccount::refreshToken },
        { "customerId", &KPAccount::customerId },
        { "customerName", &KPAccount::customerName },
        { "userId", &KPAccount::userId },
        { "userName", &KPAccount::userName_ },
        { "zentalyOnlineUrl", &KPAccount::zentalyOnlineUrl },
        { "serverFilesAccessUrl", &KPAccount::serverFilesAccessUrl },
        { "researchApiUrl", &KPAccount::researchApiUrl },
        { "tarsiloStaticUrl", &KPAccount::tarsiloStaticUrl },
        { "zentalyAiApiUrl", &KPAccount::zentalyAiApiUrl },
        { "webRev", &KPAccount::webRev },
    };

    constexpr SwitchField switchFields[] = {
        { "shouldStayConnected", &KPAccount::shouldStayConnected },
        { "enableZentalyDrive", &KPAccount::enableZentalyDrive },
        { "enablePublicMaps", &KPAccount::enablePublicMaps },
        { "enableZentalyOnline", &KPAccount::enableZentalyOnline },
        { "enableResearch", &KPAccount::enableResearch },
        { "enableAI", &KPAccount::enableAI },
        { "enableTaskSystem", &KPAccount::enableTaskSystem_ },
        { "enableAIFileUpload", &KPAccount::enableAIFileUpload },
    };

    const QString expiryKey = QStringLiteral("accessTokenExpireDate");

    // The path of the outside chat-completions service's chat requests, below
    // its base address; the base is its root with the API's version.
    constexpr const char *chatRequestsPath = "/chat/completions";
    constexpr const char *chatCompletionsPath = "/v1/chat/completions";

    // What a service of the account lacks: no account server to sign in to,
    // no sign-in, or an account without the service; empty when nothing.
    QString missingFromAccount(const KPAccount &account, bool switchOn, const QString &notConfigured,
        const QString &signIn, const QString &notIncluded)
    {
        if (!account.isLoggedIn())
            return KPOnlineSettings::accountServer().isEmpty() ? notConfigured : signIn;
        return switchOn ? QString() : notIncluded;
    }

} // namespace accountdetail
} // namespace

using namespace accountdetail;

KPAccount::KPAccount(const QString &server)
    : serverBaseUrl(server)
{
}

KPAccount *&KPAccount::current()
{
    static KPAccount *account = nullptr;
    return account;
}

KPAccount *KPAccount::info() { return current(); }

const QStringList &KPAccount::persistantAttributes()
{
    static const QStringList keys {
        QStringLiteral("serverBaseUrl"),
        QStringLiteral("shouldStayConnected"),
        QStringLiteral("accessToken"),
        QStringLiteral("refreshToken"),
        QStringLiteral("accessTokenExpireDate"),
        QStringLiteral("customerId"),
        QStringLiteral("customerName"),
        QStringLiteral("userId"),
        QStringLiteral("userName"),
        QStringLiteral("zentalyOnlineUrl"),
        QStringLiteral("serverFilesAccessUrl"),
        QStringLiteral("researchApiUrl"),
        QStringLiteral("tarsiloStaticUrl"),
        QStringLiteral("zentalyAiApiUrl"),
        QStringLiteral("enableZentalyDrive"),
        QStringLiteral("enablePublicMaps"),
        QStringLiteral("enableZentalyOnline"),
        QStringLiteral("enableResearch"),
        QStringLiteral("enableAI"),
        QStringLiteral("enableTaskSystem"),
        QStringLiteral("enableAIFileUpload"),
        QStringLiteral("webRev"),
    };
    return keys;
}

QVariantMap KPAccount::persistentObject() const
{
    QVariantMap object;
    for (const TextField &field : textFields) {
        if (!(this->*field.member).isEmpty())
            object.insert(QString::fromLatin1(field.key), this->*field.member);
    }
    for (const SwitchField &field : switchFields)
        object.insert(QString::fromLatin1(field.key), this->*field.member);
    if (accessTokenExpireDate.isValid())
        object.insert(expiryKey, accessTokenExpireDate.toUTC());
    return object;
}

bool KPAccount::restoreFromObject(const QVariantMap &object)
{
    const QString server = object.value(QStringLiteral("serverBaseUrl")).toString();
    if (server.isEmpty() || server != serverBaseUrl)
        return false;
    for (const TextField &field : textFields) {
        const auto found = object.constFind(QString::fromLatin1(field.key));
        if (found != object.constEnd())
            this->*field.member = found->toString();
    }
    for (const SwitchField &field : switchFields) {
        const auto found = object.constFind(QString::fromLatin1(field.key));
        if (found != object.constEnd())
            this->*field.member = found->toBool();
    }
    if (object.contains(expiryKey))
        accessTokenExpireDate = object.value(expiryKey).toDateTime();
    return true;
}

void KPAccount::applyAccountSettings()
{
    if (enableAI && (tarsiloStaticUrl.isEmpty() || zentalyAiApiUrl.isEmpty() || KPPreferences::isAIDisabled()))
        enableAI = false;
    if (enableAIFileUpload && (KPPreferences::isAIDataUploadDisabled() || !enableAI))
        enableAIFileUpload = false;
    if (enableTaskSystem_ && (tarsiloStaticUrl.isEmpty() || researchApiUrl.isEmpty()))
        enableTaskSystem_ = false;
}

void KPAccount::clearLoginInformation()
{
    for (QString *text : { &accessToken, &refreshToken, &customerId, &customerName, &userId, &userName_,
             &userEmail_, &zentalyOnlineUrl, &serverFilesAccessUrl, &researchApiUrl, &tarsiloStaticUrl,
             &zentalyAiApiUrl })
        text->clear();
    accessTokenExpireDate = QDateTime();
    for (bool *flag : { &enableZentalyDrive, &enablePublicMaps, &enableZentalyOnline, &enableAI, &enableResearch,
             &enableTaskSystem_ })
        *flag = false;
}

bool KPAccount::hasAccessTokenExpired(const QDateTime &now) const
{
    if (accessToken.isEmpty() || refreshToken.isEmpty() || !accessTokenExpireDate.isValid())
        return true;
    return now.secsTo(accessTokenExpireDate) < 60;
}

QString KPAccount::qualifiedUserName() const
{
    if (!userName_.isEmpty() && !userEmail_.isEmpty())
        return userName_ + QStringLiteral(" (%1)").arg(userEmail_);
    return userName_.isEmpty() ? userEmail_ : userName_;
}

bool KPAccount::isZentalyDriveAvailable() const
{
    // The drive is reached through its own root; the online maps' root
    // says nothing about it.
    return isLoggedIn() && !serverFilesAccessUrl.isEmpty() && enableZentalyDrive;
}

bool KPAccount::isTaskSyncAvailable() const
{
    return enableTaskSystem_ && isLoggedIn() && !KPPreferences::isTaskSyncDisabled();
}

bool KPAccount::showTaskSync() const
{
    return enableTaskSystem_ && !refreshToken.isEmpty() && !KPPreferences::isTaskSyncDisabled();
}

bool KPAccount::AIEnabledWithProfileCheck(bool checkProfile) const
{
    if (checkProfile && QNProfileManager::sharedManager().isFeatureDisabled(QStringLiteral("AI")))
        return false;
    if (KPPreferences::isAIDisabled())
        return false;
    if (KPPreferences::ownAIKeyUsed() || KPPreferences::useLocalAI())
        return true;
    return enableAI && isLoggedIn();
}

bool KPAccount::AIEnabledFileUpload() const
{
    return AIEnabled() && enableAIFileUpload && !KPPreferences::isAIDataUploadDisabled();
}

QString KPAccount::AIUnavailableReason() const
{
    const auto text = [](const char *source) { return QCoreApplication::translate("KPAccount", source); };
    if (KPPreferences::isAIDisabled())
        return text("The assistant is switched off in the settings.");
    if (!KPPreferences::ownAIKeyUsed() && !KPPreferences::useLocalAI()) {
        const QString missing = missingFromAccount(*this, enableAI, KPAssistantMenus::notConfiguredReason(),
            text("Sign in to an account that includes the assistant, or use your own key with a chat "
                 "service (see the settings)."),
            text("Your account does not include the assistant."));
        if (!missing.isEmpty())
            return missing;
    }
    const QUrl endpoint(openAIEndPoint());
    if (endpoint.isEmpty())
        return KPOnlineSettings::notConfigured(text("assistant's chat service"));
    if (!KPOnlineSettings::mayCarrySecrets(endpoint))
        return text("The assistant's chat service must be reached over https.");
    return {};
}

QString KPAccount::researchUnavailableReason() const
{
    const auto text = [](const char *source) { return QCoreApplication::translate("KPAccount", source); };
    return missingFromAccount(*this, enableResearch, KPOnlineService::researchNotConfiguredReason(),
        text("Research needs an online account: sign in (Preferences, Online Services) to an "
             "account that includes research."),
        text("Your account does not include research."));
}

QString KPAccount::openAIEndPoint() const
{
    if (!KPPreferences::ownAIKeyUsed())
        return zentalyAiApiUrl;
    const QString own = KPPreferences::openAIAPIEndPoint().trimmed();
    if (!own.isEmpty())
        return own;
    QString root = KPOnlineSettings::chatEndpoint();
    if (root.isEmpty())
        return {};
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    // The settings ask for the service's root, but the whole address of its
    // chat requests is what its own pages often give, and its base address
    // (the root with the API's version, where its models are listed too) is
    // what others give.
    if (root.endsWith(QLatin1String(chatCompletionsPath)))
        return root;
    static const QRegularExpression versioned(QStringLiteral("/v[0-9]+$"));
    if (versioned.match(QUrl(root).path()).hasMatch())
        return root + QLatin1String(chatRequestsPath);
    return root + QLatin1String(chatCompletionsPath);
}

QString KPAccount::tarsiloFullResourceDataUrl() const
{
    QString root = tarsiloStaticUrl.isEmpty() ? KPOnlineSettings::resourceServer() : tarsiloStaticUrl;
    if (root.isEmpty())
        return {};
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + QStringLiteral("zentaly%1").arg(9) + QStringLiteral("-%1").arg(KPPreferences::servicePack())
        + QLatin1Char('/');
}
