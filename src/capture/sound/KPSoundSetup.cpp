/*
 * Wires speech and sound recording into the program in one call. Read-aloud gets a shared
 * controller only if a speech engine is available. Recording requests go from the window services
 * through the capture controller.
 */
#include "capture/sound/KPSoundSetup.h"

#include "app/KPSpeechController.h"
#include "capture/KPCaptureSetup.h"
#include "capture/KPDesktopCaptureController.h"
#include "capture/sound/KPSoundNoteCapture.h"
#include "capture/sound/KPSoundNoteController.h"
#include "capture/sound/KPTextToSpeechSynthesizer.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QCoreApplication>

namespace KPSoundSetup {

void install(KPWindowServices &services)
{
    if (!KPTextToSpeechSynthesizer::availableEngines().isEmpty()) {
        KPSpeechController::setShared(
            std::make_unique<KPSpeechController>(std::make_unique<KPTextToSpeechSynthesizer>()));
        // Speech stops, and its engine goes, while the application still runs.
        QCoreApplication *application = QCoreApplication::instance();
        QObject::connect(application, &QCoreApplication::aboutToQuit, application,
            [] { KPSpeechController::setShared(nullptr); });
    }
    // Static because its address is handed out below and must outlive this call.
    static KPSoundNoteCapture recorder(
        []() -> KPSoundNoteController & { return KPSoundNoteController::sharedController(); });
    KPSoundNoteRecording::install(&recorder);
    // The window asking is the target of its recordings.
    services.openSoundNote = [](KPWindowController *window) {
        // Looked up at each request, so a null controller makes the request do nothing. The target
        // is set before the capture starts.
        if (KPDesktopCaptureController *capture = KPCaptureSetup::controller()) {
            capture->setCurrentTarget(window);
            capture->captureSound(window);
        }
    };
}

} // namespace KPSoundSetup
