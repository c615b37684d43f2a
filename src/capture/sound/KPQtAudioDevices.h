#pragma once

#include "capture/sound/KPSoundNoteDevices.h"

#include <QMediaFormat>
#include <QMediaRecorder>
#include <memory>

class QAudioInput;
class QAudioOutput;
class QMediaCaptureSession;
class QMediaPlayer;

// Recording through Qt Multimedia: a capture session with the default
// audio input and a media recorder. Debian's Qt 6.4 uses its GStreamer
// back end (the FFmpeg one encodes nothing in that release), which writes
// WAV and AAC in MPEG-4 audio files when the GStreamer plug-ins are there.
class KPQtAudioRecorder : public KPAudioRecorderDevice
{
public:
    // How an audio type records: every type at 44100 Hz.
    struct Settings
    {
        QMediaFormat::FileFormat fileFormat = QMediaFormat::Wave;
        QMediaFormat::AudioCodec codec = QMediaFormat::AudioCodec::Wave;
        int channels = 1;
        QMediaRecorder::Quality quality = QMediaRecorder::HighQuality;
    };
    // Types 1 to 4 and 7 to 10 are AAC, 5 and 6 PCM (16 bits); the others
    // take type 6's.
    static Settings settingsForType(int audioType);

    KPQtAudioRecorder();
    ~KPQtAudioRecorder() override;
    Q_DISABLE_COPY(KPQtAudioRecorder)

    bool encodes(int audioType) const override;
    bool record(const QString &path, int audioType, QString *reason) override;
    void pause() override;
    void resume() override;
    void stop() override;
    bool isRecording() const override;
    double currentTime() const override;
    void setFailureHandler(std::function<void(const QString &reason)> handler) override;

private:
    void release();

    std::unique_ptr<QMediaCaptureSession> _session;
    std::unique_ptr<QAudioInput> _input;
    std::unique_ptr<QMediaRecorder> _recorder;
    std::function<void(const QString &)> _failed;
};

// Playback through a media player and the default audio output.
class KPQtAudioPlayer : public KPAudioPlayerDevice
{
public:
    KPQtAudioPlayer();
    ~KPQtAudioPlayer() override;
    Q_DISABLE_COPY(KPQtAudioPlayer)

    void load(const QString &path) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    double currentTime() const override;
    double duration() const override;
    void setFinishedHandler(std::function<void()> handler) override;

private:
    std::unique_ptr<QAudioOutput> _output;
    std::unique_ptr<QMediaPlayer> _player;
    std::function<void()> _finished;
};
