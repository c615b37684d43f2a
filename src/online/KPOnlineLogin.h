#pragma once

#include "online/KPOnline.h"
#include "widgets/KPOwnedWidget.h"

#include <QDialog>
#include <QSize>
#include <QUrl>

class QWebEngineProfile;
class QWebEngineView;

// The window in which the user signs in to the account server's login
// page. It shows only the server's pages: account creation, password
// recovery and any other site open in the default browser. When the server
// ends a login by navigating to its own address with "action" "UrlToken"
// and the one-time token as "result", the token goes back to the
// connection and the window closes. Each opening starts from a fresh web
// view and profile, so no page state survives between openings.
//
// Window-modal over the active window; main thread only.
class KPOnlineLogin : public KPOnlineLoginPanel
{
public:
    explicit KPOnlineLogin(KPOnline *service);
    ~KPOnlineLogin() override;

    void openLoginPanel(const QUrl &loginPage) override;
    void closeLoginPanel() override;
    bool inProgress() const { return _inProgress; }

    // The login token a navigation to the address carries: only from the
    // server's origin, "action" "UrlToken" and a non-empty "result" (the
    // last of repeated keys counts); empty otherwise.
    static QString tokenFromAddress(const QUrl &address, const QUrl &server);
    // Where a link with the fragment "action=createaccount" or
    // "action=forgotpassword" goes in the browser; empty for other links.
    static QUrl browserAddressForFragment(const QUrl &address);
    // The content size a page asks for with its head's data-width and
    // data-height ("w h"), raised to the minimum; invalid when the answer
    // holds no two positive integers.
    static QSize pageContentSize(const QString &answer, const QSize &minimum);
    // The status page shown while connecting or when the page cannot be formed.
    static QString statusPage(const QString &text, const QString &detail);

private:
    void navigationRefused(const QUrl &address);
    void tokenCaptured(const QString &token);
    void loadFinished(bool ok);
    void finish(bool userClosed);

    KPOnline *_service;
    // Over the active window, whose closing may end it first.
    KPOwnedWidget<QDialog> _window;
    QMetaObject::Connection _windowGone;
    QWebEngineView *_webView = nullptr;
    QWebEngineProfile *_profile = nullptr;
    QUrl _page;
    bool _inProgress = false;
    bool _pageLoading = false;
};
