/*
 * Builds the research page's address, decides whether a loaded page may receive the session, and
 * writes the scripts that pass it over. No state is kept between calls. The address from
 * defaultURL is the reference for isValidHostLoaded, which has to accept the shown page before a
 * script carrying the token is run in it.
 */
#include "online/ZTAResearchPanel.h"

#include "online/KPAccount.h"
#include "online/KPOnlineSettings.h"

#include <QUrlQuery>

bool ZTAResearchPanel::isResearchAvailable(const KPAccount *account)
{
    return account && account->enableResearch && account->isLoggedIn();
}

QUrl ZTAResearchPanel::defaultURL(const KPAccount *account)
{
    QUrl address = KPOnlineSettings::developerOverride(QStringLiteral("researchpanel_url"));
    if (address.isEmpty()) {
        if (!account || account->zentalyOnlineUrl.isEmpty())
            return {};
        // The root is joined as it stands, so it must bring its own trailing slash: one ending in
        // "/maps/" gives "/maps/research".
        address = QUrl(account->zentalyOnlineUrl + QStringLiteral("research"));
        if (!address.isValid())
            return {};
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
    query.addQueryItem(QStringLiteral("lan"), KPOnlineSettings::pageLanguage());
    query.addQueryItem(QStringLiteral("theme"), KPOnlineSettings::pageTheme());
    // Replaces the whole query, so one already present in an override is dropped.
    address.setQuery(query);
    return address;
}

bool ZTAResearchPanel::isValidHostLoaded(const QUrl &shown, const QUrl &defaultAddress)
{
    // The page is handed the token: never over plain http away from loopback.
    return !shown.isEmpty() && !defaultAddress.isEmpty() && KPOnlineSettings::sameOrigin(shown, defaultAddress)
        && KPOnlineSettings::mayCarrySecrets(shown);
}

QString ZTAResearchPanel::javaScriptString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // One pass over the input, so an added backslash is not escaped again: it's becomes it\'s.
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString ZTAResearchPanel::handOverScript(const KPAccount &account)
{
    // Each value is filled into its own piece before the pieces are joined, so a "%1" inside a
    // token is not taken for a placeholder.
    return QStringLiteral("(function(){") + QStringLiteral("if (!(Ready === true)) return 1; ")
        + QStringLiteral("SetResearchApiUrl('%1'); ").arg(javaScriptString(account.researchApiUrl))
        + QStringLiteral("SetUserId('%1'); ").arg(javaScriptString(account.userId))
        + QStringLiteral("SetToken('%1'); ").arg(javaScriptString(account.accessToken))
        + QStringLiteral("SetOnline(true); ") + QStringLiteral("return 2; ") + QStringLiteral("})();");
}

// Has no Ready check, so it suits a page that already answered 2 to the hand-over.
QString ZTAResearchPanel::tokenRefreshScript(const QString &accessToken)
{
    return QStringLiteral("(function(){") + QStringLiteral("SetToken('%1'); ").arg(javaScriptString(accessToken))
        + QStringLiteral("return 2; ") + QStringLiteral("})();");
}
