/*
 * Follows a region capture from mouse points to the finished image. Geometry functions come first:
 * rectangles, label places and the joining of screen grabs. Then a selection is driven without a
 * window while a delegate records its reports, and last the controller runs with a grabber that
 * answers from prepared images. A region test requests the capture, waits for the selection views,
 * sends input to one of them and reads the answer, which has arrived by the time the input call
 * returns.
 */
#include "CaptureTestSupport.h"

#include "capture/KPCaptureStrings.h"
#include "capture/KPScreenSelection.h"
#include "capture/KPScreenSelectionGeometry.h"
#include "capture/KPScreenSelectionView.h"
#include "capture/KPScreenshotController.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace capturetest;
using namespace KPScreenSelectionGeometry;

namespace {

TEST(ScreenSelectionGeometry, RectanglesAndLabels)
{
    const struct
    {
        QPointF a, b;
        QRectF rect;
        bool empty;
    } rects[] = {
        { { 10, 20 }, { 110, 70 }, { 10, 20, 100, 50 }, false },
        // Right to left and top to bottom gives the same rectangle.
        { { 110, 70 }, { 10, 20 }, { 10, 20, 100, 50 }, false },
        { { 110, 20 }, { 10, 70 }, { 10, 20, 100, 50 }, false },
        // A purely horizontal or vertical drag chooses nothing.
        { { 10, 20 }, { 110, 20 }, { 10, 20, 100, 0 }, true },
        { { 10, 20 }, { 10, 90 }, { 10, 20, 0, 70 }, true },
    };
    for (const auto &entry : rects) {
        EXPECT_EQ(rectFromPoints(entry.a, entry.b), entry.rect) << entry.a.x();
        EXPECT_EQ(isEmptySelection(entry.rect), entry.empty) << entry.a.x();
    }

    // The marker is centred on the middle of the pixel: 100 + 0.5 - 6 = 94.5.
    EXPECT_EQ(markerRect({ 100, 50 }), QRectF(94.5, 44.5, 12, 12));
    // The extents 100.4 and 50.6 come out as 100 and 51, so they are rounded to the nearest whole
    // number and not cut.
    EXPECT_EQ(sizeLabel({ 10, 20 }, { 110.4, 70.6 }), QStringLiteral("100\n51"));
    // Shown positions count from one, so 99 and 49 become 100 and 50.
    EXPECT_EQ(positionLabel({ 99, 49 }), QStringLiteral("100\n50"));

    // The size label sits right of the marker when the drag goes right,
    // left of its centre otherwise; above it when the drag goes up.
    const QRectF marker(94.5, 44.5, 12, 12);
    const QSizeF label(20, 24);
    // The marker ends at x 106.5 and y 56.5, and its centre is at x 100.5. To the right the label
    // starts at 106.5, to the left at 100.5 - 20 - 2 = 78.5. Below it starts at 56.5 + 2 = 58.5,
    // above at 44.5 - 24 - 2 = 18.5.
    const struct
    {
        QPointF start, current, origin;
    } labels[] = {
        { { 0, 0 }, { 100, 50 }, { 106.5, 58.5 } },
        { { 200, 0 }, { 100, 50 }, { 100.5 - 22, 58.5 } },
        { { 0, 100 }, { 100, 50 }, { 106.5, 44.5 - 26 } },
        { { 200, 100 }, { 100, 50 }, { 78.5, 18.5 } },
    };
    for (const auto &entry : labels)
        EXPECT_EQ(sizeLabelOrigin(marker, label, entry.start, entry.current), entry.origin)
            << entry.start.x();
    // The position label takes no drag points: its place is right of the marker and above it,
    // whatever the direction.
    EXPECT_EQ(positionLabelOrigin(marker, label), QPointF(106.5, 18.5));
}

TEST(ScreenSelectionGeometry, RegionAcrossScreensBecomesOneImage)
{
    // Two screens side by side; the right one has twice the pixels.
    const QList<KPScreenGrab> grabs { screen({ 0, 0, 100, 80 }, Qt::red),
        screen({ 100, 0, 100, 80 }, Qt::blue, 2) };
    // Ten units come from either screen. The result takes the finer scale, so 20 x 10 units become
    // 40 x 20 pixels, with the colour border at pixel 20.
    const QImage both = composeRegion(grabs, { 90, 10, 20, 10 });
    ASSERT_EQ(both.size(), QSize(40, 20));
    EXPECT_EQ(both.pixelColor(2, 10), QColor(Qt::red));
    EXPECT_EQ(both.pixelColor(37, 10), QColor(Qt::blue));

    // This region touches the coarser screen alone and stays at one pixel per unit.
    const QImage left = composeRegion(grabs, { 10, 10, 30, 20 });
    EXPECT_EQ(left.size(), QSize(30, 20));
    EXPECT_EQ(left.pixelColor(15, 10), QColor(Qt::red));
    // Below the screens there is nothing: black.
    EXPECT_EQ(composeRegion(grabs, { 50, 70, 10, 20 }).pixelColor(5, 15), QColor(Qt::black));
    // A region outside both screens, or one with no width, gives no image at all, unlike the one
    // above that is partly outside.
    EXPECT_TRUE(composeRegion(grabs, { 300, 300, 10, 10 }).isNull());
    EXPECT_TRUE(composeRegion(grabs, { 10, 10, 0, 10 }).isNull());

    EXPECT_TRUE(isBlankGrab(QImage()));
    EXPECT_TRUE(isBlankGrab(screen({ 0, 0, 8, 8 }, Qt::black).image));
    EXPECT_FALSE(isBlankGrab(grabs.first().image));
}

// Keeps the finished rectangles in a list, so that a second report or a missing one shows up in
// the comparison.
class RecordingDelegate : public KPScreenSelectionViewDelegate
{
public:
    void screenSelectionWillStart() override { ++starts; }
    void screenSelectionDidFinish(const QRectF &rect) override { finished.append(rect); }
    void selectionDidChange() override { ++changes; }

