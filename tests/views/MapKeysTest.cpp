/*
 * Sends key presses to the map and checks the selection, the order of the topics, the commands the
 * window controller receives and the announcements. The fixture fixes the layout's direction, so
 * it is known beforehand which topic an arrow should reach. Arrow tests read the selection and the
 * model, while the tests for adding, deleting and presenting compare the list of command names
 * that the fake controller records. That list and the last announcement outlive a single key
 * press, so they are cleared before each new case.
 */
#include "ViewsTestSupport.h"

#include "model/KPCommentNode.h"
#include "platform/UndoManager.h"
#include "views/KPAccessibilityAnnouncer.h"

namespace mapkeystest {

// A centre with three topics; in the left-to-right layout they stand in a
// column to the right, so Up and Down walk them and Alt reorders them.
class MapKeysTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        controller.mapView->setLayoutTag(KPLayoutContext::LeftRight);
        root = controller.addRoot(QStringLiteral("Centre"));
        for (const char *title : { "One", "Two", "Three" })
            topics.append(controller.addChild(root, QString::fromLatin1(title)));
        controller.show();
        controller.context()->performLayoutIfNeeded();
        settle();
        // Without this, an undo() in a test could take back the adding of a topic once its own
        // change is undone.
        controller.doc.undoManager()->removeAllActions();
    }
    // Lays out right after the key, so the next arrow and the next check meet cells that match the
    // changed tree.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(controller.mapView, Qt::Key(key), mods);
        controller.context()->performLayoutIfNeeded();
    }
    KPNode *selected() const { return controller.selection()->lastNode(); }
    // Reads the order from the model and not from the cells, so a reordering is checked where it
    // is stored.
    QStringList titles() const
    {
        QStringList out;
        for (const auto &branch : root->branches())
            out.append(branch->title());
        return out;
    }

    FakeWindowController controller;
    KPBranchNode *root = nullptr;
    QList<KPBranchNode *> topics;
};

TEST_F(MapKeysTest, ArrowsWalkFromTopicToTopicAndStartFromTheLastRootWhenNothingIsSelected)
{
    // With only the document selected there is no topic to walk from, so the first arrow, here Up,
    // just selects the root.
    controller.select(controller.documentNode());
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), root);
    press(Qt::Key_Right);
    // Which of the three topics Right reaches is left open, and the walk below starts from a
    // chosen one. The cast serves the comparison of pointers only.
    EXPECT_TRUE(topics.contains(static_cast<KPBranchNode *>(selected())));
    controller.select(topics.at(0));
    press(Qt::Key_Down);
    EXPECT_EQ(selected(), topics.at(1));
    press(Qt::Key_Down);
    EXPECT_EQ(selected(), topics.at(2));
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), topics.at(1));
    press(Qt::Key_Left);
    EXPECT_EQ(selected(), root);
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr)
        << "arrows never start editing";
}

