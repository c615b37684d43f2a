/*
 * Fills the palette with one row of buttons built from a fixed table and turns each press into a
 * command for the action router. Button states are recomputed on every show, since the router's
 * target for a command can differ from one showing to the next. The four capture methods all
 * funnel into performCapture, which queues the command before it closes the palette.
 */
#include "window/KPCaptureToolsController.h"

#include "app/KPActionRouter.h"
#include "app/KPCaptureController.h"
#include "window/KPAttachToolsController.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace {
namespace capturetoolsdetail {

    const QList<KPAttachToolsController::Tool> captureTools = {
        { "captureScreenRegion", "captureScreenRegion", "Screen Region", "KPCaptureItem" },
        { "captureScreen", "captureScreen", "Screen", "KPCaptureItem" },
        { "addPhoto", "addPhoto", "Photo", "KPCaptureItem" },
        { "capturePasteboard", "capturePasteboard", "Clipboard", "KPCaptureItem" },
    };

} // namespace capturetoolsdetail
} // namespace

using namespace capturetoolsdetail;

KPCaptureToolsController::KPCaptureToolsController(QObject *parent)
    : KPPopoverController(parent)
{
}

KPCaptureToolsController::~KPCaptureToolsController() = default;

QWidget *KPCaptureToolsController::loadView()
{
    return KPAttachToolsController::toolRow(this, captureTools);
}

QToolButton *KPCaptureToolsController::buttonForAction(const QByteArray &action)
{
    // Relies on each button carrying its action string as object name; popoverDidShow uses the
    // result unchecked, so every table entry needs such a button.
    return view()->findChild<QToolButton *>(QString::fromLatin1(action));
}

void KPCaptureToolsController::popoverDidShow()
{
    const bool installed = KPCaptureController::shared() != nullptr;
    for (const KPAttachToolsController::Tool &tool : captureTools) {
        buttonForAction(tool.action)
            ->setEnabled(installed && KPActionRouter::shared().targetForAction(tool.command));
    }
    KPPopoverController::popoverDidShow();
}

void KPCaptureToolsController::captureScreenRegion(QObject *)
{
    performCapture("captureScreenRegion");
}

void KPCaptureToolsController::captureScreen(QObject *)
{
    performCapture("captureScreen");
}

void KPCaptureToolsController::addPhoto(QObject *)
{
    performCapture("addPhoto");
}

void KPCaptureToolsController::capturePasteboard(QObject *)
{
    performCapture("capturePasteboard");
}

void KPCaptureToolsController::performCapture(const QByteArray &command)
{
    // The zero timer holds the command back until control returns to the event loop, after close()
    // below has been called. Its context is the application and the lambda copies the command, so
    // it still runs if this controller is deleted first.
    QTimer::singleShot(0, QCoreApplication::instance(),
        [command] { KPActionRouter::shared().sendAction(command, nullptr, nullptr); });
    close(this);
}
