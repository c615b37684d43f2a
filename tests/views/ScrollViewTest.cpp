#include "ViewsTestSupport.h"

#include "views/KPMapAccessibility.h"
#include "views/KPZoomViewController.h"
#include "views/QNZoomSlider.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QToolButton>

namespace scrollviewtest {

TEST(ZoomSteps, SnapToTheGridOfTensWithinTheLimits)
{
    struct Case
    {
        int current;
        std::optional<int> in, out;
    };
    const Case cases[] = {
        { 100, 110, 90 },
        { 123, 130, 120 },
        { 395, std::nullopt, 390 },
        { 390, 400, 380 },
        { 15, 20, std::nullopt },
        { 20, 30, 10 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KPScalingScrollView::zoomInTarget(c.current, 10, 400), c.in) << c.current;
        EXPECT_EQ(KPScalingScrollView::zoomOutTarget(c.current, 10, 400), c.out) << c.current;
    }
}

class ScrollViewTest : public ViewsTest
{
protected:
    FakeWindowController controller { QSize(2400, 2000) };
    KPScalingScrollView *scroll() const { return controller.scrollView; }
};

TEST_F(ScrollViewTest, ControlWheelZoomsByTheDominantDelta)
{
    controller.show();
    // Three lines across, one down: three percent.
    scroll()->zoomWithWheel(QPoint(120, 40));
    EXPECT_DOUBLE_EQ(scroll()->scaleFactor(), 1.03);
    scroll()->setScaleFactor(3.99, false);
    scroll()->zoomWithWheel(QPoint(0, 120));
    EXPECT_DOUBLE_EQ(scroll()->scaleFactor(), 3.99) << "beyond the limit: ignored, not clamped";
}

TEST_F(ScrollViewTest, ASmallDocumentStaysCentredWhileTheWindowResizes)
{
    controller.addRoot(QStringLiteral("Alone"));
    controller.show();
    // A map's page is at least a screen: these windows are larger.
    for (const QSize size : { QSize(2400, 2000), QSize(2600, 2300), QSize(2500, 2100) }) {
        controller.window.resize(size);
        settle();
        const QRect geometry = controller.mapView->geometry();
        const QSize visible = scroll()->viewport()->size();
        EXPECT_LE(std::abs(geometry.center().x() - visible.width() / 2), 1) << size.width();
        EXPECT_LE(std::abs(geometry.center().y() - visible.height() / 2), 1) << size.height();
    }
}

TEST_F(ScrollViewTest, FitLeavesContentsThatAlmostFillTheView)
{
    controller.addRoot(QStringLiteral("Alone"));
    controller.window.resize(600, 400);
    controller.show();
    const QRectF contents = controller.mapView->scalingContentsRect();
    const QRectF visible = scroll()->documentVisibleRect();
    // Zoom so that the contents take 98 % of the visible area in the
    // tighter direction.
    const double factor = 0.98
        * std::min(visible.width() / contents.width(), visible.height() / contents.height());
    scroll()->setScaleFactor(factor, false);
    scroll()->scaleToFit();
    EXPECT_DOUBLE_EQ(scroll()->scaleFactor(), factor);
}

// Scrolling keeps the pixels still shown: the map paints only the strip that
// scrolled in.
TEST_F(ScrollViewTest, ScrollingPaintsOnlyWhatScrolledIn)
{
    controller.addRoot(QStringLiteral("Alone"));
    controller.window.resize(600, 400);
    controller.show();
    scroll()->setScaleFactor(1.0, false);
    settle();
    ASSERT_GT(scroll()->verticalScrollBar()->maximum(), 100) << "the sheet is taller than the window";
    struct PaintedRegion : QObject
    {
        QRegion region;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } painted;
    controller.mapView->installEventFilter(&painted);
    scroll()->verticalScrollBar()->setValue(scroll()->verticalScrollBar()->value() + 30);
    settle();
    controller.mapView->removeEventFilter(&painted);
    const QRect strip = painted.region.boundingRect();
    EXPECT_EQ(strip.width(), scroll()->viewport()->width());
    EXPECT_EQ(strip.height(), 30);
}

TEST_F(ScrollViewTest, TheZoomControlFollowsAndDrivesTheScale)
{
    controller.show();
    KPZoomViewController *zoom = scroll()->zoomViewController();
    scroll()->setScaleFactor(1.5, false);
    EXPECT_DOUBLE_EQ(zoom->zoomValue(), 150);
    EXPECT_EQ(zoom->zoomButton()->text(), QStringLiteral("150%"));
    zoom->zoomField()->setText(QStringLiteral("1000"));
    zoom->zoomAction(zoom->zoomField());
    EXPECT_DOUBLE_EQ(scroll()->scaleFactor(), 4.0);
    EXPECT_FALSE(zoom->zoomInButton()->isEnabled());
    QAction zoomIn;
    zoomIn.setObjectName(QStringLiteral("zoomIn"));
    EXPECT_FALSE(controller.mapView->validateUserInterfaceItem(&zoomIn));
    scroll()->zoomIn();
    EXPECT_DOUBLE_EQ(scroll()->scaleFactor(), 4.0) << "no step beyond the maximum";
    zoom->zoomField()->setText(QStringLiteral("5"));
    zoom->zoomAction(zoom->zoomField());
    EXPECT_DOUBLE_EQ(scroll()->scaleFactor(), 0.1);
    EXPECT_TRUE(controller.mapView->validateUserInterfaceItem(&zoomIn));
}

TEST(ZoomViewController, ClampsItsValueAndDisablesTheButtonsAtTheLimits)
{
    KPZoomViewController zoom;
    zoom.setZoomValue(10.4);
    EXPECT_FALSE(zoom.zoomOutButton()->isEnabled()) << "10.4 rounds to the minimum";
    zoom.setZoomValue(400);
    EXPECT_FALSE(zoom.zoomInButton()->isEnabled());
    EXPECT_TRUE(zoom.zoomOutButton()->isEnabled());
}

TEST(ZoomSlider, CentredModeMapsTheHalvesToBothSidesOf100)
{
    QNZoomSliderCell cell;
    cell.setRealMinValue(10);
    cell.setRealMaxValue(400);
    cell.setCentered(true);
    EXPECT_EQ(cell.percentFromValue(0), 100);
    EXPECT_EQ(cell.percentFromValue(-1), 10);
    EXPECT_EQ(cell.percentFromValue(1), 400);
    EXPECT_EQ(cell.percentFromValue(0.25), 175);
    EXPECT_DOUBLE_EQ(cell.valueFromPercent(175), 0.25);
    EXPECT_DOUBLE_EQ(cell.valueFromPercent(55), -0.5);
    EXPECT_DOUBLE_EQ(cell.valueFromPercent(1000), 1.0) << "limited to the maximum";
}

TEST(ZoomSlider, AssistiveToolsReadThePercentage)
{
    KPMapAccessibility::install();
    QNZoomSlider slider;
    slider.setMinValue(10);
    slider.setMaxValue(400);
    slider.setCentered(true);
    slider.setDoubleValue(125.6);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("125 %"));
}

TEST(ZoomSlider, AClickOnTheCentreStripSnapsTo100AndAHeldPressSendsOnce)
{
    QNZoomSlider slider;
    slider.resize(200, 22);
    slider.setMinValue(10);
    slider.setMaxValue(400);
    slider.setCentered(true);
    slider.setDoubleValue(250);
    int actions = 0;
    QObject::connect(&slider, &QNZoomSlider::actionTriggered, [&] { ++actions; });
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(101, 11));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 100);
    EXPECT_EQ(actions, 1);

    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(150, 11));
    EXPECT_GT(slider.doubleValue(), 100) << "a click beside the strip moves the knob there";

    // Held still for more than a second: one action after half a second, and
    // no work at all while waiting.
    actions = 0;
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(60, 11));
    QTest::qWait(1200);
    EXPECT_EQ(actions, 1);
    EXPECT_LT(slider.doubleValue(), 100);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(60, 11));
    EXPECT_EQ(actions, 2);
}

} // namespace scrollviewtest
