#include "inspectors/KPInspectorsSetup.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPTextNoteInspector.h"

namespace KPInspectorsSetup {

void install()
{
    KPInspectorManager::install();
    KPTextNoteEditing::setFactory([](KPWindowController *controller) {
        return std::make_unique<KPTextNoteInspector>(controller);
    });
}

} // namespace KPInspectorsSetup
