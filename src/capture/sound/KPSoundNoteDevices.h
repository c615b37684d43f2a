#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The devices of the sound-note recorder. Each is an interface with a Qt
// Multimedia (or PocketSphinx) implementation and a fake for the tests.
// Main thread only; callbacks arrive on the main thread.

// Records the microphone into a file in one of the recorder's audio types.
class KPAudioRecorderDevice
{
public:
    virtual ~KPAudioRecorderDevice() = default;
    // Whether the platform can write recordings of that audio type.
    virtual bool encodes(int audioType) const = 0;
    // Starts a new recording; false with a reason when it cannot start.
    virtual bool record(const QString &path, int audioType, QString *reason) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends the recording and closes its file.
    virtual void stop() = 0;
    // Recording now (not paused, not stopped).
    virtual bool isRecording() const = 0;
    // Seconds recorded so far.
    virtual double currentTime() const = 0;
    // A failure after the start (the device went away, the file cannot be
    // written); the recording has ended then.
    virtual void setFailureHandler(std::function<void(const QString &reason)> handler) = 0;
};

// Plays a sound file.
class KPAudioPlayerDevice
{
public:
    virtual ~KPAudioPlayerDevice() = default;
    virtual void load(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Playing or paused: a paused sound still counts as playing.
    virtual bool isPlaying() const = 0;
    // Seconds.
    virtual double currentTime() const = 0;
    virtual double duration() const = 0;
    // The sound played to its end, or could not be played.
    virtual void setFinishedHandler(std::function<void()> handler) = 0;
};

// Turns a recording into text.
class KPSoundTranscriber
{
public:
    // The text heard (empty when nothing was), or what failed.
    struct Result
    {
        std::optional<QString> text;
        QString failure;
    };
    using Done = std::function<void(const Result &result)>;

    virtual ~KPSoundTranscriber() = default;
    // The installed models, by locale name ("en-us"); the first is the
    // default.
    virtual QStringList models() const = 0;
    // Starts the work in the background; `done` is called once, on the main
    // thread, unless `cancel` came first.
    virtual void transcribe(const QString &path, const QString &model, Done done) = 0;
    virtual void cancel() = 0;
};
