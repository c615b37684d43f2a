#include "online/KPOnlineLogin.h"

#include "online/KPOnlineSettings.h"
#include "webhost/ZTWebProfile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
namespace onlinelogindetail {

    // Stops the system's password autofill from filling the page's forms.
    const char *noAutofillScript = R"(
(function () {
    for (const form of document.forms) {
        form.setAttribute('autocomplete', 'off');
        const hidden = document.createElement('input');
        hidden.name = 'hidden'; hidden.type = 'text';
        hidden.style = 'display:none;'; hidden.setAttribute('autocomplete', 'false');
        form.insertBefore(hidden, form.firstChild);
    }
})();)";

    bool isWebAddress(const QUrl &address)
    {
        return address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http");
    }

    // A window the page asks for opens in the default browser instead.
    class BrowserHandOffPage : public QWebEnginePage
    {
    public:
        using QWebEnginePage::QWebEnginePage;

    protected:
        bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
        {
            if (isWebAddress(url))
                QDesktopServices::openUrl(url);
            deleteLater();
            return false;
        }
    };

    class LoginPage : public QWebEnginePage
    {
    public:
        LoginPage(QWebEngineProfile *profile, QObject *parent, QUrl server, std::function<void(const QString &)> token)
            : QWebEnginePage(profile, parent)
            , _server(std::move(server))
            , _token(std::move(token))
        {
        }

    protected:
        bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
        {
            if (url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about"))
                return true;
            if (const QUrl browser = KPOnlineLogin::browserAddressForFragment(url); !browser.isEmpty()) {
                QDesktopServices::openUrl(browser);
                return false;
            }
            if (const QString token = KPOnlineLogin::tokenFromAddress(url, _server); !token.isEmpty()) {
                _token(token);
                return false;
            }
            if (!KPOnlineSettings::sameOrigin(url, _server)) {
                // The window shows the server's pages only.
                if (isMainFrame && isWebAddress(url))
                    QDesktopServices::openUrl(url);
                return !isMainFrame && isWebAddress(url) && KPOnlineSettings::mayCarrySecrets(url);
            }
            return true;
        }

        QWebEnginePage *createWindow(WebWindowType) override { return new BrowserHandOffPage(profile(), this); }

    private:
        QUrl _server;
        std::function<void(const QString &)> _token;
    };

} // namespace onlinelogindetail
} // namespace

using namespace onlinelogindetail;

KPOnlineLogin::KPOnlineLogin(KPOnline *service)
    : _service(service)
{
}

KPOnlineLogin::~KPOnlineLogin()
{
    // Going with its holder, the window ends no sign-in: nobody is told.
    QObject::disconnect(_windowGone);
}

QString KPOnlineLogin::tokenFromAddress(const QUrl &address, const QUrl &server)
{
    if (!KPOnlineSettings::sameOrigin(address, server))
        return {};
    const QUrlQuery query(address);
    const QStringList actions = query.allQueryItemValues(QStringLiteral("action"), QUrl::FullyDecoded);
    const QStringList results = query.allQueryItemValues(QStringLiteral("result"), QUrl::FullyDecoded);
    if (actions.isEmpty() || actions.last() != QLatin1String("UrlToken") || results.isEmpty())
        return {};
    return results.last();
}

QUrl KPOnlineLogin::browserAddressForFragment(const QUrl &address)
{
    const QString fragment = address.fragment();
    if (fragment == QLatin1String("action=createaccount"))
        return address.resolved(QUrl(QStringLiteral("/Register")));
    if (fragment == QLatin1String("action=forgotpassword"))
        return address.resolved(QUrl(QStringLiteral("/Account/ForgotPassword")));
    return {};
}

QSize KPOnlineLogin::pageContentSize(const QString &answer, const QSize &minimum)
{
    static const QRegularExpression pair(QStringLiteral("^\\s*(\\d{1,6}) (\\d{1,6})\\s*$"));
    const QRegularExpressionMatch match = pair.match(answer);
    if (!match.hasMatch())
        return {};
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1)
        return {};
    return { std::max(width, minimum.width()), std::max(height, minimum.height()) };
}

