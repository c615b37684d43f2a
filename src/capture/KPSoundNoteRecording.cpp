/*
 * Keeps one process-wide pointer to the recorder, set by install and handed out by shared; it is
 * null until something is installed.
 */
#include "capture/KPSoundNoteRecording.h"

namespace {
namespace soundnoterecordingdetail {

    KPSoundNoteRecording *installed = nullptr;

} // namespace soundnoterecordingdetail
} // namespace

void KPSoundNoteRecording::install(KPSoundNoteRecording *recorder)
{
    soundnoterecordingdetail::installed = recorder;
}

KPSoundNoteRecording *KPSoundNoteRecording::shared()
{
    return soundnoterecordingdetail::installed;
}
