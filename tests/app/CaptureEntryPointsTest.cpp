/*
 * Tests the ways a capture can be started: menu commands, remote commands, commands sent over the
 * instance channel, and new screenshot files in a watched folder. The fixture owns a capture
 * controller that writes down its calls, and a test installs it when it wants commands to arrive.
 * Settings and the installed controller are shared by the whole process, so TearDown resets both.
 * The channel test stops at the received signal and does not go on to a capture.
 */
#include "app/KPAppController.h"
#include "app/KPCaptureController.h"
#include "app/KPInstanceChannel.h"
#include "app/KPScreenshotWatch.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Takes no pictures; it adds one word for a call, so a test can compare which commands arrived and
// in what order. captureTextFromPasteboard is the exception and leaves no trace.
class RecordingCapture : public KPCaptureController
{
public:
    QStringList calls;
    QStringList imageNames;
    void captureScreenshot(QObject *) override { calls << QStringLiteral("screen"); }
    void captureScreenshotRegion(QObject *) override { calls << QStringLiteral("region"); }
    void captureScreenshotAndHide(QObject *) override { calls << QStringLiteral("screenHide"); }
    void captureScreenshotRegionAndHide(QObject *) override { calls << QStringLiteral("regionHide"); }
    void capturePhoto(QObject *) override { calls << QStringLiteral("photo"); }
    void captureText(QObject *) override { calls << QStringLiteral("text"); }
    void captureTextFromPasteboard(const QString &, const QVariantMap &) override { }
    void captureImages(const QList<QImage> &images, const QStringList &names) override
    {
        // One word for the whole batch, while the names are joined into one flat list. The number
        // of calls and the number of images can therefore differ.
        calls << QStringLiteral("images");
        EXPECT_EQ(images.size(), names.size());
        imageNames << names;
    }
};

class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override
    {
        // The installed controller is a member of this fixture, so the process-wide pointer has to
        // be dropped before the member is destroyed.
        KPCaptureController::install(nullptr);
        for (const char *key : { "HotKeyScreenShot", "ModCodeScreenShot", "HotKeyScreenRegion",
                 "ModCodeScreenRegion", "KPCaptureSysScreenshots" })
            defaults.removeObject(QString::fromLatin1(key));
    }
    static bool validate(KPAppController &controller, const char *name)
    {
        // A fresh item carries nothing but its object name, so the answer depends on that name and
        // the controller's state.
        QAction item;
        item.setObjectName(QString::fromLatin1(name));
        return controller.validateUserInterfaceItem(&item);
    }

    QTemporaryDir folder;
    RecordingCapture capture;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
};

TEST_F(CaptureTest, CommandsAreOfferedOnlyWithACaptureControllerAndReachIt)
{
    // No controller is installed at this point, which the first half of the test relies on.
    KPAppController controller;
    const char *commands[] = { "captureScreenRegion", "captureScreen", "captureScreenshotRegionAndHide",
        "captureScreenshotAndHide", "addPhoto", "capturePasteboard" };
    for (const char *name : commands)
        EXPECT_FALSE(validate(controller, name)) << name;
    // Nothing to reach: nothing happens.
    controller.captureScreen(nullptr);
    EXPECT_FALSE(controller.performRemoteCommand(QStringLiteral("captureScreen")));

    KPCaptureController::install(&capture);
    for (const char *name : commands)
        EXPECT_TRUE(validate(controller, name)) << name;
    controller.captureScreenRegion(nullptr);
    controller.captureScreen(nullptr);
    controller.captureScreenshotRegionAndHide(nullptr);
    controller.captureScreenshotAndHide(nullptr);
    controller.addPhoto(nullptr);
    controller.capturePasteboard(nullptr);
    EXPECT_TRUE(controller.performRemoteCommand(QStringLiteral("captureScreenRegion")));
    EXPECT_TRUE(controller.performRemoteCommand(QStringLiteral("capturePasteboard")));
    EXPECT_FALSE(controller.performRemoteCommand(QStringLiteral("terminate")));
    // Six direct calls, then the two accepted remote ones. The captureScreen calls made before the
    // install and the refused "terminate" leave no entry.
    EXPECT_EQ(capture.calls,
        QStringList({ "region", "screen", "regionHide", "screenHide", "photo", "text", "region", "text" }));
}

