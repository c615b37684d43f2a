/*
 * Drives the desktop capture controller from outside: each capture goes in through a public method
 * and is judged by the coordinator's source list, the recorded alerts and the state of a fake
 * editor. The fixture puts fakes behind the controller for the editor, camera, screen grabber and
 * client, so no real device is needed. Text, pictures and photos are checked as soon as the call
 * returns, while screenshots arrive later and have to be waited for. Two of the fixture's hooks
 * are process-wide and must be removed again after each test. The last two tests make no use of
 * the fixture and cover the installed shared controller and the progress panel.
 */
#include "CaptureTestSupport.h"

#include "app/KPCaptureController.h"
#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureSetup.h"
#include "capture/KPCaptureStrings.h"
#include "capture/KPDesktopCaptureController.h"
#include "capture/KPScreenshotController.h"
#include "platform/AlertPresenter.h"
#include "platform/RichTextRTF.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace capturetest;

namespace {

using Item = KPCaptureSourceItem;

// Holds one controller with its fakes. The raw pointers only observe objects that the controller
// side owns, and the member order matters, because the hooks refer back to members of the fixture.
class CaptureControllerTest : public ::testing::Test
{
protected:
    // Everything has to be in place before the first capture, since a capture may ask for an
    // editor, raise an alert or look for clients at once.
    void SetUp() override
    {
        // The editor is made on demand, so its address is noted here, before ownership passes to
        // the caller. A test may use it only after a capture has opened an editor.
        KPCaptureEditing::setFactory([this](KPDesktopCaptureController &) {
            auto made = std::make_unique<FakeEditor>();
            editor = made.get();
            return made;
        });
        // Answers alerts without showing them, so that no test blocks on a dialog. Each is kept as
        // "message|informative text", the form that the expectations below compare with.
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts.append(request.messageText + QLatin1Char('|') + request.informativeText);
                return 0;
            });
        auto cameraDevice = std::make_unique<FakeCamera>();
        // The address is taken before the move, as the unique_ptr is empty afterwards.
        camera = cameraDevice.get();
        controller.setCamera(std::move(cameraDevice));
        // Two screens side by side: red covers x from 0 to 39, blue starts at x = 40. Capturing
        // the whole desktop therefore gives two items.
        useScreens({ screen({ 0, 0, 40, 30 }, Qt::red), screen({ 40, 0, 40, 30 }, Qt::blue) });
        controller.captureCoordinator()->setClientsProvider(
            [this] { return QList<KPCaptureClientInterface *> { &client }; });
    }
    void TearDown() override
    {
        // Both hooks are static and hold lambdas that capture this fixture. Left in place, they
        // would be called in a later test with a fixture that is gone.
        platform::AlertPresenter::setScriptedResponder({});
        KPCaptureEditing::setFactory({});
    }

    // Replaces the whole screenshot controller, so a pointer fetched from the controller earlier
    // must be fetched again. With no grabs and an error text it plays a failed grab.
    void useScreens(QList<KPScreenGrab> grabs, QString error = {})
    {
        controller.setScreenshotController(std::make_unique<KPScreenshotController>(
            std::make_unique<FakeGrabber>(std::move(grabs), std::move(error))));
    }
    const QList<Item::Ptr> &sources() { return controller.captureCoordinator()->sources(); }
    // Plays the user's drag on a region capture that has already been started. The selection views
    // appear with a delay, so it waits up to two seconds for them and returns false if none come.
    // It then drives the selection state directly instead of sending mouse events to a widget.
    bool finishRegion(QPointF from, QPointF to)
    {
        KPScreenshotController *screenshots = controller.screenshotController();
        if (!QTest::qWaitFor([&] { return !screenshots->selectionViews().isEmpty(); }, 2000))
            return false;
        KPScreenSelection &selection = screenshots->selectionState();
        selection.leftMouseDown(from);
        selection.leftMouseDragged(from + QPointF(1, 1));
        selection.leftMouseDragged(to);
        selection.leftMouseUp(to);
        return true;
    }

    // Null until the factory has run for the first time.
    FakeEditor *editor = nullptr;
    FakeCamera *camera = nullptr;
    FakeClient client { QStringLiteral("Map") };
    QStringList alerts;
    // Declared last and so destroyed first, while the client and the alert list that the hooks
    // refer to still exist.
    KPDesktopCaptureController controller;
};

