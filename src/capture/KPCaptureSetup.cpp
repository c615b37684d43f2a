#include "capture/KPCaptureSetup.h"

#include "app/KPAppController.h"
#include "capture/KPDesktopCaptureController.h"

#include <QPointer>

namespace {
namespace capturesetupdetail {

    QPointer<KPDesktopCaptureController> installed;

} // namespace capturesetupdetail
} // namespace

namespace KPCaptureSetup {

void install()
{
    if (capturesetupdetail::installed)
        return;
    // It lives as long as the application controller, which goes before the
    // application object and its windows.
    capturesetupdetail::installed
        = new KPDesktopCaptureController(&KPAppController::sharedController());
    KPCaptureController::install(capturesetupdetail::installed);
}

KPDesktopCaptureController *controller()
{
    return capturesetupdetail::installed;
}

} // namespace KPCaptureSetup
