/*
 * Keeps the one speech controller in a function-local static built on first use; setShared()
 * destroys the previous controller, so a reference from shared() must not be held across it.
 */
#include "inspectors/KPSpeechController.h"

namespace speechcontrollerdetail {

std::unique_ptr<KPSpeechController> &installed()
{
    static std::unique_ptr<KPSpeechController> controller = std::make_unique<KPSpeechController>();
    return controller;
}

} // namespace speechcontrollerdetail

KPSpeechController &KPSpeechController::shared()
{
    return *speechcontrollerdetail::installed();
}

void KPSpeechController::setShared(std::unique_ptr<KPSpeechController> controller)
{
    speechcontrollerdetail::installed()
        = controller ? std::move(controller) : std::make_unique<KPSpeechController>();
}