// Three formats on the clipboard give two items: plain text and RTF become one each, in that
// order, and the link format only supplies their title and address.
TEST_F(CaptureControllerTest, ClipboardTextFormsBecomeItemsStringFirst)
{
    QMimeData data;
    data.setText(QStringLiteral("plain"));
    data.setData(QStringLiteral("text/rtf"),
        platform::RichTextRTF::rtfFromAttributedString(
            platform::AttributedString(QStringLiteral("rich"))));
    const QString moz = QStringLiteral("https://example.org/page\nThe Page");
    // This format is UTF-16 with the address on the first line and the title on the second.
    // QString::size() counts 16-bit units, hence twice that number of bytes.
    data.setData(QStringLiteral("text/x-moz-url"),
        QByteArray(reinterpret_cast<const char *>(moz.utf16()), moz.size() * 2));
    ASSERT_TRUE(controller.captureTextFromPasteboard(&data));
    ASSERT_EQ(sources().size(), 2);
    EXPECT_EQ(sources()[0]->resourceDataFormat(), kTextFormat);
    EXPECT_EQ(std::get<QString>(sources()[0]->resource()), QStringLiteral("plain"));
    EXPECT_EQ(sources()[1]->resourceDataFormat(), kRTFDataFormat);
    for (const Item::Ptr &item : sources()) {
        EXPECT_EQ(item->metadata().value(kMetaKeyTitle), QStringLiteral("The Page"));
        EXPECT_EQ(item->metadata().value(kMetaKeyURL), QStringLiteral("https://example.org/page"));
    }
    // Writes through the returned reference to prove that the two items don't share one metadata
    // map, although both were filled from the same link.
    sources()[0]->metadata().insert(kMetaKeyKeywords, QStringLiteral("mine"));
    EXPECT_FALSE(sources()[1]->metadata().contains(kMetaKeyKeywords));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(controller.isEditorActive());
    EXPECT_TRUE(editor->sidebar);
    EXPECT_EQ(controller.captureCoordinator()->selectedResource(), sources()[0]);
}

// QMimeData's text() falls back to the addresses when there is no plain text, so a bare link could
// easily pass for text. It must give no item and open no editor.
TEST_F(CaptureControllerTest, AddressesAloneGiveNothingAndGivenMetadataWins)
{
    QMimeData link;
    link.setUrls({ QUrl(QStringLiteral("https://example.org")) });
    EXPECT_FALSE(controller.captureTextFromPasteboard(&link));
    EXPECT_TRUE(sources().isEmpty());
    EXPECT_FALSE(controller.isEditorActive());

    QMimeData page;
    page.setHtml(QStringLiteral("<p>page</p>"));
    // In a URI list, lines that start with # are comments, so the address has to come from the
    // second line.
    page.setData(QStringLiteral("text/uri-list"), "# comment\r\nhttps://example.org/list\r\n");
    ASSERT_TRUE(controller.captureTextFromPasteboard(
        &page, { { kMetaKeyTitle, QStringLiteral("Given") } }));
    ASSERT_EQ(sources().size(), 1);
    EXPECT_EQ(sources()[0]->resourceDataFormat(), kHTMLDataFormat);
    // The caller's title is kept, and the address it did not give is filled in from the URI list.
    EXPECT_EQ(sources()[0]->metadata(),
        (QVariantMap { { kMetaKeyTitle, QStringLiteral("Given") },
            { kMetaKeyURL, QStringLiteral("https://example.org/list") } }));
}

// While an editor is open, captures that the user starts are refused with an alert, but pictures
// and text handed in ready-made are added to it.
TEST_F(CaptureControllerTest, BusyEditorRefusesCapturesOfItsOwnAndTakesPicturesAndText)
{
    controller.captureTextFromPasteboard(QStringLiteral("first"), {});
    ASSERT_TRUE(controller.isEditorActive());
    // Taken as a baseline, because each refusal also brings the open editor forward: four refusals
    // raise the count by four.
    const int shown = editor->shown;

    QWidget window;
    window.show();
    // With usable text on the clipboard, the refusal can only come from the busy editor and not
    // from an empty clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("second"));
    // The cast picks the overload that takes a sender; captureText also accepts an attributed
    // string.
    controller.captureText(static_cast<QObject *>(nullptr));
    controller.captureScreenshotRegionAndHide(nullptr);
    controller.captureScreenshot(nullptr);
    controller.capturePhoto(nullptr);
    EXPECT_EQ(alerts.size(), 4);
    EXPECT_TRUE(
        alerts.first().startsWith(QStringLiteral("Capturing is impossible.|The previous editing")));
    EXPECT_EQ(editor->shown, shown + 4);
    EXPECT_EQ(camera->opened, 0);
    // The refusal comes before any hiding, so the window stays on screen.
    EXPECT_TRUE(window.isVisible());
    // Screenshots are delivered later, so an immediate check would prove nothing. The wait gives a
    // wrongly started one time to arrive.
    QTest::qWait(600);
    EXPECT_EQ(sources().size(), 1);

    // Pictures and recognised text join the open editor; the text is selected.
    controller.captureImages({ QImage(2, 2, QImage::Format_RGB32) }, { QStringLiteral("Plan") });
    EXPECT_TRUE(controller.captureText(platform::AttributedString(QStringLiteral("recognised"))));
    ASSERT_EQ(sources().size(), 3);
    EXPECT_EQ(controller.captureCoordinator()->selectedResource(), sources()[2]);
    EXPECT_EQ(alerts.size(), 4);
}

