#include "WindowTestSupport.h"

#include "views/KPToolManager.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPMindMapView.h"
#include "views/KPOverviewInspector.h"

#include <QAction>
#include <QMainWindow>
#include <QTest>

using namespace windowtest;

namespace {

using MapToolsCommandsTest = WindowTest;

TEST_F(MapToolsCommandsTest, TheMapReachesTheWindowsCommandsByName)
{
    select({ a.get() });
    EXPECT_TRUE(controller->performWindowCommand(QStringLiteral("addSubbranch")));
    EXPECT_EQ(a->branches().size(), 2);
    EXPECT_FALSE(controller->performWindowCommand(QStringLiteral("noSuchCommand")));
    EXPECT_FALSE(controller->performWindowCommand(QStringLiteral("validateAction")));
}

TEST_F(MapToolsCommandsTest, ToggleOverviewShowsAndHidesTheWindowsOwnOverviewButNotInPrintLayout)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    QAction *item = controller->actionNamed(QStringLiteral("toggleOverview"));
    ASSERT_TRUE(item) << "the View menu's item";
    EXPECT_TRUE(controller->validateOverviewItem(item).value_or(false));
    EXPECT_FALSE(item->isChecked());

    controller->toggleOverview(nullptr);
    KPOverviewInspector *overview = controller->overviewInspector();
    ASSERT_TRUE(overview->isVisible());
    EXPECT_TRUE(overview->isAttached());
    EXPECT_EQ(overview->framedView()->window(), controller->window())
        << "inside the document window";
    EXPECT_FALSE(overview->framedView()->documentPreview().isNull());
    EXPECT_TRUE(controller->validateOverviewItem(item).value_or(false));
    EXPECT_TRUE(item->isChecked());

    controller->toggleOverview(nullptr);
    EXPECT_FALSE(overview->isVisible());

    const int beeps = KPWindowController::beepCount();
    controller->setDocumentLayout(1000);
    if (controller->documentLayout() == 1000) {
        controller->toggleOverview(nullptr);
        EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
        EXPECT_FALSE(overview->isVisible());
        EXPECT_FALSE(controller->validateOverviewItem(item).value_or(false));
    }
}

TEST_F(MapToolsCommandsTest, ReturnAndDeleteOnTheMapAddAndRemoveAndSaySo)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QApplication::setActiveWindow(controller->window());
    KPMindMapView *map = controller->mapView();
    map->setFocus();
    turnRunLoop();
    select({ b.get() });
    KPAccessibilityAnnouncer::clearLastAnnouncement();
    QTest::keyClick(map, Qt::Key_Return);
    KPToolManager::sharedManager().finalizeCurrentTool();
    EXPECT_EQ(root->branches().size(), 3) << "a sibling after B";
    EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(), QStringLiteral("New topic was added"));

    select({ a1.get() });
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Delete);
    EXPECT_TRUE(a->branches().isEmpty());
    EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(),
        QStringLiteral("The selected topic was deleted"));
}

} // namespace
