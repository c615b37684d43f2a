#pragma once

struct KPWindowServices;

// Installs the Gantt chart into the document window: the window reaches the
// chart only through what this puts in the window services, since no lower
// library may include this one.
//
//     KPInspectorsSetup::install(services);
//     KPGanttSetup::install(services);
//
// Main thread only; installing twice changes nothing.
namespace KPGanttSetup {
void install(KPWindowServices &services);
} // namespace KPGanttSetup