TEST_F(CaptureControllerTest, PictureAndScreenTitles)
{
    QImage named(2, 2, QImage::Format_RGB32);
    const QImage unnamed(3, 3, QImage::Format_RGB32);
    // Three pictures with only two titles: the first title is empty and the third is absent, and
    // both cases fall back to a number. The count covers untitled pictures only, so the third
    // becomes "Image 2" and not "Image 3".
    controller.captureImages({ unnamed, named, unnamed }, { QString(), QStringLiteral("Plan") });
    ASSERT_EQ(sources().size(), 3);
    EXPECT_EQ(sources()[0]->metadata().value(kMetaKeyTitle), QStringLiteral("Image 1"));
    EXPECT_EQ(sources()[1]->metadata().value(kMetaKeyTitle), QStringLiteral("Plan"));
    EXPECT_EQ(sources()[2]->metadata().value(kMetaKeyTitle), QStringLiteral("Image 2"));
    // Cancelling drops the items as well as the editor, so the counts below start from nothing.
    controller.captureEditorCancelEditing();
    EXPECT_FALSE(controller.isEditorActive());
    EXPECT_TRUE(sources().isEmpty());

    controller.captureScreenshot(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources().size() == 2; }, 3000));
    EXPECT_EQ(sources()[0]->metadata().value(kMetaKeyTitle), QStringLiteral("Screen 1"));
    EXPECT_EQ(sources()[1]->metadata().value(kMetaKeyTitle), QStringLiteral("Screen 2"));
    const QString year = QString::number(QDate::currentDate().year());
    // The title and the image's own name are numbered differently: "Screen 1" and "Screen 2" as
    // titles, but "Screen" and "Screen 1" as names. Only the start up to the year is compared.
    EXPECT_TRUE(KPCaptureStrings::imageName(sources()[0]->image())
                    .startsWith(QStringLiteral("Screen - ") + year));
    EXPECT_TRUE(KPCaptureStrings::imageName(sources()[1]->image())
                    .startsWith(QStringLiteral("Screen 1 - ") + year));
    controller.closeEditor();

    camera->photo = QImage(5, 5, QImage::Format_RGB32);
    controller.capturePhoto(nullptr);
    ASSERT_EQ(sources().size(), 1);
    // A photo gets no title; its name travels with the image itself.
    EXPECT_TRUE(sources()[0]->metadata().isEmpty());
    EXPECT_TRUE(KPCaptureStrings::imageName(sources()[0]->image())
                    .startsWith(QStringLiteral("Picture - ") + year));
}

