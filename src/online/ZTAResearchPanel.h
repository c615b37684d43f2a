#pragma once

#include <QString>
#include <QUrl>

class KPAccount;

// The research pane's page side that does not need the web view: where the
// research page lives, which pages count as it, and the scripts that hand
// it the signed-in session. The pane itself shows the page through the
// web host.
namespace ZTAResearchPanel {

// The account's research switch is on: the pane and the capture target
// are offered.
bool isResearchAvailable(const KPAccount *account);
// The research page: the developer's loopback override "researchpanel_url"
// (developer mode only), else the account's online maps root followed by
// "research"; query platform, lan and theme. Empty when neither is set.
QUrl defaultURL(const KPAccount *account);
// The page shown is on the research page's origin, over https or loopback
// http: only that page gets the session.
bool isValidHostLoaded(const QUrl &shown, const QUrl &defaultAddress);
// The text as the content of a single-quoted JavaScript string.
QString javaScriptString(const QString &text);
// Answers 1 while the page is not ready, 2 once it took the session.
QString handOverScript(const KPAccount &account);
QString tokenRefreshScript(const QString &accessToken);

} // namespace ZTAResearchPanel
