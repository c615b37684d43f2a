/*
 * Grabs a real X screen and compares its pixels with a window painted in two known colours. The
 * grabber is called directly first, then through the controller, where synthetic mouse events drag
 * a region across the colour border. The sampled points assume that the window lies at the desktop
 * origin and that one unit is one pixel.
 */
#include "capture/KPScreenGrabber.h"
#include "capture/KPScreenSelectionView.h"
#include "capture/KPScreenshotController.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

// A window of two known colours at the top left of the first screen.
class ColourWindow : public QWidget
{
public:
    // Bypassing the window manager keeps it from moving or framing the window, which would shift
    // the colours away from the sampled points.
    ColourWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)
    {
        setGeometry(0, 0, 200, 100);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 100, 100, Qt::red);
        painter.fillRect(100, 0, 100, 100, Qt::blue);
    }
};

// Runs on a real X server only (the ctest entry starts one under xvfb-run).
class ScreenGrabX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so on other platforms the window is not shown and the
        // test body does not run.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // An exposed window may not have its colours on the screen yet; the pause leaves time for
        // that.
        QTest::qWait(200);
    }

    ColourWindow window;
};

TEST_F(ScreenGrabX11, ScreensAndADraggedRegionShowTheWindow)
{
    QList<KPScreenGrab> grabs;
    QString error;
    KPQtScreenGrabber().grabScreens(
        nullptr, [&](const QList<KPScreenGrab> &answer, const QString &message) {
            grabs = answer;
            error = message;
        });
    // Read straight after the call, so the grabber has to answer before it returns.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(grabs.size(), QGuiApplication::screens().size());
    const QImage &first = grabs.first().image;
    EXPECT_EQ(first.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(150, 50), QColor(Qt::blue));

    KPScreenshotController controller(std::make_unique<KPQtScreenGrabber>());
    QImage region;
    bool called = false;
    ASSERT_TRUE(
        controller.captureRegionUsingBlock([&](const QImage &image, const QString &message) {
            called = true;
            region = image;
            error = message;
        }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.selectionViews().isEmpty(); }, 3000));
    KPScreenSelectionView *view = controller.selectionViews().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // From inside the red half across into the blue one.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(60, 20));
    for (const QPoint point : { QPoint(61, 21), QPoint(120, 50), QPoint(160, 80) }) {
        // A move changes no button, hence NoButton; the left one is passed as held, which makes
        // this a drag.
        QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(QPointF(point)), Qt::NoButton,
            Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(160, 80));
    ASSERT_TRUE(called);
    EXPECT_TRUE(error.isEmpty());
    // The region starts at the first move, not at the press: 160 - 61 = 99 by 80 - 21 = 59. The
    // colour border at 100 falls at 39 in the image, between the two sampled points.
    ASSERT_EQ(region.size(), QSize(99, 59));
    EXPECT_EQ(region.pixelColor(10, 30), QColor(Qt::red));
    EXPECT_EQ(region.pixelColor(90, 30), QColor(Qt::blue));
}

} // namespace
