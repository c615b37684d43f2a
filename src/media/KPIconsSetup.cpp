/*
 * Connects the shared icon storage to the model, the legend, the sidebar and the window services,
 * mostly through callbacks that ask the storage later, when a name or a picture is needed.
 */
#include "media/KPIconsSetup.h"

#include "inspectors/KPInspectorManager.h"
#include "media/KPIconsGroupController.h"
#include "media/KPIconsInspector.h"
#include "media/KPIconsPopoverController.h"
#include "media/KPIconsStorage.h"
#include "model/KPBranchNode.h"
#include "model/KPLegendNode.h"
#include "window/KPWindowServices.h"

namespace KPIconsSetup {

void install(KPWindowServices &services)
{
    // The callbacks below capture this reference, which stays valid because the shared storage is
    // not deleted.
    KPIconsStorage &library = KPSharedIconsStorage::sharedStorage();
    KPDocumentIconsStorage::install(&library);
    // An older name of an icon becomes the name the library files it under.
    KPBranchNode::setIconNameMapper([&library](const QString &name) {
        // A known name is kept before synonyms are tried, and a name with neither passes through
        // unchanged, so it is not lost.
        if (library.hasIconForName(name))
            return name;
        const QString synonym = library.synonymForName(name);
        return synonym.isEmpty() ? name : synonym;
    });
    KPLegendNode::setIconImageProvider(
        [&library](const QString &name) { return library.iconForName(name); });
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPIconsInspector"), [] { return new KPIconsInspector; },
        KPInspectorManager::iconsPlace);
    KPIconsGroupController::install();
    // The window controller is also the parent, so the popover is deleted with it.
    services.makeIconsPicker = [](KPWindowController *controller) -> QObject * {
        return new KPIconsPopoverController(controller, controller);
    };
}

} // namespace KPIconsSetup
