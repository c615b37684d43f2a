/*
 * Shows one handler's page in a web view that view() builds on first use, and carries messages
 * between that page and the handler. A page may come from a service origin, from a verified local
 * copy or, in developer mode, from a loopback address. load() picks the address by these rules,
 * and acceptsMessagesFrom() then decides which pages may navigate in the view and have scripts run
 * in them. A service origin has to be set before the view exists, because the profile is fixed
 * when the page is built. destroy() ends the host for good: afterwards view() returns null and
 * load() returns false.
 */
#include "webhost/ZTWebViewHost.h"

#include "app/KPApplication.h"
#include "foundation/QNLogger.h"
#include "platform/Assertion.h"
#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebBridge.h"
#include "webhost/ZTWebPage.h"
#include "webhost/ZTWebProfile.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewDist.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QPalette>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Gives the page the message channels its handler listens on; messages sent
// before the channel is up wait in order.
const char *const BridgeShim = R"js(
(function () {
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zthost) return;
  var queue = [], bridge = null;
  function send(channel, body) {
    var text = typeof body === 'string' ? body : JSON.stringify(body);
    if (bridge) bridge.postMessage(channel, text); else queue.push([channel, text]);
  }
  // The transport may appear only after the document was created.
  (function connect(tries) {
    if (typeof qt !== 'undefined' && qt.webChannelTransport) {
      new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.zthost_bridge;
        queue.forEach(function (m) { bridge.postMessage(m[0], m[1]); });
        queue = [];
      });
    } else if (tries < 400) {
      setTimeout(function () { connect(tries + 1); }, 5);
    }
  })(0);
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = {
    zthost: { postMessage: function (body) { send('zthost', body); } },
    logger: { postMessage: function (body) { send('logger', body); } }
  };
})();
)js";

// Ids start at 1 and are not reused. The counter has no lock, so hosts are to be made on one
// thread.
int nextHostId()
{
    static int counter = 0;
    return ++counter;
}

// Returned by reference so that setExternalOpener() can replace the function in place; an empty
// one means the desktop's own opener is used.
std::function<void(const QUrl &)> &externalOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

bool isDarkTheme()
{
    // Lightness runs from 0 to 255: a window colour of #202020 has 32 and counts as dark, #f0f0f0
    // has 240 and does not.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// A developer's page address for `view`, honoured in developer mode for a
// loopback host only: the page gets the bridge, so it must not come from afar.
QUrl developerOverride(const QString &view)
{
    if (!KPApplication::isDevMode())
        return {};
    // The key for "kanban" is "kanban_url". Strict parsing makes a malformed address invalid
    // instead of repairing it, and a missing setting yields an empty, invalid address, so both end
    // in the empty result.
    const QUrl url(QNLogger::settings().value(view + QStringLiteral("_url")).toString(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || !ZTWebViewDist::isLoopbackHost(url.host()))
        return {};
    return url;
}

// Scheme, host and port: what decides which pages share a service's trust.
QUrl originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    // The port is always written out for http and https, so an https address without a port equals
    // the same one with :443. Other schemes without a port keep none (-1).
    origin.setPort(url.port(url.scheme() == QLatin1String("https") ? 443 : url.scheme() == QLatin1String("http") ? 80 : -1));
    return origin;
}

QUrl withPathComponent(const QUrl &base, const QString &component)
{
    QUrl url = base;
    QString path = url.path();
    // A base of "/kanban" and one of "/kanban/" both give "/kanban/index.html". The base therefore
    // has to name a folder, not a page, and this includes a developer's address.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + component);
    return url;
}

} // namespace

ZTWebViewHost::ZTWebViewHost(ZTHostHandler *handler, QObject *parent)
    : QObject(parent)
    , _handler(handler)
    , _hostId(nextHostId())
{
    ZT_ASSERT_PARAM(handler != nullptr);
    // The handler becomes a child of the host and is deleted with it. It is attached before the
    // host is registered, so a lookup by id finds a host that is already complete.
    handler->setParent(this);
    handler->attachToHost(this);
    ZTWebProfile::registerHost(_hostId, this);
}

