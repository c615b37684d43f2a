#include "online/KPDrivePage.h"

#include "webhost/ZTWebProfile.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

class DriveWebPage : public QWebEnginePage
{
public:
    DriveWebPage(QWebEngineProfile *profile, std::function<KPSourceControllerShared::Navigation(const QUrl &)> policy,
                 QObject *parent)
        : QWebEnginePage(profile, parent)
        , _policy(std::move(policy))
    {
    }

protected:
    // Every frame's navigation is vetted: a frame of the page is as able to
    // load a blob or ask for a file as the page itself.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return !_policy || _policy(url) == KPSourceControllerShared::Navigation::Allow;
    }

private:
    std::function<KPSourceControllerShared::Navigation(const QUrl &)> _policy;
};

} // namespace

namespace KPDrivePage {

KPSourceControllerShared::Page make(
    QWidget *parent, std::function<KPSourceControllerShared::Navigation(const QUrl &)> policy)
{
    auto *view = new QWebEngineView(parent);
    // Off the record: the page signs in with its single-use token each time.
    auto *profile = new QWebEngineProfile(view);
    ZTWebProfile::setProgramUserAgent(profile);
    QWebEngineScript script;
    script.setName(QStringLiteral("drive-controls"));
    script.setSourceCode(KPSourceControllerShared::userScript());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    profile->scripts()->insert(script);
    auto *page = new DriveWebPage(profile, std::move(policy), view);
    view->setPage(page);
    // A page must go before its profile; children go in the order they came.
    QObject::connect(view, &QObject::destroyed, page, [page] { delete page; });
    return { view, [view](const QUrl &address) { view->load(address); } };
}

} // namespace KPDrivePage
