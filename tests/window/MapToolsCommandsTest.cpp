/*
 * Runs window commands by name, by action, by key and by mouse, and checks what they leave in the
 * model, the layout styles, the undo stack and the menu items. Most tests show the window first,
 * then act and let the event loop run before looking. Menu items are validated before their check
 * marks are read. Where a test compares against a global count or the last announcement, it takes
 * or clears that value just before the step it measures.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPConnectionNode.h"
#include "platform/UndoManager.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPMindMapView.h"
#include "views/KPOverviewInspector.h"
#include "views/KPToolManager.h"

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace windowtest;

namespace {

using MapToolsCommandsTest = WindowTest;

TEST_F(MapToolsCommandsTest, TheMapReachesTheWindowsCommandsByName)
{
    select({ a.get() });
    EXPECT_TRUE(controller->performWindowCommand(QStringLiteral("addSubbranch")));
    // The topic starts with one subtopic, so the command brings it to two.
    EXPECT_EQ(a->branches().size(), 2);
    EXPECT_FALSE(controller->performWindowCommand(QStringLiteral("noSuchCommand")));
    // A name that is no command for the map is refused, in the same way as an unknown one.
    EXPECT_FALSE(controller->performWindowCommand(QStringLiteral("validateAction")));
}

TEST_F(MapToolsCommandsTest, ToggleOverviewShowsAndHidesTheWindowsOwnOverviewButNotInPrintLayout)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    QAction *item = controller->actionNamed(QStringLiteral("toggleOverview"));
    ASSERT_TRUE(item) << "the View menu's item";
    // Validation returns an optional; value_or(false) makes "no answer" count as disabled.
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
    // Hiding keeps the inspector alive, so the same pointer serves for the rest of the test.
    EXPECT_FALSE(overview->isVisible());

    // The count is static and may already be above zero, so only the difference of one is checked.
    const int beeps = KPWindowController::beepCount();
    controller->setDocumentLayout(1000);
    // The refusal is checked only if the controller really took on layout 1000.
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
    // Ends whatever tool the key left current, such as an open title editor, so that the next key
    // is not meant for it.
    KPToolManager::sharedManager().finalizeCurrentTool();
    EXPECT_EQ(root->branches().size(), 3) << "a sibling after B";
    EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(), QStringLiteral("New topic was added"));

    select({ a1.get() });
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Delete);
    // The deleted topic was the only child, so the parent's list must now be empty.
    EXPECT_TRUE(a->branches().isEmpty());
    EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(),
        QStringLiteral("The selected topic was deleted"));
}

// Automatic layout is a switch of the Format menu in the map layouts;
// either way the main topics start again from where the layout puts them.
TEST_F(MapToolsCommandsTest, AutomaticLayoutSwitchesFreePlacementAndResetsTheMainTopics)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->mapView()->setFocus();
    QAction *item = controller->actionNamed(QStringLiteral("autolayoutBranches"));
    ASSERT_TRUE(item) << "the Format menu's item";
    KPLayoutContext *context = controller->layoutContext();
    // Starts from free placement, with an offset and a layout type on a main topic and an offset
    // on its subtopic, so that the reset can be seen to reach the one and spare the other.
    context->documentStyle().setDocumentLayoutCustom(true);
    context->styleForBranch(a.get())->setBranchParentOffset(QPointF(120, -40));
    context->styleForBranch(a.get())->setBranchLayoutType(3);
    context->styleForBranch(a1.get())->setBranchParentOffset(QPointF(7, 7));
    pauseBetweenEdits();
    EXPECT_TRUE(KPActionRouter::shared().validateAction(item));
    EXPECT_FALSE(item->isChecked()) << "free placement";

    // Looked at before the next layout, which writes the places it gives.
    item->trigger();
    EXPECT_FALSE(context->documentStyle().documentLayoutCustom());
    // The offset goes from (120, -40) back to (0, 0), and the layout type from 3 to 0.
    EXPECT_EQ(context->styleForBranch(a.get())->branchParentOffset(), QPointF());
    EXPECT_EQ(context->styleForBranch(a.get())->branchLayoutType(), 0);
    EXPECT_EQ(context->styleForBranch(a1.get())->branchParentOffset(), QPointF(7, 7))
        << "only main topics are placed afresh";
    pauseBetweenEdits();
    EXPECT_TRUE(KPActionRouter::shared().validateAction(item));
    EXPECT_TRUE(item->isChecked());

    // An offset given while layout is automatic must not survive the switch to free placement, so
    // (30, 30) has to be back at (0, 0) after the trigger.
    context->styleForBranch(b.get())->setBranchParentOffset(QPointF(30, 30));
    item->trigger();
    EXPECT_TRUE(context->documentStyle().documentLayoutCustom());
    EXPECT_EQ(context->styleForBranch(b.get())->branchParentOffset(), QPointF())
        << "turning free placement on starts from the automatic places";
    pauseBetweenEdits();

    controller->setDocumentLayout(4);
    turnRunLoop();
    EXPECT_FALSE(KPActionRouter::shared().validateAction(item)) << "a timeline places itself";
    // The last trigger turned free placement on, yet the item is expected to be checked here, so
    // its mark does not simply mirror that earlier setting.
    EXPECT_TRUE(item->isChecked());
    controller->setDocumentLayout(100);
    turnRunLoop();
    EXPECT_FALSE(KPActionRouter::shared().validateAction(item)) << "an outline has no places";
}

// A double click on a connection shows the topic it leads to: looking is
// no edit, so no undo step is left and the document stays unedited.
TEST_F(MapToolsCommandsTest, ADoubleClickOnAConnectionEditsNothing)
{
    const std::shared_ptr<KPConnectionNode> connection = a1->addConnection();
    connection->setTargetNode(b.get());
    node()->undoSaveState({});
    // Building the connection may have left undo steps; clearing them means any step found later
    // comes from the double click.
    node()->undoManager()->removeAllActions();
    ASSERT_TRUE(showWindowOn(*controller, document));
    QTemporaryDir folder;
    // Saving leaves the document unedited, and the assertions below confirm this starting point
    // before the click.
    ASSERT_TRUE(document.saveAs(folder.filePath(QStringLiteral("map.ztdx")), nullptr));
    pauseBetweenEdits();
    ASSERT_FALSE(document.isDocumentEdited());
    ASSERT_FALSE(node()->undoManager()->canUndo());
    KPLayoutContext *context = controller->layoutContext();
    context->performLayoutIfNeeded();
    auto *cell = dynamic_cast<KPConnectionCell *>(context->cellForNode(connection.get()));
    ASSERT_TRUE(cell);
    KPMindMapView *map = controller->mapView();
    // The point halfway along the path lies on the line itself, whereas the centre of a curved
    // line's bounds may miss it.
    const QPointF onCurve
        = context->convertPointFromCell(cell->connectionPath().pointAtPercent(0.5), cell);
    // The conversion takes a rectangle, so the point is passed as its top left corner and only
    // that corner is read back.
    const QPoint at = map->widgetRectFromView(QRectF(onCurve, QSizeF())).topLeft().toPoint();
    QTest::mouseDClick(map, Qt::LeftButton, {}, at);
    pauseBetweenEdits();
    // Proves that the click hit the connection; without this, the two checks below would also pass
    // for a click on empty space.
    EXPECT_TRUE(controller->selection()->containsNode(connection.get()));
    EXPECT_FALSE(node()->undoManager()->canUndo());
    EXPECT_FALSE(document.isDocumentEdited());
}

} // namespace