ZTWebViewHost::~ZTWebViewHost()
{
    destroy();
}

QNLogger *ZTWebViewHost::logger()
{
    return QNLogger::logger(QStringLiteral("webview"));
}

QWidget *ZTWebViewHost::webView()
{
    return view();
}

// Unlike webView(), this never builds the view: it is null before the first use and after
// destroy().
QWidget *ZTWebViewHost::pageWidget() const
{
    return _webView;
}

const QMimeData *ZTWebViewHost::draggedPasteboard() const
{
    return _webView ? _webView->draggedPasteboard() : nullptr;
}

ZTWebView *ZTWebViewHost::view()
{
    if (_webView || _destroyed)
        return _webView;
    _webView = new ZTWebView(this);
    _webView->resize(800, 600);
    // The profile is chosen here once and for all, which is why setServiceOrigin() refuses when a
    // view exists.
    _page = new ZTWebPage(_serviceProfile ? _serviceProfile.data() : ZTWebProfile::shared(), this, _webView);
    auto *channel = new QWebChannel(_page);
    // The name must match the one the shim reads from channel.objects.
    channel->registerObject(QStringLiteral("zthost_bridge"), new ZTWebBridge(this, channel));
    _page->setWebChannel(channel);
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // The order matters: the shim calls QWebChannel from the first script, and the handler's
    // scripts may already post through the channels the shim sets up. Joining them into one source
    // keeps that order.
    QString source = channelScript.open(QIODevice::ReadOnly) ? QString::fromUtf8(channelScript.readAll()) : QString();
    source += QString::fromUtf8(BridgeShim);
    for (const QString &script : _handler ? _handler->userScripts() : QStringList())
        source += QLatin1Char('\n') + script;
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("zthost-bridge"));
    bridge.setSourceCode(source);
    // Runs ahead of the page's own scripts, and in their world, since window.webkit set in an
    // isolated world would be invisible to them.
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(false);
    _page->scripts().insert(bridge);
    connect(_page, &QWebEnginePage::loadFinished, this, &ZTWebViewHost::navigationFinished);
    connect(_page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        // No page of ours opens windows: an https link goes to the browser.
        logger()->info(QStringLiteral("Open in an external browser url:%1").arg(request.requestedUrl().path()));
        if (request.requestedUrl().scheme() == QLatin1String("https"))
            openExternally(request.requestedUrl());
    });
    _webView->setPage(_page);
    return _webView;
}

QString ZTWebViewHost::languageFor(const QLocale &locale)
{
    QString code = QLocale::languageToCode(locale.language());
    if (locale.language() == QLocale::C || code.isEmpty())
        return QStringLiteral("en");
    // Both written forms of Norwegian map to "no". The territory plays no part: de_AT gives "de".
    if (code == QLatin1String("nb") || code == QLatin1String("nn"))
        return QStringLiteral("no");
    return code;
}

QString ZTWebViewHost::language()
{
    return languageFor(QLocale());
}

QUrl ZTWebViewHost::urlForView(const QString &view, const QVariantMap &params)
{
    const QString name = view == QLatin1String("timelineweb") ? QStringLiteral("timeline") : view;
    const QUrl local = ZTWebViewDist::localViewURL(name);
    // load() has no case for this scheme, so passing this address on logs an error and returns
    // false.
    const QUrl fallback(QStringLiteral("zthost://about/") + name);
    // The "_" parameter asks for one file in the folder, without a query or developer address.
    // "help/a.html" is appended to the folder, while an empty value or "../x" gives the folder
    // itself.
    if (params.contains(QStringLiteral("_"))) {
        const QString sub = params.value(QStringLiteral("_")).toString();
        const QUrl base = local.isEmpty() ? fallback : local;
        return sub.isEmpty() || !ZTWebViewDist::isValidManifestPath(sub) ? base : withPathComponent(base, sub);
    }
    QUrl base = developerOverride(name);
    if (base.isEmpty())
        base = local.isEmpty() ? fallback : local;
    QUrl url = withPathComponent(base, QStringLiteral("index.html"));
    QUrlQuery query;
    // The caller's values go in first and a default is added only for an absent key, so no key
    // appears twice. With theme=dark given under a light palette, the query is theme=dark, then
    // platform and lan.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.addQueryItem(it.key(), it.value().toString());
    if (!params.contains(QStringLiteral("platform")))
        query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
    if (!params.contains(QStringLiteral("lan")))
        query.addQueryItem(QStringLiteral("lan"), language());
    if (!params.contains(QStringLiteral("theme")))
        query.addQueryItem(QStringLiteral("theme"), isDarkTheme() ? QStringLiteral("dark") : QStringLiteral("light"));
    url.setQuery(query);
    return url;
}

