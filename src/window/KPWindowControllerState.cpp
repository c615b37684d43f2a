/*
 * Looks after the window's title, closing, full-screen switch and remembered state. The state is
 * one entry per file path in the user defaults, written when the window closes or the application
 * quits and read back by restoreWindowState. Closing has two steps: windowShouldClose may refuse,
 * and windowWillClose then saves. Restoring goes from inspector to toolbar to scale to centre, and
 * a missing or unusable scale also leaves the centre alone.
 */
#include "window/KPWindowController.h"

#include "window/KPInspectorManaging.h"

#include "app/KPAppController.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPTool.h"
#include "views/KPToolManager.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <cmath>

const QString KPWindowController::windowStatesDefaultsKey = QStringLiteral("KPWindowStates");

namespace windowstatedetail {

const QString selectedInspectorKey = QStringLiteral("selectedInspector");
const QString toolbarIdentifierKey = QStringLiteral("toolbarIdentifier");
const QString documentScaleKey = QStringLiteral("documentScale");
// The map point in the middle of the window, in map coordinates.
const QString documentCenterKey = QStringLiteral("documentCenter");
const QString fullScreenAction = QStringLiteral("toggleFullScreenMode");
// Remembered on the window, which is what leaves full screen again.
const char *const maximizedBeforeFullScreen = "KPMaximizedBeforeFullScreen";

// One entry per file, whatever path spelling opened it.
QString stateKeyForDocument(const KPDocument *document)
{
    // A document without a file name has no key, and an empty key makes both saving and restoring
    // return early.
    if (!document || document->fileName().isEmpty())
        return {};
    return QFileInfo(document->fileName()).absoluteFilePath();
}

KPScalingScrollView *scrollViewOf(const KPWindowController &controller)
{
    KPMindMapView *view = controller.mapView();
    return view ? view->scalingScrollView() : nullptr;
}

} // namespace windowstatedetail

// Title ------------------------------------------------------------------------------------

QString KPWindowController::windowTitleForDocumentDisplayName(
    const QString &displayName, bool styleTemplate, bool packed, bool duplicating)
{
    if (duplicating)
        return displayName;
    const platform::Bundle &bundle = platform::Bundle::main();
    // The template suffix is tested before the packed one, so a packed template shows just the
    // first. A plain packed document "Plan" becomes "Plan [Packed]", with the word in the brackets
    // localized.
    if (styleTemplate)
        return displayName
            + QStringLiteral(" [%1]").arg(bundle.localizedString(QStringLiteral("Style Designer")));
    if (packed)
        return displayName
            + QStringLiteral(" [%1]").arg(bundle.localizedString(QStringLiteral("Packed")));
    return displayName;
}

void KPWindowController::synchronizeWindowTitleWithDocumentName()
{
    if (!_window || !_document)
        return;
    const KPDocumentNode *node = documentNode();
    const QString title = windowTitleForDocumentDisplayName(_document->displayName(),
        node && node->isStyleTemplate(), _document->isDocumentPacked(),
        KPAppController::sharedController().duplicating());
    // Qt replaces "[*]" with a modified mark while the window is flagged as modified and hides it
    // otherwise, so it must stay in the title.
    _window->setWindowTitle(title + QStringLiteral("[*]"));
}

// Closing ----------------------------------------------------------------------------------

bool KPWindowController::windowShouldClose()
{
    // Closing a presenting window ends the presentation instead.
    if (isPresentationMode()) {
        endPresentation();
        return false;
    }
    if (isFullScreenMode())
        toggleFullScreenMode(nullptr);
    // A title being typed is kept, before anyone asks whether to save.
    KPToolManager &tools = KPToolManager::sharedManager();
    KPTool *tool = tools.currentTool();
    // The tool manager is shared between windows, so the tool's context is compared with this
    // window's and a tool at work elsewhere is left alone. Testing the context for null first
    // keeps two missing contexts from counting as a match.
    if (tool && tool->context() && tool->context() == layoutContext())
        tools.finalizeCurrentTool();
    // Not reached while presenting, so a close that only ended the presentation does not count as
    // agreed.
    _closeAgreed = true;
    return true;
}

void KPWindowController::windowWillClose()
{
    // Saved before full screen is left, because that switch can resize the view whose scale and
    // centre are stored.
    saveWindowState();
    if (isFullScreenMode())
        toggleFullScreenMode(nullptr);
}

// Full screen ------------------------------------------------------------------------------

void KPWindowController::zoom()
{
    if (_window && windowShouldZoom())
        _window->setWindowState(_window->windowState() | Qt::WindowMaximized);
}

bool KPWindowController::windowShouldZoom() const
{
    // Asks for the application's full-screen mode, which is a separate question from this window's
    // isFullScreenMode.
    return !KPAppController::sharedController().isFullScreenMode();
}

bool KPWindowController::isFullScreenMode() const
{
    return _window && _window->isFullScreen();
}

