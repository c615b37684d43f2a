#include "inspectors/KPInspectorsSetup.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPObjectListInspector.h"

namespace KPInspectorsSetup {

void install()
{
    KPInspectorManager::install();
    KPObjectListInspector::install();
}

} // namespace KPInspectorsSetup
