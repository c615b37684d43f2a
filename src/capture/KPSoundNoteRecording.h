#pragma once

#include <QString>
#include <QVariantMap>

class KPDesktopCaptureController;

// The sound-note recorder as the capture controller sees it. The recorder's
// library installs the one recorder at start-up; when a recording is done
// it tells the controller (audioControllerDoneWithUserInfo) with "result" 1
// and the file's "path".
class KPSoundNoteRecording
{
public:
    virtual ~KPSoundNoteRecording() = default;

    virtual void setDelegate(KPDesktopCaptureController *controller) = 0;
    virtual void resetRecorder() = 0;
    virtual bool isSupportedAudioType(int type) const = 0;
    virtual void setAudioType(int type) = 0;
    // The folder and the name a new recording should have; the recorder
    // picks a free file name from them.
    virtual void setPathPreferedName(const QString &folder, const QString &name) = 0;
    virtual void showRecorder() = 0;
    // Hides the recorder window.
    virtual void orderOut() = 0;

    // Not owned; null removes it.
    static void install(KPSoundNoteRecording *recorder);
    static KPSoundNoteRecording *shared();
};
