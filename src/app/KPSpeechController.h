#pragma once

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class QObject;

// The speech engine the controller drives. Rate and pitch are on the
// engine's own scale: -1 to 1, 0 its normal voice.
class KPSpeechSynthesizer
{
public:
    virtual ~KPSpeechSynthesizer() = default;
    virtual bool isSpeaking() const = 0;
    virtual void speak(const QString &text) = 0;
    virtual void stop() = 0;
    virtual void setRate(double rate) = 0;
    virtual void setPitch(double pitch) = 0;
};

// Reads text aloud. Without an engine (the default until the sound layer
// installs one) it speaks nothing and says it is unavailable; commands that
// read aloud are disabled then. Tests install a recording one.
//
//     KPSpeechController &speech = KPSpeechController::shared();
//     if (speech.isAvailable())
//         speech.startSpeakingString(text);
//
// A widget that reads itself aloud answers the command
// `startSpeaking(QObject *sender)` (and may answer `stopSpeaking()`);
// `startSpeakingWithSideObject` hands the speaking to it.
//
// Main thread only.
class KPSpeechController
{
public:
    // The voice the user chose: words per minute, pitch base and pitch
    // modulation, each only when the settings name it.
    struct Voice
    {
        std::optional<double> rate;
        std::optional<double> pitchBase;
        std::optional<double> pitchModulation;
    };

    // The user-defaults key of the voice settings: a dictionary with "rate"
    // and "pitch" (0 to 1) and "voiceSettings" holding "pitchMod", "maxRate"
    // and "minRate".
    static const QString SettingsKey; // "KPSpeechVoiceSettings"

    explicit KPSpeechController(std::unique_ptr<KPSpeechSynthesizer> synthesizer = nullptr);
    virtual ~KPSpeechController();

    static KPSpeechController &shared();
    // None puts back the silent controller.
    static void setShared(std::unique_ptr<KPSpeechController> controller);

    virtual bool isAvailable() const { return bool(_speechSynthesizer); }
    // Our own speech only: other programs' speech cannot be seen here.
    virtual bool isSpeaking() const;
    // Speaks unless already speaking; never interrupts.
    virtual void startSpeaking(const QString &text);
    // Stops whatever speaks, takes the settings again, then speaks.
    virtual void startSpeakingString(const QString &text);
    // Stops any speaking; lets the object speak by itself when it can and
    // remembers it (without owning it). False, remembering nothing, when it
    // cannot.
    virtual bool startSpeakingWithSideObject(QObject *object);
    virtual void stopSpeaking();

    QObject *sideSpeechObject() const { return _sideSpeechObject; }
    void setSideSpeechObject(QObject *object) { _sideSpeechObject = object; }

    // Applies the voice settings of the user defaults to the engine; with
    // none, or malformed ones, the engine keeps its own.
    void updateSpeechSettings();
    static Voice voiceFromSettings(const QVariantMap &settings);
    // Where a rate (words per minute) and a pitch base fall on the engine's
    // -1..1 scale.
    static double engineRate(double wordsPerMinute);
    static double enginePitch(double pitchBase);

private:
    std::unique_ptr<KPSpeechSynthesizer> _speechSynthesizer;
    QPointer<QObject> _sideSpeechObject;
    bool _stopping = false;
};
