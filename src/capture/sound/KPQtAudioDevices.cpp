/*
 * Records and plays sound files through Qt Multimedia. record() builds a fresh session, input and
 * recorder for each recording, and release() takes all three down together, whether the recording
 * was stopped, failed, was replaced or its owner is destroyed. The player, in contrast, keeps one
 * QMediaPlayer for its whole life and only changes its source. Both pass later events on through a
 * handler that may be unset, and call it while the Qt signal is still being delivered.
 */
#include "capture/sound/KPQtAudioDevices.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

KPQtAudioRecorder::Settings KPQtAudioRecorder::settingsForType(int audioType)
{
    // Type 3 gives mono AAC at low quality, type 2 stereo AAC at high quality and type 5 stereo
    // WAV. Any number outside the AAC ranges other than 5, such as 0, falls back to mono WAV.
    Settings settings;
    const bool aac = (audioType >= 1 && audioType <= 4) || (audioType >= 7 && audioType <= 10);
    if (aac) {
        settings.fileFormat = QMediaFormat::Mpeg4Audio;
        settings.codec = QMediaFormat::AudioCodec::AAC;
        settings.channels = audioType == 3 || audioType == 4 ? 1 : 2;
        settings.quality = audioType == 1 || audioType == 3 ? QMediaRecorder::LowQuality
                                                            : QMediaRecorder::HighQuality;
    } else {
        settings.channels = audioType == 5 ? 2 : 1;
    }
    return settings;
}

KPQtAudioRecorder::KPQtAudioRecorder() = default;

KPQtAudioRecorder::~KPQtAudioRecorder()
{
    release();
}

bool KPQtAudioRecorder::encodes(int audioType) const
{
    const Settings settings = settingsForType(audioType);
    return QMediaFormat(settings.fileFormat)
        .supportedAudioCodecs(QMediaFormat::Encode)
        .contains(settings.codec);
}

bool KPQtAudioRecorder::record(const QString &path, int audioType, QString *reason)
{
    // Ends a recording still under way, since the three objects are about to be replaced.
    release();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        if (reason)
            *reason = QCoreApplication::translate(
                "KPSoundNoteController", "No audio input device was found.");
        return false;
    }
    const Settings settings = settingsForType(audioType);
    _session = std::make_unique<QMediaCaptureSession>();
    _input = std::make_unique<QAudioInput>(device);
    _recorder = std::make_unique<QMediaRecorder>();
    _session->setAudioInput(_input.get());
    _session->setRecorder(_recorder.get());
    QMediaFormat format(settings.fileFormat);
    format.setAudioCodec(settings.codec);
    _recorder->setMediaFormat(format);
    _recorder->setAudioSampleRate(44100);
    _recorder->setAudioChannelCount(settings.channels);
    _recorder->setQuality(settings.quality);
    _recorder->setOutputLocation(QUrl::fromLocalFile(path));
    QObject::connect(_recorder.get(), &QMediaRecorder::errorOccurred, _recorder.get(),
        [this](QMediaRecorder::Error, const QString &message) {
            // Copied before release() stops the recorder that supplied the message.
            const QString text = message;
            release();
            if (_failed)
                _failed(text);
        });
    _recorder->record();
    if (_recorder->error() != QMediaRecorder::NoError) {
        if (reason)
            *reason = _recorder->errorString();
        release();
        return false;
    }
    return true;
}

void KPQtAudioRecorder::release()
{
    // The three pointers are set and given up together, so testing one is enough, and a second
    // call does nothing.
    if (!_recorder)
        return;
    // Disconnected before stop(), so that an error raised while stopping does not reach the
    // failure handler.
    _recorder->disconnect();
    _recorder->stop();
    // Deleted once the event loop turns: the recorder may be the sender of
    // the signal being handled, and the back end finishes the file then.
    _recorder.release()->deleteLater();
    _session.release()->deleteLater();
    _input.release()->deleteLater();
}

void KPQtAudioRecorder::pause()
{
    if (_recorder)
        _recorder->pause();
}

void KPQtAudioRecorder::resume()
{
    // QMediaRecorder has no resume of its own: record() continues a paused recording in the same
    // file.
    if (_recorder)
        _recorder->record();
}

void KPQtAudioRecorder::stop()
{
    // The recorder is gone afterwards and currentTime() answers 0, so a caller who wants the
    // length must ask before stopping.
    release();
}

bool KPQtAudioRecorder::isRecording() const
{
    // False while paused, unlike the player's isPlaying().
    return _recorder && _recorder->recorderState() == QMediaRecorder::RecordingState;
}

double KPQtAudioRecorder::currentTime() const
{
    return _recorder ? double(_recorder->duration()) / 1000.0 : 0.0;
}

void KPQtAudioRecorder::setFailureHandler(std::function<void(const QString &)> handler)
{
    _failed = std::move(handler);
}

KPQtAudioPlayer::KPQtAudioPlayer()
    : _output(std::make_unique<QAudioOutput>())
    , _player(std::make_unique<QMediaPlayer>())
{
    _player->setAudioOutput(_output.get());
    QObject::connect(_player.get(), &QMediaPlayer::mediaStatusChanged, _player.get(),
        [this](QMediaPlayer::MediaStatus status) {
            // A file that cannot be played also counts as finished, so the owner does not wait for
            // an end that never comes.
            if ((status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                && _finished)
                _finished();
        });
}

KPQtAudioPlayer::~KPQtAudioPlayer()
{
    // Disconnected first, so that the finished handler is not called during destruction.
    _player->disconnect();
    _player->stop();
}

void KPQtAudioPlayer::load(const QString &path)
{
    _player->setSource(QUrl::fromLocalFile(path));
}

void KPQtAudioPlayer::play()
{
    _player->play();
}

void KPQtAudioPlayer::pause()
{
    _player->pause();
}

void KPQtAudioPlayer::stop()
{
    _player->stop();
}

bool KPQtAudioPlayer::isPlaying() const
{
    // A paused player still counts as playing; only a stopped one does not.
    return _player->playbackState() != QMediaPlayer::StoppedState;
}

double KPQtAudioPlayer::currentTime() const
{
    return double(_player->position()) / 1000.0;
}

double KPQtAudioPlayer::duration() const
{
    return double(_player->duration()) / 1000.0;
}

void KPQtAudioPlayer::setFinishedHandler(std::function<void()> handler)
{
    _finished = std::move(handler);
}
