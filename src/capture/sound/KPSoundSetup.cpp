#include "capture/sound/KPSoundSetup.h"

#include "app/KPSpeechController.h"
#include "capture/sound/KPSoundNoteCapture.h"
#include "capture/sound/KPSoundNoteController.h"
#include "capture/sound/KPTextToSpeechSynthesizer.h"
#include "window/KPSoundNoteOpening.h"

namespace KPSoundSetup {

void install()
{
    if (!KPTextToSpeechSynthesizer::availableEngines().isEmpty())
        KPSpeechController::setShared(
            std::make_unique<KPSpeechController>(std::make_unique<KPTextToSpeechSynthesizer>()));
    KPSoundNoteOpening::setOpener([](KPWindowController *window) {
        KPSoundNoteCapture::shared().captureSound(
            window, KPSoundNoteController::sharedController());
    });
}

} // namespace KPSoundSetup
