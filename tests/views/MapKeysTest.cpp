#include "ViewsTestSupport.h"

#include "platform/UndoManager.h"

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
        controller.doc.undoManager()->removeAllActions();
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(controller.mapView, Qt::Key(key), mods);
        controller.context()->performLayoutIfNeeded();
    }
    KPNode *selected() const { return controller.selection()->lastNode(); }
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
    controller.select(controller.documentNode());
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), root);
    press(Qt::Key_Right);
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
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr) << "arrows never start editing";
}

TEST_F(MapKeysTest, AltArrowsReorderAmongSiblingsWithUndoAndNeverWrapOrMoveTheCentre)
{
    const QStringList start = titles();
    controller.select(topics.at(0));
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(titles(), (QStringList { "Two", "One", "Three" }));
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

} // namespace mapkeystest