    int starts = 0;
    int changes = 0;
    QList<QRectF> finished;
};

TEST(ScreenSelection, DragsClicksAndCancels)
{
    enum Step { Move, Down, Drag, Up, RightUp, Escape };
    // The first row starts at the first drag point and not at the press, and drops fractions:
    // 11,12 to 80,50 is 69 by 38. The release after an escape adds no second report. A flat drag
    // is still reported, as 79 by 0; isEmptySelection is what tells that it chooses nothing.
    const struct
    {
        const char *name;
        QList<std::pair<Step, QPointF>> steps;
        // An empty list means no report at all, as after a click that did not move; a list with
        // one QRectF() means the selection was cancelled.
        QList<QRectF> finished;
    } cases[] = {
        { "drag",
            { { Move, { 5, 5 } }, { Down, { 10, 10 } }, { Drag, { 11.7, 12 } },
                { Drag, { 60, 40 } }, { Up, { 80.6, 50.2 } } },
            { QRectF(11, 12, 69, 38) } },
        { "click without movement",
            { { Down, { 10, 10 } }, { Drag, { 10, 10 } }, { Up, { 10, 10 } } }, {} },
        { "escape while hovering", { { Move, { 5, 5 } }, { Escape, {} } }, { QRectF() } },
        { "escape while dragging",
            { { Down, { 10, 10 } }, { Drag, { 30, 30 } }, { Escape, {} }, { Up, { 40, 40 } } },
            { QRectF() } },
        { "right click", { { Move, { 5, 5 } }, { RightUp, {} } }, { QRectF() } },
        { "horizontal drag", { { Down, { 10, 10 } }, { Drag, { 11, 10 } }, { Up, { 90, 10 } } },
            { QRectF(11, 10, 79, 0) } },
    };
    // Fresh objects keep the state of one row out of the next. The delegate is declared first
    // because it has to outlive the selection that is given its pointer.
    for (const auto &entry : cases) {
        RecordingDelegate delegate;
        KPScreenSelection selection(&delegate);
        for (const auto &[step, point] : entry.steps) {
            switch (step) {
            case Move:
                selection.mouseMoved(point);
                break;
            case Down:
                selection.leftMouseDown(point);
                break;
            case Drag:
                selection.leftMouseDragged(point);
                break;
            case Up:
                selection.leftMouseUp(point);
                break;
            case RightUp:
                selection.rightMouseUp();
                break;
            case Escape:
                selection.escape();
                break;
            }
        }
        EXPECT_EQ(delegate.finished, entry.finished) << entry.name;
        EXPECT_FALSE(selection.isDragging()) << entry.name;
    }
}

TEST(ScreenshotController, RegionSpanningTwoScreensAndTheBusyRule)
{
    const QList<KPScreenGrab> grabs { screen({ 0, 0, 200, 100 }, Qt::red),
        screen({ 200, 0, 200, 100 }, Qt::green) };
    KPScreenshotController controller(std::make_unique<FakeGrabber>(grabs));
    QList<QImage> images;
    QString error;
    bool called = false;
    ASSERT_TRUE(
        controller.captureRegionUsingBlock([&](const QImage &image, const QString &message) {
            called = true;
            images.append(image);
            error = message;
        }));
    EXPECT_TRUE(controller.isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.selectionViews().size() == 2; }, 2000));
    EXPECT_EQ(controller.selectionViews().at(1)->geometry(), QRect(200, 0, 200, 100));

    // Busy: another request beeps and is never answered.
    const int beeps = KPScreenshotController::beepCount();
    bool secondCalled = false;
    EXPECT_FALSE(controller.captureAllScreens(
        [&](const QList<QImage> &, const QString &) { secondCalled = true; }));
    EXPECT_FALSE(controller.captureRegionUsingBlock(
        [&](const QImage &, const QString &) { secondCalled = true; }));
    EXPECT_EQ(KPScreenshotController::beepCount(), beeps + 2);

    // The drag, as the first screen's view receives it with global positions.
    KPScreenSelectionView *view = controller.selectionViews().first();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(150, 20));
    // Built before the first move but sent after it; the order of the sendEvent calls is what
    // counts. The view lies at the desktop origin, so local and global positions are equal here.
    QMouseEvent drag(
        QEvent::MouseMove, QPointF(251, 61), QPointF(251, 61), Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent first(
        QEvent::MouseMove, QPointF(151, 21), QPointF(151, 21), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &first);
    QCoreApplication::sendEvent(view, &drag);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(251, 61));
    ASSERT_TRUE(called);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(images.size(), 1);
    // From the first move at 151,21 to 251,61 is 100 by 40. The screens meet at desktop x 200,
    // which is pixel 49 of the image, so 10 is red and 90 is green.
    ASSERT_EQ(images.first().size(), QSize(100, 40));
    EXPECT_EQ(images.first().pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(images.first().pixelColor(90, 20), QColor(Qt::green));
    EXPECT_FALSE(controller.isBusy());
    EXPECT_TRUE(controller.selectionViews().isEmpty());
    EXPECT_FALSE(secondCalled);
}

