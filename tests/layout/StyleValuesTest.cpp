// A pass reads each topic's style values once, and topics of one level that
// hold nothing of their own share them, as they share their drawing values:
// every kind of edit must still reach the next layout and drawing, and only
// the topics it concerns.
#include "LayoutTestSupport.h"

#include "layout/KPBranchAppearance.h"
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
    const KPBranchAppearance &appearance(KPBranchNode *branch)
    {
        return context.branchCellForNode(branch)->appearance();
    }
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
    // Applies a style sheet that gives the sub-branches' level one value.
    ZTStyleDocument appliedStyle;
    void applySubBranchStyle(const QString &key, const QVariant &value)
    {
        auto storage = std::make_shared<PMStorage>(
            *platform::XMLElement::create(QStringLiteral("stylegroup")));
        storage
            ->makeProperty(PMReference::referenceByName(key), PMContext::Level(PMContext::LevelSubBranch))
            ->setValue(value);
        appliedStyle.setStyleForName(storage, QStringLiteral("mindmap.styles"));
        appliedStyle.setStyleName(QStringLiteral("look.styles"));
        edit([&] { document->applyDocumentStyle(&appliedStyle, KPLayoutContext::MindMap); });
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
    const double mainFont = fontSize(a);
    applySubBranchStyle(QStringLiteral("branchtext.font.size"), 27);
    for (KPBranchNode *branch : { a1, a2, a3 })
        EXPECT_EQ(fontSize(branch), 27) << branch->title().toStdString();
    EXPECT_EQ(fontSize(a), mainFont);
}

// Drawing values: a key read straight and one read through a part of the
// style (the frame's fill), each set on one topic, undone, redone, and then
// given to the level in the document's style part.
TEST_F(StyleValuesTest, EveryKindOfEditReachesTheDrawing)
{
    struct Case
    {
        const char *name;
        const char *key;
        std::function<void(const PMBranchStyle &, const QVariant &)> set;
        std::function<QVariant(const KPBranchAppearance &)> read;
        QVariant own;
        QVariant level;
    };
    const Case cases[] = {
        { "line width", "branchline.linewidth",
            [](const PMBranchStyle &style, const QVariant &v) { style.setBranchLineWidth(v.toFloat()); },
            [](const KPBranchAppearance &a) { return QVariant(a.branchLineWidth()); }, 7.0f, 4.0f },
        { "line colour", "branch.line.color",
            [](const PMBranchStyle &style, const QVariant &v) { style.setBranchLineColor(v.value<QColor>()); },
            [](const KPBranchAppearance &a) { return QVariant(a.branchLineColor().name()); },
            QColor(0x12, 0x34, 0x56), QColor(0x65, 0x43, 0x21) },
        { "frame fill", "branchshape.fillcolor1",
            [](const PMBranchStyle &style, const QVariant &v) { style.setBranchFrameFillColor(v.value<QColor>()); },
            [](const KPBranchAppearance &a) { return QVariant(a.branchFrameFillColor().name()); },
            QColor(0xaa, 0x00, 0x11), QColor(0x00, 0xbb, 0x22) },
    };
    const auto asRead = [](const QVariant &v) {
        return v.typeId() == QMetaType::QColor ? QVariant(v.value<QColor>().name()) : v;
    };
    const auto part = document->layoutStyleForTag(KPLayoutContext::MindMap);
    ASSERT_NE(part, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant plain = c.read(appearance(a1));
        ASSERT_EQ(c.read(appearance(a2)), plain);
        ASSERT_NE(plain, asRead(c.own));
        EXPECT_EQ(&appearance(a1), &appearance(a3)) << "one level, nothing of their own: shared";

        edit([&] { c.set(*context.styleForBranch(a2), c.own); });
        EXPECT_EQ(c.read(appearance(a2)), asRead(c.own));
        EXPECT_EQ(c.read(appearance(a1)), plain);
        EXPECT_EQ(c.read(appearance(a3)), plain);
        EXPECT_NE(&appearance(a2), &appearance(a1));

        undo.undo();
        settle();
        EXPECT_EQ(c.read(appearance(a2)), plain) << "undone";
        undo.redo();
        settle();
        EXPECT_EQ(c.read(appearance(a2)), asRead(c.own)) << "redone";
        EXPECT_EQ(c.read(appearance(a1)), plain) << "redone";

        // The level's default reaches the topics without one of their own.
        edit([&] {
            part->makeProperty(PMReference::referenceByName(QLatin1String(c.key)),
                    PMContext::Level(PMContext::LevelSubBranch))
                ->setValue(c.level);
        });
        EXPECT_EQ(c.read(appearance(a1)), asRead(c.level));
        EXPECT_EQ(c.read(appearance(a3)), asRead(c.level));
        EXPECT_EQ(c.read(appearance(a2)), asRead(c.own));
        EXPECT_NE(c.read(appearance(a)), asRead(c.level)) << "another level";

        undo.undo();
        settle();
        EXPECT_EQ(c.read(appearance(a1)), plain) << "level default undone";
        undo.undo();
        settle();
        EXPECT_EQ(c.read(appearance(a2)), plain) << "own value undone";
    }
}

TEST_F(StyleValuesTest, AnAppliedStyleReachesTheDrawing)
{
    const float mainWidth = appearance(a).branchLineWidth();
    ASSERT_NE(appearance(a1).branchLineWidth(), 6.0f);
    applySubBranchStyle(QStringLiteral("branchline.linewidth"), 6.0f);
    for (KPBranchNode *branch : { a1, a2, a3 })
        EXPECT_EQ(appearance(branch).branchLineWidth(), 6.0f) << branch->title().toStdString();
    EXPECT_EQ(appearance(a).branchLineWidth(), mainWidth);
}

} // namespace
