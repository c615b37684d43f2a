/*
 * Tests the real audio classes rather than fakes, so several results depend on the machine's
 * codecs, devices and speech models. A generated tone serves the player, a synthetic buffer the
 * sample conversion, and empty files in a temporary folder the search for models. Loading and
 * transcription finish later, so those tests wait with the event loop running.
 */
#include "capture/sound/KPPocketSphinxTranscriber.h"
#include "capture/sound/KPQtAudioDevices.h"

#include <QAudioBuffer>
#include <QAudioDevice>
#include <QDataStream>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A mono 16-bit WAV file of a tone.
bool writeTone(const QString &path, double seconds, int rate = 44100)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Sizes are counted in frames: 1.5 seconds at 44100 make 66150 frames of two bytes each.
    const auto frames = quint32(seconds * rate);
    QDataStream out(&file);
    // WAV numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 36 remaining header bytes plus the
    // samples, so 132336 for 66150 frames.
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The casts set the width of each field in the file. In order: chunk length 16, PCM, one
    // channel, frames per second, bytes per second, bytes per frame, bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    return out.status() == QDataStream::Ok;
}

TEST(SoundDevices, ThePlayerReportsTheDurationOfAWavFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(writeTone(path, 1.5));
    KPQtAudioPlayer player;
    player.load(path);
    // The duration becomes known some time after load() returns, so the test polls for up to ten
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(player.duration() > 0); }, 10000));
    EXPECT_NEAR(player.duration(), 1.5, 0.05);
    EXPECT_FALSE(player.isPlaying());
}

TEST(SoundDevices, RecordingWithoutAnInputDeviceSaysSo)
{
    // Needs a machine without a microphone and is skipped elsewhere, since record() would then
    // really start.
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has an audio input";
    QTemporaryDir folder;
    KPQtAudioRecorder recorder;
    QString reason;
    EXPECT_FALSE(recorder.record(folder.filePath(QStringLiteral("note.wav")), 6, &reason));
    EXPECT_EQ(reason, QStringLiteral("No audio input device was found."));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.encodes(6)) << "every back end writes WAV";
}

TEST(SoundDevices, AudioTypesRecordAsTheirTableSays)
{
    // Types 1 and 8 share container and channel count and differ just in quality; 5 and 6 differ
    // in channels. Each row therefore pins all three values.
    const struct
    {
        int type;
        QMediaFormat::FileFormat format;
        int channels;
        QMediaRecorder::Quality quality;
    } rows[] = { { 1, QMediaFormat::Mpeg4Audio, 2, QMediaRecorder::LowQuality },
        { 4, QMediaFormat::Mpeg4Audio, 1, QMediaRecorder::HighQuality },
        { 5, QMediaFormat::Wave, 2, QMediaRecorder::HighQuality },
        { 6, QMediaFormat::Wave, 1, QMediaRecorder::HighQuality },
        { 8, QMediaFormat::Mpeg4Audio, 2, QMediaRecorder::HighQuality } };
    for (const auto &row : rows) {
        const KPQtAudioRecorder::Settings settings = KPQtAudioRecorder::settingsForType(row.type);
        EXPECT_EQ(settings.fileFormat, row.format) << row.type;
        EXPECT_EQ(settings.channels, row.channels) << row.type;
        EXPECT_EQ(settings.quality, row.quality) << row.type;
    }
}

TEST(SoundDevices, BuffersBecomeSixteenKilohertzMono)
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    // 4800 stereo frames at 48 kHz last a tenth of a second, which is 1600 samples at 16 kHz. Both
    // channels hold 0.5, so their mean is 0.5 and the sample 0.5 * 32767, about 16383; a plain sum
    // would come out near full scale.
    QVector<float> frames;
    for (int i = 0; i < 4800; ++i)
        frames << 0.5f << -0.5f + 1.0f;
    const QAudioBuffer buffer(QByteArray(reinterpret_cast<const char *>(frames.constData()),
                                  frames.size() * qsizetype(sizeof(float))),
        format);
    const QVector<qint16> samples = KPPocketSphinxTranscriber::speechSamples(buffer);
    EXPECT_EQ(samples.size(), 1600);
    EXPECT_NEAR(samples.value(100), 16383, 2) << "the channels are mixed";
}

TEST(SoundDevices, ModelsAreTheCompleteFoldersOnly)
{
    QTemporaryDir folder;
    QDir dir(folder.path());
    // A model needs a language model and a dictionary beside its inner folder. "xx-yy" has them,
    // while "half" lacks the dictionary and must not be listed. The contents don't matter here, as
    // the files are empty.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("xx-yy/xx-yy")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("half/half")));
    for (const char *name : { "xx-yy/xx-yy.lm.bin", "xx-yy/words.dict", "half/half.lm.bin" }) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(
        KPPocketSphinxTranscriber(folder.path()).models(), QStringList { QStringLiteral("xx-yy") });

    KPPocketSphinxTranscriber none(folder.filePath(QStringLiteral("missing")));
    std::optional<KPSoundTranscriber::Result> result;
    none.transcribe(
        folder.filePath(QStringLiteral("a.wav")), {}, [&result](const auto &r) { result = r; });
    // No events run between the call and this check, so with no model the failure has to be
    // reported before transcribe() returns.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->text);
    EXPECT_FALSE(result->failure.isEmpty());
}

// The real recogniser on speech made by espeak-ng: its accuracy is not
// this test's business, only that it ends in text or in nothing heard.
TEST(SoundDevices, PocketSphinxHearsASpokenRecording)
{
    KPPocketSphinxTranscriber transcriber;
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty() || transcriber.models().isEmpty())
        GTEST_FAIL() << "needs espeak-ng and pocketsphinx-en-us (tools/packages.txt)";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("spoken.wav"));
    ASSERT_EQ(
        QProcess::execute(espeak, { QStringLiteral("-w"), path, QStringLiteral("hello world") }),
        0);
    std::optional<KPSoundTranscriber::Result> result;
    transcriber.transcribe(
        path, {}, [&result](const KPSoundTranscriber::Result &r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(result.has_value()); }, 60000));
    // Tests that a text is present, not what it says: an empty string passes, a missing one prints
    // the failure.
    ASSERT_TRUE(result->text) << result->failure.toStdString();
}

} // namespace
