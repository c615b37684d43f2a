#include "inspectors/KPInspectorsSetup.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPWindowGalleryCache.h"

namespace KPInspectorsSetup {

void install()
{
    KPInspectorManager::install();
    KPWindowGalleryCache::install();
}

} // namespace KPInspectorsSetup
