/*
 * Checks a slider that can show a narrow window of its range instead of the whole. The slider
 * keeps the full range, while its cell reports the ends of the part on show, so the tests compare
 * the two as value, range and flexibility change. The last test drives the slider with the mouse
 * and counts the actions it sends.
 */
#include "widgets/QNFlexibleSlider.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace flexibleslidertest {

// A value to set and the ends of the window expected around it.
struct Window
{
    double value;
    double min;
    double max;
};

void makeRange(QNFlexibleSlider &slider, double min, double max)
{
    slider.setMinValue(min);
    slider.setMaxValue(max);
}

} // namespace flexibleslidertest

using namespace flexibleslidertest;

TEST(FlexibleSliderTest, WindowFollowsTheValue)
{
    QNFlexibleSlider slider;
    makeRange(slider, 0, 1000);
    slider.setFlexible(true);
    EXPECT_EQ(slider.cell().visibleRangeValue(), 100);
    EXPECT_EQ(slider.minValue(), 0);
    EXPECT_EQ(slider.maxValue(), 1000);
    // The value lies at the same fraction of the window as of the full range: 250 is a quarter
    // along 0 to 1000, so the window starts 25 below it, at 225, and ends at 325. 5000 gives the
    // same window as 1000.
    const Window cases[] = { { 500, 450, 550 }, { 250, 225, 325 }, { 0, 0, 100 },
        { 1000, 900, 1000 }, { 800, 720, 820 }, { 5000, 900, 1000 } };
    for (const Window &w : cases) {
        SCOPED_TRACE(w.value);
        slider.setDoubleValue(w.value);
        EXPECT_EQ(slider.cell().minValue(), w.min);
        EXPECT_EQ(slider.cell().maxValue(), w.max);
    }
    slider.setFlexible(false);
    EXPECT_EQ(slider.cell().minValue(), 0);
    EXPECT_EQ(slider.cell().maxValue(), 1000);
}

TEST(FlexibleSliderTest, CellMadeFlexibleShowsTheWholeRange)
{
    QNFlexibleSliderCell cell;
    cell.setMinValue(0);
    cell.setMaxValue(1000);
    cell.setDoubleValue(300);
    // Without a slider around it the cell keeps the whole 1000 visible, not the 100 seen above.
    cell.setFlexible(true);
    EXPECT_EQ(cell.visibleRangeValue(), 1000);
    EXPECT_EQ(cell.minValue(), 0);
    EXPECT_EQ(cell.maxValue(), 1000);
}

TEST(FlexibleSliderTest, FadesFollowTheRangeBeyondEachEnd)
{
    QNFlexibleSliderCell cell;
    cell.setMinValue(0);
    cell.setMaxValue(1000);
    cell.setFlexible(true);
    cell.setDoubleValue(1000);
    EXPECT_EQ(cell.rightFadeLength(200), 0);
    EXPECT_EQ(cell.leftFadeLength(200), 160);
    cell.setDoubleValue(0);
    EXPECT_EQ(cell.leftFadeLength(200), 0);
}

TEST(FlexibleSliderTest, EmptyRangeStaysInsideIt)
{
    QNFlexibleSlider slider;
    // With equal ends a value has no defined fraction of the range, so window and fades must do
    // without one.
    makeRange(slider, 5, 5);
    slider.setFlexible(true);
    slider.setDoubleValue(8);
    EXPECT_EQ(slider.doubleValue(), 5);
    EXPECT_EQ(slider.cell().minValue(), 5);
    EXPECT_EQ(slider.cell().maxValue(), 5);
    EXPECT_EQ(slider.cell().leftFadeLength(100), 0);
    // The maximum is now below the minimum; the value stays at the minimum.
    slider.setMaxValue(2);
    EXPECT_EQ(slider.doubleValue(), 5);
    slider.resize(200, 30);
    EXPECT_FALSE(slider.grab().isNull());
}

TEST(FlexibleSliderTest, DraggingSendsTheActionAndReleaseOnceMore)
{
    QNFlexibleSlider slider;
    makeRange(slider, 0, 1000);
    slider.setFlexible(true);
    slider.setDoubleValue(500);
    slider.resize(300, 30);
    slider.show();
    QSignalSpy spy(&slider, &QNFlexibleSlider::triggered);
    const QPoint middle(150, 15);
    // The slider is 300 wide, so this press lands where 500 lies in the window 450 to 550. Press
    // and move together send one action.
    QTest::mousePress(&slider, Qt::LeftButton, {}, middle);
    QTest::mouseMove(&slider, QPoint(290, 15));
    EXPECT_EQ(spy.count(), 1);
    const double dragged = slider.doubleValue();
    EXPECT_GT(dragged, 500);
    EXPECT_LE(dragged, 550);
    // Resting at the right end scrolls on through the range.
    EXPECT_TRUE(QTest::qWaitFor([&] { return slider.doubleValue() > dragged; }, 3000));
    // How often the scrolling has sent the action depends on timing, so the count is taken just
    // before the release.
    const int before = spy.count();
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(290, 15));
    EXPECT_EQ(spy.count(), before + 1);
    EXPECT_FALSE(slider.cell().isTracking());
}
