// The application's presentation state, its full-screen command and how
// their menu items look. The presenting window does the presenting through
// its KPWindowControlling hooks; the panel comes through KPPresentationPanelling.
#include "app/KPAppController.h"

#include "app/KPActionRouter.h"
#include "app/KPDocumentWindowing.h"
#include "app/KPPresentationPanelling.h"
#include "app/QNProfileManager.h"
#include "package/KPDocumentController.h"
#include "platform/Bundle.h"
#include "views/KPWindowControlling.h"

#include <QAction>
#include <QWidget>

namespace apppresentationdetail {

// The document window the user works in: the main window when it is a
// document window.
QWidget *mainDocumentWindow()
{
    // The main window may be something other than a document window, so it counts here only when a
    // window controller belongs to it; otherwise the result is null.
    QWidget *window = KPActionRouter::shared().mainWindow();
    return KPWindowControlling::controllerForWidget(window) ? window : nullptr;
}

// Null while no document window is the main window, so callers test the result before using it.
KPWindowControlling *mainController()
{
    return KPWindowControlling::controllerForWidget(mainDocumentWindow());
}

// A window without document windowing gives -1, a tag that neither isMapLayout() nor
// isPresentableLayout() accepts, so such a window is refused without a separate test.
qint32 layoutOfWindow(const QWidget *window)
{
    const KPDocumentWindowing *windowing = KPDocumentWindowing::ofWindow(window);
    return windowing ? windowing->documentLayout() : -1;
}

// The tags do not form a range: 3 and 4 lie between accepted values and are refused.
bool isMapLayout(qint32 tag)
{
    return tag == 0 || tag == 1 || tag == 2 || tag == 5 || tag == 6;
}

} // namespace apppresentationdetail

using namespace apppresentationdetail;

bool KPAppController::isFullScreenMode() const
{
    const KPWindowControlling *controller = mainController();
    return controller && controller->isFullScreenMode();
}

// Wider than canEnterPresentationMode(), which takes map layouts only. A window with tag 401 can
// be presented through togglePresentationModeOfWindow(), though its tag does not enable the menu
// command.
bool KPAppController::isPresentableLayout(qint32 tag)
{
    return isMapLayout(tag) || tag == 300 || (tag >= 400 && tag <= 402) || tag == 500 || tag == 501;
}

bool KPAppController::canEnterPresentationMode() const
{
    return isMapLayout(layoutOfWindow(mainDocumentWindow()));
}

// While presenting, the command is aimed at the presenting window even if another document window
// has become the main one; otherwise togglePresentationModeOfWindow() would ignore the request to
// stop.
void KPAppController::togglePresentationMode(QObject *)
{
    togglePresentationModeOfWindow(
        _presentationMode ? _presentingWindow.data() : mainDocumentWindow());
}

void KPAppController::togglePresentationModeOfWindow(QWidget *window)
{
    // There may be no panel yet, so each use of it is guarded. Open options are closed first,
    // whether the presentation is about to start or to end.
    KPPresentationPanelling *panel = KPPresentationPanelling::shared();
    if (panel && panel->isOptionsActive())
        panel->closeOptions();
    if (_presentationMode) {
        // Only the window presenting leaves; any other asks for nothing.
        if (window != _presentingWindow && _presentingWindow)
            return;
        // Cleared before the controller and the panel are called, so code they reach already sees
        // the mode as off.
        _presentationMode = false;
        // The watch goes with the mode: a window destroyed later must not run the clean-up for a
        // presentation that has ended.
        disconnect(_presentingWindowWatch);
        KPWindowControlling *controller = KPWindowControlling::controllerForWidget(window);
        _presentingWindow = nullptr;
        if (panel)
            panel->hidePanel();
        if (controller) {
            // Full screen is undone only if starting the presentation turned it on and it is still
            // on. If the user has left it meanwhile, another toggle would switch it back on.
            if (_turnOffFullScreenAfterPresentation && controller->isFullScreenMode())
                controller->toggleFullScreenMode(nullptr);
            controller->leavePresentationMode();
        }
        if (panel)
            panel->stopTrackingController();
    } else {
        KPWindowControlling *controller = KPWindowControlling::controllerForWidget(window);
        // Leaves before any presentation state is changed, so a refused window needs no undoing.
        if (!controller || !isPresentableLayout(layoutOfWindow(window)))
            return;
        controller->enterPresentationMode();
        // The window layer may make its panel only now.
        panel = KPPresentationPanelling::shared();
        const bool fullScreen = controller->isFullScreenMode();
        // Kept for the way out: a window that was full screen before the presentation stays so
        // after it.
        _turnOffFullScreenAfterPresentation = !fullScreen;
        if (!fullScreen)
            controller->toggleFullScreenMode(nullptr);
        _presentingWindow = window;
        _presentationMode = true;
        // A window freed while it presents (its document closed under it)
        // takes the presentation with it: nothing else would ever end it.
        disconnect(_presentingWindowWatch);
        // By the time destroyed is emitted the widget part of the window is gone, so the handler
        // clears the state and the panel but calls neither the window nor its controller.
        _presentingWindowWatch = connect(window, &QObject::destroyed, this, [this] {
            if (!_presentationMode)
                return;
            _presentationMode = false;
            _presentingWindow = nullptr;
            if (KPPresentationPanelling *shown = KPPresentationPanelling::shared()) {
                shown->hidePanel();
                shown->stopTrackingController();
            }
        });
        if (panel) {
            // The panel is given its controller before it is shown; on leaving, the order is
            // reversed.
            panel->startTrackingController(controller);
            panel->showPanel();
        }
    }
    // Editing commands are refused while presenting: vet them now, before
    // a shortcut can reach one.
    KPActionRouter::shared().validateActions();
}

void KPAppController::presentationGoPrev(QObject *)
{
    // The mode is not tested here; validatePresentationItem() is what disables the two stepping
    // commands outside a presentation.
    if (KPWindowControlling *controller = mainController())
        controller->presentationGoPrev();
}

void KPAppController::presentationGoNext(QObject *)
{
    if (KPWindowControlling *controller = mainController())
        controller->presentationGoNext();
}

void KPAppController::toggleFullScreenMode(QObject *)
{
    if (KPWindowControlling *controller = mainController())
        controller->toggleFullScreenMode(nullptr);
}

// Items are recognised by object name. True or false says whether the item is enabled; no value
// means that the item is not one of these commands and must be decided elsewhere.
std::optional<bool> KPAppController::validatePresentationItem(QAction *item) const
{
    const QString action = item->objectName();
    if (action == QLatin1String("toggleFullScreenMode")) {
        item->setCheckable(true);
        // Read from the window at each validation, because full screen also changes when a
        // presentation starts or stops.
        item->setChecked(isFullScreenMode());
        return !_documentController->documents().isEmpty();
    }
    if (action == QLatin1String("togglePresentationMode")) {
        if (!QNProfileManager::sharedManager().isFeatureEnabled(
                QStringLiteral("PresentationMode"))) {
            item->setVisible(false);
            return false;
        }
        // Undoes the hiding above, for when the feature has been enabled since the last
        // validation.
        item->setVisible(true);
        item->setText(platform::Bundle::main().localizedString(_presentationMode
                ? QStringLiteral("Stop Presentation")
                : QStringLiteral("Start Presentation")));
        return canEnterPresentationMode();
    }
    if (action == QLatin1String("presentationGoPrev")
        || action == QLatin1String("presentationGoNext"))
        return _presentationMode;
    return std::nullopt;
}
