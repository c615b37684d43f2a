/*
 * Drives KPSoundNoteController through its actions and checks buttons, labels, alerts and what
 * reaches the delegate. The fixture hands it fake devices but keeps raw pointers to them, so a
 * test can set the recorded time, break the microphone or answer a transcription at a chosen
 * moment. Alerts are answered by a script instead of a user, with the button index in "answer",
 * and collected for counting. Recordings are real files in a temporary folder, because free names
 * and the overwrite question depend on what exists there.
 */
#include "SoundFakes.h"

#include "platform/AlertPresenter.h"
#include "window/KPWindowServices.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace soundtest;

namespace {

class SoundNoteTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    FakeRecorder *recorder = nullptr;
    FakePlayer *player = nullptr;
    FakeTranscriber *transcriber = nullptr;
    FakeDelegate delegate;
    std::unique_ptr<KPSoundNoteController> sound;
    QList<platform::AlertRequest> alerts;
    // The button each alert answers: its index.
    int answer = 0;

    void SetUp() override
    {
        // Without a scripted answer an alert would wait for a user. The responder reads "answer"
        // when the alert comes, so a test can change it between two actions.
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts << request;
                return answer;
            });
        KPSoundNoteController::Devices devices;
        devices.recorder = std::make_unique<FakeRecorder>();
        devices.player = std::make_unique<FakePlayer>();
        devices.transcriber = std::make_unique<FakeTranscriber>();
        // Fetched before the devices are moved away. The pointers hold as long as the controller
        // does, and TearDown ends both.
        recorder = static_cast<FakeRecorder *>(devices.recorder.get());
        player = static_cast<FakePlayer *>(devices.player.get());
        transcriber = static_cast<FakeTranscriber *>(devices.transcriber.get());
        sound = std::make_unique<KPSoundNoteController>(std::move(devices));
        sound->setDelegate(&delegate);
    }
    void TearDown() override
    {
        // The controller goes first, so an alert raised while it closes would still find the
        // responder.
        sound.reset();
        platform::AlertPresenter::setScriptedResponder({});
    }
    void touch(const QString &name) const
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Names come in the order of the table below, not the order of enabling, and expected lists
    // have to follow it.
    QStringList enabled() const
    {
        QStringList names;
        const std::pair<const char *, QWidget *> controls[]
            = { { "record", sound->recordButton() }, { "play", sound->playButton() },
                  { "pause", sound->pauseButton() }, { "stop", sound->stopButton() },
                  { "done", sound->doneButton() }, { "text", sound->toTextButton() } };
        for (const auto &[name, control] : controls) {
            if (control->isEnabled())
                names << QString::fromLatin1(name);
        }
        return names;
    }
    // Records a file and stops.
    void recordNote(const QString &name)
    {
        sound->setPathName(folder.path(), name);
        sound->recordAction();
        // Set before the stop, as the fake's clock does not run by itself.
        recorder->time = 65;
        sound->stopAction();
    }
};

TEST(SoundNoteNames, ExtensionsAndTimes)
{
    // Types 1 to 10 are the known range; 0 and 11 lie just outside and get no extension, which
    // marks them as invalid.
    const struct
    {
        int type;
        const char *extension;
    } extensions[] = { { 1, "m4a" }, { 4, "m4a" }, { 5, "wav" }, { 6, "wav" }, { 7, "m4a" },
        { 10, "m4a" }, { 0, "" }, { 11, "" } };
    for (const auto &row : extensions)
        EXPECT_EQ(KPSoundNoteController::recordingExtensionForType(row.type),
            QString::fromLatin1(row.extension))
            << row.type;

    // Hours appear once there are any. Seconds are rounded before they are split, so 59.6 becomes
    // 60 and shows as 01:00. A full day wraps to zero: 86405 - 86400 leaves 5 seconds.
    const struct
    {
        double seconds;
        const char *text;
    } times[] = { { 3725, "01:02:05" }, { 65, "01:05" }, { 0, "00:00" }, { 59.6, "01:00" },
        { 86405, "00:05" } };
    for (const auto &row : times)
        EXPECT_EQ(KPSoundNoteController::timeText(row.seconds), QString::fromLatin1(row.text))
            << row.seconds;
}

