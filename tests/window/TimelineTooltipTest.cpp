#include "window/WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPTimelineBarCell.h"
#include "layout/KPTimelineCell.h"
#include "model/KPDocumentLayout.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPViewsSetup.h"
#include "widgets/QNInfoTag.h"

#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class TimelineTooltipTest : public windowtest::WindowTest
{
protected:
    // The window on its classic timeline of topic A from 2 to 20 March 2026;
    // the bar of A, its texts made as its first drawing makes them.
    KPTimelineBarCell *shownBar()
    {
        KPViewsSetup::install();
        a->setBeginDate(QNDateTime::initWithYears(2026, 3, 2));
        a->setEndDate(QNDateTime::initWithYears(2026, 3, 20));
        if (!windowtest::showWindowOn(*controller, document))
            return nullptr;
        controller->setDocumentLayout(KPDocumentLayoutTimeline);
        windowtest::turnRunLoop();
        QTest::qWait(50);
        KPLayoutContext *context = controller->layoutContext();
        if (!context || !context->timelineCell())
            return nullptr;
        const auto bars
            = context->timelineCell()->bandsCells().value_or(std::vector<KPTimelineBarCell *> {});
        if (bars.empty())
            return nullptr;
        bars.front()->makeTexts();
        return bars.front();
    }
    // The pointer come to rest over the middle of the bar.
    QPointF restOn(KPTimelineBarCell *bar)
    {
        KPLayoutContext *context = controller->layoutContext();
        KPMouseEvent event;
        event.type = KPMouseEvent::Moved;
        event.location = context->convertRectFromCell(bar->bounds(), bar).center();
        bar->mouseEntered(event);
        return event.location;
    }
};

// A pause over a bar of the window's timeline shows the bar's texts on the
// info tag just right of the pointer; leaving the bar fades the tag away.
TEST_F(TimelineTooltipTest, APauseOverABarShowsItsTextsBesideThePointer)
{
    KPTimelineBarCell *bar = shownBar();
    ASSERT_TRUE(bar && bar->tooltipText());
    KPMouseEvent event;
    event.location = restOn(bar);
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

// The view scrolled while the pointer rests: a bar no longer in view shows
// no texts when the pause ends.
TEST_F(TimelineTooltipTest, ABarScrolledOutOfViewShowsNothingWhenThePauseEnds)
{
    KPTimelineBarCell *bar = shownBar();
    ASSERT_TRUE(bar && bar->tooltipText());
    controller->window()->resize(420, 640);
    windowtest::turnRunLoop();
    KPScalingScrollView *scroll = controller->mapView()->scalingScrollView();
    ASSERT_TRUE(scroll);
    QScrollBar *across = scroll->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    QNInfoTag *tag = QNInfoTag::sharedInstance();
    const QRectF barInView = controller->layoutContext()->convertRectFromCell(bar->bounds(), bar);
    // To whichever end leaves the bar out of view.
    for (const int end : { across->minimum(), across->maximum() }) {
        across->setValue(end);
        windowtest::turnRunLoop();
        if (!scroll->documentVisibleRect().intersects(barInView))
            break;
    }
    ASSERT_FALSE(scroll->documentVisibleRect().intersects(barInView));
    const int away = across->value();
    restOn(bar);
    QTest::qWait(700);
    EXPECT_FALSE(tag->isVisible()) << "scrolled to " << away;
    bar->mouseExited(KPMouseEvent());

    // Scrolled back to it, the same pause shows the texts.
    scroll->scrollRectToVisible(barInView);
    windowtest::turnRunLoop();
    ASSERT_TRUE(scroll->documentVisibleRect().intersects(barInView));
    restOn(bar);
    QTest::qWait(700);
    EXPECT_TRUE(tag->isVisible());
    bar->mouseExited(KPMouseEvent());
}

} // namespace
