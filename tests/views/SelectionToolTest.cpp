#include "ViewsTestSupport.h"

#include "views/KPSelectionTool.h"

namespace selectiontooltest {

class SelectionToolTest : public TwoTopicsTest
{
protected:
    void SetUp() override
    {
        TwoTopicsTest::SetUp();
        controller.select(first);
    }
    QList<KPNode *> selected() const
    {
        QList<KPNode *> nodes;
        for (const auto &node : controller.selection()->nodes())
            nodes.append(node.get());
        return nodes;
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(map(), Qt::LeftButton, {}, from);
        QTest::mouseMove(map(), (from + to) / 2);
        QTest::mouseMove(map(), to);
    }
    KPMindMapView *map() const { return controller.mapView; }
    // The corner of the visible area beside the topic, away from every cell.
    QPoint emptyCorner(bool left, bool top) const
    {
        const QRect visible = map()->visibleRegion().boundingRect();
        return { left ? visible.left() + 2 : visible.right() - 2,
            top ? visible.top() + 2 : visible.bottom() - 2 };
    }
};

TEST_F(SelectionToolTest, AClickOnEmptyCanvasSelectsTheDocumentAlone)
{
    QTest::mouseClick(map(), Qt::LeftButton, {}, emptyCorner(true, true));
    EXPECT_TRUE(controller.selection()->isDocument());
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr);
}

TEST_F(SelectionToolTest, TheBandSelectsWhatItMeetsInEitherDirection)
{
    const QPoint a = emptyCorner(true, true);
    const QPoint b = emptyCorner(false, false);
    for (const auto &[from, to] : { std::pair { a, b }, std::pair { b, a } }) {
        drag(from, to);
        auto *tool = qobject_cast<KPSelectionTool *>(KPToolManager::sharedManager().currentTool());
        ASSERT_TRUE(tool);
        ASSERT_TRUE(tool->highlightView());
        EXPECT_TRUE(KPViewSelection::highlights(controller.context())->containsNode(second));
        EXPECT_TRUE(controller.selection()->isDocument()) << "the selection waits for the release";
        QTest::mouseRelease(map(), Qt::LeftButton, {}, to);
        EXPECT_EQ(selected(), (QList<KPNode *> { root, first, second }));
        EXPECT_EQ(KPViewSelection::highlights(controller.context()), nullptr);
    }
}

TEST_F(SelectionToolTest, ABandTouchingATopicsEdgeDoesNotCoverIt)
{
    KPLayoutContext *context = controller.context();
    KPLayoutCell *cell = context->branchCellForNode(second);
    const QRectF box = context->convertRectFromCell(cell->bounds(), cell);
    const QRectF touching(box.right(), box.top(), 30, box.height());
    EXPECT_FALSE(KPSelectionTool::selectionInRect(context, touching)->containsNode(second));
    EXPECT_TRUE(KPSelectionTool::selectionInRect(context, touching.translated(-1, 0))
                    ->containsNode(second));
}

TEST_F(SelectionToolTest, EscapeEndsTheBandWithNothingSelected)
{
    drag(emptyCorner(true, true), emptyCorner(false, false));
    QTest::keyClick(map(), Qt::Key_Escape);
    EXPECT_TRUE(controller.selection()->isDocument());
    EXPECT_EQ(KPViewSelection::highlights(controller.context()), nullptr);
    EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr);
    QTest::mouseRelease(map(), Qt::LeftButton, {}, emptyCorner(false, false));
    EXPECT_TRUE(controller.selection()->isDocument());
}

TEST_F(SelectionToolTest, CommittingTwiceChangesNothingMore)
{
    drag(emptyCorner(true, true), emptyCorner(false, false));
    KPToolManager &manager = KPToolManager::sharedManager();
    EXPECT_TRUE(manager.commitCurrentTool());
    const auto selection = controller.selection();
    EXPECT_FALSE(manager.commitCurrentTool());
    EXPECT_EQ(controller.selection(), selection);
}

} // namespace selectiontooltest
