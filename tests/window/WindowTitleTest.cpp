/*
 * Checks that a window's title follows the first root topic of its document through renames, undo,
 * changes of the root topics, crash recovery and packing. The tests share the fixture's document
 * of "Root", "A", "A1" and "B", edit the model or trigger the menu command, then read the title
 * back from the controller's window. The expected "[*]" is Qt's placeholder for the modified mark,
 * which windowTitle() returns as it stands.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QScopeGuard>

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
    // The renames ran without a pause between them, so one undo may take back more than the last.
    // The test therefore asks that "Plan B" is gone and that the window agrees with whatever title
    // is left.
    node()->undoManager()->undo();
    EXPECT_NE(root->title(), QStringLiteral("Plan B"));
    EXPECT_EQ(window->windowTitle(), root->title() + QStringLiteral("[*]"));
}

TEST_F(WindowTitleTest, AChangeOfTheRootTopicsNamesTheWindowAfterTheNewFirstOne)
{
    auto second = branchTitled(QStringLiteral("Second"));
    node()->addRootBranch(second);
    // The second root is added first, so the document has a root topic throughout.
    node()->removeRootBranch(root);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Second[*]"));
    second->setTitle(QStringLiteral("Now central"));
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Now central[*]"));
}

// A document recovered from the copy a crash left is named as it was, not
// after the copy, and goes on saving to that copy.
TEST_F(WindowTitleTest, ARecoveredUntitledDocumentKeepsItsNameAndItsCopy)
{
    ASSERT_TRUE(document.autosave(nullptr));
    const QString copy = document.autosavePath();
    const auto removeCopy = qScopeGuard([&copy] { QFile::remove(copy); });
    KPDocument recovered;
    ASSERT_TRUE(recovered.readFromFile(copy, KPDocument::ZentalyDocumentType, nullptr));
    recovered.setFileName({});
    recovered.adoptAutosave(copy, {});
    // Declared after the document it shows, so it is destroyed before it.
    KPWindowController window;
    ASSERT_TRUE(showWindowOn(window, recovered));
    EXPECT_EQ(window.window()->windowTitle(), QStringLiteral("Root[*]"));
    EXPECT_EQ(recovered.autosavePath(), copy);
}

// Pack and Unpack name the window at once, not on the next opening.
TEST_F(WindowTitleTest, PackingAndUnpackingRenameTheWindow)
{
    platform::AlertPresenter::setScriptedResponder(
        [](const platform::AlertRequest &) { return 0; });
    // The responder outlives this test unless it is cleared, and would answer the alerts of later
    // ones.
    const auto restore = qScopeGuard([] { platform::AlertPresenter::setScriptedResponder({}); });
    ASSERT_TRUE(showWindowOn(*controller, document));
    QAction *pack = controller->actionNamed(QStringLiteral("togglePack"));
    ASSERT_TRUE(pack);
    // A failed ASSERT leaves just this lambda, so the packed state is asserted again after both
    // calls.
    const auto toggle = [pack] {
        ASSERT_TRUE(KPActionRouter::shared().validateAction(pack));
        pack->trigger();
        turnRunLoop();
    };
    toggle();
    ASSERT_TRUE(document.isDocumentPacked());
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Root [Packed][*]"));
    toggle();
    ASSERT_FALSE(document.isDocumentPacked());
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Root[*]"));
}

} // namespace
