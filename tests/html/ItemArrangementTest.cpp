/*
 * Checks how groups and lists arrange their children, as equal cells, flowing rows or indented
 * level entries, and what becomes of those children between pages. The fixture registers the
 * template classes, then makes objects by storage label through a manager that lives for one test.
 * A group makes its children from a pattern object, so a test sets up the pattern, adds children,
 * calls autoPositionChildItems() and reads the resulting frames.
 */
#include "html/render/KPHTMLRenderers.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/Assertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Pom = KPPersistentObjectManager;

class ItemArrangementTest : public ::testing::Test
{
protected:
    Pom pom {Pom::htmlExportFactory()};

    void SetUp() override { KPTemplateObjects::registerClasses(); }

    // The manager picks the class by label and the cast narrows it to T, so a label whose class is
    // not a T gives null. SetUp() has to register the classes first.
    template<class T>
    std::shared_ptr<T> make(const char *label)
    {
        return std::dynamic_pointer_cast<T>(pom.createObjectWithStorageLabel(QLatin1String(label), {}));
    }

    // A group `width` wide holding items of the given widths, `height` high.
    std::shared_ptr<KPPageItemGroupDef> group(int width, const QList<int> &widths, int height)
    {
        auto result = make<KPPageItemGroupDef>("CPageItemGroupDef");
        result->setFrame(QRectF(0, 0, width, 0));
        auto pattern = make<KPLinkDef>("CLinkDef");
        result->setChildItemDefinitionObject(pattern);
        for (int itemWidth : widths) {
            // A child takes the frame the pattern has when the child is created. Set once before
            // the loop, the pattern would give children of one width.
            pattern->setFrame(QRectF(0, 0, itemWidth, height));
            result->createNewChildItem({}, {});
        }
        return result;
    }

    static QList<QRectF> frames(const KPPageItemGroupDef &group)
    {
        QList<QRectF> result;
        for (qsizetype i = 0; i < group.childItemCount(); ++i)
            result << group.childItemAtIndex(i)->frame();
        return result;
    }
};

TEST_F(ItemArrangementTest, SameWidthCellsInRows)
{
    struct Case
    {
        int alignment;
        QList<QRectF> expected;
    };
    const Case cases[] = {
        {0, {{0, 0, 100, 20}, {110, 0, 100, 20}, {0, 25, 100, 20}}},
        {1, {{45, 0, 100, 20}, {155, 0, 100, 20}, {100, 25, 100, 20}}},
        {2, {{90, 0, 100, 20}, {200, 0, 100, 20}, {200, 25, 100, 20}}},
    };
    for (const Case &c : cases) {
        auto g = group(300, {80, 120, 90}, 20);
        // Arguments are the gaps across and down, least and greatest width, least and greatest
        // height, and alignment. Cells come out at the upper limit of 100: two and a gap take 210
        // of 300, a third would need 320. Alignment 1 halves the space left, (300 - 210) / 2 = 45,
        // or 100 for the short row; alignment 2 puts all of it in front, 90 or 200.
        ASSERT_TRUE(g->setChildPosProperties(10, 5, 50, 100, 15, 20, c.alignment));
        g->autoPositionChildItems();
        EXPECT_EQ(frames(*g), c.expected) << "alignment " << c.alignment;
        EXPECT_EQ(g->frame().height(), 45);
    }
}

TEST_F(ItemArrangementTest, SameWidthWithoutCellWidthPutsAllInOneRow)
{
    auto g = group(300, {0, 0, 0, 0}, 10);
    g->autoPositionChildItems();
    for (const QRectF &frame : frames(*g))
        EXPECT_EQ(frame.y(), 0);
}

TEST_F(ItemArrangementTest, FlowRowsTakeItemsWhileStrictlyNarrower)
{
    auto g = group(200, {90, 90, 90}, 20);
    // Switches from equal cells to flow, where items keep their own widths; the upper limit of 500
    // set next cuts none of them.
    g->setMakeAllChildItemsSameWidth(false);
    ASSERT_TRUE(g->setChildPosProperties(10, 4, 0, 500, 0, 20, 0));
    g->autoPositionChildItems();
    // 90 + 10 + 90 = 190 stays under 200, so the second item fits. The third would end at 290 and
    // opens a row at 20 + 4 = 24.
    EXPECT_EQ(frames(*g), (QList<QRectF> {{0, 0, 90, 20}, {100, 0, 90, 20}, {0, 24, 90, 20}}));
    EXPECT_EQ(g->frame().height(), 44);

    // Exactly reaching the width does not take the item; a wide item has a row.
    auto exact = group(190, {90, 90, 300}, 20);
    exact->setMakeAllChildItemsSameWidth(false);
    ASSERT_TRUE(exact->setChildPosProperties(10, 0, 0, 500, 0, 20, 0));
    exact->autoPositionChildItems();
    // Here the same 190 meets a group 190 wide, so the second item wraps. The 300 item keeps its
    // width although the group is narrower.
    EXPECT_EQ(frames(*exact), (QList<QRectF> {{0, 0, 90, 20}, {0, 20, 90, 20}, {0, 40, 300, 20}}));
}

