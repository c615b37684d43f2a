#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "online/KPInfoController.h"
#include "support/ApplicationDelegate.h"
#include "window/WindowTestSupport.h"

#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

using windowtest::WindowTest;

class ServicePackWindowTest : public WindowTest
{
};

// Help ▸ Service Pack Information… opens the maker's page in a window of
// its own, centred; asked again it brings the same window to the front.
TEST_F(ServicePackWindowTest, TheHelpMenuOpensThePageCentredInOneWindow)
{
    KPAppController application;
    const testsupport::ApplicationDelegateScope delegate(&application);
    KPActionRouter &router = KPActionRouter::shared();
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));

    QList<QAction *> items;
    QSet<QMenu *> opened;
    for (QMenu *menu :
        controller->window()->menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        windowtest::collect(menu, items, opened);
    QAction *item = nullptr;
    for (QAction *action : std::as_const(items)) {
        if (action->objectName() == QLatin1String("showServicePackInfo"))
            item = action;
    }
    ASSERT_TRUE(item);
    router.validateActions();
    EXPECT_FALSE(item->isEnabled()) << "no window can be made without a web engine";

    const QUrl page(QStringLiteral("data:text/html,<title>Service Pack 3</title><p>Installed</p>"));
    application.setInfoPanelMaker([page] { return new KPInfoController(page); });
    router.validateActions();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto *info = qobject_cast<KPInfoController *>(application.whatsNewController());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isVisible());
    const QPoint centre = info->screen()->availableGeometry().center();
    EXPECT_LE((info->geometry().center() - centre).manhattanLength(), 8);
    QSignalSpy loaded(info->webView(), &QWebEngineView::loadFinished);
    ASSERT_TRUE(loaded.wait(30000) || info->webView()->title() == QLatin1String("Service Pack 3"));
    EXPECT_EQ(info->webView()->title(), QStringLiteral("Service Pack 3"));

    info->move(info->pos() + QPoint(40, 40));
    info->hide();
    item->trigger();
    EXPECT_EQ(application.whatsNewController(), info);
    EXPECT_TRUE(info->isVisible());
    EXPECT_LE((info->geometry().center() - centre).manhattanLength(), 8);
}

} // namespace
