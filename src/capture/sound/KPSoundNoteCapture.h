#pragma once

#include "capture/KPSoundNoteRecording.h"
#include "capture/sound/KPSoundNoteController.h"

#include <QPointer>
#include <functional>

// The recorder as the capture controller installs and drives it: finished
// recordings go to the controller, which attaches them to the document,
// and transcriptions join its capture editor. The recorder is made on first
// use, since its devices are slow to start.
class KPSoundNoteCapture : public KPSoundNoteRecording, public KPSoundNoteControllerDelegate
{
public:
    using Recorder = std::function<KPSoundNoteController &()>;
    explicit KPSoundNoteCapture(Recorder recorder);
    Q_DISABLE_COPY(KPSoundNoteCapture)

    void setDelegate(KPDesktopCaptureController *controller) override;
    void resetRecorder() override;
    bool isSupportedAudioType(int type) const override;
    void setAudioType(int type) override;
    void setPathPreferedName(const QString &folder, const QString &name) override;
    void showRecorder() override;
    void orderOut() override;

    void audioControllerDoneWithUserInfo(
        KPSoundNoteController *controller, const std::optional<QVariantMap> &info) override;
    bool captureTextMeta(const QString &text, const QVariantMap &meta) override;

private:
    Recorder _recorder;
    QPointer<KPDesktopCaptureController> _capture;
};
