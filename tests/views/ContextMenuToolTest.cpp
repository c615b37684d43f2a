/*
 * Checks which menu a right click opens and what it does to the selection, for topics, the central
 * topic, pictures and empty canvas. The fixture hands the fake window controller four menus whose
 * entries carry tags, and a press on the map makes the tool pick one of them. Tests read the
 * chosen menu from the tool and must close it before the next press, because the tool stays
 * current while its menu is open.
 */
#include "ViewsTestSupport.h"

#include "model/KPPictureNode.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPContextMenuTool.h"

namespace contextmenutooltest {

class ContextMenuToolTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        documentMenu.addAction(QStringLiteral("Paste"));
        rootMenu.addAction(QStringLiteral("Add Topic"));
        QAction *act = branchMenu.addAction(QStringLiteral("Delete"));
        // The tag is how the tool recognises an entry: one with this tag receives the clicked
        // topic as its data, which the first test reads back.
        act->setProperty("tag", KPContextMenuTool::objectItemTag);
        QAction *info = branchMenu.addAction(QStringLiteral("Topic"));
        info->setProperty("tag", KPContextMenuTool::topicInfoItemTag);
        info->setMenu(&infoMenu);
        // The chain Topic, Remove Icon, empty submenu is the template for the icon entries. The
        // icon test walks it by position, so Topic has to stay the second entry of branchMenu.
        QAction *icons = infoMenu.addAction(QStringLiteral("Remove Icon"));
        icons->setProperty("tag", KPContextMenuTool::iconRemovalItemTag);
        icons->setMenu(&iconsMenu);
        // The list is positional: document, attachment, branch, root.
        controller.menus = { &documentMenu, &attachmentMenu, &branchMenu, &rootMenu };
        root = controller.addRoot(QStringLiteral("Central"));
        first = controller.addChild(root, QStringLiteral("First"));
        second = controller.addChild(root, QStringLiteral("Second"));
        controller.show();
    }
    KPContextMenuTool *rightClick(QPoint at)
    {
        // A press without a release is enough to open the menu. The result is null if the press
        // did not leave a context menu tool as the current one.
        QTest::mousePress(controller.mapView, Qt::RightButton, {}, at);
        return qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
    }
    void closeMenu()
    {
        KPToolManager::sharedManager().discardCurrentTool();
        // The tool is gone at once, but the closing of the menu may still have events to deliver
        // before the next press.
        settle();
    }

    // Declared before the controller, which keeps pointers to four of them: members are destroyed
    // in reverse order, so the menus outlive it.
    QMenu documentMenu, attachmentMenu, branchMenu, rootMenu, infoMenu, iconsMenu;
    FakeWindowController controller;
    KPBranchNode *root = nullptr, *first = nullptr, *second = nullptr;
};

TEST_F(ContextMenuToolTest, AnUnselectedTopicIsSelectedAloneASelectedOneKeepsTheSelection)
{
    KPContextMenuTool *tool = rightClick(controller.pointOfBranch(first));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->menu(), &branchMenu);
    EXPECT_TRUE(branchMenu.isVisible());
    EXPECT_EQ(controller.selection()->lastNode(), first);
    EXPECT_EQ(branchMenu.actions().first()->data().value<QObject *>(), first);
    closeMenu();
    EXPECT_FALSE(branchMenu.isVisible());

    // With both topics selected, a right click on one of them keeps the count at 2, so a command
    // from the menu can act on the whole selection.
    KPViewSelection::setSelection(
        controller.context(), KPSelection::selectionWithArray(QList<KPNode *> { first, second }));
    rightClick(controller.pointOfBranch(second));
    EXPECT_EQ(controller.selection()->count(), 2);
    closeMenu();
}

TEST_F(ContextMenuToolTest, TheCentralTopicAndEmptyCanvasHaveTheirOwnMenus)
{
    EXPECT_EQ(rightClick(controller.pointOfBranch(root))->menu(), &rootMenu);
    closeMenu();
    // A point close to the corner of the widget, away from the topics.
    EXPECT_EQ(rightClick(QPoint(2, 2))->menu(), &documentMenu);
    EXPECT_TRUE(controller.selection()->isDocument());
    closeMenu();
}