void KPWindowController::toggleFullScreenMode(QObject *)
{
    using namespace windowstatedetail;
    if (!_window)
        return;
    if (isFullScreenMode()) {
        // A window that never went through the branch below has no such property; it reads as
        // false and the window returns to its normal size.
        if (_window->property(maximizedBeforeFullScreen).toBool())
            _window->showMaximized();
        else
            _window->showNormal();
    } else {
        // Has to be recorded before showFullScreen changes the window's state.
        _window->setProperty(maximizedBeforeFullScreen, _window->isMaximized());
        _window->showFullScreen();
    }
    validateActions();
}

void KPWindowController::addFullScreenItem(QMenu *viewMenu)
{
    viewMenu->addSeparator();
    QAction *action = viewMenu->addAction(tr("Enter &Full Screen"));
    action->setObjectName(windowstatedetail::fullScreenAction);
    action->setCheckable(true);
    // Not the platform's full-screen keys: on some desktops they include the
    // focus mode's Ctrl+Shift+F.
    action->setShortcut(QKeySequence(Qt::Key_F11));
    action->setShortcutContext(Qt::WindowShortcut);
    _actions.append(action);
}

// Saved state ------------------------------------------------------------------------------

void KPWindowController::saveWindowState()
{
    using namespace windowstatedetail;
    const QString key = stateKeyForDocument(_document);
    if (key.isEmpty())
        return;
    QVariantMap state;
    const KPInspectorManaging *manager = KPInspectorManaging::existingInspectorManager(this);
    state.insert(selectedInspectorKey, manager ? manager->activeInspectorType() : 0);
    if (_toolbar)
        state.insert(toolbarIdentifierKey, _toolbar->identifier());
    const KPScalingScrollView *scroll = scrollViewOf(*this);
    // Scale and centre are stored together or not at all. The view fetched below cannot be null,
    // since the scroll view was reached through it.
    if (scroll && scroll->scaleFactor() > 0) {
        state.insert(documentScaleKey, scroll->scaleFactor());
        KPMindMapView *view = mapView();
        view->saveCurrentMapCenter();
        const QPointF centre = view->lastMapCenter();
        state.insert(documentCenterKey, QVariantList { centre.x(), centre.y() });
    }
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The whole dictionary is read, one entry replaced and everything written back, so the states
    // of other files survive.
    QVariantMap states = defaults.dictionary(windowStatesDefaultsKey);
    states.insert(key, state);
    defaults.setObject(windowStatesDefaultsKey, states);
}

// The quit handler is connected ahead of the early returns, so a document that has no path yet but
// gets one later is still saved on quitting. The unique connection makes repeated calls harmless.
void KPWindowController::restoreWindowState()
{
    using namespace windowstatedetail;
    // Quitting closes no window one by one; the state is kept all the same.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &KPWindowController::saveWindowState,
        Qt::UniqueConnection);
    const QString key = stateKeyForDocument(_document);
    if (key.isEmpty())
        return;
    const QVariantMap state
        = platform::UserDefaults::standard().dictionary(windowStatesDefaultsKey).value(key).toMap();
    if (state.isEmpty())
        return;
    KPDocumentNode *node = documentNode();
    if (!node || node->rootBranches().isEmpty()) {
        qWarning().noquote() << "Broken document saved UI state" << _window << this;
        return;
    }
    bool ok = false;
    const qint32 inspector = state.value(selectedInspectorKey).toInt(&ok);
    // A missing entry clears the flag and leaves the inspector as it is, whereas a plain toInt
    // would give 0, a value that saveWindowState also writes.
    if (ok) {
        KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this);
        // The number comes from stored settings, so it is used only if it means hidden or the
        // manager accepts it.
        if (manager
            && (inspector == KPInspectorManaging::hiddenInspectorType
                || manager->isValidInspector(inspector)))
            activateInspector(inspector);
    }
    const QString toolbarIdentifier = state.value(toolbarIdentifierKey).toString();
    if (!toolbarIdentifier.isEmpty() && toolbarIdentifier != toolbarIdentifierForCurrentState())
        setupToolbar();
    // The scroll view keeps the scale within its limits.
    const double scale = state.value(documentScaleKey).toDouble(&ok);
    KPScalingScrollView *scroll = scrollViewOf(*this);
    // A NaN is not caught by "scale <= 0", as comparisons with it are false, hence the separate
    // finite test.
    if (!ok || !scroll || !std::isfinite(scale) || scale <= 0)
        return;
    // The scale goes first so that the centre is placed at the final scale.
    scroll->setScaleFactor(scale, false);
    const QVariantList centre = state.value(documentCenterKey).toList();
    if (centre.size() != 2)
        return;
    const QPointF point(centre[0].toDouble(), centre[1].toDouble());
    // The state is kept under the path: the file there may since hold
    // another map, whose topics lie elsewhere. A place off the map would
    // open onto empty canvas; the map then stays centred as it was fitted.
    KPLayoutContext *context = layoutContext();
    if (std::isfinite(point.x()) && std::isfinite(point.y()) && context
        && context->visibleCellsBounds().contains(point))
        mapView()->setMapCenter(point);
}