QString KPOnlineLogin::statusPage(const QString &text, const QString &detail)
{
    return QStringLiteral("<html><head><meta name = \"color-scheme\" content = \"light dark\"/></head><body><div "
                          "style=\"text-align:center;margin-top:40px;\">%1%2</div></body></html>")
        .arg(text.toHtmlEscaped(), detail.toHtmlEscaped());
}

void KPOnlineLogin::openLoginPanel(const QUrl &loginPage)
{
    if (_inProgress)
        finish(false);
    closeLoginPanel();
    _page = loginPage;
    _window.reset(new QDialog(QApplication::activeWindow()));
    // The window under the sign-in takes this one with it when it closes:
    // that ends the sign-in as the user's closing would, or the account
    // would wait for a login no window can finish.
    _windowGone = QObject::connect(_window.get(), &QObject::destroyed, [this] {
        _window.release();
        _webView = nullptr;
        _profile = nullptr;
        finish(true);
    });
    _window->setWindowTitle(QObject::tr("Zentaly Accounts"));
    _window->setMinimumSize(400, 500);
    _window->resize(480, 640);
    _window->setWindowModality(Qt::WindowModal);
    // The view first: children go in the order they came, and the page must
    // go before its profile.
    _webView = new QWebEngineView(_window);
    _profile = new QWebEngineProfile(_window); // off the record: nothing kept
    ZTWebProfile::setProgramUserAgent(_profile);
    QUrl server = loginPage;
    server.setQuery(QString());
    auto *page = new LoginPage(_profile, _webView, server, [this](const QString &token) { tokenCaptured(token); });
    _webView->setPage(page);
    auto *layout = new QVBoxLayout(_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_webView);
    QObject::connect(page, &QWebEnginePage::loadFinished, _window.get(), [this](bool ok) { loadFinished(ok); });
    // A redirect the navigation hook did not see still ends the login.
    QObject::connect(page, &QWebEnginePage::urlChanged, _window.get(), [this, server](const QUrl &address) {
        const QString token = tokenFromAddress(address, server);
        if (!token.isEmpty() && _inProgress) {
            _webView->stop();
            tokenCaptured(token);
        }
    });
    QObject::connect(_window.get(), &QDialog::finished, _window.get(), [this] {
        if (_inProgress)
            finish(true);
    });

    _webView->setHtml(statusPage(QObject::tr("Connecting "), server.host()));
    _inProgress = true;
    _window->open();
    _window->raise();
    _window->activateWindow();
    QTimer::singleShot(500, _window.get(), [this] {
        if (!_page.isValid()) {
            _webView->setHtml(statusPage(QObject::tr("failed connection to "), _page.toString()));
            return;
        }
        _pageLoading = true;
        _webView->load(_page);
    });
}

void KPOnlineLogin::loadFinished(bool ok)
{
    if (!_pageLoading || !_webView)
        return;
    if (!ok) {
        // The page cannot be shown: say so, and the sign-in ends without login.
        _pageLoading = false;
        _service->presentError(KPOnline::errorWithText(QObject::tr("The login page could not be loaded.")));
        finish(true);
        return;
    }
    QWebEnginePage *page = _webView->page();
    page->runJavaScript(QStringLiteral("''+document.head.dataset.width+' '+document.head.dataset.height"),
        [window = QPointer<QDialog>(_window.get())](const QVariant &answer) {
            if (!window)
                return;
            const QSize size = pageContentSize(answer.toString(), window->minimumSize());
            if (size.isValid())
                window->resize(size);
        });
    page->runJavaScript(QString::fromUtf8(noAutofillScript));
}

void KPOnlineLogin::tokenCaptured(const QString &token)
{
    closeLoginPanel();
    _service->loginComplete(token, {});
}

void KPOnlineLogin::finish(bool userClosed)
{
    const bool wasInProgress = _inProgress;
    closeLoginPanel();
    if (userClosed && wasInProgress)
        _service->loginPanelClosed();
}

void KPOnlineLogin::closeLoginPanel()
{
    _inProgress = false;
    _pageLoading = false;
    QObject::disconnect(_windowGone);
    _webView = nullptr;
    _profile = nullptr;
    if (_window) {
        _window->hide();
        // Not at once: the web view may be inside one of its own callbacks.
        _window.resetLater();
    }
}
