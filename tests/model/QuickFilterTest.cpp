/*
 * Checks which branches of a four-node tree stay visible once the document is filtered by an icon
 * name or by a legend item. Each test marks branches, applies a filter and compares the flags that
 * visibility() reads from the branch styles, listed as root, a, leaf, b. A match keeps its
 * ancestors visible too, but not its siblings or the branches below it.
 */
#include "ChangeRecorder.h"

#include "model/KPLegendNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <gtest/gtest.h>

namespace {

// root ─ a ─ leaf
//      └ b
class QuickFilterTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = std::make_shared<KPBranchNode>();
    std::shared_ptr<KPBranchNode> a = std::make_shared<KPBranchNode>();
    std::shared_ptr<KPBranchNode> leaf = std::make_shared<KPBranchNode>();
    std::shared_ptr<KPBranchNode> b = std::make_shared<KPBranchNode>();

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->addRootBranch(root);
        root->insertBranch(a, -1);
        root->insertBranch(b, -1);
        a->insertBranch(leaf, -1);
    }
    QList<bool> visibility()
    {
        QList<bool> shown;
        for (const auto &branch : { root, a, leaf, b })
            shown << branch->branchStyle()->branchFilterVisible();
        return shown;
    }
};

TEST_F(QuickFilterTest, AnIconOnALeafShowsItsAncestorsOnly)
{
    leaf->appendIcon(QStringLiteral("flag"));
    document->applyFilterIcon(QStringLiteral("flag"));
    EXPECT_EQ(visibility(), (QList<bool> { true, true, true, false }));
    EXPECT_TRUE(document->isFilterActive());
    // A filter by icon name has no legend item behind it, so the id stays empty; a legend filter
    // stores the item's id there.
    EXPECT_TRUE(document->documentStyle()->documentFilterID().isEmpty());

    // A branch that carries the icon itself is visible even when nothing below does.
    b->appendIcon(QStringLiteral("star"));
    root->appendIcon(QStringLiteral("star"));
    document->applyFilterIcon(QStringLiteral("star"));
    EXPECT_EQ(visibility(), (QList<bool> { true, false, false, true }));
}

TEST_F(QuickFilterTest, LegendItemsFilterByIconOrExactFrameColour)
{
    const auto colour = std::static_pointer_cast<KPLegendNode>(
        document->addLegendItemWithType(KPLegendNode::ColorItem, -1));
    colour->setColor(QColor(10, 20, 30));
    b->branchStyle()->setBranchFrameFillColor(QColor(10, 20, 30));
    // Blue is 31 against 30, and that one step is enough to hide leaf and with it a.
    leaf->branchStyle()->setBranchFrameFillColor(QColor(10, 20, 31));
    recorder.take();
    document->applyFilterLegend(colour.get());
    EXPECT_EQ(visibility(), (QList<bool> { true, false, false, true }));
    EXPECT_EQ(document->documentStyle()->documentFilterID(), colour->uniqueId());
    EXPECT_TRUE(recorder.take().contains(QStringLiteral("document activefilter")));

    const auto icon = document->addLegendItemWithType(KPLegendNode::IconItem, -1);
    leaf->appendIcon(QStringLiteral("happy"));
    // The item is given no icon here, so the match with leaf rests on what a fresh icon item
    // stands for.
    document->applyFilterLegend(icon.get());
    EXPECT_EQ(visibility(), (QList<bool> { true, true, true, false }));

    document->applyFilterLegend(nullptr);
    EXPECT_FALSE(document->isFilterActive());
}

} // namespace
