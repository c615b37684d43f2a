#include "WindowTestSupport.h"

#include "platform/UndoManager.h"

#include <QMainWindow>

using namespace windowtest;

namespace {

using WindowTitleTest = WindowTest;

// An untitled window is named after the central topic, and follows it.
TEST_F(WindowTitleTest, RenamingTheCentralTopicRenamesTheWindowAndNoOtherTopicDoes)
{
    QMainWindow *window = controller->window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Root[*]"));
    root->setTitle(QStringLiteral("Plan"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plan[*]"));

    auto second = branchTitled(QStringLiteral("Second"));
    node()->addRootBranch(second);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plan[*]"));
    // A title that no rename may touch shows whether one was synchronised.
    window->setWindowTitle(QStringLiteral("kept[*]"));
    for (KPBranchNode *other : { second.get(), a.get(), a1.get() })
        other->setTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("kept[*]"));

    root->setTitle(QStringLiteral("Plan B"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Plan B[*]"));
    node()->undoManager()->undo();
    EXPECT_NE(root->title(), QStringLiteral("Plan B"));
    EXPECT_EQ(window->windowTitle(), root->title() + QStringLiteral("[*]"));
}

TEST_F(WindowTitleTest, AChangeOfTheRootTopicsNamesTheWindowAfterTheNewFirstOne)
{
    auto second = branchTitled(QStringLiteral("Second"));
    node()->addRootBranch(second);
    node()->removeRootBranch(root);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Second[*]"));
    second->setTitle(QStringLiteral("Now central"));
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Now central[*]"));
}

} // namespace
