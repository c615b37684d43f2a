#pragma once

#include <QObject>
#include <QPointer>

class ZTWebViewHost;

// The one object a hosted page sees over the web channel: the page's shim
// posts every message through it.
class ZTWebBridge : public QObject
{
    Q_OBJECT

public:
    ZTWebBridge(ZTWebViewHost *host, QObject *parent);

public Q_SLOTS:
    void postMessage(const QString &channel, const QString &text);

private:
    QPointer<ZTWebViewHost> _host;
};
