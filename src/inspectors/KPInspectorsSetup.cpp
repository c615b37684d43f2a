/*
 * Connects the inspectors to the window layer by filling in callbacks and registering factories.
 * Control comes back later through these lambdas, which capture nothing and receive the window or
 * controller they work for as an argument, so no window has to exist when install runs.
 */
#include "inspectors/KPInspectorsSetup.h"

#include "inspectors/KPBranchInspector.h"
#include "inspectors/KPCommentInspector.h"
#include "inspectors/KPConnectionInspector.h"
#include "inspectors/KPDocumentSettingsManager.h"
#include "inspectors/KPDocumentWarningsInspector.h"
#include "inspectors/KPFilterInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPLegendInspector.h"
#include "inspectors/KPMindMapInspector.h"
#include "inspectors/KPObjectListInspector.h"
#include "inspectors/KPPictureInspector.h"
#include "inspectors/KPSearchController.h"
#include "inspectors/KPStyleWindowCommands.h"
#include "inspectors/KPTextNoteInspector.h"
#include "model/KPDocumentNode.h"
#include "window/KPWindowServices.h"

#include <QDialog>

namespace KPInspectorsSetup {

void install(KPWindowServices &services)
{
    KPInspectorManager::install(services);
    services.addResponder(QStringLiteral("styles"),
        [](KPWindowController &window) { return new KPStyleWindowCommands(window); });
    // Each registration pairs a text name with a factory and a place constant. The factory makes a
    // new pane on each call, so panes made by it share no instance.
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPBranchInspector"), [] { return new KPBranchInspector; },
        KPInspectorManager::branchPlace);
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPPictureInspector"), [] { return new KPPictureInspector; },
        KPInspectorManager::picturePlace);
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPCommentInspector"), [] { return new KPCommentInspector; },
        KPInspectorManager::commentPlace);
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPConnectionInspector"), [] { return new KPConnectionInspector; },
        KPInspectorManager::connectionPlace);
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPMindMapInspector"), [] { return new KPMindMapInspector; },
        KPInspectorManager::mindMapPlace);
    KPObjectListInspector::install();
    KPFilterInspector::install(services);
    // Plain assignment: a second install replaces the callback with an equal one. The settings
    // manager is looked up at call time for the controller whose window gets the sheet.
    services.openDocumentSettings = [](KPWindowController *controller) {
        KPDocumentSettingsManager::manager(controller)->beginSheetForWindowController(controller);
    };
    // The pane's Extract writes an embedded file where the user says.
    KPDocumentNode::setSavePathChooser(&KPDocumentWarningsInspector::askWhereToExtract);
    // The controller is ignored, because one shared inspector serves the windows. raise() matters
    // when its dialog is already open behind another window, where show() alone changes nothing.
    services.openDocumentWarnings = [](KPWindowController *) {
        QDialog *panel = KPDocumentWarningsInspector::sharedInspector().window();
        panel->show();
        panel->raise();
    };
    KPSearchController::install(services);
    KPLegendInspector::install(services);
    // Returns a unique_ptr, so the caller owns the editor and decides how long it lives, unlike
    // the pane factories above, which return plain pointers.
    services.makeTextNoteEditor = [](KPWindowController *controller) {
        return std::make_unique<KPTextNoteInspector>(controller);
    };
}

} // namespace KPInspectorsSetup
