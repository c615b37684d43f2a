/*
 * Follows a sound note through the whole chain: the window's command, the capture controller, the
 * recorder, and back into the document as an attachment or captured text. The devices and the
 * capture editor are fakes; the window, its topics and the coordinator are real.
 * KPSoundNoteCapture sits between the recorder and the capture side as the recorder's delegate.
 * Several links are process-wide hooks, which the fixture sets up and must take down again.
 */
#include "SoundFakes.h"

#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureEditing.h"
#include "capture/KPDesktopCaptureController.h"
#include "capture/sound/KPSoundNoteCapture.h"
#include "model/KPReferenceNode.h"
#include "platform/AlertPresenter.h"
#include "window/KPSoundNoteOpening.h"
#include "window/WindowTestSupport.h"
#include "window/KPWindowServices.h"

#include <QDir>
#include <QTemporaryDir>

using namespace soundtest;

namespace {

// Lets the capture controller open an editor without putting a window on the screen. Having no
// current resource and always agreeing to a change, it never holds up a capture.
class ListingEditor : public KPCaptureEditing
{
public:
    void setShowSidebar(bool) override { }
    void showWindow() override { }
    void closeWindow() override { }
    KPCaptureSourceItem::Ptr currentResource() override { return nullptr; }
    bool shouldChangeResource() override { return true; }
};

// The recorder with fake devices, installed into a capture controller, on a
// window of "Root" with "A" (holding "A1") and "B".
class SoundNoteWindowTest : public windowtest::WindowTest
{
protected:
    KPWindowServicesScope services;
    QTemporaryDir folder;
    std::unique_ptr<KPSoundNoteController> sound;
    std::unique_ptr<KPSoundNoteCapture> recording;
    std::unique_ptr<KPDesktopCaptureController> capture;
    FakeTranscriber *transcriber = nullptr;
    QList<platform::AlertRequest> alerts;

    void SetUp() override
    {
        // Has to come first: the window controller made there is what the clients provider hands
        // out below.
        WindowTest::SetUp();
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts << request;
                return 0;
            });
        KPSoundNoteController::Devices devices;
        devices.recorder = std::make_unique<FakeRecorder>();
        devices.player = std::make_unique<FakePlayer>();
        devices.transcriber = std::make_unique<FakeTranscriber>();
        transcriber = static_cast<FakeTranscriber *>(devices.transcriber.get());
        sound = std::make_unique<KPSoundNoteController>(std::move(devices));
        // The recorder is reached through a function, so it is looked up at each use and the
        // capture object does not own it.
        recording = std::make_unique<KPSoundNoteCapture>(
            [this]() -> KPSoundNoteController & { return *sound; });
        capture = std::make_unique<KPDesktopCaptureController>();
        capture->captureCoordinator()->setClientsProvider(
            [this] { return QList<KPCaptureClientInterface *> { controller.get() }; });
        // Passes a plain pointer, and ownership stays with the fixture. TearDown therefore
        // installs null while the object is still alive.
        KPSoundNoteRecording::install(recording.get());
        KPCaptureEditing::setFactory(
            [](KPDesktopCaptureController &) { return std::make_unique<ListingEditor>(); });
        // As the sound layer installs it: the asking window is the target.
        services->openSoundNote = [this](KPWindowController *window) {
            capture->setCurrentTarget(window);
            capture->captureSound(window);
        };
    }
    void TearDown() override
    {
        // Hooks first, then the objects behind them. "recording" is the sound controller's
        // delegate and lives on until the fixture itself is destroyed, so it is still there when
        // the controller goes.
        KPSoundNoteRecording::install(nullptr);
        KPCaptureEditing::setFactory({});
        capture.reset();
        sound.reset();
        platform::AlertPresenter::setScriptedResponder({});
        WindowTest::TearDown();
    }
};

TEST_F(SoundNoteWindowTest, TheWindowsCommandOpensTheRecorderForItsDocument)
{
    select({ a.get() });
    EXPECT_TRUE(controller->validateAction(QStringLiteral("addSoundNote")));
    // The slash could not stand in a file name. Once the document is saved, the note is named
    // after "Plan.zmap" and this title plays no part.
    root->setTitle(QStringLiteral("Holiday/plans 2026"));
    document.setFileName(QDir(folder.path()).filePath(QStringLiteral("Plan.zmap")));
    controller->addSoundNote(nullptr);
    EXPECT_EQ(sound->delegate(), recording.get());
    EXPECT_TRUE(sound->window()->isVisible());
    EXPECT_EQ(sound->targetPath(), folder.path()) << "a saved document keeps its notes beside it";
    EXPECT_EQ(sound->targetName(), QStringLiteral("Plan - AudioNote.wav"));
    document.setFileName({});

    // The command depends on this hook: with a topic selected but nobody to open the recorder, it
    // is disabled.
    services->openSoundNote = {};
    select({ b.get() });
    EXPECT_FALSE(controller->validateAction(QStringLiteral("addSoundNote")))
        << "no recorder installed";
}

TEST_F(SoundNoteWindowTest, AFinishedRecordingIsAttachedAndItsTranscriptionCaptured)
{
    document.setFileName(QDir(folder.path()).filePath(QStringLiteral("Plan.zmap")));
    select({ node() });
    controller->addSoundNote(nullptr);
    sound->recordAction();
    // The name was free, so recording raised no question and the alert counted below is the first
    // one.
    sound->stopAction();

    // No topic: said, and the recorder stays.
    sound->doneAction();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("The audio note was not attached."));
    EXPECT_TRUE(sound->window()->isVisible());

    // Two topics are selected, and the note goes to the first alone; "A1" must stay without one.
    // The second Done uses the same recording, as the refused one did not discard it.
    select({ b.get(), a1.get() });
    sound->doneAction();
    ASSERT_EQ(b->attachments().size(), 1);
    auto *attachment = qobject_cast<KPReferenceNode *>(b->attachments().first().get());
    EXPECT_EQ(attachment->subtype(), KPReferenceNode::SubtypeSound);
    // The attachment points to the recorded file by its location instead of holding the sound.
    EXPECT_EQ(attachment->targetRef(),
        KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationFile, sound->filepath()));
    EXPECT_EQ(attachment->title(), QStringLiteral("Plan - AudioNote.wav"));
    EXPECT_FALSE(sound->window()->isVisible());
    EXPECT_TRUE(a1->attachments().isEmpty());

    // The transcription joins the capture editor's sources.
    sound->toTextAction();
    ASSERT_TRUE(transcriber->done);
    transcriber->done({ QStringLiteral("buy milk"), {} });
    EXPECT_TRUE(capture->isEditorActive());
    // A single source shows that the recording was attached without also being captured; its title
    // names the recording the text came from.
    ASSERT_EQ(capture->captureCoordinator()->sources().size(), 1);
    EXPECT_EQ(
        capture->captureCoordinator()->sources().first()->metadata().value(QStringLiteral("title")),
        QStringLiteral("Text from audio note Plan - AudioNote.wav"));
    document.setFileName({});
}

} // namespace
