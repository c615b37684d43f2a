#include "capture/sound/KPSoundNoteCapture.h"

#include "capture/KPDesktopCaptureController.h"
#include "platform/AttributedString.h"

#include <QWidget>

KPSoundNoteCapture::KPSoundNoteCapture(Recorder recorder)
    : _recorder(std::move(recorder))
{
}

void KPSoundNoteCapture::setDelegate(KPDesktopCaptureController *controller)
{
    _capture = controller;
    _recorder().setDelegate(this);
}

void KPSoundNoteCapture::resetRecorder()
{
    _recorder().resetRecorder();
}

bool KPSoundNoteCapture::isSupportedAudioType(int type) const
{
    return _recorder().isSupportedAudioType(type);
}

void KPSoundNoteCapture::setAudioType(int type)
{
    _recorder().setAudioType(type);
}

void KPSoundNoteCapture::setPathPreferedName(const QString &folder, const QString &name)
{
    _recorder().setPathPreferedName(folder, name);
}

void KPSoundNoteCapture::showRecorder()
{
    _recorder().showRecorder();
}

void KPSoundNoteCapture::orderOut()
{
    _recorder().window()->hide();
}

void KPSoundNoteCapture::audioControllerDoneWithUserInfo(
    KPSoundNoteController *, const std::optional<QVariantMap> &info)
{
    // No file known is no finished recording, as the controller reads it.
    if (_capture && info)
        _capture->audioControllerDoneWithUserInfo(*info);
}

bool KPSoundNoteCapture::captureTextMeta(const QString &text, const QVariantMap &meta)
{
    if (!_capture)
        return false;
    // Taken whatever its answer: the capture controller tells the user
    // itself when it has no editor to show the text in.
    _capture->captureText(platform::AttributedString(text), meta);
    return true;
}
