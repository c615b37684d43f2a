// Removing and detaching as the user does it: from the context menu of the
// thing clicked on the map.
#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPPictureNode.h"
#include "styles/PMBranchStyle.h"
#include "views/KPContextMenuTool.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"

#include <QAction>
#include <QMenu>

using namespace windowtest;

namespace {

class ContextMenuCommandsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(showWindowOn(*controller, document));
    }
    // The menu a right click at the middle of the node's cell pops up.
    QMenu *rightClick(KPNode *node)
    {
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = node->isBranch()
            ? context->branchCellForNode(static_cast<KPBranchNode *>(node))->titleCell()
            : context->cellForNode(node);
        if (!cell)
            return nullptr;
        KPMindMapView *view = controller->mapView();
        const QPoint at
            = view->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
                  .center()
                  .toPoint();
        QTest::mousePress(view, Qt::RightButton, {}, at);
        auto *tool = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
        QMenu *menu = tool ? tool->menu() : nullptr;
        // Opening a menu vets its items.
        if (menu)
            Q_EMIT menu->aboutToShow();
        return menu;
    }
    static QMenu *submenuTagged(QMenu *menu, int tag)
    {
        for (QAction *item : menu ? menu->actions() : QList<QAction *> {}) {
            if (item->menu() && item->property("tag").toInt() == tag) {
                Q_EMIT item->menu()->aboutToShow();
                return item->menu();
            }
        }
        return nullptr;
    }
    static QAction *item(QMenu *menu, const QString &command, int tag)
    {
        for (QAction *each : menu ? menu->actions() : QList<QAction *> {}) {
            if (each->objectName() == command && each->property("tag").toInt() == tag)
                return each;
        }
        return nullptr;
    }
    static void choose(QMenu *menu, QAction *item)
    {
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
        menu->hide();
        turnRunLoop();
    }
    QRectF layoutFrameOf(KPNode *node) const
    {
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = context->cellForNode(node);
        return cell ? cell->convertRectToCell(cell->bounds(), nullptr) : QRectF();
    }
};

// Remove & Detach ▸ Remove Icon lists each of the topic's icons under its
// own entry, after the one that removes them all.
TEST_F(ContextMenuCommandsTest, ATopicsIconsAreRemovedOneByOneOrAllAtOnce)
{
    a->setIcons({ QStringLiteral("flag"), QStringLiteral("star"), QStringLiteral("red") });
    QMenu *menu = rightClick(a.get());
    QMenu *icons = submenuTagged(submenuTagged(menu, KPContextMenuTool::topicInfoItemTag),
        KPContextMenuTool::iconRemovalItemTag);
    ASSERT_TRUE(icons);
    ASSERT_EQ(icons->actions().size(), 4);
    EXPECT_TRUE(item(icons, QStringLiteral("removeIcon"), -1));
    choose(menu, item(icons, QStringLiteral("removeIcon"), 1));
    EXPECT_EQ(a->icons(), QStringList({ QStringLiteral("flag"), QStringLiteral("red") }));
    EXPECT_EQ(controller->selectedBranch(), a.get());

    menu = rightClick(a.get());
    icons = submenuTagged(submenuTagged(menu, KPContextMenuTool::topicInfoItemTag),
        KPContextMenuTool::iconRemovalItemTag);
    ASSERT_EQ(icons->actions().size(), 3) << "one entry per icon left";
    choose(menu, item(icons, QStringLiteral("removeIcon"), -1));
    EXPECT_TRUE(a->icons().isEmpty());

    // Without icons the entry that removes them all is greyed.
    menu = rightClick(a.get());
    icons = submenuTagged(submenuTagged(menu, KPContextMenuTool::topicInfoItemTag),
        KPContextMenuTool::iconRemovalItemTag);
    ASSERT_TRUE(icons);
    EXPECT_FALSE(item(icons, QStringLiteral("removeIcon"), -1)->isEnabled());
    menu->hide();
}

// Remove & Detach ▸ Detach Picture makes the topic's picture a floating one
// that stays connected to the topic, and selects it.
TEST_F(ContextMenuCommandsTest, ATopicsPictureDetachesIntoAFloatingOne)
{
    const auto picture = a->addPicture();
    QMenu *menu = rightClick(a.get());
    choose(menu, item(submenuTagged(menu, KPContextMenuTool::topicInfoItemTag),
                     QStringLiteral("detachPicture"), 0));
    EXPECT_FALSE(a->picture());
    ASSERT_EQ(node()->pictures().size(), 1);
    EXPECT_EQ(node()->pictures().first(), picture);
    EXPECT_EQ(picture->floatingTargetNode(), a.get());
    EXPECT_EQ(selected(), picture.get());
}

// A floating comment freed from its topic stays where it was drawn, and no
// longer follows the topic.
TEST_F(ContextMenuCommandsTest, AFloatingCommentDetachesInPlace)
{
    auto note = std::make_shared<KPCommentNode>();
    note->setPlainText(true);
    note->setTitle(QStringLiteral("Remember"));
    note->setFloatingTargetNode(b.get());
    node()->addComment(note);
    const QRectF before = layoutFrameOf(note.get());
    ASSERT_FALSE(before.isEmpty());

    QMenu *menu = rightClick(note.get());
    ASSERT_EQ(menu, controller->attachmentMenu());
    choose(menu, item(menu, QStringLiteral("detachFloatingNode"), 0));
    EXPECT_FALSE(note->floatingTargetNode());
    const QRectF after = layoutFrameOf(note.get());
    EXPECT_NEAR(after.x(), before.x(), 1.0);
    EXPECT_NEAR(after.y(), before.y(), 1.0);

    // Moving the map its former topic is on leaves it in place.
    const QRectF topic = layoutFrameOf(b.get());
    const QPointF offset = root->branchStyle()->branchParentOffset();
    root->branchStyle()->setBranchParentOffset(offset + QPointF(0, 80));
    ASSERT_NEAR(layoutFrameOf(b.get()).y(), topic.y() + 80, 1.0);
    EXPECT_NEAR(layoutFrameOf(note.get()).y(), before.y(), 1.0);
}

} // namespace