TEST_F(SoundNoteTest, FreeFileNamesAndAudioTypes)
{
    EXPECT_EQ(sound->audioType(), 6) << "mono WAV until a type is chosen";
    sound->setAudioType(0);
    EXPECT_EQ(sound->audioType(), 6) << "a type without extension is not taken";
    // Type 3 writes m4a, which is why the names below get that extension.
    sound->setAudioType(3);
    touch(QStringLiteral("Note.m4a"));
    // "Note.m4a" is taken, so the number 1 is tried; once that exists too, the next call goes on
    // to 2.
    EXPECT_EQ(sound->setPathPreferedName(folder.path(), QStringLiteral("Note")),
        QStringLiteral("Note-1.m4a"));
    touch(QStringLiteral("Note-1.m4a"));
    EXPECT_EQ(sound->setPathPreferedName(folder.path(), QStringLiteral("Note")),
        QStringLiteral("Note-2.m4a"));
    EXPECT_EQ(sound->setPathPreferedName(folder.path(), QStringLiteral("Note.m4a")),
        QStringLiteral("Note-2.m4a"))
        << "no second extension";
    // An empty name falls back to a fixed one, and the extension is still added.
    EXPECT_EQ(sound->setPathPreferedName(folder.path(), QString()), QStringLiteral("Zentaly.m4a"));
    EXPECT_EQ(sound->filepath(), QDir(folder.path()).filePath(QStringLiteral("Zentaly.m4a")));
    EXPECT_EQ(sound->filePathField()->text(), sound->filepath());

    // Leaves just the two WAV types. They are offered with 6, the mono default, ahead of 5.
    recorder->encodable = { 5, 6 };
    EXPECT_EQ(sound->allowTypes(), (QList<int> { 6, 5 }))
        << "only what the platform writes is offered";
    // Type 1 is a valid number but can no longer be encoded, so the earlier choice stays.
    sound->setAudioType(1);
    EXPECT_EQ(sound->audioType(), 3);
}

TEST_F(SoundNoteTest, RecordPauseResumeStopAndPlay)
{
    sound->setPathName(folder.path(), QStringLiteral("Note.wav"));
    EXPECT_EQ(enabled(), QStringList { "record" });
    sound->recordAction();
    ASSERT_TRUE(recorder->active);
    EXPECT_EQ(recorder->path, sound->filepath());
    // Record stays enabled during a recording, and after a pause the same button resumes it.
    EXPECT_EQ(enabled(), (QStringList { "record", "pause", "stop" }));
    EXPECT_EQ(sound->stateLabel()->text(), QStringLiteral("recording"));

    sound->pauseAction();
    EXPECT_EQ(sound->stateLabel()->text(), QStringLiteral("paused"));
    sound->recordAction();
    EXPECT_EQ(recorder->resumes, 1) << "the same file goes on";
    // The file already exists by now, yet resuming must not ask whether to overwrite it.
    EXPECT_TRUE(alerts.isEmpty());

    recorder->time = 3725;
    sound->stopAction();
    EXPECT_FALSE(recorder->active);
    EXPECT_EQ(sound->timeLabel()->text(), QStringLiteral("01:02:05"));
    // Play, done and text need a finished recording, so they come on with the stop.
    EXPECT_EQ(enabled(), (QStringList { "record", "play", "done", "text" }));

    sound->playAction();
    EXPECT_EQ(player->loaded, sound->filepath());
    EXPECT_EQ(sound->stateLabel()->text(), QStringLiteral("playing"));
    EXPECT_EQ(enabled(), (QStringList { "play", "pause", "stop", "done", "text" }))
        << "no recording while playing";
    sound->pauseAction();
    EXPECT_EQ(sound->stateLabel()->text(), QStringLiteral("paused"));
    // Play after a pause continues playback; the fake goes from Paused back to Playing.
    sound->playAction();
    EXPECT_EQ(player->state, FakePlayer::Playing);

    // Recording over playback stops it, then asks about the file in the way:
    // "New" takes the next free name.
    answer = 2;
    sound->recordAction();
    EXPECT_EQ(player->state, FakePlayer::Stopped);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(
        alerts.first().messageText, QStringLiteral("Do you want to overwrite existing recording?"));
    // "Note.wav" exists from the first recording, so the next free name is "Note-1.wav". The old
    // file must still be there at the end.
    EXPECT_EQ(sound->targetName(), QStringLiteral("Note-1.wav"));
    EXPECT_TRUE(recorder->active);
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("Note.wav"))));
}

