#include "WindowTestSupport.h"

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
    EXPECT_TRUE(controller->validateUserInterfaceItem(item));
    EXPECT_FALSE(item->isChecked());

    controller->toggleOverview(nullptr);
    KPOverviewInspector *overview = controller->overviewInspector();
    ASSERT_TRUE(overview->isVisible());
    EXPECT_TRUE(overview->isAttached());
    EXPECT_EQ(overview->framedView()->window(), controller->window())
        << "inside the document window";
    EXPECT_FALSE(overview->framedView()->documentPreview().isNull());
    controller->validateUserInterfaceItem(item);
    EXPECT_TRUE(item->isChecked());

    controller->toggleOverview(nullptr);
    EXPECT_FALSE(overview->isVisible());

    const int beeps = KPWindowController::beepCount();
    controller->setDocumentLayout(1000);
    if (controller->documentLayout() == 1000) {
        controller->toggleOverview(nullptr);
        EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
        EXPECT_FALSE(overview->isVisible());
        EXPECT_FALSE(controller->validateUserInterfaceItem(item));
    }
}

} // namespace