TEST_F(ItemArrangementTest, LimitsAndExtension)
{
    auto g = group(100, {10}, 10);
    EXPECT_FALSE(g->setChildPosProperties(0, 0, 50, 40, 0, 0, 0));
    EXPECT_FALSE(g->setChildPosProperties(0, 0, 0, 0, 50, 40, 0));

    auto bar = make<KPBarDef>("CBarDef");
    bar->setFrame(QRectF(0, 0, 640, 60));
    g->setFrame(QRectF(140, 0, 10, 0));
    g->setExtendToRightParentEdge(true);
    // The group must be in the bar before the bar is positioned, as its width then comes from the
    // parent: 640 - 140 = 500 in place of 10.
    bar->addChildItem(g);
    bar->autoPositionChildItems();
    EXPECT_EQ(g->frame().width(), 500);
    EXPECT_TRUE(std::dynamic_pointer_cast<KPPageItemGroupDef>(g->copy())->extendToRightParentEdge());

    auto empty = make<KPPageItemGroupDef>("CPageItemGroupDef");
    EXPECT_FALSE(empty->createNewChildItem({}, QStringLiteral("x")));
}

// A template from outside may give any int: rows still stack downwards.
TEST_F(ItemArrangementTest, ExtremeTemplateSizesKeepRowsInOrder)
{
    constexpr int big = std::numeric_limits<int>::max();
    for (bool sameWidth : {true, false}) {
        auto g = group(300, {80, 120, 90}, 20);
        g->setMakeAllChildItemsSameWidth(sameWidth);
        // The least width is one below the greatest, so the limits are accepted, while a cell plus
        // a gap exceeds what an int holds. Added as int, that would be undefined behaviour and
        // could send rows upwards.
        ASSERT_TRUE(g->setChildPosProperties(big, big, big - 1, big, big, big, 1));
        g->autoPositionChildItems();
        double previousY = 0;
        for (const QRectF &frame : frames(*g)) {
            EXPECT_GE(frame.y(), previousY) << "same width " << sameWidth;
            EXPECT_LT(std::abs(frame.x()), 1e7) << "same width " << sameWidth;
            previousY = frame.y();
        }
        EXPECT_GE(g->frame().height(), previousY);
    }
}

TEST_F(ItemArrangementTest, TextGrowsToFitButNeverShrinks)
{
    auto text = make<KPTextDef>("CTextDef");
    text->setHorizontalTextMargin(10);
    const QString title = QStringLiteral("A long enough title");
    text->setText(title, true);
    const double fitted = text->frame().width();
    EXPECT_GE(fitted, text->calculateTextExtent(title).width());
    EXPECT_GT(text->calculateTextExtent(title).width(), 22);
    // One letter needs far less room, yet the frame keeps the width fitted to the longer title.
    text->setText(QStringLiteral("A"), true);
    EXPECT_EQ(text->frame().width(), fitted);
}

TEST_F(ItemArrangementTest, LevelListEntriesFromTree)
{
    auto list = make<KPLevelListDef>("CLevelListDef");
    list->setFrame(QRectF(0, 0, 180, 0));
    auto root = KPStringTree::create(QStringLiteral("R"));
    auto a = KPStringTree::create(QStringLiteral("A"), QStringLiteral("a"));
    auto a1 = KPStringTree::create(QStringLiteral("A1"));
    auto a11 = KPStringTree::create(QStringLiteral("A11"));
    // A111 lies one level deeper than the three the list shows and gets no entry. The root gives
    // none either, so six strings make four entries.
    a11->addChildStr(QStringLiteral("A111"), {});
    a1->addChild(a11);
    a->addChild(a1);
    root->addChild(a);
    root->addChildStr(QStringLiteral("B"), {});
    list->setTreeStrings(root);
    list->autoPositionChildItems();

    const QStringList texts {QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A11"), QStringLiteral("B")};
    const QList<int> levels {0, 1, 2, 0};
    // Entries follow the tree depth first, 20 apart, and move in by 10 per level. The width stays
    // 180 even when indented.
    const QList<QRectF> expected {{0, 0, 180, 20}, {10, 20, 180, 20}, {20, 40, 180, 20}, {0, 60, 180, 20}};
    ASSERT_EQ(list->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->childItemAtIndex(i)->text(), texts.at(i));
        EXPECT_EQ(list->childItemLevelAtIndex(i), levels.at(i));
        EXPECT_EQ(list->childItemAtIndex(i)->frame(), expected.at(i));
    }
    EXPECT_EQ(list->childItemAtIndex(0)->linkId(), QStringLiteral("a"));

    // Adding an entry lowers a level that is too deep to the last one, 2, whereas asking for the
    // font of level 3 throws.
    ASSERT_TRUE(list->createNewChildItemWithLevel(5, {}, QStringLiteral("deep")));
    EXPECT_EQ(list->childItemLevelAtIndex(4), 2);
    EXPECT_THROW(list->fontForLevel(3), platform::InternalInconsistency);
}

