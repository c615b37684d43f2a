#pragma once

#include "webhost/ZTHostPage.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QLocale;
class QWebEngineProfile;
class QWidget;
class ZTHostHandler;
class ZTWebPage;
class ZTWebView;

// Owns the web view of one hosted page and the page's handler.
//
//     auto *host = new ZTWebViewHost(new MyHandler, owner);
//     layout->addWidget(host->webView());
//     host->loadView(QStringLiteral("kanban"));
//     ...
//     host->destroy();   // or delete it: the destructor completes the tear-down
//
// A page gets the bridge (its messages reach the handler, the handler's
// scripts reach it, its "zthost:" requests are answered) only while its main
// frame shows a page of the verified bundle this host loaded, or in developer
// mode the loopback page a developer override names, or the pages of the one
// service origin it was given. Any other top-level navigation stays put; an
// https one opens in the user's browser.
class ZTWebViewHost : public QObject, public ZTHostPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZTWebViewHost)

public:
    // Takes `handler` (required) and attaches it.
    explicit ZTWebViewHost(ZTHostHandler *handler, QObject *parent = nullptr);
    ~ZTWebViewHost() override;

    // The shared logger "webview".
    static QNLogger *logger();

    ZTHostHandler *handler() const { return _handler; }
    int hostId() const { return _hostId; }
    // The web view, made on first use; the owner puts it in its window.
    QWidget *webView();
    ZTWebView *view();

    // The address of a hosted view: its verified local copy (or, in developer
    // mode, a loopback override "<view>_url" of the logger settings) with
    // "index.html" and the query items platform, lan and theme; under the key
    // "_" a folder of the copy instead. "zthost://about/<view>/..." when there
    // is no verified copy, which loads nothing.
    static QUrl urlForView(const QString &view, const QVariantMap &params = {});
    static QString language();
    static QString languageFor(const QLocale &locale);

    // Makes this a host of a remote service's page rather than of a bundle:
    // pages of `origin` (https, or http on a loopback host) load in `profile`
    // and get the bridge. Before the web view is made; false, changing
    // nothing, for another origin or once the view exists.
    bool setServiceOrigin(const QUrl &origin, QWebEngineProfile *profile);

    // Loads `url` (an address urlForView gave, or a page of the service
    // origin); false when it is not one the host will show, which leaves the
    // page blank.
    bool load(const QUrl &url);
    void loadView(const QString &view, const QVariantMap &params = {});
    void loadDefaultURL();
    // Detaches the handler and lets the web view go; a second call does nothing.
    void destroy();

    // Whether the main frame shows a page that may use the bridge.
    bool pageHasBridge() const;
    bool acceptsMessagesFrom(const QUrl &pageUrl) const;

    void evaluateScript(const QString &script, ScriptDone done) override;
    void reloadPage() override;
    QNLogger *hostLog() const override { return logger(); }
    QWidget *pageWidget() const override;
    const QMimeData *draggedPasteboard() const override;
    void pageEvent(const QString &name, const QVariant &value) override;

    // Where https links a page opens go; the desktop's browser unless a test
    // replaces it.
    static void setExternalOpener(std::function<void(const QUrl &)> opener);
    static void openExternally(const QUrl &url);

Q_SIGNALS:
    void webViewReady(const QVariantMap &size);
    void zoomFactorChanged(double factor);
    void webButtonStateChanged(const QVariantMap &state);
    void pageLoaded(bool ok);

private:
    friend class ZTWebPage;
    bool acceptNavigation(const QUrl &url, bool isMainFrame);
    void navigationFinished(bool ok);

    ZTHostHandler *_handler = nullptr;
    QPointer<ZTWebView> _webView;
    ZTWebPage *_page = nullptr;
    int _hostId = 0;
    QUrl _developerOrigin;
    QUrl _serviceOrigin;
    QPointer<QWebEngineProfile> _serviceProfile;
    bool _destroyed = false;
};
