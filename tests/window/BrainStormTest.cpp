/*
 * Drives the window controller's brainstorm mode, where one active topic at a time waits for a
 * title and accepting it brings up the next. The fixture asks the controller for that topic on
 * each call, so typed text lands on whichever topic the last step made active. Two tests call the
 * controller directly and compare branch titles; the third sends key events to the focused title
 * editor. A changed selection is acted on in the event loop, so that loop must run before the tree
 * is checked.
 */
#include "WindowTestSupport.h"

#include "styles/PMBranchStyle.h"
#include "views/KPToolManager.h"

using namespace windowtest;

namespace {

class BrainStorm : public WindowTest
{
protected:
    // Null while no brainstorm runs, so type(), which dereferences it, needs the mode to be on.
    KPBranchNode *active() const { return controller->brainStormActiveBranch(); }
    // The topic being brainstormed gets what the user typed into its title.
    void type(const QString &title) const { active()->setTitle(title); }
};

} // namespace

TEST_F(BrainStorm, TopicAfterTopicKeepsWhatWasTyped)
{
    // Collapsed first, so that the expansion checked below has to come from beginBrainStorm().
    a->branchStyle()->setBranchCollapsed(true);
    select({ a.get() });
    controller->beginBrainStorm();
    ASSERT_TRUE(controller->isBrainStormMode());
    ASSERT_TRUE(active());
    EXPECT_EQ(active()->parentBranch(), a.get());
    EXPECT_FALSE(a->branchStyle()->branchCollapsed()) << "the parent opens for its new topic";
    EXPECT_EQ(selected(), active());

    // Return keeps the topic and starts the next beside it.
    type(QStringLiteral("Idea"));
    controller->nextBrainStormAndApplyLastChange();
    EXPECT_EQ(titles(a->branches()), QStringList({ "A1", "Idea", "Topic" }));

    // Choosing another topic moves the brainstorm there: an untouched topic
    // (showing the default title) goes, a typed one stays.
    select({ b.get() });
    turnRunLoop();
    EXPECT_EQ(titles(a->branches()), QStringList({ "A1", "Idea" }));
    EXPECT_EQ(titles(b->branches()), QStringList({ "Topic" }));
    type(QStringLiteral("Other"));
    select({ a1.get() });
    turnRunLoop();
    EXPECT_EQ(titles(b->branches()), QStringList({ "Other" }));
    EXPECT_EQ(active()->parentBranch(), a1.get());

    // Ending keeps a typed topic too; only an empty one is dropped.
    type(QStringLiteral("Last"));
    controller->endBrainStorm();
    EXPECT_FALSE(controller->isBrainStormMode());
    EXPECT_FALSE(active());
    EXPECT_EQ(titles(a1->branches()), QStringList({ "Last" }));

    // The new topic is never typed into, so ending removes it and b is back to its one earlier
    // child.
    select({ b.get() });
    controller->beginBrainStorm();
    controller->endBrainStorm();
    EXPECT_EQ(titles(b->branches()), QStringList({ "Other" }));
}

TEST_F(BrainStorm, StartsUnderTheFirstRootAndEndsWithoutTopics)
{
    select({ node() });
    controller->beginBrainStorm();
    ASSERT_TRUE(active());
    EXPECT_EQ(active()->parentBranch(), root.get());
    // With nothing selected any more, the brainstorm ends.
    controller->setSelection(nullptr);
    turnRunLoop();
    EXPECT_FALSE(controller->isBrainStormMode());
    EXPECT_EQ(titles(root->branches()), QStringList({ "A", "B" }));

    KPDocument empty;
    ASSERT_TRUE(empty.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    // Declared after the document, so it is destroyed first and never outlives what it shows.
    KPWindowController window;
    window.setDocument(&empty);
    window.beginBrainStorm();
    EXPECT_FALSE(window.isBrainStormMode());
}

TEST_F(BrainStorm, TitleEditorKeys)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    select({ b.get() });
    controller->toggleBrainStorm(nullptr);
    // Opening the title editor takes time, and the keys below go to whatever widget has the focus.
    QTest::qWait(150);
    turnRunLoop();
    ASSERT_TRUE(controller->isBrainStormMode());
    KPToolManager &tools = KPToolManager::sharedManager();
    ASSERT_TRUE(tools.currentTool());
    EXPECT_STREQ(tools.currentTool()->metaObject()->className(), "KPBranchTitleTool");
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("Idea"));
    QTest::keyClick(editor, Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(titles(b->branches()), QStringList({ "Idea", "Topic" }));
    ASSERT_TRUE(controller->isBrainStormMode());
    // Return moved the editing to a new topic, so the earlier editor pointer may be stale and the
    // focus is read again.
    editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    turnRunLoop();
    EXPECT_FALSE(controller->isBrainStormMode());
    EXPECT_EQ(titles(b->branches()), QStringList({ "Idea" }));
}
