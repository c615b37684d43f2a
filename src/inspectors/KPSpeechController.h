#pragma once

#include <QString>
#include <memory>

// Reads text aloud. The program has no speech engine on this platform yet,
// so the installed controller speaks nothing and says it is unavailable;
// commands that read aloud are disabled then. Tests install a recording one.
//
//     KPSpeechController &speech = KPSpeechController::shared();
//     if (speech.isAvailable())
//         speech.startSpeakingString(text);
//
// Main thread only.
class KPSpeechController
{
public:
    virtual ~KPSpeechController() = default;

    static KPSpeechController &shared();
    // None puts back the silent controller.
    static void setShared(std::unique_ptr<KPSpeechController> controller);

    virtual bool isAvailable() const { return false; }
    virtual bool isSpeaking() const { return false; }
    virtual void startSpeakingString(const QString &text) { Q_UNUSED(text) }
    virtual void stopSpeaking() { }
};
