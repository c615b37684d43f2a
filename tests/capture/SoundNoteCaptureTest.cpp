/*
 * Covers where a sound note is stored, how a finished recording becomes an attachment and which
 * window a capture goes to. A fake recorder is installed and a scripted responder answers alerts,
 * so no test waits for a user. The coordinator finds the test's windows through a clients
 * provider, and the tests report a finished recording themselves by calling
 * audioControllerDoneWithUserInfo.
 */
#include "window/WindowTestSupport.h"

#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureEditing.h"
#include "capture/KPDesktopCaptureController.h"
#include "capture/KPSoundNoteRecording.h"
#include "model/KPReferenceNode.h"
#include "platform/AlertPresenter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace windowtest;

namespace {

using Controller = KPDesktopCaptureController;

TEST(SoundNoteLocation, FromTheDocumentsFileOrItsDisplayName)
{
    // The folder is removed when this object goes, so it has to last until the final check.
    QTemporaryDir home;
    const QString notes = home.filePath(QStringLiteral("Notes/Audio"));
    // A document's file name is not cut, even at fourteen characters; the limit is for display
    // names. The first ten characters of the Project row are the word and three spaces, which trim
    // to Project. In ../a/b the slashes become hyphens and the leading dots go, giving -a-b.
    const struct
    {
        QString file, displayName, folder, name;
    } cases[] = {
        { QStringLiteral("/maps/Plans for 2025.ztdx"), QStringLiteral("ignored"),
            QStringLiteral("/maps"), QStringLiteral("Plans for 2025 - AudioNote") },
        // Ten characters or more are cut to ten and trimmed; fewer stay whole.
        { {}, QStringLiteral("Project   Alpha Beta"), notes,
            QStringLiteral("Project - AudioNote") },
        { {}, QStringLiteral("Untitled"), notes, QStringLiteral("Untitled - AudioNote") },
        // A display name is one file name in that folder, never a path.
        { {}, QStringLiteral("../a/b"), notes, QStringLiteral("-a-b - AudioNote") },
        { {}, QString(), notes, QStringLiteral("Zentaly - AudioNote") },
    };
    for (const auto &entry : cases) {
        const Controller::SoundNoteLocation location
            = Controller::soundNoteLocation(entry.file, entry.displayName, notes);
        EXPECT_EQ(location.folder, entry.folder) << entry.displayName.toStdString();
        EXPECT_EQ(location.preferredName, entry.name) << entry.displayName.toStdString();
    }
    // The temporary folder starts empty, so the nested notes folder was made by the calls above.
    EXPECT_TRUE(QFileInfo(notes).isDir());
}

// Makes no sound file: it keeps what the controller passes and counts the calls, so a test can
// tell a recorder left open from one that was ordered out.
class FakeRecorder : public KPSoundNoteRecording
{
public:
    void setDelegate(KPDesktopCaptureController *controller) override { delegate = controller; }
    void resetRecorder() override { ++resets; }
    bool isSupportedAudioType(int type) const override { return type >= 1 && type <= 6; }
    void setAudioType(int type) override { audioType = type; }
    void setPathPreferedName(const QString &folder, const QString &name) override
    {
        preferred = folder + '/' + name;
    }
    void showRecorder() override { ++shown; }
    void orderOut() override { ++hidden; }

    KPDesktopCaptureController *delegate = nullptr;
    int resets = 0;
    int audioType = 0;
    QString preferred;
    int shown = 0;
    int hidden = 0;
};

class SoundNoteCaptureTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the clients provider set below hands out its
        // controller.
        WindowTest::SetUp();
        KPSoundNoteRecording::install(&recorder);
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts.append(request.messageText);
                return 0;
            });
        capture.captureCoordinator()->setClientsProvider(
            [this] { return QList<KPCaptureClientInterface *> { controller.get() }; });
        capture.captureCoordinator()->reload();
    }
    void TearDown() override
    {
        // The recorder is a member and the responder captures this, so both must be withdrawn
        // before the fixture is destroyed.
        KPSoundNoteRecording::install(nullptr);
        platform::AlertPresenter::setScriptedResponder({});
        WindowTest::TearDown();
    }

    FakeRecorder recorder;
    QStringList alerts;
    Controller capture;
};

TEST_F(SoundNoteCaptureTest, TheRecordingIsAttachedToTheTopmostSelectedTopic)
{
    capture.captureSound(nullptr);
    EXPECT_EQ(recorder.delegate, &capture);
    EXPECT_EQ(recorder.shown, 1);
    EXPECT_TRUE(recorder.preferred.endsWith(QStringLiteral(" - AudioNote")))
        << recorder.preferred.toStdString();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Note-2.m4a"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("audio");
    // Closing writes out the buffered bytes before the path is handed on.
    file.close();

    // Nothing selected: the user is told and the recorder stays open.
    select({});
    capture.audioControllerDoneWithUserInfo(
        { { QStringLiteral("result"), 1 }, { QStringLiteral("path"), path } });
    EXPECT_EQ(alerts, QStringList { QStringLiteral("The audio note was not attached.") });
    EXPECT_EQ(recorder.hidden, 0);

    // The recorder's own close says nothing to attach.
    capture.audioControllerDoneWithUserInfo({});
    EXPECT_EQ(a1->attachments().size(), 0);

    // The topic a gets the sound although a1 is named first, so the order in this list does not
    // decide. The recorder is ordered out now, after the attachment has succeeded.
    select({ a1.get(), a.get() });
    capture.audioControllerDoneWithUserInfo(
        { { QStringLiteral("result"), 1 }, { QStringLiteral("path"), path } });
    ASSERT_EQ(a->attachments().size(), 1);
    auto *attachment = qobject_cast<KPReferenceNode *>(a->attachments().first().get());
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->subtype(), KPReferenceNode::SubtypeSound);
    EXPECT_EQ(attachment->title(), QStringLiteral("Note-2.m4a"));
    EXPECT_EQ(recorder.hidden, 1);
}

} // namespace

namespace {

// Shows no window, so opening the editor during a capture cannot take activation from the document
// window.
class NoEditor : public KPCaptureEditing
{
public:
    void setShowSidebar(bool) override { }
    void showWindow() override { }
    void closeWindow() override { }
    KPCaptureSourceItem::Ptr currentResource() override { return nullptr; }
    bool shouldChangeResource() override { return true; }
};

TEST_F(SoundNoteCaptureTest, ACaptureGoesToTheWindowTheUserWorkedIn)
{
    // The factory is not tied to one controller, so it is cleared at the end; otherwise later
    // captures would get this editor too.
    KPCaptureEditing::setFactory(
        [](KPDesktopCaptureController &) { return std::make_unique<NoEditor>(); });
    KPDocument other;
    ASSERT_TRUE(other.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController otherWindow;
    otherWindow.setDocument(&other);
    // The other window is listed first but is not shown, so simply picking the first client would
    // fail the check below.
    capture.captureCoordinator()->setClientsProvider([&] {
        return QList<KPCaptureClientInterface *> { &otherWindow, controller.get() };
    });
    controller->window()->show();
    controller->window()->activateWindow();
    // Activation may arrive some time after it is requested, and the capture must not start before
    // the window has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    capture.captureTextFromPasteboard(QStringLiteral("words"), {});
    EXPECT_EQ(capture.currentTarget(), controller.get());
    capture.closeEditor();
    KPCaptureEditing::setFactory({});
}

} // namespace
