/*
 * Builds the web view behind a referencing browser and controls what it may load and whose
 * messages it passes on. install hands make to the browser class, which calls it when a view needs
 * a page. make ties together a view, its page, a web channel and an injected script. A message
 * from the page's script travels through the script's queue and the channel to HandlerBridge,
 * which checks the page and its origin before handing the text to the browser. Requests and
 * main-frame navigations pass separate filters, and the views share one profile.
 */
#include "bibliographyui/KPBibliographyReferencingPage.h"

#include "app/KPApplication.h"
#include "bibliography/KPBibliographyReferencing.h"
#include "bibliographyui/KPBibliographyOnlineReferencing.h"
#include "foundation/QNLogger.h"
#include "platform/UserDefaults.h"
#include "webhost/ZTWebProfile.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/ZTWebViewHost.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

QNLogger *logger()
{
    return QNLogger::logger(QStringLiteral("webview"));
}

// The page posts its answer through window.webkit.messageHandlers.ZTOWebHandler;
// messages sent before the channel is up wait in order.
const char *const HandlerShim = R"js(
(function () {
  var queue = [], bridge = null;
  function send(body) {
    var text = typeof body === 'string' ? body : JSON.stringify(body);
    if (bridge) bridge.postMessage(text); else queue.push(text);
  }
  (function connect(tries) {
    if (typeof qt !== 'undefined' && qt.webChannelTransport) {
      new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.ZTOWebHandler;
        queue.forEach(function (m) { bridge.postMessage(m); });
        queue = [];
      });
    } else if (tries < 400) {
      setTimeout(function () { connect(tries + 1); }, 5);
    }
  })(0);
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = window.webkit.messageHandlers || {};
  window.webkit.messageHandlers.ZTOWebHandler = { postMessage: send };
})();
)js";

bool isLoopbackDeveloperURL(const QUrl &url)
{
    return KPApplication::isDevMode() && ZTWebViewDist::isLoopbackHost(url.host());
}

// The services' pages and what they load come over https; nothing reaches
// local files or other schemes.
class RequestFilter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Filters by scheme for everything the profile requests, subresources included. https, wss,
    // data and blob pass at once; http and ws pass just for a loopback host in developer mode. The
    // log names the scheme and leaves out the address.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        if (scheme == u"https" || scheme == u"wss" || scheme == u"data" || scheme == u"blob")
            return;
        if ((scheme == u"http" || scheme == u"ws") && isLoopbackDeveloperURL(url))
            return;
        logger()->warning(
            QStringLiteral("blocked a request of a referencing page (%1)").arg(scheme));
        info.block(true);
    }
};

QWebEngineProfile *referencingProfile()
{
    static QPointer<QWebEngineProfile> profile;
    // The profile belongs to the application object, so it outlives the single views. The weak
    // pointer turns null if the application object goes, and a later call then makes a new
    // profile.
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("referencing"), qApp);
        ZTWebProfile::setProgramUserAgent(profile);
        profile->setUrlRequestInterceptor(new RequestFilter(profile));
        QWebEngineSettings *settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    }
    return profile;
}

class ReferencingWebPage : public QWebEnginePage
{
public:
    ReferencingWebPage(KPBibliographyOnlineReferencing *referencing, QObject *parent)
        : QWebEnginePage(referencingProfile(), parent)
        , _referencing(referencing)
    {
    }

    bool showsHomeOrigin() const
    {
        return _referencing && ZTWebViewDist::isSameOrigin(url(), _referencing->homeURL());
    }

protected:
    // Subframes are left to the request filter. In the main frame data has to pass because
    // setHtml, which shows the placeholder, loads its text as a data address. A plain http address
    // is accepted if it is both of the home origin and a loopback address in developer mode.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // Signing in to a manager leads through its own https pages.
        if (!isMainFrame || url.scheme() == u"https" || url.scheme() == u"data")
            return true;
        return _referencing && ZTWebViewDist::isSameOrigin(url, _referencing->homeURL())
            && isLoopbackDeveloperURL(url);
    }

private:
    QPointer<KPBibliographyOnlineReferencing> _referencing;
};