TEST_F(CaptureTest, ItemsShowTheirKeyOnlyWhenKeyAndModifiersAreSet)
{
    struct Case
    {
        QVariant key;
        QVariant modifiers;
        QKeySequence shown;
    };
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // Either half missing means no shortcut: a key of -999 with modifiers, or R with modifiers 0,
    // shows nothing.
    const QList<Case> cases {
        { {}, {}, {} },
        { -999, ctrlShift, {} },
        { int(Qt::Key_R), 0, {} },
        { int(Qt::Key_R), ctrlShift, QKeySequence(QStringLiteral("Ctrl+Shift+R")) },
    };
    KPAppController controller;
    for (const Case &test : cases) {
        defaults.setObject(QStringLiteral("HotKeyScreenRegion"), test.key);
        defaults.setObject(QStringLiteral("ModCodeScreenRegion"), test.modifiers);
        QAction item;
        item.setObjectName(QStringLiteral("captureScreenRegion"));
        // A shortcut set beforehand proves that validation also clears an old one and does not
        // merely leave an empty one empty.
        item.setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        controller.validateUserInterfaceItem(&item);
        EXPECT_EQ(item.shortcut(), test.shown) << test.key.toInt();
    }
    // The screen item reads its own pair.
    defaults.setInteger(QStringLiteral("HotKeyScreenShot"), Qt::Key_S);
    defaults.setInteger(QStringLiteral("ModCodeScreenShot"), int(Qt::AltModifier));
    EXPECT_EQ(KPAppController::captureKeyEquivalent(QStringLiteral("HotKeyScreenShot"),
                  QStringLiteral("ModCodeScreenShot")),
        QKeySequence(QStringLiteral("Alt+S")));
}

TEST_F(CaptureTest, AnotherStartSendsItsCommandOverTheInstanceChannel)
{
    const QString name = folder.filePath(QStringLiteral("channel"));
    KPInstanceChannel channel;
    ASSERT_TRUE(channel.listen(name));
    QSignalSpy commands(&channel, &KPInstanceChannel::commandReceived);
    QSignalSpy files(&channel, &KPInstanceChannel::filesReceived);
    // Sent from another thread, as another process would, while this one listens.
    const auto send = [&name](const QString &command) {
        bool sent = false;
        QThread *sender = QThread::create([&] { sent = KPInstanceChannel::sendCommand(name, command); });
        sender->start();
        // qWait keeps this thread's events running, so the channel can answer the sender. A plain
        // blocking wait here would stop the listener. The result is read after the thread has
        // finished, so the two threads do not touch it together.
        while (!sender->isFinished())
            QTest::qWait(10);
        delete sender;
        return sent;
    };
    EXPECT_TRUE(send(QStringLiteral("captureScreenRegion")));
    // Stops the test here if nothing came, as the next line indexes the list.
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0][0].toString(), QStringLiteral("captureScreenRegion"));
    // Anything but a plain word is not passed on.
    EXPECT_TRUE(send(QStringLiteral("rm -rf /")));
    // These are plain letters, so it is the length of 65 that is refused. Sending still reports
    // true: that tells of the delivery, not of the command being accepted.
    EXPECT_TRUE(send(QString(65, QLatin1Char('a'))));
    EXPECT_EQ(commands.size(), 1);
    EXPECT_TRUE(files.isEmpty());
}

TEST_F(CaptureTest, NewScreenshotsReachTheCaptureControllerWhileTheSettingIsOn)
{
    const QDir shots(folder.path());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Saved before the watch exists, so it counts as old and must not be reported once the setting
    // is on.
    ASSERT_TRUE(picture.save(shots.filePath(QStringLiteral("old.png"))));
    KPCaptureController::install(&capture);
    KPScreenshotWatch watch(shots.path());

    // Off: a new screenshot is ignored, also later.
    ASSERT_TRUE(picture.save(shots.filePath(QStringLiteral("ignored.png"))));
    // This scan takes note of the file although the setting is off; that is why the name is
    // missing from the list after the setting is turned on.
    watch.scan();
    EXPECT_TRUE(capture.calls.isEmpty());

    defaults.setBool(QStringLiteral("KPCaptureSysScreenshots"), true);
    ASSERT_TRUE(picture.save(shots.filePath(QStringLiteral("Screenshot 1.png"))));
    QFile text(shots.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    watch.scan();
    // One name, without its suffix: the text file, the old picture and the ignored one are absent.
    EXPECT_EQ(capture.imageNames, QStringList { QStringLiteral("Screenshot 1") });
    // The watcher finds the next one by itself.
    ASSERT_TRUE(picture.save(shots.filePath(QStringLiteral("Screenshot 2.png"))));
    // No scan() here: the wait runs the event loop for up to five seconds and ends as soon as the
    // second name arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return capture.imageNames.size() == 2; }, 5000));
    EXPECT_EQ(capture.imageNames.value(1), QStringLiteral("Screenshot 2"));
    // A file only of the unreadable kind sends nothing.
    watch.scan();
    // One call for each of the two screenshots; repeated scans and the text file add none.
    EXPECT_EQ(capture.calls.size(), 2);
}

} // namespace
