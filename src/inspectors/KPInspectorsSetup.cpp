#include "inspectors/KPInspectorsSetup.h"

namespace KPInspectorsSetup {

void install()
{
}

} // namespace KPInspectorsSetup