class ReferencingWebView : public QWebEngineView, public KPReferencingPageView
{
public:
    using QWebEngineView::QWebEngineView;
    void loadPage(const QUrl &url) override { load(url); }
    void stopLoading() override { stop(); }
    QUrl currentURL() const override { return url(); }
    void reloadFromOrigin() override { triggerPageAction(QWebEnginePage::ReloadAndBypassCache); }
    void loadPlaceholder(const QString &html, const QUrl &baseURL) override
    {
        setHtml(html, baseURL);
    }
};

// The one object the page sees over the web channel.
class HandlerBridge : public QObject
{
    Q_OBJECT

public:
    // The page is the parent, so the bridge lives exactly as long as the page it reports on, and
    // _page can be a plain pointer.
    HandlerBridge(ReferencingWebPage *page, KPBibliographyOnlineReferencing *referencing)
        : QObject(page)
        , _page(page)
        , _referencing(referencing)
    {
    }

public Q_SLOTS:
    // The page's parent is its web view, the widget the factory returned, so comparing it with the
    // browser's page tells whether this view is the one on show. The origin is checked at each
    // message, since the main frame may have moved on to a sign-in page since the last one.
    void postMessage(const QString &text)
    {
        // A page kept hidden in another window's pane speaks for nobody.
        if (!_referencing || _referencing->page() != _page->parent())
            return;
        if (!_page->showsHomeOrigin()) {
            logger()->warning(QStringLiteral("refused a referencing message from another origin"));
            return;
        }
        _referencing->postMessage(text);
    }

private:
    ReferencingWebPage *_page;
    QPointer<KPBibliographyOnlineReferencing> _referencing;
};

} // namespace

namespace KPBibliographyReferencingPage {

void install()
{
    KPBibliographyOnlineReferencing::setPageFactory(&make);
}

void uninstall()
{
    // An empty function makes hasPages false and placeInView return null; pages already made are
    // left alone.
    KPBibliographyOnlineReferencing::setPageFactory({});
}

bool isAcceptedHome(const QUrl &url)
{
    return url.isValid()
        && (url.scheme() == u"https" || (url.scheme() == u"http" && isLoopbackDeveloperURL(url)));
}

QUrl homeURL(const QString &sourceName)
{
    // The lookup is passed in as a function that reads the user defaults by key, so each call sees
    // the current settings.
    const QUrl url = KPBibliographyReferencing::homeURL(sourceName,
        [](const QString &key) { return platform::UserDefaults::standard().string(key); });
    return isAcceptedHome(url) ? url : QUrl();
}

QWidget *make(KPBibliographyOnlineReferencing &referencing, QWidget *view)
{
    // Refused before anything is created, so placeInView gets null and has no half-built view to
    // remove.
    if (!isAcceptedHome(referencing.homeURL()))
        return nullptr;
    auto *webView = new ReferencingWebView(view);
    webView->setObjectName(QStringLiteral("referencingWebView"));
    // Ownership forms a chain: the view owns the page, and the page owns the channel and the
    // bridge. Deleting the view therefore takes all of them with it.
    auto *page = new ReferencingWebPage(&referencing, webView);
    auto *channel = new QWebChannel(page);
    // The name has to match channel.objects.ZTOWebHandler in the injected script, or the script
    // finds no bridge.
    channel->registerObject(QStringLiteral("ZTOWebHandler"), new HandlerBridge(page, &referencing));
    page->setWebChannel(channel);
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // The channel library defines QWebChannel, which the script uses once the transport is there,
    // so it is placed first in the same source.
    QString source = channelScript.open(QIODevice::ReadOnly)
        ? QString::fromUtf8(channelScript.readAll())
        : QString();
    QWebEngineScript script;
    script.setName(QStringLiteral("ZTOWebHandler"));
    script.setSourceCode(source + QString::fromUtf8(HandlerShim));
    // Running at document creation puts window.webkit.messageHandlers in place before the page's
    // own scripts look for it; the main world makes it visible to them.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
    // No view is opened for a link that wants a new window. Its address goes to the system's
    // browser if opensInBrowser accepts it, and otherwise the request has no effect.
    QObject::connect(
        page, &QWebEnginePage::newWindowRequested, page, [](QWebEngineNewWindowRequest &request) {
            if (KPBibliographyReferencing::opensInBrowser(request.requestedUrl()))
                ZTWebViewHost::openExternally(request.requestedUrl());
        });
    webView->setPage(page);
    return webView;
}

} // namespace KPBibliographyReferencingPage

#include "KPBibliographyReferencingPage.moc"
