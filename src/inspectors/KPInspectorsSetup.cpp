#include "inspectors/KPInspectorsSetup.h"

#include "inspectors/KPBranchInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPMindMapInspector.h"
#include "inspectors/KPObjectListInspector.h"
#include "inspectors/KPPictureInspector.h"
#include "inspectors/KPSearchController.h"
#include "inspectors/KPTextNoteInspector.h"
#include "inspectors/KPWindowGalleryCache.h"

namespace KPInspectorsSetup {

void install()
{
    KPInspectorManager::install();
    KPWindowGalleryCache::install();
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPBranchInspector"), [] { return new KPBranchInspector; });
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPPictureInspector"), [] { return new KPPictureInspector; });
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPMindMapInspector"), [] { return new KPMindMapInspector; });
    KPObjectListInspector::install();
    KPSearchController::install();
    KPTextNoteEditing::setFactory([](KPWindowController *controller) {
        return std::make_unique<KPTextNoteInspector>(controller);
    });
}

} // namespace KPInspectorsSetup