// Must be called before the first view() or load(). On false nothing has changed, and the host
// goes on with local pages.
bool ZTWebViewHost::setServiceOrigin(const QUrl &origin, QWebEngineProfile *profile)
{
    const bool secure = origin.scheme() == QLatin1String("https")
        || (origin.scheme() == QLatin1String("http") && ZTWebViewDist::isLoopbackHost(origin.host()));
    if (_webView || _destroyed || !profile || !origin.isValid() || origin.host().isEmpty() || !secure)
        return false;
    _serviceOrigin = originOf(origin);
    _serviceProfile = profile;
    return true;
}

bool ZTWebViewHost::load(const QUrl &url)
{
    ZTWebView *webView = view();
    if (!webView)
        return false;
    QUrl target;
    if (!_serviceOrigin.isEmpty()) {
        // A service's host shows that service's pages and nothing else.
        if (originOf(url) == _serviceOrigin)
            target = url;
    } else if (url.isLocalFile()) {
        // Only a page inside a verified copy is shown, under its own origin.
        // Checked anew here: the folder may have changed since the address was made.
        const QString path = QDir::cleanPath(url.toLocalFile());
        // The path was cleaned first, so "kanban/../tasksync/index.html" is matched as tasksync.
        // The added "/" keeps a folder "kanban2" from matching "kanban".
        for (const QString &name : ZTWebViewDist::viewNames()) {
            const bool inCopy = path.startsWith(QDir(ZTWebViewDist::bundleViewsFolder()).filePath(name) + QLatin1Char('/'))
                || path.startsWith(QDir(ZTWebViewDist::updatedViewsFolder()).filePath(name) + QLatin1Char('/'));
            if (!inCopy)
                continue;
            // This may pick the other copy than the one the address was made from, for instance
            // after an update; the prefix test then fails and nothing is loaded.
            const QUrl folder = ZTWebViewDist::localViewURL(name);
            if (!folder.isEmpty() && path.startsWith(folder.toLocalFile()))
                target = ZTWebProfile::pageUrl(_hostId, folder.toLocalFile(), url);
            break;
        }
    } else if (url.scheme() != QLatin1String("zthost") && ZTWebViewDist::isLoopbackHost(url.host()) && KPApplication::isDevMode()) {
        // Must be stored before setUrl(), because acceptNavigation() compares the page's address
        // with it.
        _developerOrigin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        target = url;
    }
    if (target.isEmpty()) {
        logger()->error(QStringLiteral("%1 has no verified page to load").arg(_handler ? _handler->hid() : QString()));
        return false;
    }
    logger()->info(QStringLiteral("%1 load %2").arg(_handler ? _handler->hid() : QString(), target.path()));
    // True means only that loading has begun; the outcome arrives in navigationFinished().
    webView->setUrl(target);
    return true;
}

void ZTWebViewHost::loadView(const QString &view, const QVariantMap &params)
{
    load(urlForView(view, params));
}

void ZTWebViewHost::loadDefaultURL()
{
    if (_handler && !_handler->defaultUrl().isEmpty())
        load(_handler->defaultUrl());
}

