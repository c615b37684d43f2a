#include "webhost/ZTWebBridge.h"

#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"

ZTWebBridge::ZTWebBridge(ZTWebViewHost *host, QObject *parent)
    : QObject(parent)
    , _host(host)
{
}

void ZTWebBridge::postMessage(const QString &channel, const QString &text)
{
    if (!_host || !_host->handler())
        return;
    ZTWebView *view = _host->view();
    // Only a page of ours talks to the handler, whatever has been navigated to since.
    if (!view || !_host->acceptsMessagesFrom(view->url())) {
        ZTWebViewHost::logger()->warning(
            QStringLiteral("%1 dropped a message from a page without the bridge").arg(_host->handler()->hid()));
        return;
    }
    _host->handler()->receiveScriptMessage(channel, text);
}
