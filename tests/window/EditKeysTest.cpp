/*
 * Checks the edit commands from three sides: the shortcuts held by their actions, real key presses
 * on the map, and the menu texts of Undo and Redo. Actions are looked up by command name on the
 * fixture's controller, so the tests and the menus deal with the same objects. The tests that undo
 * change a title and pause before they go on.
 */
#include "WindowTestSupport.h"

#include "platform/UndoManager.h"
#include "views/KPMindMapView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace windowtest;

namespace {

class EditKeysTest : public WindowTest
{
protected:
    QAction *action(const char *name) const
    {
        return controller->actionNamed(QString::fromLatin1(name));
    }
    QString menuText(const char *name) const { return vettedMenuText(*controller, name); }
};

} // namespace

// The keys a user of any desktop expects, whatever the desktop's own key table
// holds, and Select All in the Edit menu.
TEST_F(EditKeysTest, SaveAsRedoAndSelectAllHaveTheirKeys)
{
    // Redo is listed twice because one action must hold both keys. The check asks whether a key is
    // among the shortcuts, so further ones from the desktop do no harm.
    const struct
    {
        const char *command;
        const char *key;
    } cases[] = {
        { "saveDocumentAs", "Ctrl+Shift+S" },
        { "redo", "Ctrl+Y" },
        { "redo", "Ctrl+Shift+Z" },
        { "undo", "Ctrl+Z" },
        { "selectAll", "Ctrl+A" },
    };
    for (const auto &c : cases) {
        QAction *item = action(c.command);
        ASSERT_TRUE(item) << c.command;
        EXPECT_TRUE(item->shortcuts().contains(QKeySequence(QString::fromLatin1(c.key))))
            << c.command << " " << c.key;
    }
    QMenu *edit = nullptr;
    for (QAction *menu : controller->window()->menuBar()->actions()) {
        // The Edit menu is found by the undo action in it, not by its title. A menu bar entry
        // without a menu gives null and is passed over.
        if (menu->menu() && menu->menu()->actions().contains(action("undo")))
            edit = menu->menu();
    }
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->actions().contains(action("selectAll")));
}

// Ctrl+A on the map selects every topic; Ctrl+Y redoes what Ctrl+Z undid.
TEST_F(EditKeysTest, KeysSelectEveryTopicAndRedo)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPMindMapView *view = controller->mapView();
    ASSERT_TRUE(view);
    view->setFocus();
    select({ a1.get() });
    turnRunLoop();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    turnRunLoop();
    const KPSelection::Ptr selection = controller->selection();
    ASSERT_TRUE(selection);
    // The selection began with A1 alone, so the other three topics can only have come from the
    // key.
    for (KPBranchNode *branch : { root.get(), a.get(), a1.get(), b.get() })
        EXPECT_TRUE(selection->containsNode(branch)) << branch->title().toStdString();

    b->setTitle(QStringLiteral("Bee"));
    pauseBetweenEdits();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    turnRunLoop();
    EXPECT_EQ(b->title(), QStringLiteral("B"));
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    turnRunLoop();
    EXPECT_EQ(b->title(), QStringLiteral("Bee"));
}

// Undo and Redo say which step they play back.
TEST_F(EditKeysTest, UndoAndRedoNameTheirStep)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    EXPECT_EQ(menuText("undo"), QStringLiteral("&Undo"));
    b->setTitle(QStringLiteral("Bee"));
    pauseBetweenEdits();
    EXPECT_EQ(menuText("undo"), QStringLiteral("&Undo Typing"))
        << "the step: " << document.undoManager()->undoActionName().toStdString();
    EXPECT_EQ(menuText("redo"), QStringLiteral("&Redo"));
    // Undoing moves the step from one stack to the other, and its name moves along from the Undo
    // entry to the Redo entry.
    action("undo")->trigger();
    turnRunLoop();
    EXPECT_EQ(menuText("undo"), QStringLiteral("&Undo"));
    EXPECT_EQ(menuText("redo"), QStringLiteral("&Redo Typing"));
}