TEST_F(SoundNoteTest, TheExistingFileQuestionCancelsOrOverwrites)
{
    // Leaves "Note.wav" on disk, which makes both attempts below ask their question.
    recordNote(QStringLiteral("Note.wav"));
    answer = 0;
    sound->recordAction();
    // Button 0 cancels: the recorder is never started and the target name is kept for the second
    // try.
    EXPECT_FALSE(recorder->active) << "Cancel";
    answer = 1;
    sound->recordAction();
    EXPECT_TRUE(recorder->active) << "Overwrite";
    EXPECT_EQ(sound->targetName(), QStringLiteral("Note.wav"));
    EXPECT_EQ(alerts.size(), 2);
}

TEST_F(SoundNoteTest, ARecorderThatCannotStartSaysWhy)
{
    recorder->missingDevice = QStringLiteral("No audio input device was found.");
    sound->setPathName(folder.path(), QStringLiteral("Note.wav"));
    sound->recordAction();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Failed to start recording"));
    // Compares just the beginning, so the alert may add advice after the device's own reason.
    EXPECT_TRUE(alerts.first().informativeText.startsWith(recorder->missingDevice));
    // A failed start leaves the controls as they were, ready for another attempt.
    EXPECT_EQ(enabled(), QStringList { "record" });

    // A failure after the start (the device went away) ends the recording.
    recorder->missingDevice.clear();
    // The failed start created no file, so no overwrite question comes in between and the second
    // alert is the device failure.
    sound->recordAction();
    recorder->failed(QStringLiteral("The device was unplugged."));
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_FALSE(sound->pauseButton()->isEnabled());
}

TEST_F(SoundNoteTest, DoneAndCloseTellTheDelegate)
{
    // Done with no file reports nullopt, whereas closing the window reports an empty map. The
    // delegate can tell the two apart, and a finished recording brings path, result and name.
    sound->doneAction();
    ASSERT_EQ(delegate.infos.size(), 1);
    EXPECT_EQ(delegate.infos.first(), std::nullopt) << "no file known";
    recordNote(QStringLiteral("Note.wav"));
    sound->doneAction();
    ASSERT_EQ(delegate.infos.size(), 2);
    EXPECT_EQ(*delegate.infos.last(),
        (QVariantMap { { "path", sound->filepath() }, { "result", 1 },
            { "name", QStringLiteral("Note.wav") } }));
    sound->showRecorder();
    sound->window()->close();
    ASSERT_EQ(delegate.infos.size(), 3);
    EXPECT_EQ(*delegate.infos.last(), QVariantMap());
    // Closing also forgets the target, so the next use has to set a path again.
    EXPECT_TRUE(sound->targetPath().isEmpty());
}

TEST_F(SoundNoteTest, ResearchIsOfferedOnlyWithAnUpload)
{
    // Index 1 is the research entry of the Done menu; the action is looked up once and watched
    // through all three stages.
    QAction *research = sound->donePopup()->menu()->actions().at(1);
    sound->setupTarget(1);
    EXPECT_FALSE(research->isEnabled());
    EXPECT_FALSE(sound->onlineTarget()) << "falls back to the document";

    QList<std::tuple<QByteArray, QString, QVariantMap>> uploads;
    KPWindowServicesScope services;
    services->uploadSoundNote
        = [&uploads](const QByteArray &data, const QString &format, const QVariantMap &meta) {
              uploads << std::tuple { data, format, meta };
          };
    recordNote(QStringLiteral("Idea.wav"));
    // Chosen again because the first request fell back to the document; availability is looked at
    // anew on each call.
    sound->setupTarget(1);
    EXPECT_TRUE(research->isEnabled());
    EXPECT_TRUE(research->isChecked());
    sound->doneAction();
    ASSERT_EQ(uploads.size(), 1);
    // These are the four bytes the fake recorder wrote, so the upload carries the file's contents
    // and not its path.
    EXPECT_EQ(std::get<0>(uploads.first()), QByteArray("RIFF"));
    EXPECT_EQ(std::get<1>(uploads.first()), QStringLiteral("audio/wav"));
    // The title is the file name without its extension: "Idea.wav" becomes "Idea".
    EXPECT_EQ(std::get<2>(uploads.first()), (QVariantMap { { "title", QStringLiteral("Idea") } }));
    // An online note goes to the upload instead of the delegate, not to both.
    EXPECT_TRUE(delegate.infos.isEmpty());

    // An account with research off takes no notes: the document does.
    services->isResearchAvailable = [] { return false; };
    sound->setupTarget(1);
    EXPECT_FALSE(research->isEnabled());
    EXPECT_FALSE(sound->onlineTarget());
}

