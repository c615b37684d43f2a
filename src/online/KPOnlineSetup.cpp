/*
 * Connects the online classes to the program's process-wide hooks for as long as this object
 * lives. The constructor creates the connection, publishes it, fills the hooks that rely on it and
 * then starts restoring the earlier sign-in. The destructor empties the hooks before the
 * connection goes, because they outlive this object. Sign-in callbacks from the browser are passed
 * to the same connection.
 */
#include "online/KPOnlineSetup.h"

#include "online/KPDrivePage.h"
#include "online/KPOnline.h"
#include "online/KPOnlineLogin.h"
#include "online/ZTAPanelController.h"
#include "online/ZTAResearchItem.h"
#include "online/ZTHostAssistantPage.h"
#include "online/ZTHostSkillLevel.h"
#include "online/ZTHostTaskSync.h"
#include "online/ZTHostTaskSyncPage.h"
#include "window/KPWindowServices.h"
#include "views/KPDropTool.h"

#include <QMimeData>

KPOnlineSetup::KPOnlineSetup(KPProtectedStore *store, KPWindowServices &services)
    : _online(std::make_unique<KPOnline>(store))
    , _services(services)
{
    _online->setLoginPanelFactory([](KPOnline *online) { return std::make_unique<KPOnlineLogin>(online); });
    // Only a plain pointer is published; ownership stays with _online, so the destructor has to
    // withdraw it.
    KPOnline::install(_online.get());
    KPSourceControllerShared::setPageFactory(&KPDrivePage::make);
    KPTaskSyncSupport::install(std::make_unique<KPOnlineTaskSyncSupport>());
    _services.showTaskSystemWindow = [] { return ZTTasksBackstagePanel::shared().showWindow(); };
    ZTHostSkillLevel::install();
    ZTHostAssistantPage::install(_services);
    ZTAPanelController::install();
    // The research pane and the audio notes' research target are offered
    // while the account has research on.
    _services.isResearchAvailable = &ZTAPanelController::isResearchAvailable;
    _services.uploadSoundNote = &ZTAPanelController::uploadSoundNote;
    ZTAResearchItem::installDropReader();
    // A failed refresh leaves the user logged out; the next sign-in says why.
    _online->restoreServerConnectionWithCompletionHandler([](const platform::Error &) { });
}

KPOnlineSetup::~KPOnlineSetup()
{
    KPDropTool::setResearchReader({});
    _services.uploadSoundNote = {};
    _services.isResearchAvailable = {};
    ZTAPanelController::uninstall();
    _services.runAssistant = {};
    ZTHostSkillLevel::uninstall();
    _services.showTaskSystemWindow = {};
    KPTaskSyncSupport::install(nullptr);
    KPSourceControllerShared::setPageFactory({});
    // The connection is withdrawn after the hooks above. The object itself still exists here,
    // since the member _online is destroyed only after this body ends.
    KPOnline::install(nullptr);
}

void KPOnlineSetup::handleCallback(const QUrl &address)
{
    if (!_online->authenticateByUrl(address))
        _online->presentError(KPOnline::errorWithText(QObject::tr(
            "The sign-in link was not accepted: it belongs to no sign-in started here. Start the sign-in again.")));
}
