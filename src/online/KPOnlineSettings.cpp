#include "online/KPOnlineSettings.h"

#include "app/KPApplication.h"
#include "platform/UserDefaults.h"

#include <QHostAddress>
#include <QLocale>

namespace {
namespace onlinesettingsdetail {

    QUrl webAddress(const QString &text)
    {
        const QUrl address(text.trimmed(), QUrl::StrictMode);
        if (!address.isValid() || address.host().isEmpty())
            return {};
        const QString scheme = address.scheme().toLower();
        return scheme == QLatin1String("https") || scheme == QLatin1String("http") ? address : QUrl();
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
    return developer.isEmpty() ? webAddress(setting(AccountServerKey)) : developer;
}

QString KPOnlineSettings::resourceServer()
{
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
    const QString host = address.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

bool KPOnlineSettings::mayCarrySecrets(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(address));
}

bool KPOnlineSettings::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QString KPOnlineSettings::notConfigured(const QString &service)
{
    return QStringLiteral("The %1 is not configured: set its address in the settings.").arg(service);
}

QString KPOnlineSettings::pageLanguage()
{
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    return language.isEmpty() || language == QLatin1String("C") ? QStringLiteral("en") : language;
}

QString KPOnlineSettings::pageTheme()
{
    const bool dark = platform::UserDefaults::standard().string(QStringLiteral("AppleInterfaceStyle")) == QLatin1String("Dark");
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}
