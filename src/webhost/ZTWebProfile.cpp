/*
 * Serves hosted pages through two custom schemes and blocks most other requests they make. A
 * single table keyed by host id ties it together: registerHost() enters the host, pageUrl()
 * records the folder and builds the page address, and the scheme handlers find the entry again
 * from the number in an address. A page is recognised by hostForOrigin() only after both calls.
 * shared() creates the profile on first use and installs the handlers and the request filter on
 * it.
 */
#include "webhost/ZTWebProfile.h"

#include "app/KPApplication.h"
#include "foundation/QNLogger.h"
#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/ZTWebViewHost.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QByteArray PageScheme = "ztpage";
const QByteArray HostScheme = "zthost";

struct HostEntry
{
    // Weak, so an entry whose host has been destroyed gives null instead of a dangling pointer.
    QPointer<ZTWebViewHost> host;
    // Absolute path without a closing slash; empty until pageUrl() has run for this host.
    QString folder;
};

QHash<int, HostEntry> &hosts()
{
    static QHash<int, HostEntry> table;
    return table;
}

// Reads the id from a page address: host part "h12" gives 12. Another scheme, or a host part such
// as "hx", gives 0, which stands for no host.
int hostIdOf(const QUrl &url)
{
    if (url.scheme() != QLatin1String(PageScheme))
        return 0;
    const QString host = url.host();
    if (!host.startsWith(QLatin1Char('h')))
        return 0;
    bool ok = false;
    const int id = host.mid(1).toInt(&ok);
    return ok ? id : 0;
}

void replyWith(QWebEngineUrlRequestJob *job, const QByteArray &type, const QByteArray &data)
{
    // The engine reads the buffer after reply() has returned, so it must outlive this call; as a
    // child of the job it is deleted with it.
    auto *buffer = new QBuffer(job);
    buffer->setData(data);
    job->reply(type, buffer);
}

// The files of a verified bundle, to that bundle's own pages.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        const int id = hostIdOf(url);
        const auto entry = hosts().constFind(id);
        // A page may load its own files; another host's page may not.
        const QUrl initiator = job->initiator();
        // The initiator is empty when the request did not come from web content, as when the
        // program itself loads the page.
        const bool sameOrigin = initiator.isEmpty() || hostIdOf(initiator) == id;
        QString path = url.path();
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        // The path is checked before it is joined to the folder, and without its leading slash,
        // because manifest paths are relative: "/img/a.svg" is tested as "img/a.svg".
        if (entry == hosts().cend() || !sameOrigin || !ZTWebViewDist::isValidManifestPath(path)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        QFile file(QDir(entry->folder).filePath(path));
        if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The type follows from the file's extension alone; the content is not examined.
        const QByteArray type = QMimeDatabase().mimeTypeForFile(file.fileName(), QMimeDatabase::MatchExtension).name().toUtf8();
        replyWith(job, type, file.readAll());
    }
};

// What a page's handler serves, to pages of ours only.
class HostSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        // The host is found from the page that asks, not from the requested address. A developer's
        // page on http has no entry in the table and is refused here.
        ZTWebViewHost *host = ZTWebProfile::hostForOrigin(job->initiator());
        if (!host || !host->handler()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        QString type;
        const QByteArray data = host->handler()->answerSchemeRequest(job->requestUrl(), &type);
        // Empty data means not found, so a handler cannot serve a resource of zero length.
        if (data.isEmpty())
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        else
            replyWith(job, type.toUtf8(), data);
    }
};

// Hosted pages reach their own files and the host; nothing else. A page a
// developer serves from a loopback server may reach that server.
class RequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        if (scheme == QLatin1String(PageScheme) || scheme == QLatin1String(HostScheme)
            || scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("qrc"))
            return;
        const QUrl first = info.firstPartyUrl();
        // Host and port must both match the page's own: a page on port 8080 may load from port
        // 8080 but not from 9000. The scheme of the request is not compared.
        const bool developerPage = KPApplication::isDevMode() && (first.scheme() == QLatin1String("http"))
            && ZTWebViewDist::isLoopbackHost(first.host()) && url.host() == first.host() && url.port() == first.port();
        if (developerPage)
            return;
        QNLogger::logger(QStringLiteral("webview"))
            ->warning(QStringLiteral("blocked a request of a hosted page (%1)").arg(scheme));
        info.block(true);
    }
};

} // namespace

namespace ZTWebProfile {

void registerSchemes()
{
    for (const QByteArray &name : { PageScheme, HostScheme }) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // As a secure scheme it counts as a secure context, which browsers require before they
        // offer the camera or microphone to a page.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void setProgramUserAgent(QWebEngineProfile *profile)
{
    // Appends to whatever the profile has now, so a second call on the same profile would add the
    // token twice.
    profile->setHttpUserAgent(
        profile->httpUserAgent() + QStringLiteral(" Zentaly/%1.%2").arg(9).arg(5));
}

QWebEngineProfile *shared()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // The storage name makes the profile keep its data on disk. The application owns it, and
        // if it is deleted the weak pointer turns null and the next call builds another.
        profile = new QWebEngineProfile(QStringLiteral("hostedpages"), qApp);
        setProgramUserAgent(profile);
        profile->installUrlSchemeHandler(PageScheme, new PageSchemeHandler(profile));
        profile->installUrlSchemeHandler(HostScheme, new HostSchemeHandler(profile));
        profile->setUrlRequestInterceptor(new RequestFilter(profile));
        QWebEngineSettings *settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    }
    return profile;
}

QUrl pageUrl(int hostId, const QString &folder, const QUrl &url)
{
    const QString base = QDir(folder).absolutePath();
    const QString file = QDir::cleanPath(url.toLocalFile());
    // The added slash keeps a sibling out: with base "/v/kanban", the file "/v/kanban2/a.html"
    // does not match. An empty address is returned and the table stays as it was.
    if (!file.startsWith(base + QLatin1Char('/')))
        return {};
    // From here on the page scheme serves this folder for the host; a later call with another
    // folder replaces it.
    hosts()[hostId].folder = base;
    QUrl page;
    page.setScheme(QString::fromLatin1(PageScheme));
    page.setHost(QStringLiteral("h%1").arg(hostId));
    // The rest keeps its leading slash: "/v/kanban/index.html" for host 3 becomes host "h3" with
    // path "/index.html".
    page.setPath(file.mid(base.size()));
    page.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return page;
}

void registerHost(int hostId, ZTWebViewHost *host)
{
    hosts()[hostId].host = host;
}

void unregisterHost(int hostId)
{
    hosts().remove(hostId);
}

ZTWebViewHost *hostForOrigin(const QUrl &origin)
{
    const auto entry = hosts().constFind(hostIdOf(origin));
    return entry == hosts().cend() || entry->folder.isEmpty() ? nullptr : entry->host.data();
}

bool isOwnPage(const QUrl &url)
{
    return hostForOrigin(url) != nullptr;
}

} // namespace ZTWebProfile
