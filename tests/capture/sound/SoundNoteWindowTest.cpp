#include "SoundFakes.h"

#include "capture/sound/KPSoundNoteCapture.h"
#include "model/KPReferenceNode.h"
#include "platform/AlertPresenter.h"
#include "window/KPSoundNoteOpening.h"
#include "window/WindowTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

using namespace soundtest;

namespace {

// A recorder with fake devices on a window of "Root" with "A" (holding
// "A1") and "B".
class SoundNoteWindowTest : public windowtest::WindowTest
{
protected:
    QTemporaryDir folder;
    std::unique_ptr<KPSoundNoteController> sound;
    QList<platform::AlertRequest> alerts;

    void SetUp() override
    {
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
        sound = std::make_unique<KPSoundNoteController>(std::move(devices));
        KPSoundNoteOpening::setOpener([this](KPWindowController *window) {
            KPSoundNoteCapture::shared().captureSound(window, *sound);
        });
    }
    void TearDown() override
    {
        KPSoundNoteOpening::setOpener({});
        sound.reset();
        platform::AlertPresenter::setScriptedResponder({});
        WindowTest::TearDown();
    }
};

TEST_F(SoundNoteWindowTest, TheRecorderIsNamedAfterTheDocument)
{
    select({ a.get() });
    EXPECT_TRUE(controller->validateAction(QStringLiteral("addSoundNote")));
    root->setTitle(QStringLiteral("Holiday/plans 2026"));
    ASSERT_EQ(document.displayName(), QStringLiteral("Holiday/plans 2026"));
    controller->addSoundNote(nullptr);
    EXPECT_EQ(sound->delegate(), &KPSoundNoteCapture::shared());
    EXPECT_TRUE(sound->window()->isVisible());
    EXPECT_EQ(sound->targetName(), QStringLiteral("Holiday-pl - AudioNote.wav"))
        << "ten characters, made one file-name component";

    document.setFileName(QDir(folder.path()).filePath(QStringLiteral("Plan.zmap")));
    controller->addSoundNote(nullptr);
    EXPECT_EQ(sound->targetPath(), folder.path()) << "a saved document keeps its notes beside it";
    EXPECT_EQ(sound->targetName(), QStringLiteral("Plan - AudioNote.wav"));
    document.setFileName({});
}

TEST_F(SoundNoteWindowTest, AFinishedRecordingIsAttachedToTheSelectedTopic)
{
    document.setFileName(QDir(folder.path()).filePath(QStringLiteral("Plan.zmap")));
    select({ node() });
    controller->addSoundNote(nullptr);
    sound->recordAction();
    sound->stopAction();

    // No topic: said, and the recorder stays.
    sound->doneAction();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("The audio note was not attached."));
    EXPECT_TRUE(sound->window()->isVisible());

    select({ b.get(), a1.get() });
    sound->doneAction();
    ASSERT_EQ(b->attachments().size(), 1);
    auto *attachment = qobject_cast<KPReferenceNode *>(b->attachments().first().get());
    EXPECT_EQ(attachment->subtype(), KPReferenceNode::SubtypeSound);
    EXPECT_EQ(attachment->targetRef(),
        KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationFile, sound->filepath()));
    EXPECT_EQ(attachment->title(), QStringLiteral("Plan - AudioNote.wav"));
    EXPECT_FALSE(sound->window()->isVisible());
    EXPECT_TRUE(a1->attachments().isEmpty());

    // A recording whose file went away attaches nothing.
    QFile::remove(sound->filepath());
    KPSoundNoteCapture::shared().audioControllerDoneWithUserInfo(sound.get(),
        QVariantMap {
            { "path", sound->filepath() }, { "result", 1 }, { "name", QStringLiteral("x") } });
    EXPECT_EQ(b->attachments().size(), 1);
    document.setFileName({});
}

} // namespace