TEST_F(ItemArrangementTest, LevelListSettersReachTheirDefinitions)
{
    auto list = make<KPLevelListDef>("CLevelListDef");
    EXPECT_EQ(list->fontForLevel(0).weight, 11);
    EXPECT_EQ(list->linkDefinitionForLevel(0)->textAlignment(), 0);
    // Made before the setters run, to show at the end that they change the definitions and leave
    // existing entries alone.
    list->createNewChildItemWithLevel(1, {}, QStringLiteral("before"));
    list->setHoveredTextColor(Qt::red);
    list->setFontUnderline(true, 1);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(list->linkDefinitionForLevel(level)->hoveredTextColor(), QColor(Qt::red));
    EXPECT_TRUE(list->linkDefinitionForLevel(1)->fontUnderline());
    EXPECT_FALSE(list->linkDefinitionForLevel(2)->fontUnderline());
    EXPECT_FALSE(list->childItemAtIndex(0)->fontUnderline());
}

} // namespace

namespace {

// Items made for a page leave the manager with the page, however many pages.
TEST_F(ItemArrangementTest, PageItemsLeaveTheManagerAfterTheirPage)
{
    auto g = group(300, {}, 20);
    auto list = make<KPLevelListDef>("CLevelListDef");
    // The result is unused. Calling this before the count is taken keeps any definition it makes
    // out of the comparison.
    list->linkDefinitionForLevel(0);
    const qsizetype before = pom.size();
    auto tree = KPStringTree::create();
    tree->addChildStr(QStringLiteral("a"), {});
    for (int page = 0; page < 50; ++page) {
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(g->createNewChildItem({}, QStringLiteral("link")));
        // Replaces the entries of the page before with no clear in between, so the list has to
        // give those back itself.
        list->setTreeStrings(tree);
        g->clearChildItems();
    }
    // The last page's entries are still held at this point and would otherwise show up in size().
    list->clearChildItems();
    EXPECT_EQ(pom.size(), before);
    EXPECT_TRUE(g->childItemDefinitionObject());
}


// The links of one page are made over for the next: nothing of the last
// page (text, widened frame, colour, render state) is left on them, and a
// pattern changed between pages is followed.
TEST_F(ItemArrangementTest, LinksMadeForAPageStartAfreshOnTheNext)
{
    auto g = group(300, {}, 20);
    auto *pattern = qobject_cast<KPLinkDef *>(g->childItemDefinitionObject());
    ASSERT_TRUE(pattern);
    pattern->setFrame(QRectF(0, 0, 10, 20));
    ASSERT_TRUE(g->createNewChildItem(QStringLiteral("a"), QStringLiteral("a rather long title of a branch")));
    auto *first = qobject_cast<KPLinkDef *>(g->childItemAtIndex(0));
    ASSERT_TRUE(first);
    EXPECT_GT(first->frame().width(), 10);
    first->setTextColor(Qt::red);
    if (auto *link = qobject_cast<KPHTMLLink *>(first))
        link->setForceInline(true);
    // The pointer first is not used past this call, since its link is given back here and may
    // return as the next one.
    g->clearChildItems();

    pattern->setHoveredTextColor(Qt::blue);
    ASSERT_TRUE(g->createNewChildItem(QStringLiteral("b"), {}));
    auto *second = qobject_cast<KPLinkDef *>(g->childItemAtIndex(0));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->owner(), g.get());
    EXPECT_EQ(second->linkId(), QStringLiteral("b"));
    EXPECT_EQ(second->text(), QString());
    EXPECT_EQ(second->frame().width(), 10);
    EXPECT_EQ(second->textColor(), pattern->textColor());
    EXPECT_EQ(second->hoveredTextColor(), QColor(Qt::blue));
    // A link rendered again alone writes its rules as a fresh copy would.
    if (auto *link = qobject_cast<KPHTMLLink *>(second)) {
        link->usePredefinedStyle(QStringLiteral("s"));
        EXPECT_FALSE(link->getStyleBlocksAsString().contains(QLatin1String("DISPLAY: inline")));
    }
}

} // namespace
