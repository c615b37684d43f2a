#pragma once

#include <QList>
#include <QString>

class QUrl;

// The addresses of the outside services the program may talk to: the
// account server, its resources, the chat service and its model, the
// bibliography search, the reference managers' pages and the web pages'
// resource server. Each is a user setting, empty by default; an empty one
// leaves its service not configured. An address that will receive a token,
// a key or the user's data must be https, or http on this computer.
//
//     if (const QString problem = KPServiceAddresses::problem(text); !problem.isEmpty())
//         showError(problem);
namespace KPServiceAddresses {

inline const QString AccountServerKey = QStringLiteral("KPOnlineAccountServer");
inline const QString ResourceServerKey = QStringLiteral("KPOnlineResourceServer");
inline const QString ChatEndpointKey = QStringLiteral("KPOnlineChatEndpoint");
inline const QString ChatModelKey = QStringLiteral("KPOnlineChatModel");
inline const QString BibliographySearchKey = QStringLiteral("BibliographySearchHostPattern");
inline const QString ReferenceManagersKey = QStringLiteral("KPBibliographyOnlineReferencingURL");
inline const QString WebResourcesKey = QStringLiteral("webviews_resource_url");

struct Entry
{
    QString key;
    QString label;
    // An address (checked) or a plain name (the chat model).
    bool address = true;
};
// In the order the settings show them.
const QList<Entry> &entries();

bool isLoopbackHost(const QString &host);
// https, or http on a loopback host; "%1" (a numbered host) counts as empty.
bool isAllowed(const QString &text);
bool isAllowed(const QUrl &address);
// What is wrong with a typed address; empty when it may be used or is empty.
QString problem(const QString &text);

} // namespace KPServiceAddresses