TEST(ScreenshotController, WholeScreensAreNamedAndBlankGrabsReported)
{
    const QList<KPScreenGrab> grabs { screen({ 0, 0, 10, 10 }, Qt::red),
        screen({ 10, 0, 10, 10 }, Qt::green), screen({ 20, 0, 10, 10 }, Qt::blue) };
    KPScreenshotController controller(std::make_unique<FakeGrabber>(grabs));
    QList<QImage> images;
    ASSERT_TRUE(controller.captureAllScreens(
        [&](const QList<QImage> &answer, const QString &) { images = answer; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !images.isEmpty(); }, 2000));
    ASSERT_EQ(images.size(), 3);
    // The first image has no number and the next ones carry their index. A time follows the
    // prefix, so the start alone is compared.
    EXPECT_TRUE(KPCaptureStrings::imageName(images[0]).startsWith(QStringLiteral("Screen - ")));
    EXPECT_TRUE(KPCaptureStrings::imageName(images[1]).startsWith(QStringLiteral("Screen 1 - ")));
    EXPECT_TRUE(KPCaptureStrings::imageName(images[2]).startsWith(QStringLiteral("Screen 2 - ")));

    // A grabber that got no picture says so; nothing is offered.
    KPScreenshotController failing(
        std::make_unique<FakeGrabber>(grabs, QStringLiteral("no picture")));
    QString error;
    bool called = false;
    // A failed grab still has to answer the block, with a null image and the grabber's message,
    // and must leave the controller free for another request.
    failing.captureRegionUsingBlock([&](const QImage &image, const QString &message) {
        called = true;
        EXPECT_TRUE(image.isNull());
        error = message;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 2000));
    EXPECT_EQ(error, QStringLiteral("no picture"));
    EXPECT_TRUE(failing.selectionViews().isEmpty());
    EXPECT_FALSE(failing.isBusy());
}

TEST(ScreenshotController, EscapeEndsTheRegionWithNoImage)
{
    KPScreenshotController controller(
        std::make_unique<FakeGrabber>(QList<KPScreenGrab> { screen({ 0, 0, 50, 50 }, Qt::red) }));
    bool called = false;
    QImage got;
    controller.captureRegionUsingBlock([&](const QImage &image, const QString &) {
        called = true;
        got = image;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.selectionViews().isEmpty(); }, 2000));
    // The key is sent to a view, hence the wait for one above. A cancel also answers the block,
    // and the null image is how the caller can tell.
    QTest::keyClick(controller.selectionViews().first(), Qt::Key_Escape);
    EXPECT_TRUE(called);
    EXPECT_TRUE(got.isNull());
    EXPECT_FALSE(controller.isBusy());
}

} // namespace
