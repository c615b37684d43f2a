#include "inspectors/KPInspectorsSetup.h"

#include "inspectors/KPWindowGalleryCache.h"

namespace KPInspectorsSetup {

void install()
{
    KPWindowGalleryCache::install();
}

} // namespace KPInspectorsSetup
