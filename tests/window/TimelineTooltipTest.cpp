#include "window/WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPTimelineBarCell.h"
#include "layout/KPTimelineCell.h"
#include "model/KPDocumentLayout.h"
#include "views/KPViewsSetup.h"

#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class TimelineTooltipTest : public windowtest::WindowTest
{
};

// A pause over a bar of the window's timeline shows the bar's texts over the
// map view; leaving the bar hides them.
TEST_F(TimelineTooltipTest, APauseOverABarShowsItsTextsOverTheView)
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
    event.location = bar->frame().center();
    bar->mouseEntered(event);
    QTest::qWait(700);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), *bar->tooltipText());

    bar->mouseExited(event);
    QTest::qWait(600);
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
