#include "inspectors/KPInspectorsSetup.h"

#include "inspectors/KPInspectorManager.h"

namespace KPInspectorsSetup {

void install()
{
    KPInspectorManager::install();
}

} // namespace KPInspectorsSetup
