/*
 * Checks that the capture palette enables its buttons when a capture controller is installed, and
 * that a clicked command runs after the palette has closed. The application delegate and the
 * capture controller are reached through shared pointers, so the test installs its own objects and
 * takes them out again at the end.
 */
#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPCaptureController.h"
#include "window/KPCaptureToolsController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

namespace {

// Four commands leave a word in calls, in the order they run; the two that hide and the two that
// are given their content do nothing.
class RecordingCapture : public KPCaptureController
{
public:
    void captureScreenshot(QObject *) override { calls.append(QStringLiteral("screen")); }
    void captureScreenshotRegion(QObject *) override { calls.append(QStringLiteral("region")); }
    void captureScreenshotAndHide(QObject *) override { }
    void captureScreenshotRegionAndHide(QObject *) override { }
    void capturePhoto(QObject *) override { calls.append(QStringLiteral("photo")); }
    void captureText(QObject *) override { calls.append(QStringLiteral("text")); }
    void captureTextFromPasteboard(const QString &, const QVariantMap &) override { }
    void captureImages(const QList<QImage> &, const QStringList &) override { }

    QStringList calls;
};

TEST(CaptureTools, ButtonsRunTheCaptureCommandsOnceThePaletteHasGone)
{
    KPAppController application;
    KPActionRouter::shared().setApplicationDelegate(&application);
    QMainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    KPCaptureToolsController tools;
    // Kept so that it can be put back after null and the recording controller have taken its
    // place.
    KPCaptureController *installed = KPCaptureController::shared();
    KPCaptureController::install(nullptr);

    // No capture controller: nothing to run.
    tools.showWithPositioningView(&window);
    EXPECT_FALSE(tools.buttonForAction("captureScreen")->isEnabled());
    tools.close(nullptr);

    RecordingCapture capture;
    KPCaptureController::install(&capture);
    tools.showWithPositioningView(&window);
    for (const char *action :
        { "captureScreenRegion", "captureScreen", "addPhoto", "capturePasteboard" })
        EXPECT_TRUE(tools.buttonForAction(action)->isEnabled()) << action;
    tools.buttonForAction("captureScreen")->click();
    EXPECT_FALSE(tools.isActive());
    EXPECT_TRUE(capture.calls.isEmpty()) << "the palette goes first";
    // The command arrives through the event loop, which this wait keeps running for up to one
    // second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.calls.isEmpty(); }, 1000));
    EXPECT_EQ(capture.calls, QStringList { QStringLiteral("screen") });

    // Both local objects end with the test, so the shared pointers must let go of them first.
    KPCaptureController::install(installed);
    KPActionRouter::shared().setApplicationDelegate(nullptr);
}

} // namespace
