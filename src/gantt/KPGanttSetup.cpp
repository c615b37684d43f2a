#include "gantt/KPGanttSetup.h"

void KPGanttSetup::install()
{
}
