/*
 * Clicks a topic in a shown window before and after focus mode is switched on from the toolbar
 * menu, and compares the zoom and the topic's position. The animation is turned off so that the
 * end state can be read soon after each click.
 */
#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "window/KPToolbar.h"
#include "window/QNToolbarItem.h"

#include <QAction>
#include <QMenu>

using namespace windowtest;

namespace {

// In focus mode a topic the user selects is zoomed to the focus scale and
// brought to the middle of the window; outside it the zoom stays.
TEST_F(WindowTest, FocusModeZoomsToTheSelectedTopic)
{
    // The duration is a static setting that outlasts this test, so a destructor puts 120 back even
    // when an assertion returns early.
    struct Immediate
    {
        Immediate() { KPScalingScrollView::setAnimationDuration(0); }
        ~Immediate() { KPScalingScrollView::setAnimationDuration(120); }
    } immediate;
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPMindMapView *map = controller->mapView();
    KPScalingScrollView *scroll = map->scalingScrollView();
    ASSERT_TRUE(scroll);
    scroll->setScaleFactor(1.0, false);
    KPLayoutContext *context = controller->layoutContext();
    const auto click = [&](KPBranchNode *branch) {
        // The cell's bounds are current only after layout; they are then converted from cell to
        // view to widget coordinates for the mouse.
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = context->branchCellForNode(branch);
        const QPoint at
            = map->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
                  .center()
                  .toPoint();
        QTest::mouseClick(map, Qt::LeftButton, {}, at);
        platform::RunLoop::runFor(0.3);
    };
    click(b.get());
    EXPECT_DOUBLE_EQ(scroll->scaleFactor(), 1.0) << "no focus mode, no zoom";

    // The toolbar's focus-mode menu, "200%".
    std::unique_ptr<QNToolbarItem> item(controller->toolbarItemForIdentifier(
        controller->toolbar(), QStringLiteral("KPFocusMode"), true));
    ASSERT_TRUE(item && item->popUpMenu());
    QAction *twice = nullptr;
    for (QAction *entry : item->popUpMenu()->actions())
        if (entry->data().toInt() == 200)
            twice = entry;
    ASSERT_TRUE(twice);
    twice->trigger();
    turnRunLoop();
    ASSERT_TRUE(context->focusMode());
    // The same topic is clicked as before, so focus mode makes the difference.
    click(b.get());
    EXPECT_NEAR(scroll->scaleFactor(), 2.0, 0.01);
    // Looked up and converted again, since the zoom has moved and enlarged the cell within the
    // map.
    KPLayoutCell *cell = context->branchCellForNode(b.get());
    const QPointF middle = map->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
                               .center();
    const QPointF shown = map->mapTo(scroll->viewport(), middle.toPoint());
    const QPointF centre = QRectF(scroll->viewport()->rect()).center();
    // Two pixels of tolerance absorb the rounding to whole points.
    EXPECT_NEAR(shown.x(), centre.x(), 2);
    EXPECT_NEAR(shown.y(), centre.y(), 2);
}

} // namespace