TEST_F(ContextMenuToolTest, ATopicsPictureShowsTheTopicsMenuAFloatingPictureTheAttachmentMenu)
{
    std::shared_ptr<KPPictureNode> own = first->addPicture();
    own->addPictureData(pngOfSize(QSize(40, 30)), QStringLiteral("own.png"));
    auto floating = std::make_shared<KPPictureNode>();
    floating->addPictureData(pngOfSize(QSize(40, 30)), QStringLiteral("free.png"));
    controller.documentNode()->addPicture(floating);
    floating->floatingStyle()->setFloatingTargetOffset(QPointF(-220, 110));
    KPLayoutContext *context = controller.context();
    // Cells for the new pictures come from the layout; without this step pointOf would have
    // nothing to measure.
    context->performLayoutIfNeeded();
    // Goes from the cell's own coordinates to the view's, then to the widget's, and takes the
    // centre. It uses the cell unchecked, hence the assertion below before the first call.
    const auto pointOf = [&](KPNode *node) {
        KPLayoutCell *cell = context->cellForNode(node);
        const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
        return controller.mapView->widgetRectFromView(inView).center().toPoint();
    };
    ASSERT_TRUE(context->cellForNode(own.get()) && context->cellForNode(floating.get()));

    KPContextMenuTool *tool = rightClick(pointOf(own.get()));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->menu(), &branchMenu);
    EXPECT_EQ(controller.selection()->lastNode(), first) << "the picture's topic";
    closeMenu();
    tool = rightClick(pointOf(floating.get()));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->menu(), &attachmentMenu);
    // A floating picture is selected itself, while a picture inside a topic passes the selection
    // on to its topic.
    EXPECT_EQ(controller.selection()->lastNode(), floating.get());
    closeMenu();
}

TEST_F(ContextMenuToolTest, ATopicWithIconsGetsOneRemovalEntryPerIcon)
{
    first->setIcons({ QStringLiteral("flag"), QStringLiteral("star"), QStringLiteral("smile") });
    KPContextMenuTool *tool = rightClick(controller.pointOfBranch(first));
    ASSERT_TRUE(tool && tool->menu());
    // The icon entries go into a menu built for this click, so they cannot pile up in the window's
    // menu from one click to the next.
    EXPECT_NE(tool->menu(), &branchMenu) << "the window's menu stays as it was";
    QMenu *info = tool->menu()->actions().at(1)->menu();
    QMenu *removals = info->actions().first()->menu();
    ASSERT_EQ(removals->actions().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(removals->actions().at(i)->objectName(), QStringLiteral("removeIcon"));
        // The tag of a removal entry is the position of its icon: 0 for the flag, 1 for the star,
        // 2 for the smile.
        EXPECT_EQ(removals->actions().at(i)->property("tag").toInt(), i);
    }
    EXPECT_TRUE(iconsMenu.actions().isEmpty());
    closeMenu();
}

TEST_F(ContextMenuToolTest, EscapeClosesTheMenuAndReadOnlyDocumentsShowNone)
{
    rightClick(controller.pointOfBranch(first));
    // Sent to the menu and not to the map, since an open popup is what takes the keyboard.
    QTest::keyClick(&branchMenu, Qt::Key_Escape);
    EXPECT_FALSE(branchMenu.isVisible());
    // The tool ends once the menu has let go, as after a chosen item.
    settle();
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr);

    // Two kinds of refusal follow: a style template keeps the tool from starting, while a
    // read-only document lets it start without a menu.
    controller.documentNode()->setStyleTemplate(true);
    KPContextMenuTool *tool = rightClick(controller.pointOfBranch(second));
    EXPECT_EQ(tool, nullptr) << "style templates refuse the tool";
    controller.documentNode()->setStyleTemplate(false);

    controller.documentNode()->setReadonly(true);
    tool = rightClick(controller.pointOfBranch(second));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->menu(), nullptr);
    // With no menu to close, something else has to end the tool; an ordinary mouse move does it.
    QTest::mouseMove(controller.mapView, QPoint(5, 5));
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr) << "ends with the next event";
    controller.documentNode()->setReadonly(false);
}

} // namespace contextmenutooltest
