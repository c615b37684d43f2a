#include "online/ZTHostResearchAPI.h"

#include "foundation/QNLogger.h"
#include "online/KPOnline.h"
#include "online/KPOnlineSettings.h"
#include "online/ZTAResearchPanel.h"
#include "webhost/ZTWebProfile.h"
#include "webhost/ZTWebViewHost.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
namespace hostresearchdetail {

    const KPAccount *account()
    {
        KPOnline *online = KPOnline::shared();
        return online ? &online->account() : nullptr;
    }

    // The page's answer meaning it took what it was given.
    bool acknowledged(const QVariant &result, const QString &failure)
    {
        const int type = result.typeId();
        const bool number = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
        return failure.isEmpty() && number && result.toDouble() == 2.0;
    }

} // namespace hostresearchdetail
} // namespace

using namespace hostresearchdetail;

ZTHostResearchAPI::ZTHostResearchAPI()
{
    setName(QStringLiteral("RP"));
    _retry.setSingleShot(true);
    _retry.setInterval(RetryMs);
    connect(&_retry, &QTimer::timeout, this, &ZTHostResearchAPI::initResearchApp);
    // The page may ask for these; the desktop does nothing with them.
    bindFunction(QStringLiteral("downloadFile"), [](ZTHostMsg &) { return QVariant(); });
    bindFunction(QStringLiteral("openUrl"), [](ZTHostMsg &) { return QVariant(); });
}

ZTHostResearchAPI::~ZTHostResearchAPI() = default;

QNLogger *ZTHostResearchAPI::logger()
{
    return QNLogger::logger(QStringLiteral("research"));
}

QWebEngineProfile *ZTHostResearchAPI::profile()
{
    static QPointer<QWebEngineProfile> made;
    if (!made) {
        made = new QWebEngineProfile(QStringLiteral("research"), qApp);
        ZTWebProfile::setProgramUserAgent(made);
        QWebEngineSettings *settings = made->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }
    return made;
}

ZTWebViewHost *ZTHostResearchAPI::makeHost(QObject *parent)
{
    auto *handler = new ZTHostResearchAPI;
    const QUrl page = handler->defaultUrl();
    auto *host = new ZTWebViewHost(handler, parent);
    if (page.isEmpty() || !KPOnlineSettings::mayCarrySecrets(page) || !host->setServiceOrigin(page, profile())
        || !host->load(page)) {
        host->destroy();
        host->deleteLater();
        return nullptr;
    }
    return host;
}

QUrl ZTHostResearchAPI::defaultUrl() const
{
    return ZTAResearchPanel::defaultURL(account());
}

void ZTHostResearchAPI::attachToHost(ZTHostPage *host)
{
    setLog(logger());
    ZTHostHandler::attachToHost(host);
}

void ZTHostResearchAPI::detachFromHost()
{
    disconnect(_authChange);
    _retry.stop();
    ZTHostHandler::detachFromHost();
}

void ZTHostResearchAPI::willStartNavigation()
{
    // An answer from the page being left no longer counts.
    _handingOver = false;
    _retry.stop();
    ZTHostHandler::willStartNavigation();
}

void ZTHostResearchAPI::didFinishNavigation()
{
    ZTHostHandler::didFinishNavigation();
    initResearchApp();
}

QUrl ZTHostResearchAPI::shownUrl() const
{
    auto *view = qobject_cast<QWebEngineView *>(host() ? host()->pageWidget() : nullptr);
    return view ? view->url() : QUrl();
}

bool ZTHostResearchAPI::isValidHostLoaded() const
{
    return ZTAResearchPanel::isValidHostLoaded(shownUrl(), defaultUrl());
}

void ZTHostResearchAPI::initResearchApp()
{
    const KPAccount *signedIn = account();
    if (parentAPI() || !signedIn || !isValidHostLoaded() || _handingOver)
        return;
    _retry.stop();
    _handingOver = true;
    const QPointer<ZTHostResearchAPI> self(this);
    jsEval(ZTAResearchPanel::handOverScript(*signedIn), [self](const QVariant &result, const QString &failure) {
        if (!self || !self->host() || !self->_handingOver)
            return;
        self->_handingOver = false;
        // The script carries the token: only its answer is logged.
        logger()->info(QStringLiteral("RESEARCH PANEL %1 %2").arg(result.toString(), failure));
        if (!acknowledged(result, failure)) {
            self->_retry.start();
            return;
        }
        if (!self->_authChange && KPOnline::shared())
            self->_authChange = connect(KPOnline::shared(), &KPOnline::authChanged, self.data(),
                &ZTHostResearchAPI::updateResearchAppToken);
    });
}

void ZTHostResearchAPI::updateResearchAppToken()
{
    const KPAccount *signedIn = account();
    if (!signedIn || !isValidHostLoaded())
        return;
    const QPointer<ZTHostResearchAPI> self(this);
    jsEval(ZTAResearchPanel::tokenRefreshScript(signedIn->accessToken),
        [self](const QVariant &result, const QString &failure) {
            if (self && self->host() && !acknowledged(result, failure))
                self->postReload();
        });
}
