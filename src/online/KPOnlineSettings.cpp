/*
 * Reads the addresses of the online services from the standard user defaults and vets them before
 * other code uses them. Nothing is cached here, so a changed setting counts at the next call. The
 * address getters pass through webAddress, which turns malformed, hostless or refused text into an
 * empty result. The rules on acceptable hosts and origins live in KPServiceAddresses and
 * ZTWebViewDist, to which the checks here forward.
 */
#include "online/KPOnlineSettings.h"

#include "app/KPApplication.h"
#include "platform/UserDefaults.h"
#include "webhost/ZTWebViewDist.h"

#include <QLocale>

namespace {
namespace onlinesettingsdetail {

    QUrl webAddress(const QString &text)
    {
        // Strict parsing makes malformed text invalid instead of repairing it. Text without a
        // scheme, such as "server/login", parses as a relative path and so fails the host test
        // below.
        const QUrl address(text.trimmed(), QUrl::StrictMode);
        if (!address.isValid() || address.host().isEmpty())
            return {};
        // An address the settings refuse is never used, whatever the file holds.
        return KPServiceAddresses::isAllowed(address) ? address : QUrl();
    }

    QString setting(const QString &key) { return platform::UserDefaults::standard().string(key).trimmed(); }

    QString withSlash(QString root)
    {
        if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        return root;
    }

} // namespace onlinesettingsdetail
} // namespace

using namespace onlinesettingsdetail;

QUrl KPOnlineSettings::accountServer()
{
    const QUrl developer = developerOverride(AccountServerOverrideKey);
    // An unset or refused override comes back empty, which lets the ordinary setting take over.
    return developer.isEmpty() ? webAddress(setting(AccountServerKey)) : developer;
}

QString KPOnlineSettings::resourceServer()
{
    // The trimmed text is returned rather than the parsed address; a root ending in "/api" becomes
    // one ending in "/api/".
    return webAddress(setting(ResourceServerKey)).isEmpty() ? QString() : withSlash(setting(ResourceServerKey));
}

QString KPOnlineSettings::chatEndpoint()
{
    return webAddress(setting(ChatEndpointKey)).isEmpty() ? QString() : setting(ChatEndpointKey);
}

QString KPOnlineSettings::chatModel() { return setting(ChatModelKey); }

QUrl KPOnlineSettings::developerOverride(const QString &key)
{
    if (!KPApplication::isDevMode())
        return {};
    const QUrl address = webAddress(setting(key));
    return isLoopback(address) ? address : QUrl();
}

bool KPOnlineSettings::isLoopback(const QUrl &address)
{
    return KPServiceAddresses::isLoopbackHost(address.host());
}

bool KPOnlineSettings::mayCarrySecrets(const QUrl &address)
{
    return KPServiceAddresses::isAllowed(address);
}

bool KPOnlineSettings::sameOrigin(const QUrl &a, const QUrl &b)
{
    return ZTWebViewDist::isSameOrigin(a, b);
}

QString KPOnlineSettings::notConfigured(const QString &service)
{
    return QStringLiteral("The %1 is not configured: set its address in the settings.").arg(service);
}

QString KPOnlineSettings::pageLanguage()
{
    // "de_AT" gives "de"; the "C" locale names no language and becomes "en".
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    return language.isEmpty() || language == QLatin1String("C") ? QStringLiteral("en") : language;
}

QString KPOnlineSettings::pageTheme()
{
    // macOS sets this key only in dark mode, so a missing value means light.
    const bool dark = platform::UserDefaults::standard().string(QStringLiteral("AppleInterfaceStyle")) == QLatin1String("Dark");
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}
