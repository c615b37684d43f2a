#pragma once

#include <QString>
#include <QUrl>

class QWebEngineProfile;
class ZTWebViewHost;

// The one persistent web profile every hosted page runs in, with the schemes
// our pages use:
// - "ztpage://h<n>/<path>": the files of the verified bundle folder that host
//   n loaded, and only to that host's own pages;
// - "zthost://<anything>/<path>": what the page's handler serves (icons,
//   pictures), only to a page of ours;
// and a request filter that lets a page reach nothing else: no network, no
// other local file.
//
// registerSchemes() must run before the application object is made.
namespace ZTWebProfile {

void registerSchemes();
QWebEngineProfile *shared();

// Appends the product token the account server and the hosted pages know
// this client by (" Zentaly/9.5") to the engine's user agent; every profile
// the program makes carries it.
void setProgramUserAgent(QWebEngineProfile *profile);

// The page address of `file` (inside the verified bundle folder `folder`)
// for host `hostId`, with `url`'s query; makes the folder known to the scheme.
QUrl pageUrl(int hostId, const QString &folder, const QUrl &url);
void registerHost(int hostId, ZTWebViewHost *host);
void unregisterHost(int hostId);
// The host serving the pages of "ztpage://h<n>", or null.
ZTWebViewHost *hostForOrigin(const QUrl &origin);
bool isOwnPage(const QUrl &url);

} // namespace ZTWebProfile
