#pragma once

#include "capture/sound/KPSoundNoteController.h"
#include "capture/sound/KPSoundNoteDevices.h"

#include <QFile>
#include <QSet>

namespace soundtest {

// Writes a few bytes where a recording goes; fails like a machine without
// a microphone when told to.
struct FakeRecorder : KPAudioRecorderDevice
{
    QSet<int> encodable { 1, 2, 3, 4, 5, 6 };
    QString missingDevice;
    bool recording = false;
    // Tells a paused recording from a stopped one: pause() clears "recording" alone, stop() clears
    // both.
    bool active = false;
    int resumes = 0;
    double time = 0;
    QString path;
    // Set by the controller; a test calls it to play a device that fails in mid-recording.
    std::function<void(const QString &)> failed;

    bool encodes(int type) const override { return encodable.contains(type); }
    bool record(const QString &to, int, QString *reason) override
    {
        if (!missingDevice.isEmpty()) {
            *reason = missingDevice;
            return false;
        }
        QFile file(to);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Puts a real file on disk, so that later checks for an existing recording find one and an
        // upload has four known bytes to read.
        file.write("RIFF");
        path = to;
        recording = active = true;
        return true;
    }
    void pause() override { recording = false; }
    void resume() override
    {
        recording = true;
        ++resumes;
    }
    void stop() override { recording = active = false; }
    bool isRecording() const override { return recording; }
    double currentTime() const override { return time; }
    void setFailureHandler(std::function<void(const QString &)> handler) override
    {
        failed = std::move(handler);
    }
};

struct FakePlayer : KPAudioPlayerDevice
{
    enum State { Stopped, Playing, Paused } state = Stopped;
    QString loaded;
    double time = 0;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which fills all three parts of a time
    // display.
    double length = 3725;
    std::function<void()> finished;

    void load(const QString &path) override { loaded = path; }
    void play() override { state = Playing; }
    void pause() override { state = Paused; }
    void stop() override { state = Stopped; }
    // Paused still counts as playing; just stop() ends it.
    bool isPlaying() const override { return state != Stopped; }
    double currentTime() const override { return time; }
    double duration() const override { return length; }
    void setFinishedHandler(std::function<void()> handler) override
    {
        finished = std::move(handler);
    }
};

// Holds the request; the test answers it.
struct FakeTranscriber : KPSoundTranscriber
{
    QStringList installed { QStringLiteral("en-us") };
    QString path;
    QString model;
    Done done;
    int cancels = 0;

    QStringList models() const override { return installed; }
    void transcribe(const QString &file, const QString &chosen, Done callback) override
    {
        path = file;
        model = chosen;
        // Stays in place after cancel(), so a test can deliver an answer that comes too late.
        done = std::move(callback);
    }
    void cancel() override { ++cancels; }
};

struct FakeDelegate : KPSoundNoteControllerDelegate
{
    QList<std::optional<QVariantMap>> infos;
    QList<std::pair<QString, QVariantMap>> texts;
    // Set to false to act as a receiver that refuses the text; the text is noted either way.
    bool takesText = true;

    void audioControllerDoneWithUserInfo(
        KPSoundNoteController *, const std::optional<QVariantMap> &info) override
    {
        infos << info;
    }
    bool captureTextMeta(const QString &text, const QVariantMap &meta) override
    {
        texts << std::pair { text, meta };
        return takesText;
    }
};

} // namespace soundtest
