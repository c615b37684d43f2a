#include "window/WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPTimelineBarCell.h"
#include "layout/KPTimelineCell.h"
#include "model/KPDocumentLayout.h"
#include "views/KPMindMapView.h"
#include "views/KPViewsSetup.h"
#include "widgets/QNInfoTag.h"

#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class TimelineTooltipTest : public windowtest::WindowTest
{
};

// A pause over a bar of the window's timeline shows the bar's texts on the
// info tag just right of the pointer; leaving the bar fades the tag away.
TEST_F(TimelineTooltipTest, APauseOverABarShowsItsTextsBesideThePointer)
{
    KPViewsSetup::install();
    a->setBeginDate(QNDateTime::initWithYears(2026, 3, 2));
    a->setEndDate(QNDateTime::initWithYears(2026, 3, 20));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutTimeline);
    windowtest::turnRunLoop();
    QTest::qWait(50);
    KPLayoutContext *context = controller->layoutContext();
    ASSERT_TRUE(context && context->timelineCell());
    const auto bars
        = context->timelineCell()->bandsCells().value_or(std::vector<KPTimelineBarCell *> {});
    ASSERT_FALSE(bars.empty());
    KPTimelineBarCell *bar = bars.front();
    bar->makeTexts();
    ASSERT_TRUE(bar->tooltipText());

    KPMouseEvent event;
    event.type = KPMouseEvent::Moved;
    event.location = context->convertRectFromCell(bar->bounds(), bar).center();
    bar->mouseEntered(event);
    QNInfoTag *tag = QNInfoTag::sharedInstance();
    QTest::qWait(300);
    EXPECT_FALSE(tag->isVisible());
    QTest::qWait(400);
    ASSERT_TRUE(tag->isVisible());
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(tag->title(), *bar->tooltipText());
    KPMindMapView *view = controller->mapView();
    EXPECT_EQ(tag->window(), view->window());
    const QPointF pointer
        = view->widgetRectFromView(QRectF(event.location + QPointF(8, 0), QSizeF())).topLeft();
    EXPECT_EQ(tag->tagWindow()->pos(), view->mapToGlobal(pointer.toPoint()));

    bar->mouseExited(event);
    EXPECT_TRUE(tag->tagWindow()->isFadingOut());
    QTest::qWait(600);
    EXPECT_FALSE(tag->isVisible());
}

} // namespace