TEST_F(MapKeysTest, AltArrowsReorderAmongSiblingsWithUndoAndNeverWrapOrMoveTheCentre)
{
    const QStringList start = titles();
    controller.select(topics.at(0));
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(titles(), (QStringList { "Two", "One", "Three" }));
    // The selection goes along with the moved topic, so another press would carry the same one
    // further.
    EXPECT_EQ(selected(), topics.at(0));
    settle();
    controller.doc.undoManager()->undo();
    EXPECT_EQ(titles(), start);

    controller.select(topics.at(0));
    press(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(titles(), start) << "the first topic stays first";
    controller.select(topics.at(2));
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(titles(), start) << "the last topic stays last";
    controller.select(root);
    // The centre has no sibling to change places with, so the key must leave both the number of
    // roots and the order of the topics alone.
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(controller.documentNode()->rootBranches().size(), 1);
    EXPECT_EQ(titles(), start);
}

TEST_F(MapKeysTest, EscapeSelectsTheDocument)
{
    controller.select(topics.at(1));
    press(Qt::Key_Escape);
    EXPECT_TRUE(controller.selection()->isDocument());
}

TEST_F(MapKeysTest, ReturnAddsTopicsByItsModifiersAndAnnouncesEach)
{
    // Control makes Return add a subtopic, and Shift alone puts the new topic before the selected
    // one. Alt changes nothing, and together with Shift it cancels Shift's effect. Enter on the
    // keypad acts like Return.
    const struct
    {
        Qt::KeyboardModifiers mods;
        int key;
        const char *command;
    } cases[] = {
        { Qt::NoModifier, Qt::Key_Return, "addBranch" },
        { Qt::AltModifier, Qt::Key_Return, "addBranch" },
        { Qt::ControlModifier, Qt::Key_Return, "addSubbranch" },
        { Qt::ShiftModifier, Qt::Key_Return, "addPrebranch" },
        { Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Return, "addBranch" },
        { Qt::KeypadModifier, Qt::Key_Enter, "addBranch" },
    };
    for (const auto &c : cases) {
        controller.commands.clear();
        KPAccessibilityAnnouncer::clearLastAnnouncement();
        // Every case starts from the same topic, so only the key and its modifiers differ.
        controller.select(topics.at(1));
        press(c.key, c.mods);
        // Comparing with a list of one also fails when a key sends a second command.
        EXPECT_EQ(controller.commands, QStringList { QString::fromLatin1(c.command) })
            << int(c.mods);
        EXPECT_EQ(
            KPAccessibilityAnnouncer::lastAnnouncement(), QStringLiteral("New topic was added"));
    }
    // The last case left "addBranch" in the list.
    controller.commands.clear();
    controller.documentNode()->setStyleTemplate(true);
    press(Qt::Key_Return);
    press(Qt::Key_Delete);
    EXPECT_TRUE(controller.commands.isEmpty()) << "a style template adds and deletes nothing";
    controller.documentNode()->setStyleTemplate(false);
}

TEST_F(MapKeysTest, DeletingAnnouncesTopicsBeforeItems)
{
    // This shared pointer keeps the text alive for the whole test, since the table below holds raw
    // pointers.
    auto text = std::make_shared<KPCommentNode>();
    text->setPlainText(true);
    text->setTitle(QStringLiteral("Floating"));
    controller.documentNode()->addComment(text);
    // One topic gives the singular. Two topics with a text give the plural, and the text is not
    // mentioned. A text alone is an "item". With the document selected the command is still sent,
    // but nothing is announced.
    const struct
    {
        QList<KPNode *> nodes;
        const char *said;
    } cases[] = {
        { { topics.at(0) }, "The selected topic was deleted" },
        { { topics.at(0), topics.at(1), text.get() }, "The selected topics were deleted" },
        { { text.get() }, "The selected item was deleted" },
        { { controller.documentNode() }, "" },
    };
    for (const auto &c : cases) {
        KPAccessibilityAnnouncer::clearLastAnnouncement();
        controller.commands.clear();
        KPViewSelection::setSelection(
            controller.context(), KPSelection::selectionWithArray(c.nodes));
        press(Qt::Key_Backspace);
        EXPECT_EQ(controller.commands, QStringList { QStringLiteral("removeSelectedNodes") });
        EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(), QString::fromLatin1(c.said));
    }
}

TEST_F(MapKeysTest, PresentationKeysWalkTheShowAndArrowsMoveItToTheNewTopic)
{
    controller.presenting = true;
    controller.select(topics.at(0));
    // Five keys but three commands: Space and the media key go forward, the other media key goes
    // back, and Return and A must do nothing.
    press(Qt::Key_Space);
    press(Qt::Key_MediaNext);
    press(Qt::Key_MediaPrevious);
    press(Qt::Key_Return);
    press(Qt::Key_A);
    EXPECT_EQ(controller.commands,
        (QStringList { "presentationGoNext", "presentationGoNext", "presentationGoPrev" }));
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr) << "typing edits nothing";
    controller.commands.clear();
    // Outside a presentation Escape selects the document. Here it asks to leave the show, and only
    // later: the list is empty right after the key and holds one command after settle().
    press(Qt::Key_Escape);
    EXPECT_TRUE(controller.commands.isEmpty()) << "leaving waits for the key's turn to end";
    settle();
    EXPECT_EQ(controller.commands, QStringList { QStringLiteral("togglePresentationMode") });
    EXPECT_EQ(selected(), topics.at(0)) << "Escape keeps the selection while presenting";
    controller.presenting = false;
}

} // namespace mapkeystest
