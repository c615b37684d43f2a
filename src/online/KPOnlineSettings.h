#pragma once

#include "app/KPServiceAddresses.h"

#include <QString>
#include <QUrl>

// Where the maker's online services live. Every root is a user setting,
// empty by default: a service whose root is not set counts as not
// configured, and nothing is sent to it.
//
//     const QUrl server = KPOnlineSettings::accountServer();
//     if (server.isEmpty())
//         return KPOnlineSettings::notConfigured(QStringLiteral("account server"));
//
// Main thread only (the settings are the standard user defaults).
namespace KPOnlineSettings {

inline const QString AccountServerKey = KPServiceAddresses::AccountServerKey;
inline const QString ResourceServerKey = KPServiceAddresses::ResourceServerKey;
inline const QString ChatEndpointKey = KPServiceAddresses::ChatEndpointKey;
inline const QString ChatModelKey = KPServiceAddresses::ChatModelKey;
// The developer's override of the account server.
inline const QString AccountServerOverrideKey = QStringLiteral("priv_tst_srv_url");

// The account server: the developer's override when it holds, else the
// setting; empty when neither is set or the text is no https address (or
// http on this computer).
QUrl accountServer();
// The resource server's root, with a trailing "/"; empty when unset.
QString resourceServer();
// The root of the outside chat-completions service used with the user's
// own key; empty when unset.
QString chatEndpoint();
// The model named in chat requests; empty when unset.
QString chatModel();

// A developer's address override: honoured only in developer mode and only
// for a loopback host, since these addresses receive tokens, keys and the
// document. Empty otherwise.
QUrl developerOverride(const QString &key);

bool isLoopback(const QUrl &address);
// An address a token or key may be sent to: https, or http on loopback.
bool mayCarrySecrets(const QUrl &address);
// Same scheme, host and port.
bool sameOrigin(const QUrl &a, const QUrl &b);

// What hosted pages are told: the language code ("en" when there is none)
// and "dark" or "light".
QString pageLanguage();
QString pageTheme();

// The text shown for a service whose root is unset.
QString notConfigured(const QString &service);

} // namespace KPOnlineSettings
