#pragma once

#include "webhost/ZTHostHandler.h"

#include <QMetaObject>
#include <QTimer>
#include <QUrl>

class QWebEngineProfile;
class ZTWebViewHost;

// The research page's host side. The page comes from the research service
// itself, not from a signed bundle, so it runs in a profile of its own and
// only pages of its origin get the bridge. Once the page says it is ready it
// is handed the research API address, the user id and the access token, and
// the token again whenever the sign-in renews it.
//
//     ZTWebViewHost *host = ZTHostResearchAPI::makeHost(owner);   // null: no research page set
//     layout->addWidget(host->webView());
//
// Main thread only.
class ZTHostResearchAPI : public ZTHostHandler
{
    Q_OBJECT

public:
    // How long the page gets to become ready before it is asked again.
    static constexpr int RetryMs = 500;

    ZTHostResearchAPI();
    ~ZTHostResearchAPI() override;

    // The "research" logger, shared with the pane.
    static QNLogger *logger();
    // The research page's own persistent profile (its sign-in and storage
    // stay apart from every other page).
    static QWebEngineProfile *profile();
    // A host for the research page, loading it; null when the page's address
    // is not set or not one a token may go to.
    static ZTWebViewHost *makeHost(QObject *parent);

    QUrl defaultUrl() const override;
    void attachToHost(ZTHostPage *host) override;
    void detachFromHost() override;
    void willStartNavigation() override;
    void didFinishNavigation() override;

    // The page shown is on the research page's host.
    bool isValidHostLoaded() const;
    // Hands the session to the page; asks again after RetryMs until the page
    // answers 2.
    void initResearchApp();
    // Gives the page the renewed token; reloads it when the page does not
    // acknowledge.
    void updateResearchAppToken();

private:
    QUrl shownUrl() const;

    QTimer _retry;
    // A hand-over is being evaluated: a second finished navigation does not
    // start another beside it.
    bool _handingOver = false;
    QMetaObject::Connection _authChange;
};