TEST_F(SoundNoteTest, TranscriptionsBecomeTextOrSayWhatWentWrong)
{
    recordNote(QStringLiteral("Note.wav"));
    sound->toTextAction();
    ASSERT_TRUE(transcriber->done);
    EXPECT_TRUE(sound->isTranscribing());
    // An empty model name leaves the choice to the transcriber.
    EXPECT_EQ(transcriber->model, QString()) << "Automatic";
    transcriber->done({ QStringLiteral("hello world"), {} });
    ASSERT_EQ(delegate.texts.size(), 1);
    EXPECT_EQ(delegate.texts.first().first, QStringLiteral("hello world"));
    EXPECT_EQ(delegate.texts.first().second,
        (QVariantMap { { "title", QStringLiteral("Text from audio note Note.wav") } }));
    EXPECT_FALSE(sound->isTranscribing());

    // Nothing heard: no item, and the user is told.
    sound->setupLanguage(QStringLiteral("en-us"));
    sound->toTextAction();
    EXPECT_EQ(transcriber->model, QStringLiteral("en-us"));
    // Spaces alone count as nothing heard, though the transcriber reported a text and no failure.
    transcriber->done({ QStringLiteral("  "), {} });
    EXPECT_EQ(delegate.texts.size(), 1);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Nothing was recognised"));

    // "Automatic" after a language takes the default model again.
    const QList<QAction *> languages = sound->toTextPopup()->menu()->actions();
    // "Automatic" plus one entry for the single installed model, labelled with the language's own
    // name.
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages.at(1)->text(), QLocale(QStringLiteral("en-us")).nativeLanguageName());
    EXPECT_TRUE(languages.at(1)->isChecked());
    // Goes through the menu action rather than setupLanguage(), so the check marks and the stored
    // language must change together.
    languages.at(0)->trigger();
    EXPECT_EQ(sound->currentRecognizerLocal(), QString());
    EXPECT_TRUE(languages.at(0)->isChecked());
    EXPECT_FALSE(languages.at(1)->isChecked());

    sound->toTextAction();
    EXPECT_EQ(transcriber->model, QString());
    // No text plus a reason is a failure, and the reason reaches the user word for word.
    transcriber->done({ std::nullopt, QStringLiteral("The recording could not be decoded.") });
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Transcription failed"));
    EXPECT_EQ(alerts.last().informativeText, QStringLiteral("The recording could not be decoded."));

    // Cancelled: the late result is dropped.
    sound->toTextAction();
    // Copied so that it can be called after the cancel, as a transcriber would that had already
    // finished. Neither a text nor an alert may follow.
    const KPSoundTranscriber::Done late = transcriber->done;
    sound->cancelTranscription();
    EXPECT_EQ(transcriber->cancels, 1);
    late({ QStringLiteral("too late"), {} });
    EXPECT_EQ(delegate.texts.size(), 1);
    EXPECT_EQ(alerts.size(), 2);

    // Nobody takes the text: said, not lost silently.
    delegate.takesText = false;
    sound->toTextAction();
    transcriber->done({ QStringLiteral("kept"), {} });
    // The recognition worked here; the third alert comes from the delegate's refusal.
    EXPECT_EQ(alerts.size(), 3);
}

TEST_F(SoundNoteTest, WithoutModelsTranscriptionIsOffWithAReason)
{
    // Emptied after the controller was built, so the models must be asked for again when the
    // buttons are updated.
    transcriber->installed.clear();
    recordNote(QStringLiteral("Note.wav"));
    EXPECT_FALSE(sound->toTextButton()->isEnabled());
    EXPECT_FALSE(sound->toTextButton()->toolTip().isEmpty());
    // Calls the action past its disabled button; even then no request may reach the transcriber.
    sound->toTextAction();
    EXPECT_FALSE(transcriber->done);
}

} // namespace
