#pragma once

#include "capture/sound/KPSoundNoteController.h"

#include <QPointer>

class KPWindowController;

// Brings sound notes to document windows: opens the recorder for a window
// with a file name taken from its document, attaches finished recordings
// to the window's selected topic, and hands transcriptions to the capture
// editor (the installed KPCaptureController).
//
// Main thread only.
class KPSoundNoteCapture : public KPSoundNoteControllerDelegate
{
public:
    static KPSoundNoteCapture &shared();

    // Opens the recorder with this as its delegate and the window as the
    // target of its recordings.
    void captureSound(KPWindowController *window, KPSoundNoteController &recorder);
    // Sets the recorder's audio type from the preferences and its file from
    // the window's document: the document's folder and name when it was
    // saved, else the audio-notes folder and the first ten characters of its
    // display name, followed by " - AudioNote".
    static void setupAudioSettings(KPWindowController *window, KPSoundNoteController &recorder);
    // A name made into one file-name component: no folder separators, no
    // control characters, no leading dots; empty when nothing is left.
    static QString safeFileNameComponent(const QString &name);

    KPWindowController *target() const { return _target; }

    void audioControllerDoneWithUserInfo(
        KPSoundNoteController *controller, const std::optional<QVariantMap> &info) override;
    bool captureTextMeta(const QString &text, const QVariantMap &meta) override;

private:
    QPointer<KPWindowController> _target;
};
