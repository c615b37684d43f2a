// A pass reads each topic's style values once, and topics of one level that
// hold nothing of their own share them: every kind of edit must still reach
// the next layout, and only the topics it concerns.
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPTextCell.h"
#include "model/KPTextNode.h"
#include "platform/UndoManager.h"
#include "platform/XMLElement.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/ZTStyleDocument.h"

#include <functional>

namespace {

class StyleValuesTest : public LayoutDocumentTest
{
protected:
    platform::UndoManager undo;
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *a1 = addChild(a, QStringLiteral("a1"));
    KPBranchNode *a2 = addChild(a, QStringLiteral("a2"));
    KPBranchNode *a3 = addChild(a, QStringLiteral("a3"));
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);

    void SetUp() override
    {
        document->setUndoManager(&undo);
        settle();
    }
    void TearDown() override
    {
        document->setUndoManager(nullptr);
        LayoutDocumentTest::TearDown();
    }
    void settle()
    {
        runLoop();
        context.performLayoutIfNeeded();
    }
    double width(KPBranchNode *branch) { return context.branchCellForNode(branch)->frame().width(); }
    double fontSize(KPBranchNode *branch)
    {
        return context.branchCellForNode(branch)->titleCell()->font().pointSizeF();
    }
    // Closes the undo step the edit made, as the run loop would.
    void edit(const std::function<void()> &change)
    {
        undo.beginUndoGrouping();
        change();
        undo.endUndoGrouping();
        settle();
    }
};

TEST_F(StyleValuesTest, EveryKindOfEditReachesTheNextLayout)
{
    const double plain = width(a2);
    const double plainFont = fontSize(a2);
    ASSERT_EQ(width(a1), plain);
    ASSERT_LT(plain, 300);

    // One topic's own style: it changes, its siblings keep the level's.
    edit([&] { context.styleForBranch(a2)->setBranchMinWidth(300); });
    EXPECT_EQ(width(a2), 300);
    EXPECT_EQ(width(a1), plain);
    EXPECT_EQ(width(a3), plain);

    undo.undo();
    settle();
    EXPECT_EQ(width(a2), plain) << "undone";
    undo.redo();
    settle();
    EXPECT_EQ(width(a2), 300) << "redone";

    // A key its title keeps.
    edit([&] { context.styleForBranch(a3)->setBranchTextFont(QFont(QStringLiteral("Helvetica"), 31)); });
    EXPECT_EQ(fontSize(a3), 31);
    EXPECT_EQ(fontSize(a1), plainFont);

    // Cleared again: the level's values return.
    edit([&] {
        context.styleForBranch(a2)->removeAttribute(QStringLiteral("branch.minwidth"));
        context.styleForBranch(a3)->setBranchTextFont(std::nullopt);
    });
    EXPECT_EQ(width(a2), plain);
    EXPECT_EQ(fontSize(a3), plainFont);

    // The level's default in the document's style part reaches every topic
    // of the level, and a topic of its own keeps its own.
    edit([&] { context.styleForBranch(a1)->setBranchMinWidth(260); });
    const auto part = document->layoutStyleForTag(KPLayoutContext::MindMap);
    ASSERT_NE(part, nullptr);
    edit([&] {
        part->makeProperty(PMReference::referenceByName(QStringLiteral("branch.minwidth")),
                PMContext::Level(PMContext::LevelSubBranch))
            ->setValue(220);
    });
    EXPECT_EQ(width(a2), 220);
    EXPECT_EQ(width(a3), 220);
    EXPECT_EQ(width(a1), 260);
    EXPECT_LT(width(a), 220) << "another level";
}

TEST_F(StyleValuesTest, AnAppliedStyleReachesTheNextLayout)
{
    ZTStyleDocument style;
    auto storage = std::make_shared<PMStorage>(
        *platform::XMLElement::create(QStringLiteral("stylegroup")));
    storage
        ->makeProperty(PMReference::referenceByName(QStringLiteral("branchtext.font.size")),
            PMContext::Level(PMContext::LevelSubBranch))
        ->setValue(27);
    style.setStyleForName(storage, QStringLiteral("mindmap.styles"));
    style.setStyleName(QStringLiteral("look.styles"));

    const double mainFont = fontSize(a);
    edit([&] { document->applyDocumentStyle(&style, KPLayoutContext::MindMap); });
    for (KPBranchNode *branch : { a1, a2, a3 })
        EXPECT_EQ(fontSize(branch), 27) << branch->title().toStdString();
    EXPECT_EQ(fontSize(a), mainFont);
}

} // namespace