// Goes through four endings of a capture that hides windows: cancelled, refused, failed and taken.
// The window must be visible after each.
TEST_F(CaptureControllerTest, HiddenWindowsShowAgainHoweverTheCaptureEnds)
{
    QWidget window;
    window.show();

    // Cancelled.
    controller.captureScreenshotRegionAndHide(nullptr);
    // The windows are gone by the time the call returns, before the selection appears.
    EXPECT_FALSE(window.isVisible());
    KPScreenshotController *screenshots = controller.screenshotController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenshots->selectionViews().isEmpty(); }, 2000));
    screenshots->selectionState().escape();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(sources().isEmpty());

    // Refused: a region capture is already running.
    controller.captureScreenshotRegion(nullptr);
    // Views on screen show that the first capture is really running, which the refusal below
    // depends on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screenshots->selectionViews().isEmpty(); }, 2000));
    controller.captureScreenshotRegionAndHide(nullptr);
    EXPECT_TRUE(window.isVisible());
    screenshots->selectionState().escape();

    // Failed: the display server gave no picture; the user is told.
    useScreens({}, QStringLiteral("no picture"));
    controller.captureScreenshotAndHide(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 3000));
    // The grabber's message is shown with its first letter in upper case.
    EXPECT_EQ(alerts.last(), QStringLiteral("Capturing is impossible.|No picture"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(sources().isEmpty());

    // Taken.
    useScreens({ screen({ 0, 0, 40, 30 }, Qt::red) });
    controller.captureScreenshotRegionAndHide(nullptr);
    // The helper fetches the screenshot controller itself, as the one held in the local pointer
    // has been replaced.
    ASSERT_TRUE(finishRegion({ 5, 5 }, { 25, 20 }));
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(sources().size(), 1);
    // The picture is one pixel smaller each way than the drag: 25 - 5 = 20 gives 19, and 20 - 5 =
    // 15 gives 14.
    EXPECT_EQ(sources()[0]->image().size(), QSize(19, 14));
    EXPECT_TRUE(KPCaptureStrings::imageName(sources()[0]->image())
                    .startsWith(QStringLiteral("Screen Shot - ")));
    EXPECT_TRUE(controller.isEditorActive());
}

TEST_F(CaptureControllerTest, DoneHandsTheEditedItemToTheTargetOrKeepsIt)
{
    controller.captureTextFromPasteboard(
        QStringLiteral("draft"), { { kMetaKeyTitle, QStringLiteral("T") } });
    ASSERT_TRUE(controller.isEditorActive());
    EXPECT_EQ(controller.currentTarget(), &client);
    // Differs from the captured "draft" on purpose: Done has to hand over what the editor holds
    // now, not the item in the source list.
    editor->current = std::make_shared<Item>(platform::AttributedString(QStringLiteral("edited")),
        kTextFormat, QVariantMap { { kMetaKeyTitle, QStringLiteral("T") } });

    // A client that makes nothing of it: the editor stays open with the item.
    client.accepts = false;
    controller.captureEditorDoneEditing();
    EXPECT_TRUE(controller.isEditorActive());
    EXPECT_EQ(editor->closed, 0);
    EXPECT_EQ(sources().size(), 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().startsWith(QStringLiteral("The capture was not added.|Map ")));

    client.accepts = true;
    controller.captureEditorDoneEditing();
    // The fake also records the attempt it turned down, so the accepted one is the second and
    // last.
    ASSERT_EQ(client.received.size(), 2);
    const auto &[resource, type] = client.received.last();
    EXPECT_EQ(type, KPCaptureClientInterface::TextNote);
    EXPECT_EQ(
        std::get<platform::AttributedString>(resource.resource).string(), QStringLiteral("edited"));
    EXPECT_EQ(resource.metadata.value(kMetaKeyTitle), QStringLiteral("T"));
    EXPECT_EQ(editor->closed, 1);
    EXPECT_FALSE(controller.isEditorActive());
    EXPECT_TRUE(sources().isEmpty());
}

// Three ways to fail before anything is captured, each adding one alert and leaving no editor
// open.
TEST_F(CaptureControllerTest, EmptyClipboardCameraFailureAndNoEditorAreReported)
{
    QGuiApplication::clipboard()->clear();
    controller.captureText(static_cast<QObject *>(nullptr));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(),
        QStringLiteral("Capturing is impossible.|The paste buffer is empty or doesn't contain "
                       "supported types."));

    camera->error = QStringLiteral("No camera is connected to this computer.");
    controller.capturePhoto(nullptr);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts.last().endsWith(camera->error));
    EXPECT_TRUE(sources().isEmpty());

    // Without a factory no editor can be made, even though the text itself is usable.
    KPCaptureEditing::setFactory({});
    controller.captureTextFromPasteboard(QStringLiteral("x"), {});
    EXPECT_FALSE(controller.isEditorActive());
    EXPECT_EQ(alerts.size(), 3);
}

// The application's shared controller must be the very object that the setup made.
TEST(CaptureSetup, InstallEnablesTheShellsEntryPoints)
{
    KPCaptureSetup::install();
    ASSERT_NE(KPCaptureSetup::controller(), nullptr);
    EXPECT_EQ(KPCaptureController::shared(), KPCaptureSetup::controller());
}

} // namespace

namespace {

// A job calls runModalSession repeatedly and goes on while it returns true. Cancel turns the
// answer to false, and so does having no session at all.
TEST(CaptureProgress, OnePanelWhoseCancelStopsTheJob)
{
    KPDesktopCaptureController controller;
    QNProgressPanel *panel = controller.beginModalSession();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(controller.modalSession(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->labelTextField()->text(), QStringLiteral("Processing..."));
    EXPECT_TRUE(controller.runModalSession());
    panel->cancelButton()->click();
    EXPECT_FALSE(controller.runModalSession());
    controller.endModalSession();
    // Ending a session twice is allowed; the second call finds nothing to end.
    controller.endModalSession();
    EXPECT_EQ(controller.modalSession(), nullptr);
    EXPECT_FALSE(controller.runModalSession());

    // A new session starts uncancelled, although the previous one was stopped by Cancel, and its
    // own text replaces the default label.
    QNProgressPanel *again = controller.beginModalSession(QStringLiteral("Recognizing text"));
    EXPECT_EQ(again->labelTextField()->text(), QStringLiteral("Recognizing text"));
    EXPECT_TRUE(controller.runModalSession());
    controller.endModalSession();
    // Turns the event loop while the controller still exists, so that events posted by the closing
    // are handled within this test.
    QTest::qWait(1);
}

} // namespace