// The cases exclude each other: a service host accepts its own origin and no local page. A local
// page must belong to this very host, and developer mode is read anew on each call.
bool ZTWebViewHost::acceptsMessagesFrom(const QUrl &pageUrl) const
{
    if (!_serviceOrigin.isEmpty())
        return originOf(pageUrl) == _serviceOrigin;
    if (pageUrl.scheme() == QLatin1String("ztpage"))
        return ZTWebProfile::hostForOrigin(pageUrl) == this;
    return !_developerOrigin.isEmpty() && KPApplication::isDevMode()
        && pageUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) == _developerOrigin;
}

bool ZTWebViewHost::pageHasBridge() const
{
    return _webView && acceptsMessagesFrom(_webView->url());
}

// In the main frame a foreign https address goes to the browser and other schemes are dropped. A
// subframe may also show data: content, and a foreign address there is refused without opening
// anything.
bool ZTWebViewHost::acceptNavigation(const QUrl &url, bool isMainFrame)
{
    const bool ours = acceptsMessagesFrom(url) || url == QUrl(QStringLiteral("about:blank"));
    if (!isMainFrame)
        return ours || url.scheme() == QLatin1String("data");
    if (ours) {
        if (_handler)
            _handler->willStartNavigation();
        return true;
    }
    logger()->info(QStringLiteral("Open in an external browser url:%1").arg(url.path()));
    if (url.scheme() == QLatin1String("https"))
        openExternally(url);
    return false;
}

void ZTWebViewHost::navigationFinished(bool ok)
{
    if (!_handler)
        return;
    // about:blank loads successfully but has no bridge, so the handler hears nothing while
    // pageLoaded(true) is still emitted.
    if (ok && pageHasBridge())
        _handler->didFinishNavigation();
    else if (!ok)
        logger()->error(QStringLiteral("%1 navigation failed").arg(_handler->hid()));
    Q_EMIT pageLoaded(ok);
}

// Does nothing, and does not call `done`, unless the current page is an accepted one. Otherwise
// `done` runs later, with an empty second argument.
void ZTWebViewHost::evaluateScript(const QString &script, ScriptDone done)
{
    if (!_page || !pageHasBridge())
        return;
    QPointer<ZTWebViewHost> self(this);
    _page->runJavaScript(script, QWebEngineScript::MainWorld, [done](const QVariant &result) {
        if (done)
            done(result, QString());
    });
}

void ZTWebViewHost::reloadPage()
{
    if (_page)
        _page->triggerAction(QWebEnginePage::Reload);
}

// Unknown names are ignored. A value of the wrong type becomes an empty map or 0, so receivers
// have to cope with these.
void ZTWebViewHost::pageEvent(const QString &name, const QVariant &value)
{
    if (name == QLatin1String("viewReady"))
        Q_EMIT webViewReady(value.toMap());
    else if (name == QLatin1String("zoomFactor"))
        Q_EMIT zoomFactorChanged(value.toDouble());
    else if (name == QLatin1String("buttonState"))
        Q_EMIT webButtonStateChanged(value.toMap());
}

void ZTWebViewHost::setExternalOpener(std::function<void(const QUrl &)> opener)
{
    externalOpener() = std::move(opener);
}

void ZTWebViewHost::openExternally(const QUrl &url)
{
    // Checked here too, so the https rule does not depend on the caller.
    if (url.scheme() != QLatin1String("https"))
        return;
    if (externalOpener())
        externalOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void ZTWebViewHost::destroy()
{
    if (_destroyed)
        return;
    // Set before anything is torn down, so a nested call returns at once and view() cannot build a
    // new view meanwhile.
    _destroyed = true;
    ZTWebProfile::unregisterHost(_hostId);
    if (_handler) {
        _handler->detachFromHost();
        _handler = nullptr;
    }
    // Page and view live on until the event loop deletes them, so both must let go of the host
    // now.
    if (_page)
        _page->detachHost();
    // view() sets _webView and _page together, so this one check covers both.
    if (_webView) {
        _webView->detachHost();
        _page->setWebChannel(nullptr);
        _page->scripts().clear();
        // Without a parent, the view is no longer deleted along with the widget that contained it.
        _webView->setParent(nullptr);
        _webView->hide();
        // The view outlives the event that destroyed its host.
        _webView->deleteLater();
        _webView = nullptr;
        _page = nullptr;
    }
}
